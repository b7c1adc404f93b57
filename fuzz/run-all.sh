#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs all of them at once for SECONDS each (default 60),
# then prints executions, coverage and findings per target. Crashes, leaks, timeouts (an input
# taking over 10 s) and single allocations of 64 MiB or more on inputs of at most 300 kB are
# findings; they land in build-fuzz/artifacts/TARGET/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLAZULITE_FUZZ=ON -DLAZULITE_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
bash "$root/fuzz/make-seeds.sh" "$build/seeds"
targets=(detect sqlite3 sqlite2 save)
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t" "$build/logs"
  ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_$t" "$build/corpus/$t" "$build/seeds" \
    -max_total_time="$seconds" -max_len=300000 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 \
    -artifact_prefix="$build/artifacts/$t/" -print_final_stats=1 >"$build/logs/$t.log" 2>&1 &
done
wait || true
for t in "${targets[@]}"; do
  log=$build/logs/$t.log
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  findings=$(find "$build/artifacts/$t" -type f | wc -l)
  echo "$t: $execs executions, $cov, $findings findings"
done
