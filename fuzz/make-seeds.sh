#!/usr/bin/env bash
# Writes small seed databases into DIR: SQLite 3 files of several shapes made with the sqlite3
# shell, the damaged sample, and the SQLite 2 fixtures of the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
mkdir -p "$out"
mk() { rm -f "$out/$1"; sqlite3 "$out/$1" "$2" >/dev/null; }
mk types.db "PRAGMA page_size=512; CREATE TABLE t(id INTEGER PRIMARY KEY, i INT, r REAL, s TEXT, b BLOB, n);
  INSERT INTO t VALUES(1, -200, 1.5, 'it''s', x'00ff', NULL), (2, 1000000000000, 1e-10, '', x'', 0), (3, 1, 2.5, 'Zo\xC3\xAB', randomblob(40), 1);"
mk overflow.db "PRAGMA page_size=512; CREATE TABLE t(a, b); INSERT INTO t VALUES(1, printf('%.*c', 1500, 'x')), (2, randomblob(900));
  CREATE INDEX ta ON t(a, b);"
mk kinds.db "PRAGMA page_size=512; CREATE TABLE t(a UNIQUE, b CHECK (b > 0), PRIMARY KEY (a, b)); CREATE TABLE u(id INTEGER PRIMARY KEY AUTOINCREMENT, v);
  INSERT INTO t VALUES(1, 2); INSERT INTO u(v) VALUES('x'); CREATE VIEW v AS SELECT * FROM t; CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END;
  ALTER TABLE u ADD COLUMN w TEXT DEFAULT 'd';"
mk utf16.db "PRAGMA encoding='UTF-16le'; PRAGMA page_size=512; CREATE TABLE t(a TEXT, b); INSERT INTO t VALUES('\xD0\xAF', 1), (printf('%.*c', 700, 'y'), 2.5);"
mk deep.db "PRAGMA page_size=512; $(for i in $(seq 1 40); do printf 'CREATE TABLE t%d(a INTEGER PRIMARY KEY, b);' "$i"; done)
  WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM k WHERE x < 300) INSERT INTO t1 SELECT x, x FROM k;"
cp "$root/samples/shop.db" "$out/shop.db"
for f in "$root"/tests/data/sqlite2/*.db; do cp "$f" "$out/v2_$(basename "$f")"; done
