@ECHO OFF
REM CONVALL.BAT converts NAME.ZEB into TABLES\NAME.TXT for each NAME given,
REM in the current folder, and makes the folder TABLES where it is missing:
REM
REM     CONVALL [-sl COLUMNS] [-typl TYPE] NAME...
REM
REM The names are given without .ZEB; -sl and -typl, given first, hold for
REM every file. QUIRVEN.EXE must be on the PATH or in the current folder.
REM No input is touched, and no file but the tables in TABLES is written.
REM
REM It runs in DOSBox's shell too, which has no FOR and expands no wildcard
REM in the words of a batch file: so the names are given one by one. Each
REM goes to QUIRVEN behind .\, where it cannot be taken for an option (-X).
SET CONVOPT=
:OPTIONS
IF "%1"=="-sl" GOTO OPTION
IF "%1"=="-typl" GOTO OPTION
GOTO NAMES
:OPTION
SET CONVOPT=%CONVOPT% %1 %2
SHIFT
SHIFT
GOTO OPTIONS
:NAMES
IF "%1"=="" GOTO USAGE
IF NOT EXIST TABLES\NUL MD TABLES
:NEXT
IF "%1"=="" GOTO END
ECHO.
ECHO %1.ZEB into TABLES\%1.TXT
QUIRVEN -fic .\%1.ZEB -foc TABLES\%1.TXT%CONVOPT%
SHIFT
GOTO NEXT
:USAGE
ECHO Usage: CONVALL [-sl COLUMNS] [-typl TYPE] NAME...
ECHO converts NAME.ZEB into TABLES\NAME.TXT for each NAME, without .ZEB.
:END
SET CONVOPT=
