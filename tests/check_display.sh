#!/usr/bin/env bash
# The display check that scripts/run.sh makes before building: a display that is
# named but does not answer is refused, as is none at all; a platform that needs
# no display passes.
set -uo pipefail
check="$1"

# A display number with no server on it: a stale DISPLAY.
stale=""
for number in $(seq 150 200); do
    if [ ! -e "/tmp/.X${number}-lock" ] && [ ! -e "/tmp/.X11-unix/X${number}" ]; then
        stale=":$number"
        break
    fi
done
[ -n "$stale" ] || { echo "no free display number"; exit 1; }

failures=0
expect() {
    local wanted="$1"
    shift
    env -i PATH="$PATH" HOME="$HOME" "$@" "$check" >/dev/null 2>&1
    local status=$?
    if [ "$status" != "$wanted" ]; then
        echo "FAIL: with ${*:-nothing set} the check exits $status, not $wanted"
        failures=$((failures + 1))
    fi
}
expect 1
expect 1 DISPLAY="$stale"
expect 1 QT_QPA_PLATFORM=xcb
expect 1 QT_QPA_PLATFORM=xcb DISPLAY="$stale"
expect 1 WAYLAND_DISPLAY=no-such-compositor XDG_RUNTIME_DIR=/nonexistent
expect 0 QT_QPA_PLATFORM=offscreen
expect 0 QT_QPA_PLATFORM=offscreen DISPLAY="$stale"
[ $failures -eq 0 ] && echo "display check: all cases as expected"
exit $((failures > 0))
