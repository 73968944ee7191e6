#!/usr/bin/env bash
# CI: the README's recipes for reading the table and the scripts of its "Batch
# use". The readers' recipes run in ctest as read_back, which a build without
# pandas and numpy leaves out: here it must be there and pass. The scripts in
# examples/ that convert many files run on the samples: the shell loop and its
# xargs variant must write the shipped tables and report a file that fails.
# Given a Windows quirven.exe (the argument, or QUIRVEN_EXE), the batch file
# must do the same under Wine's cmd. Uses the build of the README's test
# command.
#   bash .ci/recipes.sh [QUIRVEN.EXE]
set -euo pipefail
cd "$(dirname "$0")/.."

exe=${1:-${QUIRVEN_EXE:-}}
# shellcheck source=.ci/install.sh
. .ci/install.sh
install_packages python3-pandas python3-numpy
[ -z "$exe" ] || install_packages wine wine64

fail() {
    echo "recipes.sh: $*" >&2
    exit 1
}

echo "== the readers' recipes"
if ! log=$(ctest --test-dir build -R '^read_back$' --no-tests=error --output-on-failure 2>&1); then
    echo "$log"
    fail "read_back failed, or build/ was configured without python3-pandas and python3-numpy"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
quirven=$PWD/build/quirven

# Copies the sample SAMPLE to each NAME, in the folder WORK.
#   place WORK SAMPLE NAME...
place() {
    local work=$1 sample=$2 name
    shift 2
    for name in "$@"; do
        mkdir -p "$work/$(dirname "$name")"
        cp "examples/$sample.zeb" "$work/$name"
    done
}
# Checks that each table NAME in the folder WORK is, byte for byte, the
# sample SAMPLE's.
#   same_tables WORK SAMPLE NAME...
same_tables() {
    local work=$1 sample=$2 name
    shift 2
    for name in "$@"; do
        cmp -s "examples/$sample.txt" "$work/$name" || fail "$name is not examples/$sample.txt"
    done
}
# Runs COMMAND in the folder WORK, its output in WORK/out.log and WORK/err.log;
# it must exit with STATUS.
#   expect_status WORK STATUS COMMAND...
expect_status() {
    local work=$1 want=$2 status=0
    shift 2
    (cd "$work" && "$@") >"$work/out.log" 2>"$work/err.log" || status=$?
    [ "$status" -eq "$want" ] ||
        fail "$* exited with $status, not $want:"$'\n'"$(cat "$work/out.log" "$work/err.log")"
}

echo "== convert_all.sh"
loop=$PWD/examples/convert_all.sh
place "$work" measurement "m 1.zeb" m2.zeb
place "$work" counts c1.zeb
expect_status "$work" 0 env QUIRVEN="$quirven" sh "$loop" "m 1.zeb" m2.zeb
same_tables "$work" measurement "m 1.txt" m2.txt
expect_status "$work" 0 env QUIRVEN="$quirven" sh "$loop" -sl 3 -typl 1 c1.zeb
same_tables "$work" counts c1.txt
rm "$work/m2.txt"
expect_status "$work" 1 env QUIRVEN="$quirven" sh "$loop" missing.zeb m2.zeb
grep -qx 'Chyba: nelze otevrit soubor missing.zeb' "$work/err.log" || fail "no error shown for missing.zeb"
same_tables "$work" measurement m2.txt

echo "== convert_parallel.sh"
parallel=$PWD/examples/convert_parallel.sh
place "$work" measurement tree/a.zeb "tree/b c.zeb" tree/sub/d.zeb tree/sub/e.zeb
place "$work" counts counts/f.zeb counts/sub/g.zeb
expect_status "$work" 0 env QUIRVEN="$quirven" sh "$parallel" -j 3 tree
same_tables "$work" measurement tree/a.txt "tree/b c.txt" tree/sub/d.txt tree/sub/e.txt
expect_status "$work" 0 env QUIRVEN="$quirven" sh "$parallel" -j 3 -sl 3 -typl 1 counts
same_tables "$work" counts counts/f.txt counts/sub/g.txt
rm "$work"/tree/*.txt "$work"/tree/sub/*.txt
ln -s nowhere "$work/tree/sub/lost.zeb"
expect_status "$work" 1 env QUIRVEN="$quirven" sh "$parallel" -j 3 tree
grep -q '^Chyba: nelze otevrit soubor tree/sub/lost.zeb$' "$work/err.log" ||
    fail "no error shown for the lost input"
same_tables "$work" measurement tree/a.txt "tree/b c.txt" tree/sub/d.txt tree/sub/e.txt
expect_status "$work" 1 sh "$parallel" no-such-folder

echo "== convert_all.bat"
lines=$(wc -l <examples/convert_all.bat)
[ "$(grep -c $'\r$' examples/convert_all.bat)" -eq "$lines" ] ||
    fail "examples/convert_all.bat has lines that do not end in CR LF"
if [ -z "$exe" ]; then
    echo "no Windows quirven.exe given: the batch file is not run"
    exit 0
fi
[ -f "$exe" ] || fail "no file $exe"
export WINEPREFIX=$work/wine WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
# In place, so that any DLLs beside it are found.
windows_exe=$(winepath -w "$(realpath "$exe")")
cp examples/convert_all.bat "$work/"
place "$work" measurement w1.zeb w2.zeb
place "$work" counts w3.zeb
batch=(env QUIRVEN="$windows_exe" timeout 300 wine cmd /c convert_all.bat)
expect_status "$work" 0 "${batch[@]}" w1.zeb
same_tables "$work" measurement w1.txt
expect_status "$work" 0 "${batch[@]}" -sl 3 -typl 1 w3.zeb
same_tables "$work" counts w3.txt
expect_status "$work" 1 "${batch[@]}" missing.zeb w2.zeb
grep -q '^Chyba: nelze otevrit soubor missing.zeb' "$work/err.log" || fail "no error shown for missing.zeb"
same_tables "$work" measurement w2.txt
echo "== recipes pass"
