#!/usr/bin/env bash
# tarn2ctl library end to end: imports that add only what is new and refuse
# a damaged file whole, downloads that go into the library, searches,
# places and the drying log, checks, copies, and libraries that cannot be
# written or are no library.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=../cli/meter_harness.sh
source "$(dirname "$0")/../cli/meter_harness.sh"
cd "$work"
lib="$TARN2_LIBRARY"
count() { "$ctl" library query "$@" | tail -n +2 | wc -l; }

"$sim" --results 300 --seed 1 --save a.tarn2
"$sim" --results 200 --seed 2 --serial 0x1007 --save b.tarn2
a_unique=$("$ctl" merge a.tarn2 -o a1.tarn2 | sed -E 's/.* ([0-9]+) unique.*/\1/')
b_unique=$("$ctl" merge b.tarn2 -o b1.tarn2 | sed -E 's/.* ([0-9]+) unique.*/\1/')

# Searching a library that is not there yet says so and makes none.
set +e
"$ctl" library query 2>err
rc=$?
set -e
expect_eq "$rc" 1 "query without a library"
grep -q "there is no library yet" err || fail "query without a library: $(cat err)"
[ ! -e "$lib" ] || fail "a search made a library"

# Imports: the second time nothing is new; two meters keep their own results.
expect_eq "$("$ctl" library import a.tarn2 b.tarn2)" \
  "a.tarn2: Imported: $a_unique new, 0 already known
b.tarn2: Imported: $b_unique new, 0 already known" "first import"
expect_eq "$("$ctl" library import a.tarn2)" "a.tarn2: Imported: 0 new, $a_unique already known" "import again"
expect_eq "$(count)" $((a_unique + b_unique)) "results held"
expect_eq "$(count --meter A005)" "$a_unique" "results of A005"
expect_eq "$(count --meter B007)" "$b_unique" "results of B007"
expect_eq "$("$ctl" library list meters | cut -f 1,5 | tr '\t\n' ': ')" "serial:results A005:$a_unique B007:$b_unique " "meters"

# A file whose record count promises more than it holds adds nothing; the
# good file beside it still goes in, and the exit status tells.
"$sim" --results 50 --seed 9 --serial 0x1009 --save c.tarn2
python3 - <<'PY'
import struct
data = bytearray(open("c.tarn2", "rb").read())
data[56:60] = struct.pack("<i", struct.unpack("<i", data[56:60])[0] + 1)
open("lying.tarn2", "wb").write(data)
PY
set +e
"$ctl" library import lying.tarn2 c.tarn2 >out 2>err
rc=$?
set -e
expect_eq "$rc" 1 "import of a damaged file"
grep -q "lying.tarn2" err || fail "the damaged file is not named: $(cat err)"
expect_eq "$(count --meter B009)" "$("$ctl" merge c.tarn2 -o c1.tarn2 | sed -E 's/.* ([0-9]+) unique.*/\1/')" "the good file"
expect_eq "$("$ctl" library list downloads | grep -c lying || true)" 0 "a download row for the damaged file"

# Downloads add to the library: what is known already is not new.
start_meter "$sim" --results 300 --seed 1
line=$("$ctl" download --port "$port" -o dl.tarn2)
expect_eq "${line##*. }" "New to the library: 0." "download of a known archive"
start_meter "$sim" --results 40 --seed 5 --serial 0x100A
before=$(count)
line=$("$ctl" download --port "$port" -o dl2.tarn2 --no-library)
[[ "$line" != *library* ]] || fail "--no-library: $line"
expect_eq "$(count)" "$before" "--no-library"
line=$("$ctl" download --port "$port" -o dl3.tarn2 --library other.sqlite)
new=$("$ctl" library query --library other.sqlite | tail -n +2 | wc -l)
expect_eq "${line##*. }" "New to the library: $new." "download into --library"
expect_eq "$(count)" "$before" "--library leaves the default alone"

# Places, comments found in any case, the drying log by the point's goal.
ids=$("$ctl" library query --meter A005 --material Береза --format csv | tail -n +2 | cut -d, -f1 | head -n 3)
expect_eq "$(printf 'id\n%s\n' "$ids" | "$ctl" library assign --site 'Дом' --point 'комн. 3, стена С' -)" \
  "Results assigned: 3" "assign from stdin"
expect_eq "$(count --site 'Дом' --point 'комн. 3, стена С')" 3 "results placed"
set +e
"$ctl" library assign --site 'Дом' --point 'p2' 1 999999 2>err
rc=$?
set -e
expect_eq "$rc" 1 "assign of an unknown id"
grep -q "999999" err || fail "the unknown id is not named: $(cat err)"
expect_eq "$(count --site 'Дом' --point p2)" 0 "an unknown id placed others"
printf 'material,min,max\nБереза,,200\n' >goals.csv
log=$("$ctl" library log --site 'Дом' --goals goals.csv)
expect_eq "$(head -n 1 <<<"$log" | cut -f 1,2)" $'Point\tGoal' "log header"
grep -q $'^комн. 3, стена С\t\t.*within' <<<"$log" || fail "log: $log"
[ -n "$(tail -n 1 <<<"$log" | awk -F '\t' '{ print $NF }')" ] || fail "log: no day reached: $log"
# The log as PDF, painted by the report program: the site, its point, the verdicts' table.
"$ctl" library log --site 'Дом' --goals goals.csv --format pdf -o log.pdf
expect_eq "$(head -c 4 log.pdf)" "%PDF" "log.pdf"
expect_eq "$("$ctl" library log --site 'Дом' --goals goals.csv --format pdf -o - | head -c 4)" "%PDF" "log pdf to stdout"
if command -v pdftotext >/dev/null; then
  text=$(pdftotext -layout log.pdf -)
  for want in "Drying log: Дом" "комн. 3, стена С" "Goal reached"; do
    grep -qF "$want" <<<"$text" || fail "log.pdf lacks $want: $text"
  done
fi
# Refused before anything is written: an existing file without --force, the
# library or its goals even with --force, a site the library does not hold.
cp "$lib" lib-before.sqlite
for case in "log.pdf:The file exists" "$lib --force:one of the input files" "goals.csv --force:one of the input files"; do
  set +e
  # shellcheck disable=SC2086
  "$ctl" library log --site 'Дом' --goals goals.csv --format pdf -o ${case%%:*} 2>err
  rc=$?
  set -e
  expect_eq "$rc" 1 "log pdf -o ${case%%:*}"
  grep -qi "${case#*:}" err || fail "log pdf -o ${case%%:*}: $(cat err)"
done
cmp -s "$lib" lib-before.sqlite || fail "a refused log changed the library"
grep -q 'Береза' goals.csv || fail "a refused log changed the goals"
set +e
"$ctl" library log --site 'Нет такого' --format pdf -o none.pdf 2>err
rc=$?
set -e
expect_eq "$rc" 1 "log pdf of an unknown site"
grep -q "holds no site" err || fail "log pdf of an unknown site: $(cat err)"
[ ! -e none.pdf ] || fail "a refused log wrote none.pdf"
json=$("$ctl" library query --site 'Дом' --format json)
python3 -c 'import json, sys; rows = json.loads(sys.argv[1]); assert len(rows) == 3 and all(r["site"] == "Дом" for r in rows), rows' "$json"

# Check, a copy while another program writes, refusals.
"$ctl" library check >out || fail "check of a sound library: $(cat out)"
sqlite3 "$lib" "BEGIN IMMEDIATE; UPDATE results SET comment = 'x'; SELECT 1;" >/dev/null &
writer=$!
"$ctl" library backup -o copy.sqlite >/dev/null
wait $writer
"$ctl" library check --library copy.sqlite >/dev/null || fail "check of the copy"
expect_eq "$(count --library copy.sqlite)" "$(count)" "results of the copy"
set +e
"$ctl" library backup -o copy.sqlite 2>err
expect_eq $? 1 "backup over a file without --force"
sqlite3 "$lib" "UPDATE downloads SET new_count = new_count + 1 WHERE id = 1"
"$ctl" library check >out
expect_eq $? 1 "check of a library whose counts disagree"
grep -q "downloads brought" out || fail "check: $(cat out)"
echo "not a library" >text.sqlite
cp text.sqlite text.before
"$ctl" library list meters --library text.sqlite 2>err
expect_eq $? 1 "a text file as the library"
grep -q "not a TARN-2 results library" err || fail "text file: $(cat err)"
cmp -s text.sqlite text.before || fail "the text file was changed"
"$ctl" library import a.tarn2 --library text.sqlite 2>/dev/null
expect_eq $? 1 "import into a text file"
cmp -s text.sqlite text.before || fail "the text file was changed by an import"
"$ctl" library query --frobnicate 2>/dev/null
expect_eq $? 2 "unknown option"
"$ctl" library nothing 2>/dev/null
expect_eq $? 2 "unknown subcommand"
"$ctl" library assign --site s 1 2>/dev/null
expect_eq $? 2 "assign without a point"
"$ctl" show a.tarn2 --site s 2>/dev/null
expect_eq $? 2 "--site for show"
set -e
echo "cli_library: ok"
