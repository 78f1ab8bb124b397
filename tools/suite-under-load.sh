#!/usr/bin/env bash
# Runs the whole test suite (ctest in build/, offscreen, as scripts/test.sh does)
# several times while stress-ng keeps every core of the machine busy, and
# prints each run's verdict and wall time. No test's verdict may depend on the
# machine's load: a run that fails here names a test to mend.
#
#   tools/suite-under-load.sh [runs]      (5 runs unless told)
#
# TENVORA_JOBS sets the number of tests run at once (default: nproc); the load
# keeps every core busy whatever it is.
# TENVORA_SUITE_BUILD names another build folder to run (build/ unless set).
# The suite must be built (scripts/build.sh); the load generator and every test
# ctest started are stopped on every way out, Ctrl+C and SIGTERM included.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TENVORA_SUITE_BUILD:-$root/build}"
source "$root/scripts/jobs.sh"
source "$root/scripts/process-group.sh"
runs="${1:-5}"

if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [runs]" >&2
    exit 2
fi
if ! command -v stress-ng >/dev/null 2>&1; then
    echo "stress-ng is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "no test suite in $build: build it first (scripts/build.sh)" >&2
    exit 1
fi

load_pid=""
suite_pid=""
stop_all() {
    stop_process_group "$suite_pid"
    if [ -n "$load_pid" ]; then
        kill "$load_pid" 2>/dev/null
        wait "$load_pid" 2>/dev/null
    fi
    suite_pid=""
    load_pid=""
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One worker per core, at the usual priority: the suite competes with it for every
# core. Its own time limit ends it even if this script is killed outright.
stress-ng --cpu 0 --quiet --timeout "$((runs * 3600))s" &
load_pid=$!
sleep 1
if ! kill -0 "$load_pid" 2>/dev/null; then
    echo "stress-ng did not start" >&2
    exit 1
fi
echo "stress-ng keeps $(nproc) cores busy; the suite runs $runs times with ctest --parallel $jobs"

failed=0
for run in $(seq "$runs"); do
    log="$(mktemp)"
    start=$(date +%s%N)
    # In the background, so that a signal to this script is acted on at once, and in
    # a process group of its own, which stop_all ends with every test in it.
    (cd "$build" && QT_QPA_PLATFORM=offscreen exec setsid ctest --output-on-failure --parallel "$jobs") \
        >"$log" 2>&1 &
    suite_pid=$!
    wait "$suite_pid"
    status=$?
    suite_pid=""
    tenths=$((($(date +%s%N) - start) / 100000000))
    load=$(cut -d' ' -f1 /proc/loadavg)
    summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no summary")
    if [ $status -eq 0 ]; then
        printf 'run %d: passed  %d.%d s  load %s  %s\n' "$run" $((tenths / 10)) $((tenths % 10)) "$load" "$summary"
    else
        failed=$((failed + 1))
        printf 'run %d: FAILED  %d.%d s  load %s  %s\n' "$run" $((tenths / 10)) $((tenths % 10)) "$load" "$summary"
        sed -n '/The following tests FAILED/,$p' "$log"
        kept="$build/suite-under-load-run$run.log"
        cp "$log" "$kept"
        echo "the whole output: $kept"
    fi
    rm -f "$log"
done
echo "$((runs - failed)) of $runs runs passed"
[ $failed -eq 0 ]
