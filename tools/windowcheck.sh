#!/usr/bin/env bash
# Runs the given window tests under a real window manager: a private Xvfb
# display with openbox, the tests driving it through xdotool. Exits 77 (a
# skipped test) when Xvfb, openbox or xdotool is not installed.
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
    rm -rf "$work"
}
trap finish EXIT

# A display number nobody uses.
display=""
for number in $(seq 90 140); do
    if [ ! -e "/tmp/.X${number}-lock" ] && [ ! -e "/tmp/.X11-unix/X${number}" ]; then
        display=":$number"
        break
    fi
done
if [ -z "$display" ]; then
    echo "windowcheck: no free display" >&2
    exit 1
fi

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it names itself on the root window.
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

status=0
for test in "$@"; do
    echo "== $(basename "$test") under openbox on $display"
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" "$test" || status=1
done
exit $status
