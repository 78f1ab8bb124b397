# shellcheck shell=bash
# Sourced by the scripts that build or test: sets $jobs, the number of compile
# jobs and of tests run at once, from TENVORA_JOBS (a whole number of at least 1)
# or else the processors (nproc). Fewer jobs need less memory: a compile job
# takes up to about 1 GB.
jobs="${TENVORA_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "TENVORA_JOBS must be a whole number of at least 1, not \"$jobs\"" >&2
    exit 2
fi
