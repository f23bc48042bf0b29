#!/usr/bin/env bash
# Fails when a file compiled into tarn2core, or a header of ours that such a
# file includes (at any depth), includes a Qt header.
# Usage: core_includes_no_qt.sh SOURCE_ROOT FILE_LIST
set -euo pipefail
root=$1
mapfile -t todo < <(grep -v '^$' "$2")
declare -A seen=()
bad=0
while [ ${#todo[@]} -gt 0 ]; do
  f=${todo[0]}
  todo=("${todo[@]:1}")
  [ -n "${seen[$f]:-}" ] && continue
  seen[$f]=1
  if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]|qt[a-z]*/|Qt[A-Za-z]+/)' "$f"; then
    echo "core file includes Qt: $f" >&2
    bad=1
  fi
  while read -r inc; do
    [ -f "$root/$inc" ] && todo+=("$root/$inc")
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$f")
done
[ ${#seen[@]} -gt 0 ] || { echo "no core files listed" >&2; exit 1; }
[ $bad -eq 0 ] && echo "${#seen[@]} core files, none includes Qt"
exit $bad
