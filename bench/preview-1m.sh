#!/usr/bin/env bash
# Previews a 1,000,000-row table to /dev/null and compares with the sqlite3 shell reading the
# same rows in the same run. Target: at most 1.5 times the shell's time; peak memory at most
# three times the file size.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/make-1m.sh"
cat "$db" >/dev/null
size_mib=$(( $(stat -c %s "$db") / 1048576 ))
echo "file: $size_mib MiB"
timed "sqlite3 SELECT *" sqlite3 "$db" "SELECT * FROM t"
base=$SECONDS_TAKEN
timed "lazulite preview" "$lazulite" preview --quiet "$db" t
echo "ratio: $(awk -v a="$SECONDS_TAKEN" -v b="$base" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 0.001) }')"
