#!/usr/bin/env bash
# Installs what is missing, builds the program and what its folder takes from
# the build (no tests, no benchmarks), assembles program/ and starts the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/refuse-root-for-others.sh" run.sh
# Said before the build, not after it by Qt: the program is a window and needs a screen
# (QT_QPA_PLATFORM may name a platform that needs none, such as offscreen or vnc).
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<'MESSAGE'
Tenvora is a graphical program and needs a graphical session: there is no display here
(neither DISPLAY nor WAYLAND_DISPLAY is set). Start scripts/run.sh from a terminal of the
desktop, or over ssh with X forwarding (ssh -X). Nothing was built.
MESSAGE
    exit 1
fi
"$root/scripts/build.sh" program
"$root/scripts/assemble.sh"
exec "$root/program/tenvora" "$@"
