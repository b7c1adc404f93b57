# Shared helpers of the benchmark scripts: where the binary is, how runs are timed.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lazulite=${LAZULITE:-$root/build/lazulite}
work=${BENCH_DIR:-/tmp/lazulite-bench}
mkdir -p "$work"
if [ ! -x "$lazulite" ]; then
  bash "$root/scripts/build.sh" "$root/build" -DLAZULITE_TESTS=OFF
fi
# timed LABEL CMD...: runs CMD, prints "LABEL: S seconds, PEAK MiB peak memory"; sets SECONDS_TAKEN.
timed() {
  local label=$1; shift
  local t
  /usr/bin/time -o "$work/.time" -f "%e %M" "$@" >/dev/null 2>&1 || true
  t=$(tail -1 "$work/.time")
  SECONDS_TAKEN=${t% *}
  printf '%s: %s s, %s MiB peak memory\n' "$label" "$SECONDS_TAKEN" "$(( ${t#* } / 1024 ))"
}
