#!/usr/bin/env bash
# Scans a generated 1 GB database (262,144 pages of 4 KiB, a few tables) and reports pages per
# second and peak memory. The file is read once first so it is in the page cache.
set -euo pipefail
source "$(dirname "$0")/common.sh"
db=$work/scan-1gb.db
if [ ! -f "$db" ] || [ "$(stat -c %s "$db")" -ne $((262144 * 4096)) ]; then
  rm -f "$db"
  sqlite3 "$db" <<'SQL'
PRAGMA page_size=4096; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;
CREATE TABLE a(id INTEGER PRIMARY KEY, payload BLOB);
CREATE TABLE b(id INTEGER PRIMARY KEY, name TEXT, n REAL);
CREATE INDEX b_name ON b(name);
WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM k WHERE x < 200000)
INSERT INTO b SELECT x, 'name ' || x, x * 0.5 FROM k;
WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM k WHERE x < 300000)
INSERT INTO a SELECT x, randomblob(3000) FROM k;
SQL
  # Pad to exactly 262,144 pages (zero pages, as a preallocated file has).
  truncate -s $((262144 * 4096)) "$db"
  # The header's page count must match the length for the library; the scan reads by length.
  printf '\x00\x04\x00\x00' | dd of="$db" bs=1 seek=28 conv=notrunc status=none
fi
cat "$db" >/dev/null
timed "scan of 262,144 pages" "$lazulite" scan --quiet "$db"
echo "pages per second: $(awk -v s="$SECONDS_TAKEN" 'BEGIN { printf "%.0f", 262144 / (s > 0 ? s : 0.001) }')"
