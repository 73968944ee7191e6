#!/usr/bin/env bash
# CI: the manual page renders without warnings and carries the build's
# version; `cmake --install` into an empty prefix puts exactly the program and
# the page there; `cpack -G DEB` makes a package of the build's version holding
# them; as root, that package installs, the installed program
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
installed_here=
cleanup() {
    if [ -n "$installed_here" ]; then
        dpkg -r quirven >/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Converts the counts sample with the program $1 in the scratch folder and
# compares the table with the shipped one.
check_conversion() {
    cp examples/counts.zeb "$scratch/counts.zeb"
    local console
    console=$(cd "$scratch" && "$1" -fic counts.zeb -foc counts.txt -sl 3 -typl 1)
    case "$console" in
        *"Chyba: "*) fail "$1 reported an error: $console" ;;
    esac
    cmp "$scratch/counts.txt" examples/counts.txt || fail "$1 wrote a wrong table"
    rm -f "$scratch/counts.zeb" "$scratch/counts.txt"
}

echo "== build"
build="build-package"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUIRVEN_TESTS=OFF -DQUIRVEN_WERROR=ON >/dev/null
cmake --build "$build" -j >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
echo "version $version"

echo "== manual page"
page="$build/doc/quirven.1"
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns about $page: $warnings"
if command -v man >/dev/null; then
    warnings=$(man --warnings -l -E UTF-8 "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $page: $warnings"
fi
grep -q "^\.TH QUIRVEN 1 \"[^\"]*\" \"quirven $version\" " "$page" ||
    fail "the page's header does not name quirven $version"
! grep -n '@[A-Za-z_]*@' "$page" || fail "$page keeps a placeholder"

echo "== install into an empty prefix"
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
files=$(cd "$prefix" && find . ! -type d | sort)
expected=$(printf '%s\n' ./bin/quirven ./share/man/man1/quirven.1)
[ "$files" = "$expected" ] || fail "installed files are"$'\n'"$files"
[ -x "$prefix/bin/quirven" ] || fail "bin/quirven is not executable"
cmp "$prefix/share/man/man1/quirven.1" "$page" || fail "the installed page differs"
check_conversion "$prefix/bin/quirven"

echo "== cpack -G DEB"
rm -f "$build"/quirven_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$build/quirven_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb; the build folder holds: $(ls "$build"/*.deb 2>/dev/null)"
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
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "QUIRVEN developers <quirven@localhost>" ] ||
    fail "wrong maintainer"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/quirven.1.gz >"$scratch/page.gz"
gzip -dc "$scratch/page.gz" | cmp - "$page" || fail "the packaged page differs"

if [ "$(id -u)" -ne 0 ]; then
    echo "== not root: package not installed"
    exit 0
fi

echo "== dpkg -i"
installed_here=1
dpkg -i "$deb" >/dev/null
[ -x /usr/bin/quirven ] || fail "/usr/bin/quirven missing after dpkg -i"
[ -f /usr/share/man/man1/quirven.1.gz ] || fail "manual page missing after dpkg -i"
# The package's checksums match the files as installed (the page is compressed
# before they are taken).
dpkg --verify quirven || fail "installed files differ from the package's checksums"
check_conversion /usr/bin/quirven
if command -v man >/dev/null; then
    found=$(man -w quirven) || fail "man -w does not find quirven"
    [ "$found" = /usr/share/man/man1/quirven.1.gz ] || fail "man -w finds $found"
fi

echo "== dpkg -r"
dpkg -r quirven >/dev/null
installed_here=
for file in /usr/bin/quirven /usr/share/man/man1/quirven.1.gz; do
    [ ! -e "$file" ] || fail "$file left after dpkg -r"
done
if dpkg-query -W -f='${Status}' quirven 2>/dev/null | grep -q 'install ok installed'; then
    fail "quirven still installed after dpkg -r"
fi
echo "== package checks passed"
