#!/usr/bin/env bash
# The man pages and the bash completion against what the programs' --help
# prints: every command and option there is described in the man page of
# its program (each tarn2ctl command in its own subsection), and completed;
# the pages are clean for mandoc.
set -euo pipefail
ctl=$1
sim=$2
app=$3
src=$4
man=$src/packaging/man
completion=$src/packaging/completion/tarn2ctl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
fail() { echo "FAIL: $*" >&2; exit 1; }

# The options a help text names in its usage line and its option lines
# (those that start with an option): --words and -o.
options() {
  awk 'NR == 1 { print; next } /^ +-/ { print $1 }' | grep -o -- '\(^\|[ [|(]\)\(--[a-z][a-z-]*\|-o\)\b' |
    sed 's/^[ [|(]//' | sort -u
}
# A man page's text with \- as -.
page() { sed 's/\\-/-/g' "$man/$1"; }
# The lines of a page between a line matching $2 and the next section or subsection.
section() { page "$1" | awk -v head="$2" 'on && /^\.S[HS] / { on = 0 } $0 ~ head { on = 1 } on'; }

if command -v mandoc >/dev/null; then
  for p in "$man"/*.1; do
    lint=$(mandoc -T lint -W warning "$p" 2>&1) || fail "mandoc on $(basename "$p"): $lint"
  done
else
  echo "mandoc missing: lint skipped"
fi

commands=$("$ctl" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ "$(wc -w <<<"$commands")" -ge 12 ] || fail "commands in --help: $commands"
common=$(section tarn2ctl.1 '^\.SH (OPTIONS|FILTERS)'; section tarn2ctl.1 '^\.SH FILTERS')
for c in $commands; do
  text=$(section tarn2ctl.1 "^\\.SS \"tarn2ctl $c[ \"]")
  [ -n "$text" ] || fail "tarn2ctl.1: no subsection for $c"
  for opt in $("$ctl" "$c" --help | options); do
    grep -q -- "$opt\\b" <<<"$text$common" || fail "tarn2ctl.1: $c does not describe $opt"
  done
done
whole=$(page tarn2ctl.1)
for opt in $("$ctl" --help | options); do
  grep -q -- "$opt\\b" <<<"$whole" || fail "tarn2ctl.1: no $opt"
done
for pair in "$sim:tarn2-sim.1" "$app:tarn2-connect.1"; do
  prog=${pair%%:*}
  whole=$(page "${pair#*:}")
  for opt in $(QT_QPA_PLATFORM=offscreen "$prog" --help | options); do
    grep -q -- "$opt\\b" <<<"$whole" || fail "${pair#*:}: no $opt"
  done
done

# Completion, without the bash-completion package's helpers.
# shellcheck source=/dev/null
source "$completion"
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _tarn2ctl
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
for c in $commands; do
  offered=$(complete_words tarn2ctl "$c" -)
  for opt in $("$ctl" "$c" --help | options); do
    grep -qx -- "$opt" <<<"$offered" || fail "completion: $c does not offer $opt"
  done
done
cd "$work"
mkdir folder
touch a.tarn2 b.tarn2 names.txt coeffs.csv old.tarn2cal other.bin
[ "$(complete_words tarn2ctl ex)" = export ] || fail "completion of a command"
[ "$(complete_words tarn2ctl show "" | tr '\n' ' ')" = "a.tarn2 b.tarn2 folder " ] || fail "archive files: $(complete_words tarn2ctl show "")"
[ "$(complete_words tarn2ctl names --port p --write "" | tr '\n' ' ')" = "folder names.txt " ] || fail "names file"
[ "$(complete_words tarn2ctl coeffs --port p --write "" | tr '\n' ' ')" = "coeffs.csv folder " ] || fail "coefficients file"
[ "$(complete_words tarn2ctl names --port p --restore "" | tr '\n' ' ')" = "folder old.tarn2cal " ] || fail "backup file"
[ "$(complete_words tarn2ctl report a.tarn2 --format "" | tr '\n' ' ')" = "bmp gif html jpeg pdf txt " ] || fail "report formats"
[ "$(complete_words tarn2ctl export a.tarn2 --format "" | tr '\n' ' ')" = "csv tsv xlsx " ] || fail "export formats"
[ "$(complete_words tarn2ctl export a.tarn2 --separator "" | tr '\n' ' ')" = ", ; tab | " ] || fail "separators"
ptys=$(complete_words tarn2ctl info --port /dev/pts/)
[ -z "$(ls /dev/pts/[0-9]* 2>/dev/null)" ] || grep -q '^/dev/pts/[0-9]' <<<"$ptys" || fail "ports: [$ptys]"
echo "man pages and completion: all checks passed"
