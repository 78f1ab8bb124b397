#!/usr/bin/env bash
# Installs what is missing and builds into build/: everything, or only the
# targets named (scripts/run.sh builds the target "program"). The build's lines
# are shown only when something is built. TENVORA_JOBS sets the number of
# compile jobs (default: the processors, nproc).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
source "$root/scripts/jobs.sh"

# The program alone needs fewer packages than the tests and benchmarks.
if [ "$*" = program ]; then
    "$root/scripts/install-deps.sh" program
else
    "$root/scripts/install-deps.sh" all
fi

# Configured only when it is not yet: afterwards the build step configures again by
# itself when a CMake file changed (a target added since is then known). A new build
# folder uses Ninja, which finds an unchanged build in a fraction of a second; the
# folder keeps the generator it was made with. Only warnings and errors are shown
# (what CMake found is in build/CMakeCache.txt).
if [ ! -f "$build/CMakeCache.txt" ] || { [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; }; then
    generator=()
    if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
        generator=(-G Ninja)
    fi
    # A compiler cache, where one is installed, makes a build in a fresh clone as quick as a rebuild.
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake --log-level=WARNING -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${generator[@]}" \
        "${launcher[@]}"
fi

targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
# The lines that only say a part is up to date, or that a check found nothing to do.
quiet='^(ninja: no work to do\.'
quiet+='|\[[0-9]+/[0-9]+\] Re-checking globbed directories\.\.\.'
quiet+='|\[ *[0-9]+%\] (Built target|Automatic (MOC|UIC|RCC|MOC and UIC) for target) .*'
quiet+='|Consolidate compiler generated dependencies of target .*)$'
cmake --build "$build" --parallel "$jobs" "${targets[@]}" | { grep --line-buffered -v -E "$quiet" || true; }
