#!/usr/bin/env bash
# Installs what is missing and builds into build/: everything, or only the
# targets named (scripts/run.sh builds the target "program").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh"
# Configured every time, so that a target added since the last build is known; only
# warnings and errors are shown (what CMake found is in build/CMakeCache.txt).
cmake --log-level=WARNING -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build "$root/build" --parallel "$(nproc)" "${targets[@]}"
