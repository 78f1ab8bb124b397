#!/usr/bin/env bash
# SIGTERM or Ctrl+C (SIGINT) to the suite script ends every test ctest started: none
# is left running, handed to init. The suite is a throwaway CTest tree of sleeping
# tests, and the load generator a stand-in on PATH that sleeps as well.
set -uo pipefail
script="$1"
work="$(mktemp -d)"
test_sleep="60.$$"   # durations no other process sleeps, to find the sleepers by
load_sleep="70.$$"

mkdir -p "$work/suite" "$work/bin"
for number in 1 2 3; do
    echo "add_test(sleeper$number \"sleep\" \"$test_sleep\")" >>"$work/suite/CTestTestfile.cmake"
done
printf '#!/bin/sh\nexec sleep %s\n' "$load_sleep" >"$work/bin/stress-ng"
chmod +x "$work/bin/stress-ng"

sleepers() { pgrep -f "(^|/)sleep ($test_sleep|$load_sleep)\$"; }
cleanup() {
    local pids
    pids="$(sleepers)"
    [ -z "$pids" ] || kill $pids 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Job control: a background job of a script without it ignores SIGINT.
set -m
failures=0
for signal in TERM INT; do
    PATH="$work/bin:$PATH" TENVORA_SUITE_BUILD="$work/suite" TENVORA_JOBS=3 "$script" 1 \
        >"$work/out" 2>&1 &
    suite=$!
    for _ in $(seq 600); do
        [ "$(sleepers | wc -l)" -ge 4 ] && break
        sleep 0.1
    done
    if [ "$(sleepers | wc -l)" -lt 4 ]; then
        echo "FAIL: the sleeping tests and the load did not start"
        cat "$work/out"
        exit 1
    fi
    kill "-$signal" "$suite"
    # A few seconds at most; the bound is wide only so that a busy machine passes.
    for _ in $(seq 150); do
        [ -z "$(sleepers)" ] && ! kill -0 "$suite" 2>/dev/null && break
        sleep 0.1
    done
    if [ -n "$(sleepers)" ]; then
        echo "FAIL: after SIG$signal to the suite $(sleepers | wc -l) sleeping processes run on"
        failures=$((failures + 1))
        kill $(sleepers) 2>/dev/null
    fi
    if kill -0 "$suite" 2>/dev/null; then
        echo "FAIL: the suite script did not end on SIG$signal"
        failures=$((failures + 1))
        kill -KILL "$suite"
    fi
    wait "$suite" 2>/dev/null
done
[ $failures -eq 0 ] && echo "every test ended on SIGTERM and on SIGINT"
[ $failures -eq 0 ]
