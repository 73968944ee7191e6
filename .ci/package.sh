#!/usr/bin/env bash
# CI: the manual page renders without warnings, with its Windows and DOS
# notes too, and carries the build's version; `cmake --install` into an empty
# prefix puts exactly the program, the page, the copyright file and the
# changelog there; `cpack -G DEB` makes a package holding them, of the build's
# version, with the licence and the newest release notes in it, that lintian
# accepts; as root, that package installs, the installed program converts the
# samples and `man` finds the page, and removing it leaves nothing. Last,
# another maintainer set by the one CMake variable reaches the package and its
# changelog.
# shellcheck source=.ci/lib/step.sh
. "$(dirname "$0")/lib/step.sh"
install_packages cmake g++ make dpkg-dev gzip groff-base lintian

# Makes the Debian package of VERSION in the folder BUILD; prints its name.
#   make_deb BUILD VERSION
make_deb() {
    local build=$1 version=$2 deb
    rm -f "$build"/quirven_*.deb
    (cd "$build" && cpack -G DEB >/dev/null)
    deb="$build/quirven_${version}_$(dpkg --print-architecture).deb"
    [ -f "$deb" ] || fail "no $deb; the build folder holds: $(ls "$build"/*.deb 2>/dev/null)"
    echo "$deb"
}

# The changelog of the package DEB, unpacked under SCRATCH, is a Debian
# changelog whose newest entry is VERSION signed by MAINTAINER, with the text
# of the newest section of CHANGELOG.md indented by two spaces.
#   check_changelog SCRATCH DEB VERSION MAINTAINER
check_changelog() {
    local scratch=$1 deb=$2 version=$3 maintainer=$4 changelog notes entry
    changelog=$scratch/changelog
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quirven/changelog.gz |
        gzip -dc >"$changelog" || fail "$deb holds no changelog.gz"
    [ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version" ] ||
        fail "the changelog's newest entry is not $version"
    [ "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" = "$maintainer" ] ||
        fail "the changelog is not signed by $maintainer"
    notes=$(awk -v heading="## $version - " 'index($0, heading) == 1 { on = 1; next }
                on && /^## / { exit } on' CHANGELOG.md | sed '/./,$!d')
    entry=$(awk 'NR > 2 && /^ -- / { exit } NR > 2' "$changelog" | sed 's/^  //')
    [ -n "$notes" ] || fail "CHANGELOG.md has no section \"## $version - DATE\""
    [ "$entry" = "$notes" ] || fail "the changelog's entry differs from CHANGELOG.md:"$'\n'"$(
        diff <(printf '%s\n' "$notes") <(printf '%s\n' "$entry"))"
}

echo "== build"
build="build-package"
# The maintainer's default, whatever an earlier run left in the cache.
cmake -S . -B "$build" -U QUIRVEN_MAINTAINER -DCMAKE_BUILD_TYPE=Release -DQUIRVEN_TESTS=OFF \
    -DQUIRVEN_WERROR=ON >/dev/null
cmake --build "$build" -j >/dev/null
version=$(project_version "$build")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
maintainer="QUIRVEN developers <quirven@example.org>"
echo "version $version"

echo "== manual page"
page="$build/doc/quirven.1"
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns about $page: $warnings"
# As the Windows and DOS packages render it, with their systems' notes.
for system in windows dos; do
    warnings=$(groff -man -ww -z -r$system=1 "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page with -r$system=1: $warnings"
done
if command -v man >/dev/null; then
    warnings=$(man --warnings -l -E UTF-8 "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $page: $warnings"
fi
grep -q "^\.TH QUIRVEN 1 \"[^\"]*\" \"quirven $version\" " "$page" ||
    fail "the page's header does not name quirven $version"
! grep -n '@[A-Za-z_]*@' "$page" || fail "$page keeps a placeholder"

# The licence's holder and terms as the copyright file must carry them.
holder=$(sed -n 's/^Copyright (c) //p' LICENSE)
terms=$(sed '1,/^Copyright (c) /d' LICENSE | sed '/./,$!d; s/^$/./; s/^/ /')
if [ -z "$holder" ] || [ -z "$terms" ]; then
    fail "LICENSE has no \"Copyright (c)\" line and terms"
fi

echo "== install into an empty prefix"
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
files=$(cd "$prefix" && find . ! -type d | sort)
expected=$(printf '%s\n' ./bin/quirven ./share/doc/quirven/changelog ./share/doc/quirven/copyright \
    ./share/man/man1/quirven.1)
[ "$files" = "$expected" ] || fail "installed files are"$'\n'"$files"
[ -x "$prefix/bin/quirven" ] || fail "bin/quirven is not executable"
cmp "$prefix/share/man/man1/quirven.1" "$page" || fail "the installed page differs"
check_samples "$prefix/bin/quirven" "$prefix/bin/quirven"

echo "== cpack -G DEB"
deb=$(make_deb "$build" "$version")
echo "$deb"
listing=$(dpkg-deb -c "$deb")
echo "$listing"
# The files (not folders) with their modes and owners.
files=$(awk '$1 !~ /^d/ { print $1, $2, $6 }' <<<"$listing" | sort)
expected=$(printf '%s\n' \
    '-rw-r--r-- root/root ./usr/share/doc/quirven/changelog.gz' \
    '-rw-r--r-- root/root ./usr/share/doc/quirven/copyright' \
    '-rw-r--r-- root/root ./usr/share/man/man1/quirven.1.gz' \
    '-rwxr-xr-x root/root ./usr/bin/quirven' | sort)
[ "$files" = "$expected" ] || fail "the package holds"$'\n'"$files"

[ "$(dpkg-deb -f "$deb" Package)" = quirven ] || fail "wrong package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "wrong maintainer"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/quirven.1.gz >"$scratch/page.gz"
gzip -dc "$scratch/page.gz" | cmp - "$page" || fail "the packaged page differs"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quirven/copyright >"$scratch/copyright"
head -n 1 "$scratch/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in Debian's machine-readable format"
grep -qx "Copyright: $holder" "$scratch/copyright" || fail "the copyright file lacks $holder"
[ "$(tail -n "$(wc -l <<<"$terms")" "$scratch/copyright")" = "$terms" ] ||
    fail "the copyright file does not end with the terms of LICENSE"
check_changelog "$scratch" "$deb" "$version" "$maintainer"

echo "== lintian"
# Every tag shown; an error, a warning or an info tag fails (the info tags
# cover the hardening flags and unstripped sections).
status=0
report=$(lintian --fail-on error,warning,info -EIL +pedantic "$deb" 2>&1) || status=$?
grep -v '^running with root privileges is not recommended!$' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian finds fault with $deb"

if [ "$(id -u)" -eq 0 ]; then
    echo "== dpkg -i"
    # A check that fails from here on removes the package again.
    installed=1
    remove_package() {
        [ "$installed" = 0 ] || dpkg -r quirven >/dev/null
    }
    at_exit remove_package
    dpkg -i "$deb" >/dev/null
    [ -x /usr/bin/quirven ] || fail "/usr/bin/quirven missing after dpkg -i"
    for file in /usr/share/man/man1/quirven.1.gz /usr/share/doc/quirven/copyright \
        /usr/share/doc/quirven/changelog.gz; do
        [ -f "$file" ] || fail "$file missing after dpkg -i"
    done
    # The package's checksums match the files as installed (the page and the
    # changelog are compressed before they are taken).
    dpkg --verify quirven || fail "installed files differ from the package's checksums"
    check_samples /usr/bin/quirven /usr/bin/quirven
    if command -v man >/dev/null; then
        found=$(man -w quirven) || fail "man -w does not find quirven"
        [ "$found" = /usr/share/man/man1/quirven.1.gz ] || fail "man -w finds $found"
    fi

    echo "== dpkg -r"
    dpkg -r quirven >/dev/null
    installed=0
    for file in /usr/bin/quirven /usr/share/man/man1/quirven.1.gz /usr/share/doc/quirven; do
        [ ! -e "$file" ] || fail "$file left after dpkg -r"
    done
    if package_installed quirven; then
        fail "quirven still installed after dpkg -r"
    fi
else
    echo "== not root: package not installed"
fi

echo "== another maintainer"
maintainer="Jana Novakova <jana.novakova@example.com>"
cmake -S . -B "$build" "-DQUIRVEN_MAINTAINER=$maintainer" >/dev/null
cmake --build "$build" -j >/dev/null
deb=$(make_deb "$build" "$version")
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "QUIRVEN_MAINTAINER does not reach $deb"
check_changelog "$scratch" "$deb" "$version" "$maintainer"
echo "== package checks passed"
