#!/usr/bin/env bash
# Installs what is missing and builds into build/: everything, or only the
# targets named (scripts/run.sh builds the target "program").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh"
# Configured once: from then on the build runs CMake again by itself whenever a
# CMakeLists.txt or a folder it lists changed, so an unchanged tree starts at once.
if [ ! -f "$root/build/CMakeCache.txt" ] || { [ ! -f "$root/build/Makefile" ] && [ ! -f "$root/build/build.ninja" ]; }; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build "$root/build" --parallel "$(nproc)" "${targets[@]}"
