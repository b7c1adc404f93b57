#!/usr/bin/env bash
# Installs what is missing, builds, and recovers the damaged sample: writes
# samples/Repaired_shop.db beside it and prints the log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build" -DLAZULITE_TESTS=OFF -DLAZULITE_GUI=OFF
"$root/build/lazulite" recover "$root/samples/shop.db" --yes
