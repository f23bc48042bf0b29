#!/usr/bin/env bash
# tarn2ctl and its siblings as Unix tools: versions, - for stdin and stdout,
# output that does not follow the locale, CSV styles, JSON, the download's
# progress line and no noise on stderr.
set -euo pipefail
ctl=$1
sim=$2
app=$3
# shellcheck source=meter_harness.sh
source "$(dirname "$0")/meter_harness.sh"
cd "$work"

# --version on all three: name and version, commit, build date; the window
# answers --version and --help without a display.
for prog in "$ctl" "$sim" "$app"; do
  name=$(basename "$prog")
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$prog" --version) ||
    fail "$name --version: exit $?"
  [[ "$out" =~ ^$name\ \(TARN-2.Connect\)\ [0-9]+\.[0-9]+\.[0-9]+$'\n'commit\ [0-9a-f]{7,}(-dirty)?$'\n'built\ [0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
    [[ "$out" =~ ^$name\ \(TARN-2.Connect\)\ [0-9.]+$'\n'commit\ unknown$'\n'built\ [0-9-]{10}$ ]] ||
    fail "$name --version: [$out]"
done
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$app" --help) || fail "tarn2-connect --help: exit $?"
grep -q -- '--meter-port PORT' <<<"$help" && grep -q 'FILE' <<<"$help" || fail "tarn2-connect --help: [$help]"

"$sim" --results 400 --seed 5 --full-range --save a.tarn2

# - reads stdin and writes stdout: the same bytes as through files.
"$ctl" show a.tarn2 >show.file
"$ctl" show - <a.tarn2 >show.stdin
cmp -s show.file show.stdin || fail "show -"
"$ctl" stats a.tarn2 >stats.file
"$ctl" stats - <a.tarn2 | cmp -s stats.file - || fail "stats -"
for fmt in csv tsv; do
  "$ctl" export a.tarn2 --format $fmt -o out.$fmt
  "$ctl" export - --format $fmt -o - <a.tarn2 | cmp -s out.$fmt - || fail "export - -o - ($fmt)"
done
"$ctl" export a.tarn2 --format xlsx -o - >out.xlsx
[ "$(head -c 2 out.xlsx)" = PK ] || fail "export xlsx -o -"
"$ctl" report a.tarn2 --format txt -o r.txt
# (the report names the second it was made)
"$ctl" report - --format txt -o - <a.tarn2 | grep -v 'report created' | cmp -s <(grep -v 'report created' r.txt) - ||
  fail "report - -o -"
"$ctl" report a.tarn2 --format pdf -o - >r.pdf
[ "$(head -c 5 r.pdf)" = "%PDF-" ] || fail "report pdf -o -"
set +e
"$ctl" report a.tarn2 --format bmp -o - >img.out 2>err
rc=$?
set -e
expect_eq "$rc" 2 "report bmp -o -"
grep -q 'a file per page' err || fail "report bmp -o -: [$(cat err)]"
[ ! -s img.out ] || fail "report bmp -o - wrote to stdout"
# merge to stdout: the archive on stdout, its statistics line on stderr.
"$ctl" merge a.tarn2 -o merged.tarn2 >merge.line
"$ctl" merge - -o - <a.tarn2 >merged.stdout 2>merge.err
cmp -s merged.tarn2 merged.stdout || fail "merge - -o -"
cmp -s merge.line merge.err || fail "merge -o -: statistics [$(cat merge.err)]"
[ ! -e ./- ] || fail "a file named - was made"

# Output that scripts read is the same under a Russian locale (texts
# asked for in English); --decimal-comma is what changes the numbers.
mkdir loc
if localedef -i ru_RU -f UTF-8 loc/ru_RU.UTF-8 2>/dev/null; then
  ru() { LOCPATH="$work/loc" LC_ALL=ru_RU.UTF-8 "$@"; }
  [ "$(ru locale decimal_point 2>/dev/null)" = "," ] || fail "the Russian locale was not made"
  ru "$ctl" show a.tarn2 --lang en | cmp -s show.file - || fail "show under ru_RU"
  ru "$ctl" stats a.tarn2 --lang en | cmp -s stats.file - || fail "stats under ru_RU: $(ru "$ctl" stats a.tarn2 | head -n 2)"
  ru "$ctl" export a.tarn2 --format csv -o - --lang en | cmp -s out.csv - || fail "export under ru_RU"
  # The default language follows the locale; the numbers do not.
  ru "$ctl" stats a.tarn2 | tail -n +2 | cut -f 3-5 | grep -q ',' && fail "stats under ru_RU: a decimal comma"
else
  echo "no ru_RU locale source: locale checks skipped"
fi
# (the table writes large values with an exponent)
"$ctl" show a.tarn2 --decimal-comma | tail -n +2 | cut -f 5 | grep -qv '^-\?[0-9]*,[0-9]*\(E[+-][0-9]*\)\?$' &&
  fail "show --decimal-comma: $("$ctl" show a.tarn2 --decimal-comma | sed -n 2p)"
"$ctl" stats a.tarn2 --decimal-comma | tail -n +2 | cut -f 3 | grep -qv '^-\?[0-9]*,[0-9]\{3\}$' &&
  fail "stats --decimal-comma"
# What a spreadsheet under a Russian locale reads: ; between fields, decimal
# commas, a BOM first.
"$ctl" export a.tarn2 --format csv --separator ';' --decimal-comma --bom -o ru.csv
[ "$(head -c 3 ru.csv | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "--bom"
expect_eq "$(head -n 1 ru.csv | tail -c +4 | tr -d '\r')" "datetime;number;kind;material;value;sensor;count;comment" "CSV header"
[ "$(tail -n +2 ru.csv | cut -d ';' -f 5 | grep -cv '^-\?[0-9]*,[0-9]*$')" = 0 ] || fail "CSV values with a comma"
[ "$(wc -l <ru.csv)" = "$(wc -l <out.csv)" ] || fail "CSV lines"
"$ctl" export a.tarn2 --format csv --separator tab -o tab.csv
[ "$(head -n 1 tab.csv | tr -d '\r')" = "$(head -n 1 out.tsv)" ] || fail "--separator tab: header"
"$ctl" export a.tarn2 --format tsv --decimal-comma -o comma.tsv
[ "$(tail -n +2 comma.tsv | cut -f 5 | grep -cv '^-\?[0-9]*,[0-9]*$')" = 0 ] || fail "TSV --decimal-comma"

# JSON: one document, numbers as numbers, times in ISO 8601.
"$ctl" stats a.tarn2 --json >stats.json
/usr/bin/python3 - stats.json stats.file <<'PY' || fail "stats --json: $(head -c 300 stats.json)"
import json, sys
doc = json.load(open(sys.argv[1]))
lines = [l.rstrip("\n").split("\t") for l in open(sys.argv[2])][1:]
assert doc["kind"] == 0 and len(doc["rows"]) == len(lines), doc
for row, line in zip(doc["rows"], lines):
    assert row["material"] == line[0] and row["count"] == int(line[1]), (row, line)
    for key, text in zip(("mean", "min", "max"), line[2:5]):
        assert isinstance(row[key], (int, float)) and f"{row[key]:.3f}" == text, (key, row, line)
    assert (row["stddev"] is None) == (line[5] == ""), row
    day, time = line[6].split(" ")
    d, m, y = day.split(".")
    assert row["newest"].startswith(f"{y}-{m}-{d}T{time}:"), (row, line)
PY
start_meter "$sim" --results 50 --seed 1
"$ctl" info --port "$port" >info.txt
grep -qx $'SoftVersion:\t2.04.17' info.txt || fail "info: software version [$(grep Soft info.txt)]"
grep -qx $'HardVersion:\tTARN-2 rev.C (simulated)' info.txt || fail "info: hardware version"
"$ctl" info --port "$port" --json >info.json
/usr/bin/python3 - info.json <<'PY' || fail "info --json: $(cat info.json)"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["softVersion"] == "2.04.17" and d["serialNumber"] == 0x0805 and d["firmwareCrc"] == 0x5A17C0DE, d
assert d["title"] == "TARN-2 № A005" and d["fabricationYear"] == 24, d
PY

# The download's progress: on a terminal only, on stderr, in place, wiped at
# the end; none with --quiet, none into a file.
start_meter "$sim" --results 3000 --seed 2
script -qec "'$ctl' download --port '$port' -o tty.tarn2" /dev/null >tty.out
grep -q $'\rDownloading: [0-9]* of 3000 results ([0-9]*%)' tty.out || fail "no progress on a terminal: $(od -c tty.out | head)"
grep -q 'Downloading: 3000 of 3000 results (100%)' tty.out || fail "progress did not reach the end"
grep -q $'\r *\rArchive readed:' tty.out || fail "progress not wiped before the statistics: $(od -c tty.out | tail -n 5)"
script -qec "'$ctl' download --port '$port' -o quiet.tarn2 --quiet" /dev/null >quiet.out
grep -q 'Downloading' quiet.out && fail "progress despite --quiet"
"$ctl" download --port "$port" -o file.tarn2 2>progress.err >/dev/null
[ ! -s progress.err ] || fail "progress into a file: $(cat progress.err)"
# The download to stdout: the archive there, the statistics on stderr.
"$ctl" download --port "$port" -o - >dl.stdout 2>dl.err
cmp -s dl.stdout file.tarn2 || fail "download -o -"
grep -q '^Archive readed: ' dl.err || fail "download -o -: statistics [$(cat dl.err)]"

# No word from Qt about a runtime folder under cron or as root.
env -u XDG_RUNTIME_DIR "$ctl" report a.tarn2 --format pdf -o quiet.pdf 2>report.err
[ ! -s report.err ] || fail "report said: $(cat report.err)"
env -u XDG_RUNTIME_DIR "$ctl" stats a.tarn2 >/dev/null 2>stats.err
[ ! -s stats.err ] || fail "stats said: $(cat stats.err)"
echo "tarn2ctl as a Unix tool: all checks passed"
