@echo off
rem Converts ZEB files into tables beside them, x.zeb into x.txt:
rem
rem     convert_all.bat [-sl COLUMNS] [-typl TYPE] FILE.zeb...
rem
rem A FILE may hold wildcards (data\*.zeb). The program is %QUIRVEN%, or
rem quirven.exe in the current folder or on the PATH. quirven exits with 0
rem even when it fails, so a file counts as converted only when quirven
rem printed its summary ("Zapsano ...") and no error ("Chyba: ..."). Every
rem file is tried; the errors of a failed one (or all it printed, when that
rem holds none) go to standard error, and the exit code is 1 when any failed.
rem
rem Written for Wine's cmd too, which has a findstr that finds nothing, takes
rem no substrings of !variables! and expands no wildcard in quotes.
setlocal EnableExtensions DisableDelayedExpansion
if not defined QUIRVEN set "QUIRVEN=quirven.exe"
set "SL=2"
set "TYPL=0"
set "LOG=%TEMP%\quirven-%RANDOM%.log"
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
for %%F in (%1) do call :convert "%%~F"
if defined MATCHED goto next
>&2 echo no file matches %1
set "FAILED=1"
:next
shift
goto files

:done
if exist "%LOG%" del "%LOG%"
exit /b %FAILED%

rem Converts the file %1 and tells whether quirven succeeded.
:convert
set "MATCHED=1"
set "ZEB=%~1"
set "TXT=%~1"
if /i "%TXT:~-4%"==".zeb" set "TXT=%TXT:~0,-4%"
set "TXT=%TXT%.txt"
"%QUIRVEN%" -fic "%ZEB%" -foc "%TXT%" -sl "%SL%" -typl "%TYPL%" >"%LOG%" 2>&1
set "SUMMARY="
set "ERROR="
for /f "usebackq delims=" %%L in ("%LOG%") do (
    set "LINE=%%L"
    call :classify
)
setlocal EnableDelayedExpansion
if not defined ERROR if defined SUMMARY (
    echo !TXT!: !SUMMARY!
    endlocal
    exit /b 0
)
>&2 echo !ZEB!: failed
endlocal
set "FAILED=1"
if not defined ERROR (
    >&2 type "%LOG%"
    exit /b 1
)
for /f "usebackq delims=" %%L in ("%LOG%") do (
    set "LINE=%%L"
    call :show_error
)
exit /b 1

rem The line in LINE: is it an error, or the summary? Only its first
rem characters are looked at, which quirven writes itself.
:classify
if "%LINE:~0,7%"=="Chyba: " set "ERROR=1"
if "%LINE:~0,8%"=="Zapsano " set "SUMMARY=%LINE%"
exit /b 0

:show_error
if not "%LINE:~0,7%"=="Chyba: " exit /b 0
setlocal EnableDelayedExpansion
>&2 echo !LINE!
endlocal
exit /b 0
