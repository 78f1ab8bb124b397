#!/usr/bin/env bash
# Prints the line that installs the packages as root without sudo. The script's
# path is quoted for both shells, the user's and the one su starts as root, so
# that a checkout path with a space in it works.
set -euo pipefail
script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/install-deps.sh"
case "$script" in
*[\'\"\$\`\\]*)
    # Characters that the readable form cannot hold: each shell's own escaping.
    command_text="$(printf '%q' "$script")"
    echo "su -c $(printf '%q' "$command_text")"
    ;;
*)
    echo "su -c \"'$script'\""
    ;;
esac
