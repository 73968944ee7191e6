#!/usr/bin/env bash
# CI: the DOS program, built with cmake/toolchains/dos.cmake and run under
# DOSBox with no display. One DOSBox session runs a batch file of cases, each
# with its console redirected into a log; every log and every table is then
# compared with what the Linux build of the same commit gives for the same
# words on the same files, its console's line ends made CR LF. A table that
# DOS alone takes for the input (one folder under two drive letters, a true
# copy, the file the standard input comes from) must give the message of a
# table that cannot be created and stay as it was. The samples' tables are
# compared with examples/ too, and a floppy image that fills up mid-table gives
# a real full disk. The DOS package is made, unpacked, and its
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
# status in ST, the cases' files in WORK and CONVALL.BAT's in CV; D: a copy of
# the unpacked package, where its README's examples run; A: a floppy of 360
# KB. The Linux build gets a copy of WORK, and the same names.
dos=$scratch/dos
linux=$scratch/linux
mkdir -p "$dos/BIN" "$dos/LOGS" "$dos/ST" "$dos/WORK/DIR" "$dos/CV" "$scratch/zip" "$linux/LOGS"
cp build-dos/QUIRVEN.EXE "$dos/BIN/"
unzip -q build-dos/quirven-*-dos.zip -d "$scratch/zip"
cp -r "$scratch/zip" "$scratch/user"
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
# 4 MiB, which take DOSBox a few seconds: the line of progress is shown on its
# screen, and must not reach the redirected log.
(work / "LONG.ZEB").write_bytes(b"".join(struct.pack("<d", rng.uniform(-1e9, 1e9)) for _ in range(524288)))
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
# BA.ZEB, which the table of AB.ZEB becomes, has AB.ZEB's letters.
cp examples/measurement.zeb "$dos/WORK/AB.ZEB"
# A true copy of M.ZEB with its date and time, and two of D.ZEB, whose first
# and last blocks are apart, with its date and time and the first or the last
# byte changed.
cp -p "$dos/WORK/M.ZEB" "$dos/WORK/CP.ZEB"
cp -p "$dos/WORK/D.ZEB" "$dos/WORK/CPF.ZEB"
cp -p "$dos/WORK/D.ZEB" "$dos/WORK/CPL.ZEB"
printf '\001' | dd of="$dos/WORK/CPF.ZEB" conv=notrunc status=none
printf '\001' | dd of="$dos/WORK/CPL.ZEB" bs=1 seek=$(($(stat -c %s "$dos/WORK/D.ZEB") - 1)) \
    conv=notrunc status=none
touch -r "$dos/WORK/D.ZEB" "$dos/WORK/CPF.ZEB" "$dos/WORK/CPL.ZEB"
# A true copy of another date.
cp "$dos/WORK/M.ZEB" "$dos/WORK/CPT.ZEB"
touch -d '2005-08-05 12:00' "$dos/WORK/CPT.ZEB"
# For CONVALL.BAT: three files of doubles, one named as an option, and one of
# longs.
for name in M1 -X M2; do cp examples/measurement.zeb "$dos/CV/$name.ZEB"; done
cp examples/counts.zeb "$dos/CV/C1.ZEB"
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
    # Devices other than NUL are no input: they give bytes without end.
    "C40||-fic PRN -foc T40.TXT|"
    "C41||-fic LPT1 -foc T41.TXT|"
    # The letters of a name in another order name another file.
    "C42||-fic AB.ZEB -foc BA.ZEB|"
    # A missing input under two spellings cannot be opened; it is no refusal.
    "C43||-fic NONE.ZEB -foc .\\NONE.ZEB|"
    # Files with the stamp of the input that differ in the first or the last
    # block are other files, and so is one with its bytes but another stamp.
    "C44||-fic D.ZEB -foc CPF.ZEB|"
    "C45||-fic D.ZEB -foc CPL.ZEB|"
    "C46||-fic M.ZEB -foc CPT.ZEB|"
    # 4 MiB, long enough to show the line of progress on DOSBox's screen.
    "C47||-fic LONG.ZEB -foc T47.TXT -sl 4|"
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

# Tables that DOS takes for the input, which the Linux build has no words for:
# one folder under two letters (SUBST, and C:'s folder mounted again as E:), a
# true copy of the input, and the file that the standard input is redirected
# from. An id, the folder under WORK, the command tail, and the input and table
# names that the console shows; the table must be left as it was.
kept=(
    "K01|DIR|-fic A.ZEB -foc X:\\A.ZEB|A.ZEB|X:\\A.ZEB"
    "K02|DIR|-fic A.ZEB -foc E:\\WORK\\DIR\\A.ZEB|A.ZEB|E:\\WORK\\DIR\\A.ZEB"
    "K03||-fic M.ZEB -foc CP.ZEB|M.ZEB|CP.ZEB"
    "K04||-fic /dev/stdin -foc IN.ZEB < IN.ZEB|/dev/stdin|IN.ZEB"
)

# The commands of the package's README.TXT, one a line: those indented by four
# spaces or more that DOSBox's shell runs, without the usage lines, which name
# no file, and without a comment in parentheses after a command.
readme_examples() {
    tr -d '\r' <"$scratch/zip/README.TXT" | sed -n -E 's/^ {4,}((QUIRVEN|CONVALL|ECHO|CONFIG)( .*)?)$/\1/p' |
        grep -v COLUMNS | sed -E 's/ +\(.*\)$//'
}

echo "== DOSBox"
# The batch file's lines for the case ID: the program run in WORK\FOLDER with
# the command tail TAIL, its console in LOGS\ID.LOG.
#   case_lines ID FOLDER TAIL
case_lines() {
    printf 'CD C:\\WORK\\%s\r\n' "$2"
    printf 'C:\\BIN\\QUIRVEN.EXE %s > C:\\LOGS\\%s.LOG\r\n' "$3" "$1"
    # A redirection on an IF line would be made whatever the condition.
    printf 'IF ERRORLEVEL 1 MD C:\\ST\\%s\r\n' "$1"
}
{
    printf '@ECHO OFF\r\n'
    for case in "${cases[@]}"; do
        IFS='|' read -r id folder tail _ <<<"$case"
        case_lines "$id" "$folder" "$tail"
    done
    printf 'SUBST X: C:\\WORK\\DIR\r\n'
    for case in "${kept[@]}"; do
        IFS='|' read -r id folder tail _ <<<"$case"
        case_lines "$id" "$folder" "$tail"
    done
    for refusal in "${refusals[@]}"; do
        IFS='|' read -r id tail _ <<<"$refusal"
        case_lines "$id" "" "$tail"
    done
    # More words than the store holds.
    printf 'C:\\BIN\\QUIRVEN.EXE @R6.RSP > C:\\LOGS\\MANY.LOG\r\n'
    # A disk that fills up mid-table.
    printf 'C:\\BIN\\QUIRVEN.EXE -fic BIG.ZEB -foc A:\\BIG.TXT -sl 1 > C:\\LOGS\\FULL.LOG\r\n'
    # The package as its user has it, on the PATH: CONVALL.BAT over three
    # named files and over longs, in DOSBox's own shell.
    printf 'SET PATH=Z:\\;D:\\\r\n'
    printf 'CD C:\\CV\r\n'
    printf 'CALL D:\\CONVALL.BAT M1 -X M2\r\n'
    printf 'CALL D:\\CONVALL.BAT -sl 3 -typl 1 C1\r\n'
    # The README's examples as they are written, in the package's folder, the
    # console of each into a log of its own unless it names one.
    printf 'D:\r\n'
    examples=0
    while IFS= read -r example; do
        case $example in
        CONVALL*) printf 'CALL D:\\%s\r\n' "$example" ;;
        QUIRVEN*\>*) printf '%s\r\n' "$example" ;;
        QUIRVEN*) printf '%s > C:\\LOGS\\R%s.LOG\r\n' "$example" "$((++examples))" ;;
        *) printf '%s\r\n' "$example" ;;
        esac
    done < <(readme_examples)
    printf 'C:\r\n'
} >"$dos/CASES.BAT"

start=$SECONDS
# DOSBox writes a configuration of its own into HOME: a scratch one here. A
# program that runs away fills no disk: files stop at 64 MiB, and the session
# at ten minutes.
(
    ulimit -f 65536
    HOME=$scratch SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 dosbox \
        -conf .ci/dosbox.conf -c "mount c $dos" -c "mount d $scratch/user" -c "mount e $dos" \
        -c "imgmount a $scratch/floppy.img -t floppy" -c "c:" -c "CALL C:\\CASES.BAT" -c exit
) >"$scratch/dosbox.log" 2>&1 || { cat "$scratch/dosbox.log"; count_failure "DOSBox did not finish the cases"; }
echo "DOSBox ran $((${#cases[@]} + ${#kept[@]} + ${#refusals[@]})) cases and the package's samples in $((SECONDS - start)) s"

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

# Case $1 ($2) ended with status 0 and its console is $scratch/$1.expected.
expect_console() {
    [ ! -e "$dos/ST/$1" ] || count_failure "$1 ($2): exit status not 0"
    if ! cmp -s "$scratch/$1.expected" "$dos/LOGS/$1.LOG"; then
        count_failure "$1 ($2): the console is not as expected"
        show_difference "$scratch/$1.expected" "$dos/LOGS/$1.LOG" expected dos
    fi
}

echo "== refusals"
for refusal in "${refusals[@]}"; do
    IFS='|' read -r id tail word <<<"$refusal"
    refusal "Chyba: nelze cist soubor argumentu $word" >"$scratch/$id.expected"
    expect_console "$id" "$tail"
done

echo "== tables taken for the input"
# The console of a table that cannot be created: the Linux build's, with a
# folder of the table's name.
for case in "${kept[@]}"; do
    IFS='|' read -r id _ tail input table <<<"$case"
    mkdir -p "$scratch/kept/$id/$table"
    [ "$input" = /dev/stdin ] || cp examples/measurement.zeb "$scratch/kept/$id/$input"
    (cd "$scratch/kept/$id" && "$linux_quirven" -fic "$input" -foc "$table" </dev/null) |
        sed -e 's/$/\r/' >"$scratch/$id.expected"
    expect_console "$id" "$tail"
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
expected=$(printf '%s\n' CHANGES.TXT CONVALL.BAT COUNTS.TXT COUNTS.ZEB LICENSE.TXT MANUAL.TXT \
    MEASURE.TXT MEASURE.ZEB QUIRVEN.EXE README.TXT)
[ "$(cd "$scratch/zip" && find . -type f | sed 's|^\./||' | sort)" = "$expected" ] ||
    count_failure "the package holds other files than"$'\n'"$expected"
for name in README.TXT MANUAL.TXT LICENSE.TXT CHANGES.TXT CONVALL.BAT; do
    [ -f "$scratch/zip/$name" ] || continue
    # Plain ASCII, every line ending in CR LF.
    if LC_ALL=C grep -q -P '[^\x0D\x0A\x20-\x7E\x09\x0C]' "$scratch/zip/$name" ||
        [ "$(grep -c $'\r$' "$scratch/zip/$name")" -ne "$(wc -l <"$scratch/zip/$name")" ]; then
        count_failure "$name is not plain ASCII with CR LF line ends"
    fi
done
# The texts fit a DOS screen of 80 columns.
for name in README.TXT MANUAL.TXT; do
    tr -d '\r' <"$scratch/zip/$name" | awk -v name="$name" 'length($0) > 80 {
        print name ":" NR ": " length($0) " columns"; wide = 1 } END { exit !wide }' &&
        count_failure "$name has lines wider than 80 columns"
done
# The manual is written for DOS: nothing of Linux's files and shell, nor of
# Windows'.
grep -n -E 'umask|0600|gunzip|\$\(|README\.md|cmd\.exe|LF alone' "$scratch/zip/MANUAL.TXT" &&
    count_failure "MANUAL.TXT speaks of other systems"
(cd "$scratch/zip" && find . -type f | sed 's|^\./||' | grep -v -E '^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$') &&
    count_failure "names that are not 8.3"
if ! cmp -s examples/measurement.zeb "$scratch/zip/MEASURE.ZEB" ||
    ! cmp -s examples/counts.zeb "$scratch/zip/COUNTS.ZEB"; then
    count_failure "the package's samples are not those of examples/"
fi
same_tables measurement "$scratch/zip/MEASURE.TXT" || count_failure "MEASURE.TXT is not the sample's table"
same_tables counts "$scratch/zip/COUNTS.TXT" || count_failure "COUNTS.TXT is not the sample's table"

echo "== the README's examples"
readme_examples
for log in "$dos"/LOGS/R*.LOG "$scratch/user/M.LOG"; do
    ! grep -q '^Chyba: ' "$log" || count_failure "an example printed"$'\n'"$(grep '^Chyba: ' "$log")"
done
grep -q $'^Zapsano 48 cisel do 24 radku\r$' "$scratch/user/M.LOG" || count_failure "no summary in M.LOG"
same_tables measurement "$scratch/user/M.TXT" "$scratch/user/TABLES/MEASURE.TXT" ||
    count_failure "the examples' tables of MEASURE.ZEB are wrong"
same_tables counts "$scratch/user/C.TXT" "$scratch/user/TABLES/COUNTS.TXT" ||
    count_failure "the examples' tables of COUNTS.ZEB are wrong"

echo "== CONVALL.BAT"
same_tables measurement "$dos/CV/TABLES/M1.TXT" "$dos/CV/TABLES/-X.TXT" "$dos/CV/TABLES/M2.TXT" ||
    count_failure "CONVALL.BAT M1 -X M2 wrote wrong tables"
same_tables counts "$dos/CV/TABLES/C1.TXT" || count_failure "CONVALL.BAT -sl 3 -typl 1 C1 wrote a wrong table"
for name in M1 -X M2; do
    cmp -s examples/measurement.zeb "$dos/CV/$name.ZEB" || count_failure "CONVALL.BAT changed $name.ZEB"
done
cmp -s examples/counts.zeb "$dos/CV/C1.ZEB" || count_failure "CONVALL.BAT changed C1.ZEB"
expected=$(printf '%s\n' ./-X.ZEB ./C1.ZEB ./M1.ZEB ./M2.ZEB ./TABLES/-X.TXT ./TABLES/C1.TXT \
    ./TABLES/M1.TXT ./TABLES/M2.TXT | LC_ALL=C sort)
[ "$(cd "$dos/CV" && find . -type f | LC_ALL=C sort)" = "$expected" ] ||
    count_failure "CONVALL.BAT left other files: $(cd "$dos/CV" && find . -type f)"

if [ "$failures" -ne 0 ]; then
    echo "dos: $failures failed"
    exit 1
fi
echo "dos: ${#cases[@]} cases as the Linux build, ${#kept[@]} tables taken for the input, ${#refusals[@]} refusals, the full disk and the package passed"
