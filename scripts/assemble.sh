#!/usr/bin/env bash
# Assembles the program folder program/ at the checkout's root from the build.
# The program and its own documents (help pages, Doc/) are replaced; other files
# under Support/ are added only where missing, so that the office's data file,
# pictures and edited templates are never overwritten.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
program="$root/program"

# Never assembled by root for another user: the data file would be root's, and theirs no longer.
"$root/scripts/refuse-root-for-others.sh"

mkdir -p "$program/Support"
# Copied only when built anew: the program with its debugging information is large.
if [ "$build/bin/tenvora" -nt "$program/tenvora" ]; then
    install -m 755 "$build/bin/tenvora" "$program/tenvora.partial"
    mv -f "$program/tenvora.partial" "$program/tenvora"
fi

if [ -d "$build/Support" ]; then
    cp -r -n "$build/Support/." "$program/Support/"
    for documents in Help Doc; do
        if [ -d "$build/Support/$documents" ]; then
            cp -r "$build/Support/$documents/." "$program/Support/$documents/"
        fi
    done
fi

# The supplied data file only on a first run: afterwards the file is the office's.
if [ ! -e "$program/Support/Kelvaro.Dll" ] && [ ! -e "$program/Support/Kelvaro_New.Dll" ]; then
    # Owner-only: the office's data is readable by nobody else on the machine.
    install -m 600 "$build/supplied/Kelvaro.Dll" "$program/Support/Kelvaro.Dll.partial"
    sync "$program/Support/Kelvaro.Dll.partial"
    mv "$program/Support/Kelvaro.Dll.partial" "$program/Support/Kelvaro.Dll"
    sync "$program/Support"
    echo "Supplied data file placed in $program/Support/Kelvaro.Dll"
fi
