# shellcheck shell=bash
# Sourced by step.sh, so by every CI step.
#   install_packages PKG...   installs those Debian packages that are missing; a
#                             PKG:ARCH comes from a foreign architecture, which
#                             is added first
#   add_architectures PKG...  only adds the architectures of the PKG:ARCH missing
#
# The package lists are read at most once a CI run. .ci/run exports
# QUIRVEN_APT_STAMP, a file that the steps it starts share, recording the
# foreign architectures the lists were read for; a step started on its own
# keeps that record in its shell. An architecture added later makes the lists
# stale, so .ci/run adds every step's before the first.

# project_version BUILD: the project's version, as the build folder BUILD's
# CMake cache holds it.
project_version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

package_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

add_architectures() {
    local pkg
    for pkg in "$@"; do
        [[ $pkg == *:* ]] || continue
        package_installed "$pkg" ||
            dpkg --print-foreign-architectures | grep -qx "${pkg##*:}" ||
            dpkg --add-architecture "${pkg##*:}"
    done
}

apt_lists_read_for=
# Reads the package lists unless this CI run read them for the architectures
# there are now.
read_package_lists() {
    local now
    now="read for: $(dpkg --print-foreign-architectures | paste -sd ' ')"
    if [ -n "${QUIRVEN_APT_STAMP:-}" ] && [ -f "$QUIRVEN_APT_STAMP" ]; then
        apt_lists_read_for=$(cat "$QUIRVEN_APT_STAMP")
    fi
    [ "$apt_lists_read_for" != "$now" ] || return 0
    apt-get update -qq
    apt_lists_read_for=$now
    [ -z "${QUIRVEN_APT_STAMP:-}" ] || printf '%s\n' "$now" >"$QUIRVEN_APT_STAMP"
}

install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        package_installed "$pkg" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    add_architectures "${missing[@]}"
    read_package_lists
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
