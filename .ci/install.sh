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
