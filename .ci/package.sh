#!/usr/bin/env bash
# CI: the manual page renders without warnings; `cmake --install` into an empty
# prefix puts exactly the program and the page there; `cpack -G DEB` makes a
# package holding them; as root, that package installs, the installed program
# converts a sample and `man` finds the page, and removing it leaves nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=.ci/install.sh
. .ci/install.sh
install_packages cmake g++ make dpkg-dev gzip groff-base

fail() {
    echo "package.sh: $*" >&2
    exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Converts the counts sample with PROGRAM in the folder SCRATCH and compares
# the table with the shipped one.
#   check_conversion SCRATCH PROGRAM
check_conversion() {
    local scratch=$1 program=$2 console
    cp examples/counts.zeb "$scratch/counts.zeb"
    console=$(cd "$scratch" && "$program" -fic counts.zeb -foc counts.txt -sl 3 -typl 1)
    case "$console" in
        *"Chyba: "*) fail "$program reported an error: $console" ;;
    esac
    cmp "$scratch/counts.txt" examples/counts.txt || fail "$program wrote a wrong table"
    rm -f "$scratch/counts.zeb" "$scratch/counts.txt"
}

echo "== manual page"
warnings=$(groff -man -ww -z doc/quirven.1 2>&1)
[ -z "$warnings" ] || fail "groff warns about doc/quirven.1: $warnings"
if command -v man >/dev/null; then
    warnings=$(man --warnings -l -E UTF-8 doc/quirven.1 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about doc/quirven.1: $warnings"
fi

echo "== build"
build="build-package"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUIRVEN_TESTS=OFF -DQUIRVEN_WERROR=ON >/dev/null
cmake --build "$build" -j >/dev/null

echo "== install into an empty prefix"
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
files=$(cd "$prefix" && find . ! -type d | sort)
expected=$(printf '%s\n' ./bin/quirven ./share/man/man1/quirven.1)
[ "$files" = "$expected" ] || fail "installed files are"$'\n'"$files"
[ -x "$prefix/bin/quirven" ] || fail "bin/quirven is not executable"
cmp "$prefix/share/man/man1/quirven.1" doc/quirven.1 || fail "the installed page differs"
check_conversion "$scratch" "$prefix/bin/quirven"

echo "== cpack -G DEB"
rm -f "$build"/quirven_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/quirven_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "expected one package, found: ${debs[*]}"
fi
deb=${debs[0]}
echo "$deb"

listing=$(dpkg-deb -c "$deb")
echo "$listing"
# The files (not folders) with their modes and owners.
files=$(awk '$1 !~ /^d/ { print $1, $2, $6 }' <<<"$listing" | sort)
expected=$(printf '%s\n' \
    '-rw-r--r-- root/root ./usr/share/man/man1/quirven.1.gz' \
    '-rwxr-xr-x root/root ./usr/bin/quirven' | sort)
[ "$files" = "$expected" ] || fail "the package holds"$'\n'"$files"

[ "$(dpkg-deb -f "$deb" Package)" = quirven ] || fail "wrong package name"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "QUIRVEN developers <quirven@localhost>" ] ||
    fail "wrong maintainer"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/quirven.1.gz >"$scratch/page.gz"
gzip -dc "$scratch/page.gz" | cmp - doc/quirven.1 || fail "the packaged page differs"

if [ "$(id -u)" -ne 0 ]; then
    echo "== not root: package not installed"
    exit 0
fi

echo "== dpkg -i"
# A check that fails from here on removes the package again.
trap 'dpkg -r quirven >/dev/null || true; rm -rf "$scratch"' EXIT
dpkg -i "$deb" >/dev/null
[ -x /usr/bin/quirven ] || fail "/usr/bin/quirven missing after dpkg -i"
[ -f /usr/share/man/man1/quirven.1.gz ] || fail "manual page missing after dpkg -i"
# The package's checksums match the files as installed (the page is compressed
# before they are taken).
dpkg --verify quirven || fail "installed files differ from the package's checksums"
check_conversion "$scratch" /usr/bin/quirven
if command -v man >/dev/null; then
    page=$(man -w quirven) || fail "man -w does not find quirven"
    [ "$page" = /usr/share/man/man1/quirven.1.gz ] || fail "man -w finds $page"
fi

echo "== dpkg -r"
trap 'rm -rf "$scratch"' EXIT
dpkg -r quirven >/dev/null
for file in /usr/bin/quirven /usr/share/man/man1/quirven.1.gz; do
    [ ! -e "$file" ] || fail "$file left after dpkg -r"
done
if dpkg-query -W -f='${Status}' quirven 2>/dev/null | grep -q 'install ok installed'; then
    fail "quirven still installed after dpkg -r"
fi
echo "== package checks passed"
