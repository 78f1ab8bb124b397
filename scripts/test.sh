#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. TENVORA_JOBS
# sets the number of compile jobs and of tests run at once (default: nproc).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# As root for another user the build would be root's, and that user's next run.sh could not write it.
"$root/scripts/refuse-root-for-others.sh" test.sh
source "$root/scripts/jobs.sh"
"$root/scripts/build.sh"
source "$root/scripts/process-group.sh"

# ctest in a process group of its own, ended with every test it started on every
# way out (Ctrl+C or SIGTERM to this script included).
suite_pid=""
trap 'stop_process_group "$suite_pid"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
(cd "$root/build" && QT_QPA_PLATFORM=offscreen exec setsid ctest --output-on-failure --parallel "$jobs") &
suite_pid=$!
status=0
wait "$suite_pid" || status=$?
suite_pid=""
exit "$status"
