#!/usr/bin/env bash
# tarn2ctl export --format csv of 1,000,000 results, process start to file
# saved, against a C floor that prints the same lines into a file and saves
# it the same way. Interleaved runs, best of five each.
set -euo pipefail
: "${BENCH_BUILD:?}" "${BENCH_ROOT:?}"
ctl=$BENCH_BUILD/cli/tarn2ctl
floor=$BENCH_BUILD/bench/export_floor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
data=$work/results.tarn2

# 1,000,000 results newest first: twenty materials (Cyrillic and Latin), a
# fifth graduation results, a comment on every eighth, some of them quoted.
/usr/bin/python3 - "$data" <<'PY'
import struct, sys
n = 1000000
names = ["Дуб", "Сосна", "Береза", "Ель обыкновенная", "Бетон М300", "Кирпич керамический", "Песок речной",
         "Oak", "Pine board 40mm", "Gypsum plasterboard 12.5m", "Лиственница", "Пихта", "Ясень", "Клен",
         "Gravel", "Clay", "Birch", "Cedar", "Ольха", "Граб"]
names = [s.encode("cp1251")[:25].ljust(25, b"\0") for s in names]
comments = ["влажно", "проверить, повторить", 'sample "A"', "wall 3\rnorth side"]
out = [bytes(56), struct.pack("<i", n)]
t0 = 760000000
for i in range(n):
    grad = 1 if i % 5 == 4 else 0
    flags = grad | ((i % 4) << 1) | ((i % 31) << 3)
    data = (i * 7919) % 1400 - 100
    rec = struct.pack("<HHIhB", i & 0xFFFF, i & 0xFFFF, t0 - i * 61, data, flags) + names[i % 20] + bytes(4)
    c = comments[(i // 8) % 4].encode("utf-16-le") if i % 8 == 0 else b""
    out.append(rec + struct.pack("<Ii", 0, len(c) // 2) + c)
open(sys.argv[1], "wb").write(b"".join(out))
PY

# The floor does the same work only if it writes the same bytes.
"$ctl" export "$data" --format csv -o "$work/tool.csv" --lang en
"$floor" "$data" "$work/floor.csv"
cmp -s "$work/tool.csv" "$work/floor.csv" || { echo "25-export: the floor writes other bytes than tarn2ctl" >&2; exit 1; }

us() {
  local s e
  s=$(date +%s%N)
  "$@" >/dev/null
  e=$(date +%s%N)
  echo $(((e - s) / 1000))
}
best_tool=
best_floor=
for _ in 1 2 3 4 5; do
  t=$(us "$ctl" export "$data" --format csv -o "$work/tool.csv" --lang en --force)
  f=$(us "$floor" "$data" "$work/floor.csv")
  if [ -z "$best_tool" ] || [ "$t" -lt "$best_tool" ]; then best_tool=$t; fi
  if [ -z "$best_floor" ] || [ "$f" -lt "$best_floor" ]; then best_floor=$f; fi
done
awk -v t="$best_tool" -v f="$best_floor" 'BEGIN {
  printf "RATIO export_csv_1M %.2fx goal <= 1.3x  (tarn2ctl export --format csv of 1,000,000 results: %.1f ms vs floor %.1f ms)\n", t / f, t / 1000, f / 1000
}'
