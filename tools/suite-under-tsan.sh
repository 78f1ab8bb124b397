#!/usr/bin/env bash
# Builds the tests that need no window (the platform, the stores, the memory
# copies: the "store" tests) with ThreadSanitizer in a build folder of their own,
# build-tsan/, and runs them. Any report of a data race, a lock taken in the wrong
# order or a freed object still in use fails the run: the project's code is held
# to none. tools/tsan.supp names only reports that arise inside system libraries,
# each with its reason.
#
#   tools/suite-under-tsan.sh [ctest arguments...]    (e.g. -R tst_database)
#
# It builds a build of its own: on a shared machine, run it when few other builds do.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-tsan"

"$root/scripts/install-deps.sh" || exit 1
# shellcheck source=../scripts/jobs.sh
source "$root/scripts/jobs.sh"

if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    if command -v ninja >/dev/null; then
        generator=(-G Ninja)
    fi
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    # -O1 keeps the reports' stacks whole; frame pointers let TSan unwind through any library.
    flags="-fsanitize=thread -O1 -g -fno-omit-frame-pointer"
    cmake --log-level=WARNING -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None "${generator[@]}" \
        "${launcher[@]}" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread || exit 1
fi
# The build runs tools of its own (the pictures, the data file), built with the
# same flags: what they might report is no test's, so they report nothing.
TSAN_OPTIONS="report_bugs=0" cmake --build "$build" --target store_tests -- -j "$jobs" >"$build/build.log" 2>&1 || {
    tail -n 40 "$build/build.log"
    echo "the build failed: $build/build.log" >&2
    exit 1
}

# halt_on_error stops a test at its first report, so a report can never be missed
# among passing test functions; exitcode 66 makes the report the test's failure.
# die_after_fork=0: the kill tests fork a child that plays a cut-off copy of the program.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 die_after_fork=0 suppressions=$root/tools/tsan.supp ${TSAN_OPTIONS:-}"
cd "$build" && QT_QPA_PLATFORM=offscreen ctest -L store --output-on-failure --parallel "$jobs" "$@"
