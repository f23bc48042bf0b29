#!/usr/bin/env bash
# tarn2ctl stats and the filters of export, checked against the result table
# that show prints of the same file.
set -euo pipefail
ctl=$1
sim=$2
reader=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$sim" --results 400 --seed 5 --save a.tarn2

# The table's rows of a kind within the days FROM..TO (yyyymmdd, empty: open),
# of one material (moisture only; empty: all): the table's cells as they are.
table_rows() {
  local kind=$1 mat=$2 from=$3 to=$4
  "$ctl" show a.tarn2 --kind "$kind" | awk -F'\t' -v kind="$kind" -v mat="$mat" -v from="$from" -v to="$to" '
    NR == 1 { next }
    {
      split($1, d, "."); day = d[3] d[2] d[1]
      if (from != "" && day < from) next
      if (to != "" && day > to) next
      if (kind == 0 && mat != "" && $4 != mat) next
      print
    }'
}

# Statistics of those rows, computed here from the texts the table shows.
table_stats() {
  table_rows "$@" | awk -F'\t' -v kind="$1" '
    {
      m = kind == 0 ? $4 : "-"; v = (kind == 0 ? $5 : $4) + 0
      split($1, d, "."); key = d[3] d[2] d[1] $2
      if (!(m in n) || v < lo[m]) lo[m] = v
      if (!(m in n) || v > hi[m]) hi[m] = v
      if (!(m in n) || key > newest[m]) { newest[m] = key; when[m] = $1 " " $2 }
      n[m]++; s[m] += v; q[m] += v * v
    }
    END {
      for (m in n) {
        mean = s[m] / n[m]
        sd = n[m] > 1 ? sprintf("%.3f", sqrt((q[m] - n[m] * mean * mean) / (n[m] - 1))) : ""
        printf "%s\t%d\t%.3f\t%.3f\t%.3f\t%s\t%s\n", m, n[m], mean, lo[m], hi[m], sd, when[m]
      }
    }' | sort
}

# stats against the table: the same lines, numbers within rounding.
check_stats() {
  local kind=$1 mat=$2 from=$3 to=$4
  local args=(stats a.tarn2 --kind "$kind")
  [ -n "$mat" ] && args+=(--material "$mat")
  [ -n "$from" ] && args+=(--from "${from:0:4}-${from:4:2}-${from:6:2}")
  [ -n "$to" ] && args+=(--to "${to:0:4}-${to:4:2}-${to:6:2}")
  "$ctl" "${args[@]}" >got || fail "${args[*]}: exit $?"
  [ "$(head -n 1 got)" == "$(printf 'material\tcount\tmean\tmin\tmax\tstddev\tnewest')" ] || fail "${args[*]}: header"
  tail -n +2 got >got.body
  sort got.body | cmp -s - got.body || fail "${args[*]}: materials not sorted"
  table_stats "$@" >want
  [ "$(wc -l <got.body)" == "$(wc -l <want)" ] || fail "${args[*]}: $(wc -l <got.body) lines, expected $(wc -l <want)"
  paste got.body want | awk -F'\t' -v what="${args[*]}" '
    function near(a, b) { return (a == "" && b == "") || (a != "" && b != "" && a - b < 0.0015 && b - a < 0.0015) }
    $1 != $8 || $2 != $9 || !near($3, $10) || !near($4, $11) || !near($5, $12) || !near($6, $13) || $7 != $14 {
      print "FAIL: " what ": [" $0 "]"; bad = 1
    }
    END { exit bad }' || exit 1
  [ "$(wc -l <want)" -gt 0 ] || [ -n "$mat$from$to" ] || fail "${args[*]}: nothing to compare"
}

day=$("$ctl" show a.tarn2 | awk -F'\t' 'NR == 10 { split($1, d, "."); print d[3] d[2] d[1] }')
check_stats 0 "" "" ""
check_stats 1 "" "" ""
check_stats 0 "Oak" "" ""
check_stats 0 "Дуб" "" ""
check_stats 0 "" 20230101 20231231
check_stats 1 "" 20230601 ""
check_stats 0 "" "$day" "$day"
check_stats 0 "No such material" "" ""
[ "$(wc -l <got)" == 1 ] || fail "stats of no results: more than the header"
[ "$(table_rows 0 "" "$day" "$day" | wc -l)" -gt 0 ] || fail "no results on $day"

# export with filters: both kinds in the file's order, or one kind.
"$ctl" export a.tarn2 --format csv -o all.csv
"$ctl" export a.tarn2 --format csv -o bom.csv --bom
[ "$(head -c 3 bom.csv | od -An -tx1 | tr -d ' ')" == "efbbbf" ] || fail "--bom: no BOM"
tail -c +4 bom.csv | cmp -s - all.csv || fail "--bom changed more than the start"

"$ctl" export a.tarn2 --format csv -o oak.csv --material Oak
awk -F, 'NR > 1 && $3 == "Humidity" && $4 != "Oak"' oak.csv | grep -q . && fail "--material left other materials"
[ "$(grep -c ',Humidity,Oak,' oak.csv)" == "$(table_rows 0 Oak "" "" | wc -l)" ] || fail "--material: moisture rows"
[ "$(grep -c ',Graduation,' oak.csv)" == "$(grep -c ',Graduation,' all.csv)" ] || fail "--material dropped graduation rows"
# The rows kept stand in the same order as in the whole export.
grep -e ',Humidity,Oak,' -e ',Graduation,' all.csv | cmp -s - <(tail -n +2 oak.csv) || fail "--material: order"

"$ctl" export a.tarn2 --format tsv -o g.tsv --kind 1 --from 2023-06-01 --to 2023-12-31
[ "$(tail -n +2 g.tsv | wc -l)" == "$(table_rows 1 "" 20230601 20231231 | wc -l)" ] || fail "--kind 1 with dates: rows"
awk -F'\t' 'NR > 1 && ($3 != "Graduation" || $1 < "2023-06-01" || $1 > "2023-12-31T99")' g.tsv | grep -q . &&
  fail "--kind 1 with dates: rows outside"

"$ctl" export a.tarn2 --format xlsx -o a.xlsx --material Дуб --lang ru
/usr/bin/python3 "$reader" a.xlsx >book.txt || fail "the workbook does not open"
grep -q '^sheet Влажность$' book.txt && grep -q '^sheet Градуировка$' book.txt || fail "xlsx: sheets"
[ "$(grep -c $'^date:[^\t]*\tnum:[^\t]*\ttext:Дуб\tnum:' book.txt)" == "$(table_rows 0 Дуб "" "" | wc -l)" ] ||
  fail "xlsx: moisture rows"
[ "$(grep -c $'^date:[^\t]*\tnum:[^\t]*\tnum:' book.txt)" == "$("$ctl" show a.tarn2 --kind 1 | tail -n +2 | wc -l)" ] ||
  fail "xlsx: graduation rows"

# Errors: a wrong date in the user's language, a workbook that cannot be written.
set +e
"$ctl" stats a.tarn2 --from 2024-02-30 --lang ru 2>err
rc=$?
set -e
[ "$rc" == 2 ] || fail "bad date: exit $rc"
grep -q '^tarn2ctl: Дата задается как ГГГГ-ММ-ДД: 2024-02-30$' err || fail "bad date: [$(cat err)]"
set +e
"$ctl" export a.tarn2 --format xlsx -o missing/a.xlsx 2>err
rc=$?
set -e
[ "$rc" == 1 ] || fail "xlsx into a missing folder: exit $rc"
[ "$(cat err)" == $'Cannot write the file: missing/a.xlsx\nThe file does not exist.' ] ||
  fail "xlsx into a missing folder: [$(cat err)]"
echo OK
