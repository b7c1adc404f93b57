#!/usr/bin/env bash
# Installs what is missing, builds from clean, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
rm -rf "$root/build-tests"
bash "$root/scripts/build.sh" "$root/build-tests"
(cd "$root/build-tests" && ctest --output-on-failure -j "$(nproc)" --timeout 600)
# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then the worker and
# save tests under ThreadSanitizer (the desktop app's widget tests run in the first pass only:
# Qt's own allocations at exit would read as leaks).
rm -rf "$root/build-asan" "$root/build-tsan"
bash "$root/scripts/build.sh" "$root/build-asan" -DLAZULITE_SANITIZE=ON -DLAZULITE_GUI=OFF
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$(nproc)" --timeout 900)
bash "$root/scripts/build.sh" "$root/build-tsan" -DLAZULITE_TSAN=ON -DLAZULITE_GUI=OFF
(cd "$root/build-tsan" && TSAN_OPTIONS=halt_on_error=1 \
  ctest --output-on-failure -j "$(nproc)" --timeout 900 -R 'Threads|FrameModel|Recover|Rows|Cli')
