#!/usr/bin/env bash
# tarn2ctl against a meter that fails at each reply of each exchange in turn
# (one fault kind per run): every command ends within its bound; a silent
# meter is not responding, a pulled-out one disconnected, both with exit 1
# and no file; a read whose reply came cut or as noise is asked again and
# gives what a clean line gives, a write is not responding. A download that
# fails after some results came writes nothing, or with --keep-partial saves
# them beside the file named, under a name that says so.
set -euo pipefail
ctl=$1
sim=$2
fault_meter=$3
kind=$4
# shellcheck source=meter_harness.sh
source "$(dirname "$0")/meter_harness.sh"

# Five results in chunks of two: the download takes a start reply and two
# chunks. Every command's first reply is the meter's identity.
archive=(--results 5 --seed 4 --chunk 2)
# command|replies of its exchange|arguments (OUT: a fresh file)|write
exchanges=(
  "info|1|info|"
  "download|3|download -o OUT|"
  "names|1|names|"
  "coeffs|6|coeffs --group 1 --sensor 0|"
  "clock|1|clock|write"
)

# What a clean line gives.
declare -A clean
start_meter "$sim" "${archive[@]}"
for ex in "${exchanges[@]}"; do
  IFS='|' read -r name _ args _ <<<"$ex"
  # shellcheck disable=SC2086
  # Each download into a results library of its own, which it finds empty.
  clean[$name]=$(TARN2_LIBRARY="$work/clean.$name.sqlite" "$ctl" ${args//OUT/$work/clean.tarn2} --port "$port" |
    grep -v '^Port:')
done

cases=0
for ex in "${exchanges[@]}"; do
  IFS='|' read -r name replies args write <<<"$ex"
  first=1
  [ "$name" != info ] || first=0
  for ((i = 0; i < replies; i++)); do
    at=$((first + i))
    start_meter "$fault_meter" "$kind" "$at" "${archive[@]}"
    out_file="$work/$name.$i.tarn2"
    lang=en
    # The Russian texts every other case.
    [ $((i % 2)) -eq 0 ] || lang=ru
    set +e
    # shellcheck disable=SC2086
    TARN2_LIBRARY="$work/$name.$i.sqlite" timeout 30 "$ctl" --lang $lang ${args//OUT/$out_file} --port "$port" \
      >"$work/out" 2>"$work/err"
    rc=$?
    set -e
    what="$name, $kind at reply $i"
    [ "$rc" -ne 124 ] || fail "$what: no end within 30 s"
    # The failure, then for a download that received a part what became of it.
    if [ $lang = en ]; then nothing="Nothing was written (--keep-partial keeps what arrived)."; else
      nothing="Ничего не записано (полученное сохранит --keep-partial)."; fi
    partial=0
    if [ "$rc" -ne 0 ] && [ "$name" = download ] && [ "$(wc -l <"$work/err")" -gt 1 ]; then
      expect_eq "$(tail -n +2 "$work/err")" "$nothing" "$what: what became of the part"
      sed -i 1q "$work/err"
      partial=1
    fi
    case "$kind/$write" in
      silent/* | cut/write | garbage/write)
        expect_eq "$rc" 1 "$what: exit"
        if [ $lang = en ]; then text="Device not responding"; else text="Прибор не отвечает"; fi
        expect_eq "$(cat "$work/err")" "$text" "$what: message" ;;
      unplug/*)
        expect_eq "$rc" 1 "$what: exit"
        if [ $lang = en ]; then text="Device disconnected"; else text="Прибор отключен"; fi
        expect_eq "$(cat "$work/err")" "$text" "$what: message" ;;
      *)
        expect_eq "$rc" 0 "$what: exit ($(cat "$work/err"))"
        [ $lang = ru ] || expect_eq "$(grep -v '^Port:' "$work/out")" "${clean[$name]}" "$what: output" ;;
    esac
    [ "$rc" -eq 0 ] || [ -z "$(ls "$work" | grep "^$name\.$i\.")" ] || fail "$what: a file was written"
    kill "${meters[-1]}" 2>/dev/null || true
    # Again with --keep-partial: what arrived, and only results of the clean
    # download, in a file of its own; the file named is never made.
    if [ $partial = 1 ]; then
      start_meter "$fault_meter" "$kind" "$at" "${archive[@]}"
      set +e
      timeout 30 "$ctl" --lang en download -o "$out_file" --keep-partial --port "$port" >"$work/out" 2>"$work/err"
      rc=$?
      set -e
      kept_file="$work/$name.$i.partial.tarn2"
      expect_eq "$rc" 1 "$what, --keep-partial: exit"
      expect_eq "$(tail -n 1 "$work/err")" "What arrived is saved in: $kept_file" "$what, --keep-partial: message"
      [ ! -e "$out_file" ] || fail "$what, --keep-partial: the file named was written"
      for k in 0 1; do
        "$ctl" show "$kept_file" --kind $k | tail -n +2 | sort >"$work/kept"
        "$ctl" show "$work/clean.tarn2" --kind $k | tail -n +2 | sort >"$work/all"
        [ -z "$(comm -23 "$work/kept" "$work/all")" ] || fail "$what: results that did not arrive"
      done
      rm -f "$kept_file"
      kill "${meters[-1]}" 2>/dev/null || true
    fi
    cases=$((cases + 1))
  done
done
echo "tarn2ctl fault matrix, $kind: $cases cases passed"
