#!/usr/bin/env bash
# CI: the DOS program, built with cmake/toolchains/dos.cmake and run under
# DOSBox with no display. One DOSBox session runs a batch file of cases, each
# with its console redirected into a log; every log and every table is then
# compared with what the Linux build of the same commit gives for the same
# words on the same files, its console's line ends made CR LF. The samples'
# tables are compared with examples/ too, and a floppy image that fills up
# mid-table gives a real full disk. The DOS package is made, unpacked, and its
# program converts both samples in the same session.
#   bash .ci/dos.sh
# shellcheck source=.ci/lib/step.sh
. "$(dirname "$0")/lib/step.sh"
install_packages cmake make g++ g++-i686-linux-gnu binutils-i686-linux-gnu dosbox dosfstools \
    mtools unzip python3 groff-base

# A failure is counted and shown, and the step goes on to show every other
# one; it fails at the end.
failures=0
count_failure() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

echo "== build"
cmake -S . -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/dos.cmake -DQUIRVEN_WERROR=ON >/dev/null
cmake --build build-dos -j >/dev/null
cmake -S . -B build-dos-linux -DQUIRVEN_TESTS=OFF -DQUIRVEN_WERROR=ON >/dev/null
cmake --build build-dos-linux -j --target quirven >/dev/null
linux_quirven=$PWD/build-dos-linux/quirven
(cd build-dos && cpack -G ZIP >/dev/null)
echo "QUIRVEN.EXE: $(stat -c %s build-dos/QUIRVEN.EXE) bytes"

# C: holds the program in BIN, the logs in LOGS, a folder per failed exit
# status in ST and the cases' files in WORK; D: the unpacked package; A: a
# floppy of 360 KB. The Linux build gets a copy of WORK, and the same names.
dos=$scratch/dos
linux=$scratch/linux
mkdir -p "$dos/BIN" "$dos/LOGS" "$dos/ST" "$dos/WORK/DIR" "$scratch/zip" "$linux/LOGS"
cp build-dos/QUIRVEN.EXE "$dos/BIN/"
unzip -q build-dos/quirven-*-dos.zip -d "$scratch/zip"
# mkfs.fat is in sbin, which a user's PATH may lack.
PATH=$PATH:/usr/sbin:/sbin mkfs.fat -C "$scratch/floppy.img" 360 >/dev/null

echo "== inputs"
cp examples/measurement.zeb "$dos/WORK/M.ZEB"
cp examples/counts.zeb "$dos/WORK/C.ZEB"
cp examples/measurement.zeb "$dos/WORK/IN.ZEB"
cp examples/measurement.zeb "$dos/WORK/DIR/A.ZEB"
python3 - "$dos/WORK" <<'EOF'
import random
import struct
import sys
from pathlib import Path

work = Path(sys.argv[1])
rng = random.Random(16)
doubles = [1.0, -2.5, 1e100, -1e-100, 1000000000000.5, 12345678901225.0,
           0.000123456789012345, float("inf"), float("-inf"), float("nan"), -0.0, 0.0,
           5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 9.9999999999995,
           0.1, 3.141592653589793, 1e13, 9999999999999.5, 123456789012.25]
# Powers of two: many are exact ties at the thirteenth digit (2^-20 is
# 9.5367431640625e-07), which the exact comparison settles.
doubles += [2.0**e for e in range(-80, 81)]
d = b"".join(struct.pack("<d", v) for v in doubles)
d += struct.pack("<Q", 0xFFF0000000000001)  # a NaN with its sign set
d += b"".join(struct.pack("<Q", rng.getrandbits(64)) for _ in range(3000))
d += b"".join(struct.pack("<d", rng.uniform(-1e6, 1e6)) for _ in range(1000))
(work / "D.ZEB").write_bytes(d)
longs = [0, -1, 1, -2147483648, 2147483647, 12345, 9, 10, -9, -10, 99999999, 100000000,
         -99999999, -100000000, 999999999, 1000000000, -1000000000]
l = b"".join(struct.pack("<i", v) for v in longs)
l += b"".join(struct.pack("<I", rng.getrandbits(32)) for _ in range(3000))
(work / "L.ZEB").write_bytes(l)
(work / "E.ZEB").write_bytes(b"")
(work / "F.ZEB").write_bytes(struct.pack("<d", 1.0) + b"\x01\x02\x03\x04")
(work / "G.ZEB").write_bytes(struct.pack("<i", -7) + b"\x01\x02\x03")
(work / "U.ZEB").write_bytes(b"".join(struct.pack("<d", v) for v in (1.0, -2.5, 0.125, 4.0, 5.0)))
# Items of 21 bytes a line: 420,000 bytes, more than the floppy holds.
(work / "BIG.ZEB").write_bytes(b"".join(struct.pack("<d", -1.5 - i) for i in range(20000)))
EOF
# For the start-up: response files, nested and naming themselves, one with a
# name over 127 bytes and one with more words than the store holds, a chain
# deeper than may nest, and names for the patterns, some without an extension.
long_name=$(printf 'A%.0s' {1..128})
printf -- '-fic M.ZEB\r\n-foc TS05.TXT -sl 3\r\n' >"$dos/WORK/R1.RSP"
printf -- '-foc TS06.TXT @R3.RSP\r\n' >"$dos/WORK/R2.RSP"
printf -- '-fic C.ZEB -sl 3\r\n' >"$dos/WORK/R3.RSP"
printf -- '@R4.RSP -fic U.ZEB -foc TS07.TXT\r\n' >"$dos/WORK/R4.RSP"
printf -- '-fic %s\r\n' "$long_name" >"$dos/WORK/R5.RSP"
for _ in {1..600}; do printf 'x\r\n'; done >"$dos/WORK/R6.RSP"
# A quote left open ends with its line; in a batch file it would take the
# redirection in.
printf -- '-fic M.ZEB -foc TS04.TXT -sl "3\r\n' >"$dos/WORK/R7.RSP"
printf -- '-sl 2 @r8.rsp\r\n' >"$dos/WORK/R8.RSP"
printf -- '-fic M.ZEB -foc TS18.TXT\r\n' >"$dos/WORK/R9.RSP"
for i in {1..8}; do printf -- '@N%s.RSP\r\n' $((i + 1)) >"$dos/WORK/N$i.RSP"; done
printf -- '-sl 3\r\n' >"$dos/WORK/N9.RSP"
cp examples/counts.zeb "$dos/WORK/README"
mkdir "$dos/WORK/NOEXT"
cp examples/counts.zeb "$dos/WORK/NOEXT/B"
cp examples/measurement.zeb "$dos/WORK/NOEXT/C.ZEB"
for name in W2 W3 W1; do cp examples/counts.zeb "$dos/WORK/$name.ZEB"; done
# What *.zeb gives, in the order of the names.
zeb_names=$(find "$dos/WORK" -maxdepth 1 -name '*.ZEB' -printf '%f\n' | LC_ALL=C sort | paste -sd ' ')
cp -r "$dos/WORK" "$linux/WORK"
# The Linux build sees the DOS spellings of one file as links to it, and the
# default input under its lower-case name.
ln -s A.ZEB "$linux/WORK/DIR/.\\a.zeb"
ln -s A.ZEB "$linux/WORK/DIR/C:\\WORK\\DIR\\A.ZEB"
ln -s A.ZEB "$linux/WORK/DIR/..\\DIR\\A.ZEB"
ln -s IN.ZEB "$linux/WORK/in.zeb"
ln -s DIR/A.ZEB "$linux/WORK/DIR\\A.ZEB"
ln -s NOEXT/B "$linux/WORK/NOEXT\\B"

# The cases, run in this order by both builds: an id (a log's name), the
# folder under WORK to run in, the DOS command tail, and the words that the
# Linux build gets as a bash list (empty: the tail's words).
cases=(
    "C01|||"
    "C02||-sl 0|"
    "C03||-typl 2|"
    "C04||-typl -1|"
    "C05||-fic DATA.ZEB -foc data.zeb|"
    "C06||-foc in.zeb|"
    "C07||-sl|"
    "C08||-sl x|"
    "C09||-sl -typl 1 -fic C.ZEB -foc T09.TXT|"
    "C10||-sl -4|"
    "C11||-x 5 -fic U.ZEB -foc T11.TXT|"
    "C12||-FIC a.zeb|"
    "C13||hello -foc T13.TXT|"
    "C14||-sl 99999999999 -fic U.ZEB -foc T14.TXT|"
    "C15||-sl -99999999999|"
    "C16||-fic M.ZEB -foc T16.TXT|"
    "C17||-fic C.ZEB -foc T17.TXT -sl 3 -typl 1|"
    "C18||-fic D.ZEB -foc T18.TXT -sl 3|"
    "C19||-fic L.ZEB -foc T19.TXT -sl 5 -typl 1|"
    "C20||-fic D.ZEB -foc T20.TXT -sl 1|"
    "C21||-fic L.ZEB -foc T21.TXT -sl 1 -typl 1|"
    "C22||-fic U.ZEB -foc T22.TXT|"
    "C23||-fic E.ZEB -foc T23.TXT|"
    "C24||-fic F.ZEB -foc T24.TXT|"
    "C25||-fic G.ZEB -foc T25.TXT -typl 1|"
    "C26||-fic NONE.ZEB -foc T26.TXT|"
    "C27||-fic . -foc T27.TXT|"
    "C28||-fic M.ZEB -foc NUL|"
    "C29||-fic M.ZEB -foc /dev/null|"
    "C30||-fic U.ZEB -foc /dev/stdout|"
    "C31||-fic M.ZEB -foc CON.TXT|"
    "C32|DIR|-fic A.ZEB -foc a.zeb|"
    "C33|DIR|-fic A.ZEB -foc .\\a.zeb|"
    "C34|DIR|-fic A.ZEB -foc C:\\WORK\\DIR\\A.ZEB|"
    "C35|DIR|-fic A.ZEB -foc ..\\DIR\\A.ZEB|"
    "C36|DIR|-fic ..\\DIR\\A.ZEB -foc A.ZEB|"
    "C37||-fic M.ZEB -foc DIR|"
    "C38||-fic M.ZEB -foc NODIR/X.TXT|"
    "C39||-fic /dev/null -foc T39.TXT|"
    # The start-up: quotes, response files, patterns.
    "S01||-sl \"a b\"|-sl 'a b'"
    "S02||\"-fic\" \"M.ZEB\" \"-foc\" TS02.TXT|-fic M.ZEB -foc TS02.TXT"
    "S03||-sl \"x\"\"y\"|-sl 'x\"y'"
    "S04||@R7.RSP|-fic M.ZEB -foc TS04.TXT -sl 3"
    "S05||@R1.RSP|-fic M.ZEB -foc TS05.TXT -sl 3"
    "S06||@R2.RSP -typl 1|-foc TS06.TXT -fic C.ZEB -sl 3 -typl 1"
    "S09||\"@R1.RSP\" -sl x|@R1.RSP -sl x"
    "S10||@R5.RSP|-fic $long_name"
    "S11||-fic M*.ZEB -foc TS11.TXT|-fic M.ZEB -foc TS11.TXT"
    "S12||-fic W*.ZEB -foc TS12.TXT|-fic W1.ZEB W2.ZEB W3.ZEB -foc TS12.TXT"
    "S13||-sl W?.ZEB|-sl W1.ZEB W2.ZEB W3.ZEB"
    "S14||-fic Q*.ZEB -foc TS14.TXT|-fic 'Q*.ZEB' -foc TS14.TXT"
    "S15||-fic DIR\\A*.ZEB -foc TS15.TXT|-fic 'DIR\\A.ZEB' -foc TS15.TXT"
    "S16||-fic \"M*.ZEB\" -foc TS16.TXT|-fic 'M*.ZEB' -foc TS16.TXT"
    "S17||-foc TS17.TXT -fic *.zeb|-foc TS17.TXT -fic $zeb_names"
    # An "@" typed without a quote, the name in quotes.
    "S18||@\"R9.RSP\"|-fic M.ZEB -foc TS18.TXT"
    # The wildcards of DOS's DIR: a "?" at the end of the name or the extension
    # matches one character or none, "*.*" every name, "*." those without an
    # extension.
    "S19||-fic M?.ZEB -foc TS19.TXT|-fic M.ZEB -foc TS19.TXT"
    "S20||-fic READ*.* -foc TS20.TXT -sl 3 -typl 1|-fic README -foc TS20.TXT -sl 3 -typl 1"
    "S21||-fic NOEXT\\*.* -foc TS21.TXT -sl 3 -typl 1|-fic 'NOEXT\\B' 'NOEXT\\C.ZEB' -foc TS21.TXT -sl 3 -typl 1"
    "S22||-fic NOEXT\\*. -foc TS22.TXT -sl 3 -typl 1|-fic 'NOEXT\\B' -foc TS22.TXT -sl 3 -typl 1"
)

# Response files that cannot be read refuse the run, which the Linux build has
# no words for: an id, the command tail (run in WORK), and the word that the
# refusal names. None may leave a file.
refusals=(
    "S07|@R4.RSP|@R4.RSP"
    "S08|@NONE.RSP -sl x|@NONE.RSP"
    "S23|-sl 3 @R8.RSP|@r8.rsp"
    "S24|@DIR|@DIR"
    "S25|-fic M.ZEB @N1.RSP|@N9.RSP"
    "S26|@\"NO NAME.RSP\"|@NO NAME.RSP"
)

echo "== DOSBox"
{
    printf '@ECHO OFF\r\n'
    for case in "${cases[@]}"; do
        IFS='|' read -r id folder tail _ <<<"$case"
        printf 'CD C:\\WORK\\%s\r\n' "$folder"
        printf 'C:\\BIN\\QUIRVEN.EXE %s > C:\\LOGS\\%s.LOG\r\n' "$tail" "$id"
        # A redirection on an IF line would be made whatever the condition.
        printf 'IF ERRORLEVEL 1 MD C:\\ST\\%s\r\n' "$id"
    done
    printf 'CD C:\\WORK\r\n'
    for refusal in "${refusals[@]}"; do
        IFS='|' read -r id tail _ <<<"$refusal"
        printf 'C:\\BIN\\QUIRVEN.EXE %s > C:\\LOGS\\%s.LOG\r\n' "$tail" "$id"
        printf 'IF ERRORLEVEL 1 MD C:\\ST\\%s\r\n' "$id"
    done
    # More words than the store holds.
    printf 'C:\\BIN\\QUIRVEN.EXE @R6.RSP > C:\\LOGS\\MANY.LOG\r\n'
    # A disk that fills up mid-table.
    printf 'C:\\BIN\\QUIRVEN.EXE -fic BIG.ZEB -foc A:\\BIG.TXT -sl 1 > C:\\LOGS\\FULL.LOG\r\n'
    # The package's program, from its own folder.
    printf 'D:\\QUIRVEN.EXE -fic M.ZEB -foc D:\\M.TXT > C:\\LOGS\\ZIPM.LOG\r\n'
    printf 'D:\\QUIRVEN.EXE -fic C.ZEB -foc D:\\C.TXT -sl 3 -typl 1 > C:\\LOGS\\ZIPC.LOG\r\n'
} >"$dos/CASES.BAT"

start=$SECONDS
# DOSBox writes a configuration of its own into HOME: a scratch one here. A
# program that runs away fills no disk: files stop at 64 MiB, and the session
# at ten minutes.
(
    ulimit -f 65536
    HOME=$scratch SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 dosbox \
        -conf .ci/dosbox.conf -c "mount c $dos" -c "mount d $scratch/zip" \
        -c "imgmount a $scratch/floppy.img -t floppy" -c "c:" -c "CALL C:\\CASES.BAT" -c exit
) >"$scratch/dosbox.log" 2>&1 || { cat "$scratch/dosbox.log"; count_failure "DOSBox did not finish the cases"; }
echo "DOSBox ran $((${#cases[@]} + ${#refusals[@]})) cases and the package's samples in $((SECONDS - start)) s"

# The Linux build, through a pipe as a redirection into a file is on DOS: a
# stream, which /dev/stdout writes into after the messages.
for case in "${cases[@]}"; do
    IFS='|' read -r id folder tail words <<<"$case"
    if [ -n "$words" ]; then
        eval "list=($words)"
    else
        read -r -a list <<<"$tail"
    fi
    (cd "$linux/WORK/$folder" && "$linux_quirven" "${list[@]}" | cat) >"$linux/LOGS/$id.lf"
    # A table written to the console has its CR LF already.
    sed -e 's/\r\?$/\r/' "$linux/LOGS/$id.lf" >"$linux/LOGS/$id.LOG"
    rm "$linux/LOGS/$id.lf"
    # On DOS CON and NUL, whatever extension follows, are devices.
    rm -f "$linux/WORK/$folder"/{CON,NUL}{,.*}
done

# Shows how two files differ, the control characters made visible.
show_difference() {
    diff -u --label "$3" --label "$4" <(cat -A "$1") <(cat -A "$2") | head -n 40 || true
}

echo "== compare"
for case in "${cases[@]}"; do
    IFS='|' read -r id folder tail _ <<<"$case"
    [ ! -e "$dos/ST/$id" ] || count_failure "$id ($tail): exit status not 0"
    if [ ! -f "$dos/LOGS/$id.LOG" ]; then
        count_failure "$id ($tail): no console log"
    elif ! cmp -s "$linux/LOGS/$id.LOG" "$dos/LOGS/$id.LOG"; then
        count_failure "$id ($tail): the console differs from the Linux build's"
        show_difference "$linux/LOGS/$id.LOG" "$dos/LOGS/$id.LOG" linux dos
    fi
done

# Every file of WORK, with its name in upper case as DOS writes it, and the
# same bytes, inputs included: links are the Linux side's own.
listing() {
    (cd "$1" && find . -type f | tr '[:lower:]' '[:upper:]' | sort)
}
if [ "$(listing "$dos/WORK")" != "$(listing "$linux/WORK")" ]; then
    count_failure "the files left differ"
    diff <(listing "$linux/WORK") <(listing "$dos/WORK") || true
fi
while read -r name; do
    linux_name=$(cd "$linux/WORK" && find . -type f -ipath "$name" | head -n 1)
    [ -n "$linux_name" ] || continue
    if ! cmp -s "$linux/WORK/$linux_name" "$dos/WORK/$name"; then
        count_failure "$name differs from the Linux build's"
        show_difference "$linux/WORK/$linux_name" "$dos/WORK/$name" linux dos
    fi
done < <(cd "$dos/WORK" && find . -type f | sort)
same_tables measurement "$dos/WORK/T16.TXT" || count_failure "T16.TXT is not the sample's table"
same_tables counts "$dos/WORK/T17.TXT" || count_failure "T17.TXT is not the sample's table"

# The start-up's refusal with its message $1, then the help with the defaults,
# as after a missing value.
refusal() {
    printf '%s\r\n\r\n' "$1"
    (cd "$linux/WORK" && "$linux_quirven" -sl) | tail -n +3 | sed -e 's/$/\r/'
}

echo "== refusals"
for refusal in "${refusals[@]}"; do
    IFS='|' read -r id tail word <<<"$refusal"
    refusal "Chyba: nelze cist soubor argumentu $word" >"$scratch/$id.expected"
    [ ! -e "$dos/ST/$id" ] || count_failure "$id ($tail): exit status not 0"
    if ! cmp -s "$scratch/$id.expected" "$dos/LOGS/$id.LOG"; then
        count_failure "$id ($tail): the console is not as expected"
        show_difference "$scratch/$id.expected" "$dos/LOGS/$id.LOG" expected dos
    fi
done

echo "== too many words"
refusal 'Chyba: prilis mnoho argumentu' >"$scratch/many.expected"
if ! cmp -s "$scratch/many.expected" "$dos/LOGS/MANY.LOG"; then
    count_failure "600 words: the console is not as expected"
    show_difference "$scratch/many.expected" "$dos/LOGS/MANY.LOG" expected dos
fi

echo "== full disk"
# One message, and a summary that counts the items that reached the disk
# whole: the table is the start of the whole one, and the items counted are
# the line ends in it.
mcopy -i "$scratch/floppy.img" -n ::BIG.TXT "$scratch/full.txt"
(cd "$linux/WORK" && "$linux_quirven" -fic BIG.ZEB -foc whole.txt -sl 1 >/dev/null)
size=$(stat -c %s "$scratch/full.txt")
cmp -s -n "$size" "$scratch/full.txt" "$linux/WORK/whole.txt" ||
    count_failure "the full disk's table is not the start of the table"
items=$(tr -cd '\t\n' <"$scratch/full.txt" | wc -c)
(cd "$linux/WORK" && "$linux_quirven" -fic BIG.ZEB -foc 'A:\BIG.TXT' -sl 1) |
    sed -e '$d' | sed -e 's/$/\r/' >"$scratch/full.expected"
printf 'Chyba: nelze zapsat do souboru A:\\BIG.TXT\r\nZapsano %s cisel do %s radku\r\n' \
    "$items" "$items" >>"$scratch/full.expected"
if ! cmp -s "$scratch/full.expected" "$dos/LOGS/FULL.LOG"; then
    count_failure "the full disk's console is not as expected"
    show_difference "$scratch/full.expected" "$dos/LOGS/FULL.LOG" expected dos
fi
echo "full disk: $items items of 20000 reached it, $size bytes"

echo "== package"
(cd "$scratch/zip" && find . | sort)
expected=$(printf '%s\n' CHANGES.TXT LICENSE.TXT MANUAL.TXT QUIRVEN.EXE README.TXT)
[ "$(cd "$scratch/zip" && find . ! -name M.TXT ! -name C.TXT -type f | sed 's|^\./||' | sort)" = "$expected" ] ||
    count_failure "the package holds other files than"$'\n'"$expected"
for name in README.TXT MANUAL.TXT LICENSE.TXT CHANGES.TXT; do
    [ -f "$scratch/zip/$name" ] || continue
    # Plain ASCII, every line ending in CR LF.
    if LC_ALL=C grep -q -P '[^\x0D\x0A\x20-\x7E\x09\x0C]' "$scratch/zip/$name" ||
        [ "$(grep -c $'\r$' "$scratch/zip/$name")" -ne "$(wc -l <"$scratch/zip/$name")" ]; then
        count_failure "$name is not plain ASCII with CR LF line ends"
    fi
done
(cd "$scratch/zip" && find . -type f | sed 's|^\./||' | grep -v -E '^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$') &&
    count_failure "names that are not 8.3"
same_tables measurement "$scratch/zip/M.TXT" || count_failure "the package's program wrote a wrong M.TXT"
same_tables counts "$scratch/zip/C.TXT" || count_failure "the package's program wrote a wrong C.TXT"
grep -q $'^Zapsano 48 cisel do 24 radku\r$' "$dos/LOGS/ZIPM.LOG" || count_failure "no summary from the package's program"

if [ "$failures" -ne 0 ]; then
    echo "dos: $failures failed"
    exit 1
fi
echo "dos: ${#cases[@]} cases as the Linux build, ${#refusals[@]} refusals, the full disk and the package passed"
