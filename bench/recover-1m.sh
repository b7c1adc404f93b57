#!/usr/bin/env bash
# Recovers the 1,000,000-row database and compares with a plain copy of the same table by the
# sqlite3 shell (ATTACH, CREATE TABLE, INSERT ... SELECT, CREATE INDEX) in the same run.
# Target: at most 2 times the plain copy; peak memory below the file size.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/make-1m.sh"
cat "$db" >/dev/null
echo "file: $(( $(stat -c %s "$db") / 1048576 )) MiB"
rm -f "$work/copy.db"
timed "sqlite3 plain copy" sqlite3 "$work/copy.db" "ATTACH '$db' AS src;
  CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL, tag BLOB, note TEXT);
  INSERT INTO t SELECT * FROM src.t; CREATE INDEX t_qty ON t(qty);"
base=$SECONDS_TAKEN
rm -f "$work/Repaired_rows-1m.db"
timed "lazulite recover" "$lazulite" recover --yes --quiet "$db"
echo "ratio: $(awk -v a="$SECONDS_TAKEN" -v b="$base" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 0.001) }')"
echo "rows written: $(sqlite3 "$work/Repaired_rows-1m.db" 'SELECT count(*) FROM t')"
