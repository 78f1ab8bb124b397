#!/usr/bin/env bash
# The section check itself: on a small checkout of its own it passes a note
# numbered in order whose references all exist, and fails on a reference to a
# missing section, in the documents or in a code comment, and on a number used
# twice or out of order.
set -uo pipefail
check="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The sign is spelt out so that the real check, which reads this file too, finds
# none of these references.
S=$'\xc2\xa7'
in_order=$'# Note\n## 1. One\n### 1.1 A\n### 1.2 B\n## 2. Two\n### 2.1 C\n'
failures=0
# expect <exit status> <case> <the note> <a document's text> <a source file's text>
expect() {
    local wanted="$1" name="$2" tree="$scratch/$2"
    mkdir -p "$tree/docs" "$tree/src"
    printf '%s' "$3" >"$tree/docs/DATA-FILE.md"
    printf '%s\n' "$4" >"$tree/docs/OTHER.md"
    printf '%s\n' "$5" >"$tree/src/Thing.cpp"
    "$check" "$tree" >"$tree.out" 2>&1
    local status=$?
    if [ "$status" != "$wanted" ]; then
        echo "FAIL: $name: the check exits $status, not $wanted"
        sed 's/^/    /' "$tree.out"
        failures=$((failures + 1))
    fi
}
expect 0 "all present" "$in_order" "see ${S}1.2, ${S}2 and ${S}2.1." "// as ${S}1.1 says"
expect 0 "a sentence ends after the number" "$in_order" "as in ${S}1.1." ""
expect 0 "no references" "$in_order" "" ""
expect 1 "a missing section in a document" "$in_order" "see ${S}1.3" ""
expect 1 "a missing section in a code comment" "$in_order" "" "// as ${S}3.1 says"
expect 1 "a section numbered twice" $'## 1. One\n### 1.1 A\n### 1.1 B\n' "" ""
expect 1 "sections out of order" $'## 1. One\n### 1.2 B\n### 1.1 A\n' "" ""
expect 1 "a number skipped" $'## 1. One\n### 1.1 A\n## 3. Three\n' "" ""
[ $failures -eq 0 ] && echo "section check: all cases as expected"
exit $((failures > 0))
