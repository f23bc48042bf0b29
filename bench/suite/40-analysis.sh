#!/usr/bin/env bash
# The chart window filled with 65,535 results and one zoom step, against the
# result table filled with the same results; a filter over 65,535 rows
# (goal: under 50 ms in the window). The program prints the lines itself,
# best of five interleaved runs each.
set -euo pipefail
: "${BENCH_BUILD:?}" "${BENCH_ROOT:?}"
QT_QPA_PLATFORM=offscreen "$BENCH_BUILD/bench/analysis_bench"
