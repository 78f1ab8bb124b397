#!/usr/bin/env bash
# Builds the committed state of this checkout in a minimal Debian 13 root (trixie:
# Qt 6.8, SQLCipher 4.6 on SQLite 3.46, GCC 14) and runs the whole suite there once
# with every core busy (tools/suite-under-load.sh 1). Run as root on a Debian host:
#
#   tools/suite-in-debian13.sh ROOT [JOBS]
#
# ROOT is made with debootstrap (minbase) when it holds no system yet, with trixie's
# updates and security archives added; a root made before is reused and upgraded.
# The checkout's HEAD is copied into ROOT/root/tenvora with git (what is not
# committed stays behind) and built there with JOBS compile jobs (4 unless told);
# its build folder stays in the root, so a second run builds only what changed.
# The mounts made for the run are taken down on every way out, and the suite with
# every test it started is ended first (Ctrl+C or SIGTERM to this script included).
set -euo pipefail
checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$checkout/scripts/process-group.sh"
root="${1:-}"
jobs="${2:-4}"
mirror="http://deb.debian.org/debian"

if [ -z "$root" ] || ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 ROOT [JOBS]" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "debootstrap, chroot and the mounts need root" >&2
    exit 1
fi
root="$(realpath -m "$root")"

if [ ! -x "$root/usr/bin/apt-get" ]; then
    if ! command -v debootstrap >/dev/null; then
        echo "debootstrap is not installed (apt-get install debootstrap)" >&2
        exit 1
    fi
    echo "making a minimal Debian 13 root in $root"
    debootstrap --variant=minbase trixie "$root" "$mirror"
fi
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror trixie main
deb $mirror trixie-updates main
deb http://security.debian.org/debian-security trixie-security main
SOURCES
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# Only what this run mounted is unmounted, innermost first.
mounted=()
unmount_all() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" || umount -l "${mounted[i]}"
    done
    mounted=()
}
suite_pid=""
trap 'stop_process_group "$suite_pid"; unmount_all' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mount_once() { # type-or-bind source target
    local target="$root$3"
    mountpoint -q "$target" && return 0
    mkdir -p "$target"
    if [ "$1" = bind ]; then
        mount --bind "$2" "$target"
    else
        mount -t "$1" "$2" "$target"
    fi
    mounted+=("$target")
}
mount_once proc proc /proc
mount_once sysfs sysfs /sys
mount_once bind /dev /dev
mount_once bind /dev/pts /dev/pts
[ -d /dev/shm ] && mount_once bind /dev/shm /dev/shm

root_environment=(/usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}")
in_root() {
    chroot "$root" "${root_environment[@]}" "$@"
}

in_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
in_root env DEBIAN_FRONTEND=noninteractive apt-get upgrade -y -q
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends git ca-certificates

# The committed state only, at the same path on every run so that the build is incremental.
copy="$root/root/tenvora"
commit="$(git -C "$checkout" rev-parse HEAD)"
if [ ! -d "$copy/.git" ]; then
    git clone --quiet --no-checkout "$checkout" "$copy"
fi
git -C "$copy" fetch --quiet "$checkout" HEAD
git -C "$copy" checkout --quiet --force --detach FETCH_HEAD
echo "building $(git -C "$copy" log -1 --format='%h %s') in Debian $(cat "$root/etc/debian_version")"

in_root /root/tenvora/scripts/install-deps.sh
in_root env TENVORA_JOBS="$jobs" /root/tenvora/scripts/build.sh
echo "load before the suite: $(cut -d' ' -f1-3 /proc/loadavg)"
# In a process group of its own, so that a signal here reaches the suite script,
# which ends the tests of its own group.
setsid chroot "$root" "${root_environment[@]}" /root/tenvora/tools/suite-under-load.sh 1 &
suite_pid=$!
status=0
wait "$suite_pid" || status=$?
suite_pid=""
exit "$status"
