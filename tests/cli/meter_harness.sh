# shellcheck shell=bash
# Sourced by the tarn2ctl scripts that talk to a meter program: a work folder
# and the started meters, both cleaned up at exit, and the checks.
work=$(mktemp -d)
# tarn2ctl download adds to a results library: the test's own, never the user's.
export TARN2_LIBRARY="$work/library.sqlite"
meters=()
cleanup() {
  for p in "${meters[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() { [ "$1" == "$2" ] || fail "$3: expected [$2], got [$1]"; }

# Starts a meter program (its first line out is its port) and sets $port.
start_meter() {
  local out="$work/meter.$RANDOM.out"
  "$@" >"$out" &
  meters+=($!)
  for _ in $(seq 100); do
    port=$(head -n 1 "$out" 2>/dev/null || true)
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  fail "meter did not start: $*"
}
