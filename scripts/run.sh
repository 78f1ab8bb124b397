#!/usr/bin/env bash
# Installs what is missing, builds the program and what its folder takes from
# the build (no tests, no benchmarks), assembles program/ and starts the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/refuse-root-for-others.sh" run.sh
# Said before the build, not after it by Qt: the program is a window and needs a
# screen that answers (QT_QPA_PLATFORM may name a platform that needs none, such as
# offscreen or vnc).
"$root/scripts/check-display.sh"
"$root/scripts/build.sh" program
"$root/scripts/assemble.sh"
exec "$root/program/tenvora" "$@"
