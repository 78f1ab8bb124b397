#!/usr/bin/env bash
# Installs what is missing, builds, assembles program/ and starts the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/build.sh"
"$root/scripts/assemble.sh"
exec "$root/program/tenvora" "$@"
