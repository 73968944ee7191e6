#!/usr/bin/env bash
# CI: the recipes of doc/reading-tables.md for reading the table and the
# scripts of the README's "Batch use". The readers' recipes run in ctest as
# read_back, which a build without pandas and numpy leaves out: here it must be
# there and pass. The scripts in examples/ that convert many files run on the
# samples: the shell loop and its xargs variant must write the shipped tables
# and report a file that fails.
# Given a Windows quirven.exe (the argument, or QUIRVEN_EXE), the batch file
# must do the same under Wine's cmd. Uses the build of the README's test
# command.
#   bash .ci/recipes.sh [QUIRVEN.EXE]
# shellcheck source=.ci/lib/step.sh
. "$(dirname "$0")/lib/step.sh"
# shellcheck source=.ci/lib/wine.sh
. .ci/lib/wine.sh

exe=${1:-${QUIRVEN_EXE:-}}
install_packages python3-pandas python3-numpy
[ -z "$exe" ] || install_packages wine wine64

echo "== the readers' recipes"
if ! log=$(ctest --test-dir build -R '^read_back$' --no-tests=error --output-on-failure 2>&1); then
    echo "$log"
    fail "read_back failed, or build/ was configured without python3-pandas and python3-numpy"
fi

quirven=$PWD/build/quirven

# Copies the sample SAMPLE to each NAME, in the folder WORK.
#   place WORK SAMPLE NAME...
place() {
    local work=$1 sample=$2 name
    shift 2
    for name in "$@"; do
        mkdir -p "$work/$(dirname -- "$name")"
        cp "examples/$sample.zeb" "$work/$name"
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
place "$scratch" measurement "m 1.zeb" m2.zeb
place "$scratch" counts c1.zeb
expect_status "$scratch" 0 env QUIRVEN="$quirven" sh "$loop" "m 1.zeb" m2.zeb
same_tables measurement "$scratch/m 1.txt" "$scratch/m2.txt"
expect_status "$scratch" 0 env QUIRVEN="$quirven" sh "$loop" -sl 3 -typl 1 c1.zeb
same_tables counts "$scratch/c1.txt"
rm "$scratch/m2.txt"
expect_status "$scratch" 1 env QUIRVEN="$quirven" sh "$loop" missing.zeb m2.zeb
grep -qx 'Chyba: nelze otevrit soubor missing.zeb' "$scratch/err.log" || fail "no error shown for missing.zeb"
same_tables measurement "$scratch/m2.txt"
# A name that looks like an option is a name: in.zeb is not converted instead,
# and out.txt is not touched.
mkdir "$scratch/dash"
place "$scratch/dash" measurement -x.zeb
place "$scratch/dash" counts in.zeb
echo kept >"$scratch/dash/out.txt"
expect_status "$scratch/dash" 0 env QUIRVEN="$quirven" sh "$loop" -x.zeb
same_tables measurement "$scratch/dash/-x.txt"
[ "$(cat "$scratch/dash/out.txt")" = kept ] || fail "convert_all.sh -x.zeb wrote out.txt"

echo "== convert_parallel.sh"
parallel=$PWD/examples/convert_parallel.sh
place "$scratch" measurement tree/a.zeb "tree/b c.zeb" tree/sub/d.zeb tree/sub/e.zeb
place "$scratch" counts counts/f.zeb counts/sub/g.zeb
expect_status "$scratch" 0 env QUIRVEN="$quirven" sh "$parallel" -j 3 tree
same_tables measurement "$scratch/tree/a.txt" "$scratch/tree/b c.txt" "$scratch/tree/sub/d.txt" \
    "$scratch/tree/sub/e.txt"
expect_status "$scratch" 0 env QUIRVEN="$quirven" sh "$parallel" -j 3 -sl 3 -typl 1 counts
same_tables counts "$scratch/counts/f.txt" "$scratch/counts/sub/g.txt"
rm "$scratch"/tree/*.txt "$scratch"/tree/sub/*.txt
ln -s nowhere "$scratch/tree/sub/lost.zeb"
expect_status "$scratch" 1 env QUIRVEN="$quirven" sh "$parallel" -j 3 tree
grep -q '^Chyba: nelze otevrit soubor tree/sub/lost.zeb$' "$scratch/err.log" ||
    fail "no error shown for the lost input"
same_tables measurement "$scratch/tree/a.txt" "$scratch/tree/b c.txt" "$scratch/tree/sub/d.txt" \
    "$scratch/tree/sub/e.txt"
expect_status "$scratch" 1 sh "$parallel" no-such-folder
# A folder that looks like an option of find is a folder.
place "$scratch" measurement -f/-y.zeb
expect_status "$scratch" 0 env QUIRVEN="$quirven" sh "$parallel" -f
same_tables measurement "$scratch/-f/-y.txt"

echo "== convert_all.bat"
lines=$(wc -l <examples/convert_all.bat)
[ "$(grep -c $'\r$' examples/convert_all.bat)" -eq "$lines" ] ||
    fail "examples/convert_all.bat has lines that do not end in CR LF"
if [ -z "$exe" ]; then
    echo "no Windows quirven.exe given: the batch file is not run"
    exit 0
fi
[ -f "$exe" ] || fail "no file $exe"
export WINEPREFIX=$scratch/wine WINEDEBUG=-all
at_exit stop_wine
# In place, so that any DLLs beside it are found.
windows_exe=$(winepath -w "$(realpath "$exe")")
cp examples/convert_all.bat "$scratch/"
place "$scratch" measurement w1.zeb w2.zeb
place "$scratch" counts w3.zeb
batch=(env QUIRVEN="$windows_exe" timeout 300 wine cmd /c convert_all.bat)
expect_status "$scratch" 0 "${batch[@]}" w1.zeb
same_tables measurement "$scratch/w1.txt"
expect_status "$scratch" 0 "${batch[@]}" -sl 3 -typl 1 w3.zeb
same_tables counts "$scratch/w3.txt"
expect_status "$scratch" 1 "${batch[@]}" missing.zeb w2.zeb
grep -q '^Chyba: nelze otevrit soubor \.\\missing\.zeb' "$scratch/err.log" ||
    fail "no error shown for missing.zeb"
same_tables measurement "$scratch/w2.txt"
cp examples/convert_all.bat "$scratch/dash/"
rm "$scratch/dash/-x.txt"
expect_status "$scratch/dash" 0 "${batch[@]}" -x.zeb
same_tables measurement "$scratch/dash/-x.txt"
[ "$(cat "$scratch/dash/out.txt")" = kept ] || fail "convert_all.bat -x.zeb wrote out.txt"
echo "== recipes pass"
