#!/usr/bin/env bash
# CI: the program and its whole test suite built for the other targets and run
# on this machine: Linux aarch64 under qemu-user, Linux i386 natively (linked
# statically), Windows x86-64 and i686 under Wine, each in a fresh Wine prefix.
# Every target also converts both samples with the program it built; Linux
# i386 and Windows i686 convert an input and write a table past 2 GiB, and they
# and Windows x86-64 count more than 2^31 values from an input past 4 GiB; the
# Windows builds make their ZIP package, which is unpacked, checked, and
# converts the samples. The targets run in parallel, QUIRVEN_CI_JOBS (8)
# processes in all; with no arguments, all four.
#   .ci/cross.sh [linux-aarch64] [linux-i386] [windows-x86_64] [windows-i686]
# shellcheck source=.ci/lib/step.sh
. "$(dirname "$0")/lib/step.sh"
# shellcheck source=.ci/lib/wine.sh
. .ci/lib/wine.sh
# shellcheck source=.ci/lib/side_by_side.sh
. .ci/lib/side_by_side.sh

all=(linux-aarch64 linux-i386 windows-x86_64 windows-i686)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

packages=(cmake make libgtest-dev)
for target in "${targets[@]}"; do
    case $target in
        linux-aarch64) packages+=(gcc-aarch64-linux-gnu g++-aarch64-linux-gnu qemu-user) ;;
        linux-i386) packages+=(gcc-i686-linux-gnu g++-i686-linux-gnu) ;;
        windows-x86_64 | windows-i686) add_windows_packages "$target" ;;
        *) echo "cross.sh: unknown target $target (known: ${all[*]})" >&2; exit 2 ;;
    esac
done
# All at once, before the targets run side by side (install_packages adds the
# i386 architecture that wine32 comes from).
install_packages "${packages[@]}"

# Files past 2 GiB, sparse, in a folder of their own: an input read in full
# into the null device NULL, and a table written in full.
#   check_large_files NULL PROGRAM [RUNNER...]
check_large_files() {
    local null=$1 program=$2 folder free console
    shift 2
    folder=$(mktemp -d -p "$scratch")
    free=$(df -Pk "$folder" | awk 'NR == 2 { print $4 }')
    if [ "$free" -lt $((8 << 20)) ]; then
        echo "large files: SKIPPED, $((free >> 10)) MiB free in $folder, 8 GiB wanted"
        return 0
    fi
    # 312,500,000 doubles and a fragment of 3 bytes.
    truncate -s 2500000003 "$folder/big.zeb"
    console=$(cd "$folder" && "$@" "$program" -fic big.zeb -foc "$null")
    expect_summary "$console" 312500000 156250000
    rm "$folder/big.zeb"
    # 150,000,000 zeros, one a row, 20 bytes each: a table of 3 GB.
    truncate -s 1200000000 "$folder/zeros.zeb"
    console=$(cd "$folder" && "$@" "$program" -fic zeros.zeb -foc table.txt -sl 1)
    expect_summary "$console" 150000000 150000000
    # yes ends on SIGPIPE when head has enough.
    { yes $'0.000000000000e+00\r' || true; } | head -c 3000000000 | cmp - "$folder/table.txt" ||
        fail "the table of 3 GB differs"
    rm -rf "$folder"
    echo "large files: 2.5 GB read into $null, 3 GB table written, counted in full"
}

# More values than 2^31, read past 4 GiB: 2^31 + 1 zero longs, sparse, in a
# folder of their own, into the null device NULL. (The unit test of these
# counts feeds a FIFO, which Windows lacks.)
#   check_long_count NULL PROGRAM [RUNNER...]
check_long_count() {
    local null=$1 program=$2 folder
    shift 2
    folder=$(mktemp -d -p "$scratch")
    truncate -s $(((2 ** 31 + 1) * 4)) "$folder/zeros.zeb"
    expect_summary "$(cd "$folder" && "$@" "$program" -fic zeros.zeb -foc "$null" -typl 1)" \
        2147483649 1073741824
    rm -rf "$folder"
    echo "large files: 2^31 + 1 values (8 GiB) read into $null, counted in full"
}

# The ZIP package of the Windows build in BUILD, named by the build's version
# (quirven-VERSION-SUFFIX.zip): exactly the program, its text files and the
# samples, every text plain ASCII with CR LF line ends; a program that needs no
# DLL but the system's (as OBJDUMP reads its imports); and, unpacked and run
# by the words RUNNER, it converts the samples.
#   check_package BUILD SUFFIX OBJDUMP RUNNER...
check_package() {
    local build=$1 suffix=$2 objdump=$3 zip name folder listing dll version text origin
    shift 3
    version=$(project_version "$build")
    name=quirven-$version-$suffix
    zip="$PWD/$build/$name.zip"
    [ "$(windows_zip "$build")" = "$name" ] || fail "no $zip"
    folder=$(mktemp -d -p "$scratch")
    (cd "$folder" && cmake -E tar xf "$zip")
    listing=$(cd "$folder" && find . ! -type d | LC_ALL=C sort)
    [ "$listing" = "$(printf "./$name/%s\n" CHANGES.TXT LICENSE.TXT MANUAL.txt README.txt \
        convert_all.bat examples/counts.txt examples/counts.zeb examples/measurement.txt \
        examples/measurement.zeb quirven.exe)" ] ||
        fail "the package holds"$'\n'"$listing"
    for dll in $("$objdump" -p "$folder/$name/quirven.exe" | awk '/DLL Name:/ { print $3 }'); do
        case ${dll,,} in
            kernel32.dll | msvcrt.dll | api-ms-win-*) ;;
            *) fail "quirven.exe needs $dll" ;;
        esac
    done
    for text in README.txt MANUAL.txt LICENSE.TXT CHANGES.TXT convert_all.bat examples/counts.txt \
        examples/measurement.txt; do
        # Printable ASCII and TABs in lines that all end in CR LF, the last one too.
        if LC_ALL=C grep -qv $'^[\t -~]*\r$' "$folder/$name/$text" ||
            [ -n "$(tail -c 1 "$folder/$name/$text" | tr -d '\n')" ]; then
            fail "$text is not plain ASCII with CR LF line ends"
        fi
    done
    for text in README.txt:doc/README-windows.txt LICENSE.TXT:LICENSE CHANGES.TXT:CHANGELOG.md; do
        origin=${text#*:} text=${text%%:*}
        sed 's/$/\r/' "$origin" | cmp - "$folder/$name/$text" || fail "$text differs from $origin"
    done
    groff -man -Tascii -P-cbou -rwindows=1 "$build/doc/quirven.1" | sed 's/$/\r/' |
        cmp - "$folder/$name/MANUAL.txt" ||
        fail "MANUAL.txt differs"
    cmp examples/convert_all.bat "$folder/$name/convert_all.bat" || fail "convert_all.bat differs"
    for text in counts.txt counts.zeb measurement.txt measurement.zeb; do
        cmp "examples/$text" "$folder/$name/examples/$text" || fail "examples/$text differs"
    done
    echo "package: $name.zip holds quirven.exe (imports only $("$objdump" -p "$folder/$name/quirven.exe" |
        awk '/DLL Name:/ { print $3 }' | paste -sd ' ')), README.txt, MANUAL.txt, LICENSE.TXT, CHANGES.TXT, convert_all.bat, examples"
    check_samples "the unpacked quirven.exe" "$folder/$name/quirven.exe" "$@"
}

# Builds and checks one target with JOBS processes, as run_side_by_side calls
# it: in a process of its own, with a Wine prefix of its own.
#   check_target TARGET JOBS
check_target() {
    local target=$1 jobs=$2 build program null=/dev/null runner=() suffix='' objdump=''
    build=build-$target
    # Absolute: the checks change folder.
    program=$PWD/$build/quirven
    case $target in
        linux-aarch64) runner=(qemu-aarch64 -L /usr/aarch64-linux-gnu) ;;
        linux-i386) ;;
        windows-*)
            runner=(wine)
            program=$program.exe
            null=NUL
            if [ "$target" = windows-x86_64 ]; then
                suffix=win64 objdump=x86_64-w64-mingw32-objdump
            else
                suffix=win32 objdump=i686-w64-mingw32-objdump
            fi
            ;;
    esac

    # Tests on, whatever an earlier configuration of the folder left cached.
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$target.cmake" \
        -DQUIRVEN_WERROR=ON -DQUIRVEN_TESTS=ON >/dev/null
    cmake --build "$build" -j "$jobs"
    if [ -n "$suffix" ]; then
        start_wine "$scratch/wine-$target" "$target"
        trap stop_wine EXIT
    fi
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    check_samples "$build/${program##*/}" "$program" "${runner[@]}"
    case $target in
        linux-i386 | windows-i686)
            check_large_files "$null" "$program" "${runner[@]}"
            check_long_count "$null" "$program" "${runner[@]}"
            ;;
        windows-x86_64) check_long_count "$null" "$program" "${runner[@]}" ;;
    esac
    [ -z "$suffix" ] || check_package "$build" "$suffix" "$objdump" "${runner[@]}"
}

run_side_by_side '^[0-9]+% tests passed|\(Skipped\)$|^(samples|large files|package): ' \
    check_target "${targets[@]}"
