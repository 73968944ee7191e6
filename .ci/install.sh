# Sourced by the CI steps: install_packages PKG... installs those Debian packages
# that are missing, updating the package lists once.
install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ -z "${QUIRVEN_APT_UPDATED:-}" ]; then
        apt-get update -qq
        QUIRVEN_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Wine's 32-bit half, wine32, comes from the i386 architecture: adds it when
# wine32 is missing. install_packages reads the package lists only once a
# shell, so after adding an architecture they are read here.
enable_i386_packages() {
    dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed' && return 0
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    apt-get update -qq
    QUIRVEN_APT_UPDATED=1
}
