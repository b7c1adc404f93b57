#!/usr/bin/env bash
# Installs what is missing, builds from clean, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
rm -rf "$root/build-tests"
bash "$root/scripts/build.sh" "$root/build-tests"
cd "$root/build-tests"
ctest --output-on-failure -j "$(nproc)" --timeout 600
