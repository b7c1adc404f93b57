#!/usr/bin/env bash
# Rebuilds samples/shop.db: a small shop database with one leaf page of `orders` overwritten
# with zeros, the way a torn write leaves it. Needs the sqlite3 shell.
set -euo pipefail
cd "$(dirname "$0")"
rm -f shop.db
sqlite3 shop.db <<'SQL'
PRAGMA page_size=1024;
CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, email VARCHAR(100) UNIQUE, joined DATE);
CREATE TABLE orders (id INTEGER PRIMARY KEY, customer INTEGER, total DECIMAL(10,2), note TEXT, receipt BLOB);
CREATE INDEX orders_customer ON orders(customer);
CREATE VIEW big_orders AS SELECT * FROM orders WHERE total > 100;
CREATE TRIGGER orders_audit AFTER DELETE ON orders BEGIN SELECT 1; END;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
INSERT INTO customers SELECT i, 'Customer ' || i, 'c' || i || '@example.org', date('2020-01-01', '+' || i || ' days') FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
INSERT INTO orders SELECT i, 1 + i % 40, round(i * 1.37, 2), 'order ''' || i || '''', randomblob(8) FROM n;
SQL
# Zero the second leaf page of `orders`.
page=$(sqlite3 shop.db "SELECT pageno FROM dbstat WHERE name='orders' AND pagetype='leaf' ORDER BY pageno LIMIT 1 OFFSET 1" 2>/dev/null || echo 10)
dd if=/dev/zero of=shop.db bs=1024 seek=$((page - 1)) count=1 conv=notrunc status=none
echo "zeroed page $page"
