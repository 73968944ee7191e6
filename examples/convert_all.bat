@echo off
rem Converts ZEB files into tables beside them, x.zeb into x.txt:
rem
rem     convert_all.bat [-sl COLUMNS] [-typl TYPE] FILE.zeb...
rem
rem A FILE may hold wildcards (data\*.zeb); put a name with spaces or any of
rem & ( ) ^ = ; , in quotes, as cmd's completion does. The program is
rem %QUIRVEN%, else quirven.exe beside this file, in the current folder or on
rem the PATH. quirven exits with 0 even when it fails, so a file counts as
rem converted only when quirven printed its summary ("Zapsano ...") and no
rem error ("Chyba: ..."): then "FILE: Zapsano ..." is printed. Every file is
rem tried; the errors of a failed one (or all it printed, when that holds
rem none) go to standard error, and the exit code is 1 when any failed.
rem
rem A name is only ever held in a for variable: "call" would expand its %
rem signs, delayed expansion its ! signs, and Wine's cmd, which runs this file
rem too, expands % signs again in the value of any variable and parameter (so
rem there a name with % comes through wildcards alone). Wine's cmd also has a
rem findstr that finds nothing and expands no wildcard in quotes.
setlocal EnableExtensions DisableDelayedExpansion
if not defined QUIRVEN if exist "%~dp0quirven.exe" set "QUIRVEN=%~dp0quirven.exe"
if not defined QUIRVEN set "QUIRVEN=quirven.exe"
rem Each file is converted in its own folder: a relative name of the program
rem is made absolute first.
for %%Q in ("%QUIRVEN%") do if exist "%%~fQ" set "QUIRVEN=%%~fQ"
set "SL=2"
set "TYPL=0"
rem The log is a file of this script's own, never one that is there already.
:log
set "LOG=%TEMP%\quirven-%RANDOM%.log"
if exist "%LOG%" goto log
set "FAILED=0"

:options
if "%~1"=="-sl" (
    set "SL=%~2"
    shift
    shift
    goto options
)
if "%~1"=="-typl" (
    set "TYPL=%~2"
    shift
    shift
    goto options
)

:files
if "%~1"=="" goto done
set "MATCHED="
rem From the file's folder the names that quirven gets fit its limit of 127
rem characters, however long the folder's name; behind .\ no name can be
rem taken for an option (-x.zeb). (Wine's cmd takes no else and no rem inside
rem a for block.)
for %%F in (%1) do (
    set "MATCHED=1"
    set "HERE="
    if exist "%%~dpF" set "HERE=1"
    >"%LOG%" echo no folder %%~dpF
    if defined HERE pushd "%%~dpF"
    if defined HERE if /i "%%~xF"==".zeb" "%QUIRVEN%" -fic ".\%%~nxF" -foc ".\%%~nF.txt" -sl "%SL%" -typl "%TYPL%" >"%LOG%" 2>&1
    if defined HERE if /i not "%%~xF"==".zeb" "%QUIRVEN%" -fic ".\%%~nxF" -foc ".\%%~nxF.txt" -sl "%SL%" -typl "%TYPL%" >"%LOG%" 2>&1
    if defined HERE popd
    call :judge
    if defined SUMMARY for /f "usebackq tokens=1* delims= " %%A in ("%LOG%") do if "%%A"=="Zapsano" echo %%~F: %%A %%B
    if not defined SUMMARY >&2 echo %%~F: failed
    if not defined SUMMARY call :show_errors
)
if defined MATCHED goto next
>&2 echo no file matches %1
set "FAILED=1"
:next
shift
goto files

:done
if exist "%LOG%" del "%LOG%"
exit /b %FAILED%

rem Did quirven succeed? SUMMARY is set when its log holds the summary and no
rem error. The first word of each line is quirven's own: a name never begins
rem a line.
:judge
set "SUMMARY="
set "ERROR="
for /f "usebackq tokens=1* delims= " %%A in ("%LOG%") do (
    if "%%A"=="Chyba:" set "ERROR=1"
    if "%%A"=="Zapsano" set "SUMMARY=1"
)
if defined ERROR set "SUMMARY="
if not defined SUMMARY set "FAILED=1"
exit /b 0

rem The errors in the log, or the whole log when it holds none.
:show_errors
if not defined ERROR (
    >&2 type "%LOG%"
    exit /b 0
)
for /f "usebackq tokens=1* delims= " %%A in ("%LOG%") do (
    if "%%A"=="Chyba:" >&2 echo %%A %%B
)
exit /b 0
