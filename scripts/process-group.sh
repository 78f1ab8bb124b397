# shellcheck shell=bash
# Sourced by the scripts that run the suite. ctest runs in a process group of its own,
# started as `(... exec setsid ctest ...) &` (the background child of a script is no
# group leader, so setsid makes its pid the group's id), and the script ends that whole
# group on every way out: a signal to the script alone reaches none of the tests, and
# the tests of a ctest that is ended would run on, handed to init.

# Ends the process group `$1` (a pid given by setsid): asked first, killed after 5 s.
stop_process_group() {
    local group="$1"
    [ -n "$group" ] || return 0
    kill -TERM -- "-$group" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 -- "-$group" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL -- "-$group" 2>/dev/null
    wait "$group" 2>/dev/null
    return 0
}
