#!/usr/bin/env bash
# Prints the line that installs the packages as root without sudo: those of the
# set named (program or all, as scripts/install-deps.sh takes them; default all).
# The script's path is quoted for both shells, the user's and the one su starts
# as root, so that a checkout path with a space in it works.
set -euo pipefail
script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/install-deps.sh"
set_name="${1:-all}"
case "$script" in
*[\'\"\$\`\\]*)
    # Characters that the readable form cannot hold: each shell's own escaping.
    command_text="$(printf '%q' "$script") $set_name"
    echo "su -c $(printf '%q' "$command_text")"
    ;;
*)
    echo "su -c \"'$script' $set_name\""
    ;;
esac
