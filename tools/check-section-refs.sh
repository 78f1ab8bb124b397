#!/usr/bin/env bash
# Checks that docs/DATA-FILE.md's sections are numbered once and in order, and
# that every "§N.M" in the code and the documents names one of its headings.
# The "§" sign is kept for that note alone: any other document cites by title.
#
#   tools/check-section-refs.sh [checkout]     (default: this script's checkout)
#
# Prints each fault as file:line and exits 1 when there is any.
set -uo pipefail
export LC_ALL=C
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
note="$root/docs/DATA-FILE.md"
[ -f "$note" ] || { echo "no $note"; exit 1; }

# The numbered headings, e.g. "## 5. Changing ..." -> 5, "### 5.4 `DataFile...`" -> 5.4.
headings="$(grep -nE '^#+ [0-9]+(\.[0-9]+)*\.? ' "$note" |
    sed -E 's/^([0-9]+):#+ ([0-9]+(\.[0-9]+)*)\.? .*/\1 \2/')"

# Numbered once and in order: each heading is the one before with ".1" added,
# or one of its own numbers or of a level above it raised by one (3.4 -> 3.5 or 4).
order_faults="$(awk -v note="docs/DATA-FILE.md" '
    function next_ok(previous, current,    p, c, np, nc, k, i, same) {
        np = split(previous, p, ".")
        nc = split(current, c, ".")
        if (nc == np + 1 && c[nc] == 1) {
            for (i = 1; i <= np; i++) if (p[i] != c[i]) return 0
            return 1
        }
        if (nc > np) return 0
        for (i = 1; i < nc; i++) if (p[i] != c[i]) return 0
        return c[nc] == p[nc] + 1
    }
    {
        if (seen[$2]++) printf "%s:%s: section %s numbered a second time\n", note, $1, $2
        else if (NR == 1 && $2 != "1") printf "%s:%s: the first section is %s, not 1\n", note, $1, $2
        else if (NR > 1 && !next_ok(previous, $2))
            printf "%s:%s: section %s follows %s\n", note, $1, $2, previous
        previous = $2
    }' <<<"$headings")"

declare -A known=()
while read -r _ number; do
    [ -n "$number" ] && known[$number]=1
done <<<"$headings"

# Every reference in the code and the documents, listed when the check runs.
places=()
for place in src tests bench tools docs scripts cmake CMakeLists.txt README.md; do
    [ -e "$root/$place" ] && places+=("$root/$place")
done
reference_faults=""
count=0
while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    count=$((count + 1))
    number="${hit##*§}"
    number="${number# }"
    if [ -z "${known[$number]:-}" ]; then
        reference_faults+="${hit#"$root/"}: DATA-FILE.md has no section ${number}"$'\n'
    fi
done < <(grep -rnoE --exclude-dir=.git '§ ?[0-9]+(\.[0-9]+)*' "${places[@]}")

if [ -n "$order_faults" ] || [ -n "$reference_faults" ]; then
    printf '%s\n' "$order_faults" | sed '/^$/d'
    printf '%s' "$reference_faults"
    exit 1
fi
echo "$(wc -l <<<"$headings") numbered sections, once and in order; $count references, each to one of them"
