#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: packages already present are skipped, so a second run costs nothing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config git ca-certificates
    qt6-base-dev libqt6svg6 qt6-translations-l10n qt6-webengine-dev
    libsqlcipher-dev libquazip1-qt6-dev libsodium-dev
    xvfb xauth fonts-wqy-microhei tango-icon-theme
    # Qt's CMake files look for it at every configure and report it missing otherwise.
    libxkbcommon-dev
    # The window check runs the windows under a real window manager.
    openbox xdotool x11-utils
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Installing needs root, and there is no sudo. Missing: ${missing[*]}" >&2
        echo "Run this once as root:  su -c $(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/install-deps.sh" >&2
        exit 1
    fi
    sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
