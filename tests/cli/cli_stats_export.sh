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

# Negative values and the 16-bit extremes among them.
"$sim" --results 400 --seed 5 --full-range --save a.tarn2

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

# Drying goals: a bound on both sides, only above, only below; a quoted name.
printf '\xEF\xBB\xBFmaterial,min,max\r\nOak,8,40\r\n"Дуб",,30\r\nПесок речной,5,\r\n\r\n' >goals.csv
# The verdict on each moisture row of the table (value as shown), by
# material, within the material and days given as to table_rows.
table_verdicts() {
  table_rows 0 "${1:-}" "${2:-}" "${3:-}" | awk -F'\t' '
    { v = $5 + 0; g = "" }
    $4 == "Oak" { g = v < 8 ? "below" : v > 40 ? "above" : "within" }
    $4 == "Дуб" { g = v > 30 ? "above" : "within" }
    $4 == "Песок речной" { g = v < 5 ? "below" : "within" }
    { print $4 "\t" g }'
}
"$ctl" stats a.tarn2 --goals goals.csv >g.stats
"$ctl" stats a.tarn2 >plain.stats
[ "$(head -n 1 g.stats)" == "$(printf 'material\tcount\tmean\tmin\tmax\tstddev\tnewest\twithin\tbelow\tabove')" ] ||
  fail "stats --goals: header [$(head -n 1 g.stats)]"
cut -f 1-7 g.stats | tail -n +2 | cmp -s - <(tail -n +2 plain.stats) || fail "stats --goals changed the other columns"
want=$(table_verdicts "" "" | awk -F'\t' '
  $2 != "" { n[$1 "\t" $2]++; seen[$1] = 1 }
  END { for (m in seen) printf "%s\t%d\t%d\t%d\n", m, n[m "\twithin"], n[m "\tbelow"], n[m "\tabove"] }' | sort)
got=$(awk -F'\t' 'NR > 1 && $8 != "" { print $1 "\t" $8 "\t" $9 "\t" $10 }' g.stats | sort)
[ "$got" == "$want" ] || fail "stats --goals: counts [$got] expected [$want]"
[ "$(wc -l <<<"$got")" == 3 ] || fail "stats --goals: materials judged [$got]"
awk -F'\t' 'NR > 1 && $8 != "" && $8 + $9 + $10 != $2' g.stats | grep -q . && fail "stats --goals: counts do not add up"
awk -F'\t' 'NR > 1 && $8 == "" && ($9 != "" || $10 != "")' g.stats | grep -q . && fail "stats --goals: half-empty row"
"$ctl" stats a.tarn2 --goals goals.csv --kind 1 >g1.stats
sed -n 2p g1.stats | grep -q $'\t\t\t$' ||
  fail "stats --goals --kind 1: graduation judged"
"$ctl" stats a.tarn2 --goals goals.csv --json >g.json
grep -q '"material":"Oak","count":[0-9]*,.*"within":[0-9]*,"below":[0-9]*,"above":[0-9]*}' g.json ||
  fail "stats --goals --json"
# The same filter narrows the counts as it narrows the table.
"$ctl" stats a.tarn2 --goals goals.csv --material Oak --from 2023-01-01 >g.oak
[ "$(tail -n +2 g.oak | cut -f 1,8-10)" == "$(table_verdicts Oak 20230101 "" | awk -F'\t' '
  { n[$2]++ } END { printf "Oak\t%d\t%d\t%d\n", n["within"], n["below"], n["above"] }')" ] || fail "stats --goals with filters"

"$ctl" export a.tarn2 --format tsv -o goal.tsv --goals goals.csv
"$ctl" export a.tarn2 --format tsv -o plain.tsv
[ "$(head -n 1 goal.tsv)" == "$(head -n 1 plain.tsv)"$'\tgoal' ] || fail "export --goals: header"
awk -F'\t' '{ NF = 8; print }' OFS='\t' goal.tsv | tail -n +2 | cmp -s - <(tail -n +2 plain.tsv) ||
  fail "export --goals changed the other columns"
awk -F'\t' 'NR > 1 && $3 == "Graduation" && $9 != ""' goal.tsv | grep -q . && fail "export --goals judged graduation"
# Newest first in the table, file order in the export: compare as sets.
[ "$(awk -F'\t' 'NR > 1 && $3 == "Humidity" { print $4 "\t" $9 }' goal.tsv | sort)" == "$(table_verdicts "" "" | sort)" ] ||
  fail "export --goals: verdicts"
"$ctl" export a.tarn2 --format csv -o goal.csv --goals goals.csv --separator ';' --decimal-comma
head -n 1 goal.csv | grep -q $';comment;goal\r$' || fail "export csv --goals: header"
[ "$(grep -c $';\\(within\\|below\\|above\\)\r$' goal.csv)" == "$(table_verdicts "" "" | grep -c $'\t.')" ] ||
  fail "export csv --goals: verdicts"
"$ctl" export a.tarn2 --format xlsx -o goal.xlsx --goals goals.csv --lang ru
/usr/bin/python3 "$reader" goal.xlsx >gbook.txt || fail "the workbook with goals does not open"
sed -n 2p gbook.txt | grep -q $'\ttext:Комментарий\ttext:Цель$' || fail "xlsx --goals: header [$(sed -n 2p gbook.txt)]"
[ "$(grep -c $'\ttext:\\(в пределах\\|ниже\\|выше\\)$' gbook.txt)" == "$(table_verdicts "" "" | grep -c $'\t.')" ] ||
  fail "xlsx --goals: verdicts"

# A report with every detail and the goals: the details under the title,
# the comments column, a summary whose counts are those of stats (on the
# file without duplicates, as reports are made), in every format; pages as
# many as the PDF has.
details=(--object "Склад №2" --customer "ООО Ромашка" --operator "Иванов" --notes "после прогрева" --notes "этаж 2"
  --comments --goals goals.csv --lang ru)
"$ctl" report a.tarn2 --format txt -o rep.txt "${details[@]}"
for line in "Объект: Склад №2" "Заказчик: ООО Ромашка" "Исполнитель: Иванов" "Примечания: после прогрева" "этаж 2" \
  "Итоги по целям сушки"; do
  grep -qx "$line" rep.txt || fail "report: no line [$line]"
done
grep -q 'Комментарий$' rep.txt || fail "report: no comments column"
while IFS=$'\t' read -r material _ _ _ _ _ _ within below above; do
  case $material in Oak) range="8 – 40" ;; Дуб) range="≤ 30" ;; "Песок речной") range="≥ 5" ;; *) continue ;; esac
  count=$((within + below + above))
  grep -qE "^ *$material +$count +$within +$below +$above +$range\$" rep.txt ||
    fail "report: summary of $material: $count $within $below $above $range"
done < <("$ctl" merge a.tarn2 -o - 2>/dev/null | "$ctl" stats - --goals goals.csv | tail -n +2)
grep -qE "^ *Бетон М300 +[0-9]+ +цель не задана\$" rep.txt || fail "report: a material without a goal"
"$ctl" report a.tarn2 --format html -o rep.html "${details[@]}"
for part in ">Объект: Склад №2<" ">Комментарий<" ">Итоги по целям сушки<" ">8 – 40<"; do
  grep -q "$part" rep.html || fail "report html: no $part"
done
"$ctl" report a.tarn2 --format pdf -o rep.pdf "${details[@]}"
pdftotext -layout rep.pdf rep.pdf.txt
grep -q 'Итоги по целям сушки' rep.pdf.txt || fail "report pdf: no summary"
pdftotext -layout -f 1 -l 1 rep.pdf rep.page1.txt
grep -q 'Объект: Склад №2' rep.page1.txt || fail "report pdf: no details on page 1"
pages=$(pdfinfo rep.pdf | awk '/^Pages:/ { print $2 }')
"$ctl" report a.tarn2 --format bmp -o rep.bmp "${details[@]}"
[ -e "rep.$pages.bmp" ] && [ ! -e "rep.$((pages + 1)).bmp" ] || fail "report bmp: not $pages pages"
# Without them the report is as it always was.
"$ctl" report a.tarn2 --format txt -o plain.txt
grep -q -e 'Итоги' -e 'Summary' -e 'Object' plain.txt && fail "report without details has some"

# A goals file that is refused: every bad line with its reason, exit 1,
# nothing written and an old output kept.
printf 'material,min,max\nOak,12,8\nAsh,1,2\nAsh,3,4\nPine,dry,\n' >bad.csv
echo keep >old.tsv
for args in "stats a.tarn2" "export a.tarn2 --format tsv -o new.tsv" "export a.tarn2 --format xlsx -o new.xlsx" \
  "export a.tarn2 --format csv -o old.tsv --force" "report a.tarn2 --format pdf -o new.pdf"; do
  set +e
  # shellcheck disable=SC2086
  "$ctl" $args --goals bad.csv >out 2>err
  rc=$?
  set -e
  [ "$rc" == 1 ] || fail "$args with bad goals: exit $rc"
  [ ! -s out ] || fail "$args with bad goals: output [$(cat out)]"
  [ "$(cat err)" == $'The goals file is refused: bad.csv\nline 2: min is above max\nline 4: this material already has a goal on line 3\nline 5: not a number (a point before decimals): dry' ] ||
    fail "$args with bad goals: [$(cat err)]"
done
[ ! -e new.tsv ] && [ ! -e new.xlsx ] && [ ! -e new.pdf ] || fail "bad goals: an export or report was written"
[ "$(cat old.tsv)" == keep ] || fail "bad goals: the old output was replaced"
set +e
"$ctl" stats a.tarn2 --goals missing.csv --lang ru 2>err
rc=$?
set -e
[ "$rc" == 1 ] || fail "missing goals: exit $rc"
[ "$(cat err)" == $'Не удалось прочитать файл целей: missing.csv\nФайл не найден.' ] || fail "missing goals: [$(cat err)]"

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
