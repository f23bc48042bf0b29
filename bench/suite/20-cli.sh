#!/usr/bin/env bash
# tarn2ctl from outside against plain C floors, in turns, best of five each:
# download from the simulated meter, show and merge of 1,000,000 results,
# the peak memory of show per result, and the file loader against fread.
# TARN2CTL overrides the tool measured (to compare two builds); CLI_PARTS
# picks rows (download show merge load, all by default).
set -euo pipefail
parts=" ${CLI_PARTS:-download show merge load} "
want() { [[ "$parts" == *" $1 "* ]]; }
b=${BENCH_BUILD:?}
ctl=${TARN2CTL:-$b/cli/tarn2ctl}
sim=$b/sim/tarn2-sim
bb=$b/bench
work=$(mktemp -d)
simpid=
cleanup() {
  [ -z "$simpid" ] || kill "$simpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C
rounds=${BENCH_ROUNDS:-5}

# One timed run: "ms rss_kb" of the command, which must succeed.
timed() {
  local line
  line=$("$bb/tarn2-bench-time" -- "$@")
  [[ "$line" =~ ^ms=([0-9.]+)\ rss_kb=([0-9]+)\ status=0$ ]] || {
    echo "failed: $* ($line)" >&2
    exit 1
  }
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
ratio() { awk -v t="$1" -v f="$2" 'BEGIN { printf "%.2f", t / f }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Best of five of a tool command against its floor, run in turns; sets
# best_tool, best_floor (ms) and rss_tool (kB, of the best tool run).
# Arguments: the floor command, "--", the tool command; before_each, when
# set, runs before every run of either.
best_of() {
  local floor=() tool=() seen=0 a
  for a in "$@"; do
    if [ "$a" = -- ] && [ $seen = 0 ]; then seen=1; elif [ $seen = 0 ]; then floor+=("$a"); else tool+=("$a"); fi
  done
  best_tool= best_floor= rss_tool= pair_ratios=()
  local r t f who order
  for ((r = 0; r < rounds; r++)); do
    # Each goes first in every other round: a run that follows another at
    # once (the meter just let go, the disk busy with the last save) is
    # not always the tool's.
    order=(floor tool)
    ((r % 2 == 0)) || order=(tool floor)
    for who in "${order[@]}"; do
      ${before_each:-true}
      if [ "$who" = floor ]; then
        read -r f _ < <(timed "${floor[@]}")
      else
        read -r t rss < <(timed "${tool[@]}")
      fi
    done
    pair_ratios+=("$(ratio "$t" "$f")")
    best_floor=$(smaller "$best_floor" "$f")
    [ "$(smaller "$best_tool" "$t")" = "$t" ] && rss_tool=$rss
    best_tool=$(smaller "$best_tool" "$t")
  done
}

report() {  # label goal what
  echo "RATIO $1 $(ratio "$best_tool" "$best_floor")x goal <= $2x  ($3: $best_tool ms vs floor $best_floor ms)"
  # On a noisy machine the best runs of each may come from different
  # minutes; the ratios of the runs made side by side say more.
  [ ${#pair_ratios[@]} = 0 ] || echo "FIGURE $1-paired $(median "${pair_ratios[@]}") x median of $rounds side-by-side ratios"
}

# Archives larger than a meter holds: one of 1,000,000 results newest first,
# and two that overlap by 100,000 to merge (a saved file and a download).
if want show || want load; then
  "$bb/tarn2-bench-archive" "$work/big.tarn2" 0 1000000 desc
  "$bb/tarn2-bench-archive" "$work/small.tarn2" 0 100 desc
fi
if want merge; then
  "$bb/tarn2-bench-archive" "$work/a.tarn2" 0 550000 desc
  "$bb/tarn2-bench-archive" "$work/b.tarn2" 450000 550000 asc
fi

# Download of a full meter, chunks of 50, against the bare loop.
if want download; then
"$sim" --results 65535 --seed 7 --full-range >"$work/sim.out" &
simpid=$!
for _ in $(seq 100); do
  port=$(head -n 1 "$work/sim.out" 2>/dev/null || true)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "the simulator did not start" >&2; exit 1; }
clear_outputs() { rm -f "$work/dl.tarn2" "$work/dl.raw"; }
before_each=clear_outputs
best_of "$bb/download_floor" "$port" "$work/dl.raw" -- "$ctl" download --port "$port" -o "$work/dl.tarn2" --no-library
before_each=
report cli-download 1.2 "download of 65,535 results"
kill "$simpid"
wait "$simpid" 2>/dev/null || true
simpid=
fi

# The moisture table of 1,000,000 results (800,000 rows) to /dev/null.
if want show; then
best_of "$bb/show_floor" "$work/big.tarn2" 0 -- "$ctl" show "$work/big.tarn2" --kind 0
report cli-show 1.5 "show of 1,000,000 results"
rss_big=$rss_tool

# Peak memory of show per result, between 100 and 1,000,000 results.
rss_small=
for ((r = 0; r < rounds; r++)); do
  read -r _ rss < <(timed "$ctl" show "$work/small.tarn2" --kind 0)
  rss_small=$(smaller "$rss_small" "$rss")
done
echo "FIGURE cli-show-memory $(awk -v b="$rss_big" -v s="$rss_small" 'BEGIN { printf "%.0f", (b - s) * 1024 / 999900 }') bytes per result (goal <= 80; peak $rss_big kB vs $rss_small kB at 100 results)"
fi

# Merge of 1,100,000 results into 1,000,000, written and flushed.
if want merge; then
best_of "$bb/merge_floor" "$work/m-floor.tarn2" "$work/a.tarn2" "$work/b.tarn2" -- \
  "$ctl" merge "$work/a.tarn2" "$work/b.tarn2" -o "$work/m-tool.tarn2" --force
report cli-merge 1.3 "merge of 1,100,000 into 1,000,000 results"
fi

# The file loader in process against fread of the same file: into a block
# read into before (the ratio), and into a fresh one whose pages are new, as
# the store's are.
want load || exit 0
read -r load_line < <("$bb/tarn2-bench-load" "$work/big.tarn2")
[[ "$load_line" =~ ^floor_ms=([0-9.]+)\ warm_ms=([0-9.]+)\ load_ms=([0-9.]+)$ ]] || {
  echo "load bench: $load_line" >&2
  exit 1
}
fresh=${BASH_REMATCH[1]} best_floor=${BASH_REMATCH[2]} best_tool=${BASH_REMATCH[3]} pair_ratios=()
report cli-load-file 3.0 "LoadFromFile of 1,000,000 results, fread into a warm block"
echo "FIGURE cli-load-file-fresh $(ratio "$best_tool" "$fresh") x of fread into a fresh block ($best_tool ms vs $fresh ms)"
