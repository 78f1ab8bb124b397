#!/usr/bin/env bash
# Installs what is missing, builds the program and what its folder takes from
# the build (no tests, no benchmarks), assembles program/ and starts the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/refuse-root-for-others.sh"
"$root/scripts/build.sh" program
"$root/scripts/assemble.sh"
exec "$root/program/tenvora" "$@"
