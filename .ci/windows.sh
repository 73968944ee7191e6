#!/usr/bin/env bash
# CI: the Windows builds as their users have them, under Wine, on each target
# (both by default), each in a fresh Wine prefix of its own, under English
# (code pages 1252 and 437) and Czech (1250 and 852) Windows alike:
# - the tests of names, start-up words and the console (the WindowsNames,
#   WindowsWords and WindowsConsole suites); the console's own under script(1),
#   since Wine gives a program a console only when it starts from a terminal;
# - devices as the input: serial and parallel ports are refused at once, NUL
#   reads as empty;
# - the first steps of the package's README.txt, as written, with a %TEMP%
#   whose path has a space;
# - the program's redirected messages in the OEM code page of the locale;
# - a long conversion's line of progress on the console, under script(1), and
#   none of it in its redirected standard output;
# - from cmd: a Czech name beside its look-alike converts the file named, and
#   -fic /dev/stdin reads a redirect;
# - the ZIP package unpacked into C:\Tools\quirven, and its convert_all.bat
#   converting the shipped samples and files whose names hold %, !, &, ^,
#   parentheses, spaces and letters of any language.
# Uses the build folders of .ci/cross.sh, building them where they are missing.
#   .ci/windows.sh [windows-x86_64] [windows-i686]
# shellcheck source=.ci/lib/step.sh
. "$(dirname "$0")/lib/step.sh"
# shellcheck source=.ci/lib/wine.sh
. .ci/lib/wine.sh
# shellcheck source=.ci/lib/side_by_side.sh
. .ci/lib/side_by_side.sh

all=(windows-x86_64 windows-i686)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

packages=(cmake make libgtest-dev locales)
for target in "${targets[@]}"; do
    [[ " ${all[*]} " == *" $target "* ]] ||
        { echo "windows.sh: unknown target $target (known: ${all[*]})" >&2; exit 2; }
    add_windows_packages "$target"
done
install_packages "${packages[@]}"

# The locales that give Wine its code pages, made in the scratch folder:
# nothing of the system changes, and glibc finds them through LOCPATH.
mkdir "$scratch/locales"
for locale in en_US cs_CZ; do
    localedef -i "$locale" -f UTF-8 "$scratch/locales/$locale.UTF-8"
done
export LOCPATH=$scratch/locales

# Runs the test suites named by the gtest filter $1 of the build $2; they must
# pass, and some of them run (a test may skip what the locale cannot show).
run_suites() {
    local log
    log=$(wine "$2/tests/quirven_tests.exe" --gtest_filter="$1" 2>&1) ||
        fail "the suites $1 under $LANG:"$'\n'"$log"
    grep -q '^\[  PASSED  \]' <<<"$log" || fail "no test of $1 ran:"$'\n'"$log"
}

# The console's suite on a console: script gives Wine its terminal. The
# tests' own output goes to a file, the terminal's to nowhere.
run_console_suite() {
    local log=$scratch/console-$1.log
    script -qec "wine '$2/tests/quirven_tests.exe' --gtest_filter='WindowsConsole.*' >'$log' 2>&1" \
        /dev/null >/dev/null || fail "the console's suite on a console under $LANG:"$'\n'"$(cat "$log")"
    # Every test of it passes; on a console none is skipped.
    { grep -q '^\[  PASSED  \]' "$log" && ! grep -qE '^\[  (SKIPPED|FAILED) ' "$log"; } ||
        fail "the console's suite on a console:"$'\n'"$(cat "$log")"
}

# A conversion of $2, from a pipe that brings 1.6 MB in two seconds, on a
# console (script gives Wine its terminal) with its standard output redirected
# into a file: the console shows the line of progress, and the file holds the
# bytes of the same run with its standard error redirected too, which gets
# nothing.
check_progress_line() {
    local program=$2 dir=$scratch/progress-$1
    mkdir -p "$dir"
    head -c 1600000 /dev/urandom >"$dir/in.zeb"
    cat >"$dir/trickle.sh" <<'END'
for i in $(seq 0 49); do dd if=in.zeb bs=32000 skip="$i" count=1 status=none; sleep 0.04; done
END
    (cd "$dir" && script -qec "sh trickle.sh | wine '$program' -fic /dev/stdin -foc terminal.txt > terminal.log" \
        terminal.screen >/dev/null)
    grep -aq 'Zpracovano [0-9]* kB, [0-9]* kB/s' "$dir/terminal.screen" ||
        fail "no line of progress on the console:"$'\n'"$(cat -A "$dir/terminal.screen")"
    (cd "$dir" && sh trickle.sh | wine "$program" -fic /dev/stdin -foc terminal.txt >redirected.log 2>redirected.err)
    [ ! -s "$dir/redirected.err" ] || fail "a redirected standard error got:"$'\n'"$(cat -A "$dir/redirected.err")"
    cmp -s "$dir/terminal.log" "$dir/redirected.log" ||
        fail "the standard output differs with the line of progress on the console:"$'\n'"$(diff <(cat -A "$dir/terminal.log") <(cat -A "$dir/redirected.log"))"
}

# Runs the batch file $2 in cmd (a file of its own, so that no word of it
# passes through Wine's quoting of a Linux command line); its output goes to
# $1.out and $1.err, and its exit code is echoed.
run_batch() {
    local name=$1 status=0
    printf '%s\n' "$2" | sed 's/$/\r/' >"$data/$name.bat"
    (cd "$data" && timeout 300 wine cmd /c "$name.bat") >"$data/$name.out" 2>"$data/$name.err" ||
        status=$?
    echo "$status"
}

# Devices as the input, given the program $1: COM1, AUX (COM1's other name),
# PRN and LPT1, each made Linux's /dev/zero, which gives zeros without end,
# end at once as inputs that cannot be opened; NUL and its other names read
# as empty.
check_devices() {
    local folder=$WINEPREFIX/drive_c/devices device last
    for device in com1 lpt1 prn; do
        ln -sfn /dev/zero "$WINEPREFIX/dosdevices/$device"
    done
    mkdir -p "$folder"
    for device in COM1 AUX PRN LPT1 com1.txt; do
        last=$(cd "$folder" && { timeout 30 wine "$1" -fic "$device" -foc NUL || echo "exit status $?"; } |
            tr -d '\r' | tail -n 1)
        [ "$last" = "Chyba: nelze otevrit soubor $device" ] ||
            fail "-fic $device under Wine ended with: $last"
    done
    for device in NUL nul.txt 'C:\devices\nul'; do
        last=$(cd "$folder" && wine "$1" -fic "$device" -foc table.txt | tr -d '\r' | tail -n 1)
        [ "$last" = "Zapsano 0 cisel do 0 radku" ] || fail "-fic $device under Wine ended with: $last"
    done
    [ ! -s "$folder/table.txt" ] || fail "NUL as the input gave a table"
}

# The first steps of README.txt, given the unpacked package's folder $1, as
# written, in cmd, with a %TEMP% whose path has a space, as a user name may:
# the table must be there and the same as the shipped one.
check_first_steps() {
    local temp=$WINEPREFIX/drive_c/users/Jan\ Novak/Temp status
    mkdir -p "$temp"
    {
        printf '@echo off\r\nset "TEMP=C:\\users\\Jan Novak\\Temp"\r\n'
        tr -d '\r' <"$1/README.txt" | sed -n '/^3\. Try the program/,/^   quirven prints/p' |
            sed -n 's/^       \(.*\)$/\1/p' | sed 's/$/\r/'
    } >"$temp/first.bat"
    status=0
    (cd "$temp" && timeout 300 wine cmd /c first.bat) >"$temp/first.out" 2>&1 || status=$?
    [ "$status" = 0 ] || fail "README.txt's first steps exited with $status:"$'\n'"$(cat "$temp/first.out")"
    same_tables measurement "$temp/measurement.txt"
    [ ! -e "$WINEPREFIX/drive_c/users/Jan" ] || fail "README.txt's first steps wrote C:\\users\\Jan"
}

# Builds the target $1 with $2 processes and runs every check under each locale.
check_target() {
    local target=$1 jobs=$2 build=build-$1 package program tools oem expected status name
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$target.cmake" \
        -DQUIRVEN_WERROR=ON -DQUIRVEN_TESTS=ON >/dev/null
    cmake --build "$build" -j "$jobs" >/dev/null
    start_wine "$scratch/$target/wine" "$target"
    trap stop_wine EXIT
    tools=$WINEPREFIX/drive_c/Tools
    mkdir -p "$tools"
    package=$(windows_zip "$build")
    (cd "$tools" && cmake -E tar xf "$OLDPWD/$build/$package.zip")
    mv "$tools/$package" "$tools/quirven"
    program=$tools/quirven/quirven.exe
    check_devices "$program"
    check_first_steps "$tools/quirven"
    check_progress_line "$target" "$program"
    echo "under Wine: the line of progress on a console, and none of it in the redirected output"

    for LANG in en_US.UTF-8 cs_CZ.UTF-8; do
        export LANG
        data=$WINEPREFIX/drive_c/data-${LANG%%_*}
        mkdir -p "$data"

        # The OEM code page that the locale gave: r with a caron as 852 has it,
        # or a question mark where 437 lacks it.
        case $LANG in
            en_US*) oem=437 expected='?' ;;
            cs_CZ*) oem=852 expected=$'\xfd' ;;
        esac
        [ "$(cd "$data" && wine "$program" -fic ř.zeb | tr -d '\r' | tail -n 1)" = \
            "Chyba: nelze otevrit soubor $expected.zeb" ] ||
            fail "under $LANG the messages are not in the code page $oem"

        run_suites 'WindowsNames.*:WindowsWords.*' "$build"
        run_suites 'WindowsConsole.*' "$build"
        run_console_suite "$target-$LANG" "$PWD/$build"

        # From cmd, as the user types it: the Czech name, not its look-alike.
        mkdir -p "$data/wrong"
        cp examples/measurement.zeb "$data/wrong/měřeni.zeb"
        cp examples/counts.zeb "$data/wrong/mereni.zeb"
        (cd "$data/wrong" && wine cmd /c "C:\\Tools\\quirven\\quirven.exe -fic měřeni.zeb -foc výstup-ř.txt" \
            >/dev/null)
        same_tables measurement "$data/wrong/výstup-ř.txt"
        [ ! -e "$data/wrong/výstup-r.txt" ] || fail "a look-alike table was written under $LANG"
        # A redirect into /dev/stdin.
        cp examples/counts.zeb "$data/counts.zeb"
        (cd "$data" && wine cmd /c "C:\\Tools\\quirven\\quirven.exe -fic /dev/stdin -foc stdin.txt -sl 3 -typl 1 < counts.zeb" \
            >/dev/null)
        same_tables counts "$data/stdin.txt"

        # The unpacked batch file over the shipped samples, found by a wildcard
        # in a folder of their own, as a user would copy them.
        mkdir -p "$data/samples"
        cp examples/measurement.zeb examples/counts.zeb "$data/samples/"
        status=$(run_batch measurement 'C:\Tools\quirven\convert_all.bat samples\m*.zeb')
        [ "$status" = 0 ] || fail "convert_all.bat on the samples exited with $status"
        status=$(run_batch counts 'C:\Tools\quirven\convert_all.bat -sl 3 -typl 1 samples\counts.zeb')
        [ "$status" = 0 ] || fail "convert_all.bat -sl 3 -typl 1 exited with $status"
        same_tables measurement "$data/samples/measurement.txt"
        same_tables counts "$data/samples/counts.txt"
        LC_ALL=C grep -qx $'samples\\\\measurement.zeb: Zapsano 48 cisel do 24 radku\r' "$data/measurement.out" ||
            fail "convert_all.bat printed"$'\n'"$(cat "$data/measurement.out")"

        # Names of every kind, found by a wildcard and given in quotes; a file
        # that is missing fails alone.
        mkdir -p "$data/names and more"
        for name in "100%.zeb" "a!b.zeb" "x&y.zeb" "c^d (1).zeb" "with space.zeb" \
            "měření ř.zeb" "αβγ 日本.zeb"; do
            cp examples/measurement.zeb "$data/names and more/$name"
        done
        status=$(run_batch names 'cd "names and more"
C:\Tools\quirven\convert_all.bat *.zeb')
        [ "$status" = 0 ] || fail "convert_all.bat *.zeb exited with $status:"$'\n'"$(cat "$data/names.err")"
        for name in "100%" "a!b" "x&y" "c^d (1)" "with space" "měření ř" "αβγ 日本"; do
            same_tables measurement "$data/names and more/$name.txt"
        done
        [ "$(LC_ALL=C grep -ac ': Zapsano 48 cisel do 24 radku' "$data/names.out")" -eq 7 ] ||
            fail "convert_all.bat *.zeb printed"$'\n'"$(cat "$data/names.out")"
        [ "$(find "$data/names and more" -name '*.txt' | wc -l)" -eq 7 ] ||
            fail "convert_all.bat *.zeb wrote other tables: $(ls "$data/names and more")"
        rm "$data/names and more/"*.txt
        status=$(run_batch quoted 'cd "names and more"
C:\Tools\quirven\convert_all.bat "a!b.zeb" "x&y.zeb" missing.zeb "c^d (1).zeb" "with space.zeb"')
        [ "$status" = 1 ] || fail "convert_all.bat with a missing file exited with $status"
        for name in "a!b" "x&y" "c^d (1)" "with space"; do
            same_tables measurement "$data/names and more/$name.txt"
        done
        LC_ALL=C grep -aq '^Chyba: nelze otevrit soubor \.\\missing\.zeb' "$data/quoted.err" ||
            fail "no error shown for missing.zeb:"$'\n'"$(cat "$data/quoted.err")"
        echo "under $LANG: passed (the locale's code pages, OEM $oem)"
    done
}

run_side_by_side '^under ' check_target "${targets[@]}"
