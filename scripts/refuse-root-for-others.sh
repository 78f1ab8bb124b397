#!/usr/bin/env bash
# Stops a run as root on behalf of another user (sudo, or su on a checkout that
# user owns): the build and the data file would then belong to root, and the
# office could no longer open its own data file without root.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The script the user started, named in the advice.
command="${1:-run.sh}"
# run.sh needs only the program's packages, test.sh all of them.
set_name=all
[ "$command" = run.sh ] && set_name=program

[ "$(id -u)" -eq 0 ] || exit 0

folder="$root/program"
[ -d "$folder" ] || folder="$root"
user="${SUDO_USER:-}"
reason="through sudo"
if [ -z "$user" ] || [ "$user" = root ]; then
    user="$(stat -c %U "$folder")"
    reason="and $folder is $user's"
fi
[ "$user" = root ] && exit 0

cat >&2 <<MESSAGE
Refused: this runs as root for $user ($reason).
As root, the build and the data file program/Support/Kelvaro.Dll would belong to root,
and $user could no longer open the office's data.
Run scripts/$command as $user, without sudo; it asks for sudo itself only to install packages.
Without sudo, install the packages once as root:  $("$root/scripts/install-as-root-line.sh" "$set_name")
MESSAGE
exit 1
