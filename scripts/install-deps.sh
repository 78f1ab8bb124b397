#!/usr/bin/env bash
# Installs the Debian packages that are missing: those the program needs to build
# and run ("program", what scripts/run.sh asks for), or those and what the tests,
# the window check and the benchmarks need as well ("all", the default).
# Idempotent: packages already present are skipped, so a second run costs nothing.
#
#   scripts/install-deps.sh [program|all]
set -euo pipefail
scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
set_name="${1:-all}"

packages=(
    cmake ninja-build g++ make pkg-config git ca-certificates
    qt6-base-dev libqt6svg6 qt6-translations-l10n qt6-webengine-dev
    libsqlcipher-dev libquazip1-qt6-dev libsodium-dev
    # SQLCipher's key derivation, done once for the reading connections of a load.
    libssl-dev
    fonts-wqy-microhei tango-icon-theme
    # Qt's CMake files look for it at every configure and report it missing otherwise.
    libxkbcommon-dev
    # The hint that keeps owned windows out of the task bar under X11.
    libxcb1-dev
    # scripts/check-display.sh asks the display for an answer with xdpyinfo.
    x11-utils
)
tests_and_benchmarks=(
    # The tests play another copy of the program on the data file with SQLCipher's own tool,
    # and check the data file's format against it.
    sqlcipher
    # The window check runs the windows under a real window manager on a virtual screen.
    xvfb xauth openbox xdotool
    # The format check of the test suite.
    clang-format
    # The load that tools/suite-under-load.sh and the benchmarks keep every core busy with.
    stress-ng
    # The raw floor that export_bench measures the list export against.
    libxlsxwriter-dev
)
case "$set_name" in
program) ;;
all) packages+=("${tests_and_benchmarks[@]}") ;;
*)
    echo "usage: $0 [program|all]" >&2
    exit 2
    ;;
esac

# One query for all of them: this runs before every build and start.
declare -A installed=()
while read -r package status; do
    [ "$status" = "install ok installed" ] && installed[$package]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
    [ -n "${installed[$package]:-}" ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

cannot_install() {
    echo "$1 Missing: ${missing[*]}" >&2
    echo "Run this once as root:  $("$scripts/install-as-root-line.sh" "$set_name")" >&2
    exit 1
}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        cannot_install "Installing needs root, and there is no sudo."
    fi
    # Asks for the password once; a user that sudo refuses learns the other way at once.
    if ! sudo -v; then
        cannot_install "Installing needs root, and sudo refused."
    fi
    sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
if ! "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q ||
    ! "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    if [ ${#sudo_cmd[@]} -gt 0 ]; then
        cannot_install "The packages could not be installed through sudo."
    fi
    echo "The packages could not be installed. Missing: ${missing[*]}" >&2
    exit 1
fi
