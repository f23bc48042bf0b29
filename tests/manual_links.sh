#!/usr/bin/env bash
# The manual in both languages: every local link and picture exists, and both
# have the same sections, so the language link lands on the same place.
set -euo pipefail
manual="$1/manual"
status=0
for page in "$manual"/ru/index.html "$manual"/en/index.html; do
  dir=$(dirname "$page")
  for ref in $(grep -o -E '(src|href)="[^"#:]+' "$page" | sed -E 's/^(src|href)="//'); do
    [ -e "$dir/$ref" ] || { echo "$page: missing $ref"; status=1; }
  done
  for anchor in $(grep -o -E 'href="#[^"]+' "$page" | sed 's/^href="#//'); do
    grep -q "id=\"$anchor\"" "$page" || { echo "$page: no section #$anchor"; status=1; }
  done
done
diff <(grep -o 'id="[^"]*"' "$manual/ru/index.html") <(grep -o 'id="[^"]*"' "$manual/en/index.html") ||
  { echo "the two languages have different sections"; status=1; }
exit $status
