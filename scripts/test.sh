#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. TENVORA_JOBS
# sets the number of compile jobs and of tests run at once (default: nproc).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# As root for another user the build would be root's, and that user's next run.sh could not write it.
"$root/scripts/refuse-root-for-others.sh" test.sh
source "$root/scripts/jobs.sh"
"$root/scripts/build.sh"
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs"
