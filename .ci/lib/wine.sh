# shellcheck shell=bash
# Sourced by the CI steps that run the Windows builds under Wine.

# add_windows_packages TARGET: adds to the array packages the Debian packages
# that build TARGET (windows-x86_64 or windows-i686) and run it, its package's
# manual included.
add_windows_packages() {
    case $1 in
        windows-x86_64) packages+=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64) ;;
        windows-i686) packages+=(gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix wine wine32:i386) ;;
    esac
    packages+=(groff-base)
}

# windows_zip BUILD: packs the Windows build in BUILD afresh (cpack) and prints
# the name of its ZIP, without .zip; the ZIP holds one folder of that name.
windows_zip() {
    local zip
    rm -f "$1"/quirven-*.zip
    (cd "$1" && cpack -G ZIP >/dev/null)
    zip=$(cd "$1" && ls quirven-*.zip)
    echo "${zip%.zip}"
}

# start_wine FOLDER TARGET: a fresh Wine prefix in FOLDER for TARGET
# (windows-x86_64 or windows-i686), with one server for it that stays until
# stop_wine: that makes each start of a program about ten times cheaper.
# The prefix is made at once, so that its messages are not taken for those of
# the first program run.
start_wine() {
    case $2 in
        windows-x86_64) export WINEARCH=win64 ;;
        windows-i686) export WINEARCH=win32 ;;
        *) echo "start_wine: no Windows target: $2" >&2; return 2 ;;
    esac
    export WINEPREFIX=$1 WINEDEBUG=-all
    # No dialogs offering Mono and Gecko in a new prefix.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # Wine names files on Linux in the locale's character set: under the C
    # locale's ASCII a name with other letters cannot be made. C.UTF-8 is there
    # on every Debian system; a caller may choose another UTF-8 locale per run.
    export LANG=C.UTF-8
    unset LC_ALL
    mkdir -p "$WINEPREFIX"
    wineserver -p
    wineboot -i >/dev/null 2>&1
}

# stop_wine: ends the Wine server of WINEPREFIX with every program of it, and
# waits until the server is gone, so that nothing writes into the prefix while
# it is removed. Callers run it when they end, whatever the verdict.
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
