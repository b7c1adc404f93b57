# Builds the 1,000,000-row table the preview and recover benchmarks share: integer key, short
# text, integer, real, a 16-byte blob, and a text that overflows every hundredth row (~90 MB).
db=$work/rows-1m.db
if [ ! -f "$db" ]; then
  sqlite3 "$db" <<'SQL' >/dev/null
PRAGMA page_size=4096; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;
CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL, tag BLOB, note TEXT);
WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM k WHERE x < 1000000)
INSERT INTO t SELECT x, 'name ' || x, x * 3, x / 7.0, randomblob(16),
  CASE WHEN x % 100 = 0 THEN printf('%.*c', 5000, 'n') ELSE 'short note' END FROM k;
CREATE INDEX t_qty ON t(qty);
SQL
fi
