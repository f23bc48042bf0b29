#!/usr/bin/env bash
# tarn2ctl commands that write files: an existing output needs --force, and
# no command writes over one of its inputs, whatever name the output has.
set -euo pipefail
ctl=$1
sim=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$sim" --results 50 --seed 3 --save a.tarn2
"$sim" --results 40 --seed 4 --save b.tarn2
cp a.tarn2 a.orig
ln -s a.tarn2 link.tarn2
ln a.tarn2 hard.tarn2
mkdir sub
echo old >taken.csv
cp taken.csv taken.orig

# command line | exit status | start of the error line
cases=(
  "export a.tarn2 --format csv -o a.tarn2|1|The output is one of the input files"
  "export a.tarn2 --format csv -o a.tarn2 --force|1|The output is one of the input files"
  "export a.tarn2 --format tsv -o link.tarn2 --force|1|The output is one of the input files"
  "export a.tarn2 --format tsv -o hard.tarn2 --force|1|The output is one of the input files"
  "export a.tarn2 --format csv -o sub/../a.tarn2 --force|1|The output is one of the input files"
  "export a.tarn2 --format csv -o taken.csv|1|The file exists (use --force to replace it)"
  "export a.tarn2 --format xlsx -o link.tarn2 --force|1|The output is one of the input files"
  "export a.tarn2 --format xlsx -o taken.csv|1|The file exists (use --force to replace it)"
  "export missing.tarn2 --format xlsx -o new.xlsx|1|The file is unreadable or corrupted"
  "report a.tarn2 --format pdf -o a.tarn2 --force|1|The output is one of the input files"
  "report a.tarn2 --format txt -o taken.csv|1|The file exists (use --force to replace it)"
  "report a.tarn2 --format csv -o r.txt|2|tarn2ctl: --format expects pdf"
  "report a.tarn2 --format txt -o r.txt --rows 5-2|2|tarn2ctl: --rows: LAST before FIRST"
  "report a.tarn2 --format txt -o r.txt --kind 1|1|Reports are made of moisture results only"
  "merge b.tarn2 a.tarn2 -o a.tarn2 --force|1|The output is one of the input files"
  "merge b.tarn2 link.tarn2 -o ./a.tarn2 --force|1|The output is one of the input files"
  "merge a.tarn2 b.tarn2 -o taken.csv|1|The file exists (use --force to replace it)"
)
for c in "${cases[@]}"; do
  IFS='|' read -r args rc_want err_want <<<"$c"
  set +e
  # shellcheck disable=SC2086
  "$ctl" $args >/dev/null 2>err
  rc=$?
  set -e
  [ "$rc" == "$rc_want" ] || fail "$args: exit $rc, expected $rc_want"
  grep -q "^$err_want" err || fail "$args: error [$(cat err)], expected [$err_want...]"
  cmp -s a.tarn2 a.orig || fail "$args: the input changed"
  cmp -s taken.csv taken.orig || fail "$args: the existing output changed"
  [ -L link.tarn2 ] || fail "$args: the link was replaced"
done

# With --force an existing output that is no input is replaced.
"$ctl" export a.tarn2 --format csv -o taken.csv --force
head -n 1 taken.csv | grep -q "^datetime," || fail "export --force did not replace the output"
"$ctl" merge a.tarn2 b.tarn2 -o taken.csv --force >/dev/null
cmp -s taken.csv a.tarn2 && fail "merge --force wrote the wrong file"
"$ctl" show taken.csv >/dev/null || fail "merge --force wrote no archive"
# Reports: the rows asked for, every page's footer, one image per page.
"$ctl" report a.tarn2 --format txt -o r.txt --rows 3-5
[ "$(grep -c '^ *[0-9][0-9]\.[0-9][0-9]\.[0-9]\{4\} ' r.txt)" = 3 ] || fail "report --rows 3-5: $(cat r.txt)"
# Rows are counted in the window's order, which a merge writes.
"$ctl" merge a.tarn2 -o ordered.tarn2 >/dev/null
"$ctl" show ordered.tarn2 | sed -n 4p | cut -f3 | xargs -I{} grep -q " {} " r.txt || fail "report --rows 3-5 misses row 3"
grep -q '1 / 1$' r.txt || fail "report: no footer"
# A file in another order than the window's, with every result twice, is
# reported as the window prints it: as a merge of it orders it, once each.
python3 - a.tarn2 twice.tarn2 <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
count = struct.unpack_from('<i', data, 56)[0]
entries, at = [], 60
for _ in range(count):
    size = 48 + 2 * max(struct.unpack_from('<i', data, at + 44)[0], 0)
    entries.append(data[at:at + size])
    at += size
entries = entries[::-1] + entries
open(sys.argv[2], 'wb').write(data[:56] + struct.pack('<i', len(entries)) + b''.join(entries))
PY
"$ctl" merge twice.tarn2 -o once.tarn2 >/dev/null
"$ctl" report twice.tarn2 --format txt -o twice.txt
"$ctl" report once.tarn2 --format txt -o once.txt
diff <(grep -v 'report created' twice.txt) <(grep -v 'report created' once.txt) >/dev/null ||
  fail "report of a file in stored order differs from the window's: $(diff twice.txt once.txt | head)"
# One result commented differently in two files: the merge keeps both texts,
# the longer first, and says so.
python3 - a.tarn2 short.tarn2 long.tarn2 <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
head, entry = data[:56], data[60:60 + 44]
for name, text in ((sys.argv[2], "'Comment B (other copy)'"), (sys.argv[3], "'The longer comment of this result'")):
    body = text.encode('utf-16-le')
    open(name, 'wb').write(head + struct.pack('<i', 1) + entry + struct.pack('<i', len(text)) + body)
PY
"$ctl" merge short.tarn2 long.tarn2 -o joined.tarn2 --lang en >out
grep -q "0 new results. Comments joined: 1.$" out || fail "merge of two comments: $(cat out)"
python3 - joined.tarn2 <<'PY' || fail "merge lost a comment"
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert struct.unpack_from('<i', data, 56)[0] == 1
n = struct.unpack_from('<i', data, 60 + 44)[0]
text = data[60 + 48:60 + 48 + 2 * n].decode('utf-16-le')
assert text == "'The longer comment of this result'\r'Comment B (other copy)'", text
PY
"$sim" --results 200 --seed 5 --save big.tarn2
"$ctl" report big.tarn2 --format gif -o pages.gif --rows 1-60
[ -s pages.1.gif ] && [ -s pages.2.gif ] && [ ! -e pages.3.gif ] || fail "report gif: $(ls pages*)"
"$ctl" report big.tarn2 --format gif -o pages.gif --rows 1-60 2>err && fail "report gif over old pages"
"$ctl" report a.tarn2 --format pdf -o r.pdf --lang en
[ "$(head -c 5 r.pdf)" = "%PDF-" ] || fail "report pdf"
# One form for a file that cannot be written, whichever command writes it:
# the message and the file, the reason under it, in the user's language;
# and for one that cannot be read the same.
for lang in en ru; do
  for out in missing/x taken.csv/x; do
    for args in "report a.tarn2 --format txt -o $out.txt" "report a.tarn2 --format pdf -o $out.pdf" \
      "report a.tarn2 --format bmp -o $out.bmp" "export a.tarn2 --format csv -o $out.csv" \
      "export a.tarn2 --format xlsx -o $out.xlsx" "merge a.tarn2 -o $out.tarn2"; do
      file=${args##* }
      case $lang/$out in
        en/missing/x) want="Cannot write the file: $file"$'\n'"The file does not exist." ;;
        en/*) want="Cannot write the file: $file"$'\n'"A file stands in the path where a folder belongs." ;;
        ru/missing/x) want="Не удалось записать файл: $file"$'\n'"Файл не найден." ;;
        ru/*) want="Не удалось записать файл: $file"$'\n'"В пути файл стоит там, где должна быть папка." ;;
      esac
      set +e
      # shellcheck disable=SC2086
      "$ctl" --lang $lang $args >/dev/null 2>err
      rc=$?
      set -e
      [ "$rc" = 1 ] && [ "$(cat err)" = "$want" ] || fail "$lang: $args: exit $rc, error [$(cat err)]"
    done
  done
done
: >zero.tarn2
for pair in "en|The file is unreadable or corrupted: zero.tarn2" "ru|Файл не читается или испорчен: zero.tarn2"; do
  set +e
  "$ctl" --lang "${pair%%|*}" show zero.tarn2 >/dev/null 2>err
  set -e
  [ "$(head -n 1 err)" = "${pair#*|}" ] && [ "$(wc -l <err)" = 2 ] || fail "zero.tarn2: [$(cat err)]"
done

# No writer replaces what is not a regular file, --force or not: a pipe, a
# device, or the second page file of an image report, before any page.
mkfifo pipe.out pipe.2.bmp
for args in "report a.tarn2 --format pdf -o pipe.out" "report a.tarn2 --format txt -o pipe.out --force" \
  "report a.tarn2 --format html -o pipe.out --force" "report a.tarn2 --format pdf -o /dev/null --force" \
  "report big.tarn2 --format bmp -o pipe.bmp --force" \
  "export a.tarn2 --format csv -o pipe.out --force" "merge a.tarn2 -o pipe.out --force"; do
  set +e
  # shellcheck disable=SC2086
  "$ctl" $args >/dev/null 2>err
  rc=$?
  set -e
  [ "$rc" = 1 ] || fail "$args: exit $rc"
  [ "$(tail -n 1 err)" = "This is a folder or a device, not a file." ] && grep -q "^Cannot write the file: " err ||
    fail "$args: error [$(cat err)]"
  [ -p pipe.out ] && [ -p pipe.2.bmp ] && [ -c /dev/null ] || fail "$args: a pipe or device was replaced"
  [ ! -e pipe.1.bmp ] || fail "$args: a page was written before the refusal"
done
echo "tarn2ctl file commands: all checks passed"
