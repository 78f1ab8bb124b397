#!/usr/bin/env bash
# Tells, before anything is built, whether the program can open its windows
# here: the display that Qt will use must answer, not only be named. A stale
# DISPLAY (a server that has ended, a forwarding that is gone) would otherwise
# reach Qt, which aborts with advice to reinstall. Exits 0 when a display
# answers; otherwise says why, in Chinese and in English, and exits 1.
set -uo pipefail

# The seconds a display may take to answer: a remote one that is gone may never do.
answer_wait=5

# Whether the X display $DISPLAY answers. xdpyinfo (x11-utils) connects as Qt
# does, with the same authorization; before the packages are installed, a
# local display is known by its socket and a remote one is taken on trust.
x_answers() {
    [ -n "${DISPLAY:-}" ] || return 1
    if command -v xdpyinfo >/dev/null 2>&1; then
        timeout "$answer_wait" xdpyinfo >/dev/null 2>&1
        return
    fi
    case "$DISPLAY" in
    :* | unix:*)
        local number="${DISPLAY#*:}"
        [ -S "/tmp/.X11-unix/X${number%%.*}" ]
        ;;
    *) return 0 ;;
    esac
}

# Whether a Wayland compositor listens on $WAYLAND_DISPLAY and Qt has the
# plugin to talk to it (Debian's qt6-wayland, which the program does not need).
wayland_answers() {
    [ -n "${WAYLAND_DISPLAY:-}" ] || return 1
    local socket="$WAYLAND_DISPLAY"
    [ "${socket:0:1}" = / ] || socket="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$socket"
    [ -S "$socket" ] || return 1
    compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland*.so" >/dev/null
}

refuse() {
    local chinese="$1" english="$2"
    cat >&2 <<MESSAGE
Tenvora 是图形界面程序，需要一个能连接的显示器：$chinese
请在桌面的终端里运行 scripts/run.sh，或用 ssh -X 登录后运行。没有进行构建。

Tenvora is a graphical program and needs a display it can reach: $english
Start scripts/run.sh from a terminal of the desktop, or over ssh with X forwarding
(ssh -X). Nothing was built.
MESSAGE
    exit 1
}

# Why the X display cannot be used, after the words that lead to it.
x_refusal() {
    if [ -z "${DISPLAY:-}" ]; then
        refuse "$1没有设置 DISPLAY。" "$2DISPLAY is not set."
    fi
    refuse "$1显示器 $DISPLAY 没有应答（那里没有运行 X 服务器，或它已退出，或拒绝了连接）。" \
        "$2the display $DISPLAY does not answer (no X server runs there, it has ended, or it refuses the connection)."
}

wayland_refusal() {
    if [ -z "${WAYLAND_DISPLAY:-}" ]; then
        refuse "$1没有设置 WAYLAND_DISPLAY。" "$2WAYLAND_DISPLAY is not set."
    fi
    refuse "$1Wayland 显示器 $WAYLAND_DISPLAY 无法连接，或 Qt 没有它的插件（qt6-wayland）。" \
        "$2the Wayland display $WAYLAND_DISPLAY cannot be reached, or Qt lacks its plugin (qt6-wayland)."
}

# The platforms named in QT_QPA_PLATFORM, in Qt's order ("xcb", "wayland;xcb",
# "offscreen", "vnc:size=800x600"), or Qt's own choice when it names none.
platforms="${QT_QPA_PLATFORM:-}"
if [ -z "$platforms" ]; then
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        refuse "这里没有显示器（DISPLAY 和 WAYLAND_DISPLAY 都没有设置）。" \
            "there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)."
    fi
    x_answers && exit 0
    wayland_answers && exit 0
    [ -n "${DISPLAY:-}" ] || wayland_refusal "" ""
    x_refusal "" ""
fi

IFS=';' read -r -a named <<<"$platforms"
wants_x=false
for platform in "${named[@]}"; do
    case "${platform%%:*}" in
    xcb)
        wants_x=true
        x_answers && exit 0
        ;;
    wayland*) wayland_answers && exit 0 ;;
    # offscreen, vnc, eglfs, linuxfb and the like need no display server.
    *) exit 0 ;;
    esac
done
$wants_x && x_refusal "QT_QPA_PLATFORM=$platforms，但" "QT_QPA_PLATFORM=$platforms, but "
wayland_refusal "QT_QPA_PLATFORM=$platforms，但" "QT_QPA_PLATFORM=$platforms, but "
