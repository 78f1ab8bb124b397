#!/usr/bin/env bash
# Runs the given window tests under a real window manager: a private Xvfb
# display with openbox, the tests driving it through xdotool. Exits 77 (a
# skipped test) when Xvfb, openbox or xdotool is not installed.
# WINDOWCHECK_SCREEN gives the screen (1280x1024x24 unless set); WINDOWCHECK_SCALES
# the scales each test runs at, as a desktop's scaling sets them (QT_SCALE_FACTOR:
# "1 1.25 1.5" on a 1366x768 screen is the laptop at 100%, 125% and 150%).
set -uo pipefail

for tool in Xvfb openbox xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "windowcheck: $tool is not installed, skipped"
        exit 77
    fi
done
if [ $# -eq 0 ]; then
    echo "usage: $0 test-executable..." >&2
    exit 2
fi

work="$(mktemp -d)"
pids=()
finish() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    # Gone before the display is free for the next run.
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap finish EXIT

# A display number nobody uses. A server in another root (a chroot beside this
# run) leaves no file in our /tmp, but its abstract socket is seen by every root.
abstract_socket_used() { grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null; }
display=""
for number in $(seq 90 140); do
    if [ ! -e "/tmp/.X${number}-lock" ] && [ ! -e "/tmp/.X11-unix/X${number}" ] &&
        ! abstract_socket_used "$number"; then
        display=":$number"
        break
    fi
done
if [ -z "$display" ]; then
    echo "windowcheck: no free display" >&2
    exit 1
fi

# Waits for a check to pass as long as the process that should make it pass runs:
# a loaded machine starts a server slowly, and only its end means it never will.
# (ctest's time-out bounds the whole check.)
wait_while_running() {
    local pid="$1"
    shift
    while kill -0 "$pid" 2>/dev/null; do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    "$@" >/dev/null 2>&1
}

Xvfb "$display" -screen 0 "${WINDOWCHECK_SCREEN:-1280x1024x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
# Our own server answers: another one on the display would make it quit.
xvfb_answers() { kill -0 "${pids[0]}" && xdotool getmouselocation; }
if ! wait_while_running "${pids[0]}" xvfb_answers; then
    echo "windowcheck: Xvfb did not start on $display" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
# The window manager is up once it names itself on the root window; without
# it every test would fail for want of a frame and a keyboard focus. On a loaded
# machine openbox was once refused the display that Xvfb had just answered on:
# while our server answers, it is started again, a few times.
wm_named() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
started=""
for attempt in 1 2 3 4 5; do
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    if wait_while_running "${pids[-1]}" wm_named; then
        started=yes
        break
    fi
    echo "windowcheck: openbox did not start on $display (attempt $attempt):" >&2
    cat "$work/openbox.log" >&2
    xvfb_answers >/dev/null 2>&1 || break
    sleep 1
done
if [ -z "$started" ]; then
    echo "windowcheck: openbox did not start on $display" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

status=0
for test in "$@"; do
    for scale in ${WINDOWCHECK_SCALES:-1}; do
        echo "== $(basename "$test") under openbox on $display at scale $scale"
        QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" XDG_RUNTIME_DIR="$work" "$test" || status=1
    done
done
if [ $status -ne 0 ]; then
    # What the window manager said, for a failure that is its and not ours.
    kill -0 "${pids[-1]}" 2>/dev/null || echo "windowcheck: openbox is no longer running"
    echo "== openbox said:"
    cat "$work/openbox.log"
fi
exit $status
