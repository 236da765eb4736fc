PRAGMA journal_mode=DELETE;

-- printR.dat of a new installation, in the data folder: the food-product
-- label templates, the company texts and the label settings. The label
-- report reads the printR.dat of the program folder.
-- Dates are 'yyyy/MM/dd' in DATE columns.

BEGIN;

-- One row per product label template. The database numbers new rows.
CREATE TABLE label (
    id     INTEGER PRIMARY KEY AUTOINCREMENT,
    name   TEXT,     -- product name (名称)
    st1    TEXT,     -- raw materials (原材料名), lines 1 to 5
    st2    TEXT,
    st3    TEXT,
    st4    TEXT,
    st5    TEXT,
    ry     REAL,     -- contents (内容量)
    cold   TEXT,     -- storage temperature (保存温度)
    info   TEXT,     -- storage instructions (保存説明), line 1
    info1  TEXT,     -- storage instructions, line 2
    jan    TEXT,     -- JAN code
    take   REAL,     -- price (価格)
    rdate  DATE,     -- expiry date, written by the label report path only
    rtime  TEXT      -- expiry hour, "0時" … "23時"
);

-- Company information; only the first row is read.
CREATE TABLE kname (
    rk_id  INTEGER PRIMARY KEY,
    rk_k1  TEXT,
    rk_k2  TEXT,
    rk_k3  TEXT
);

-- The installation's label settings, one row: the seller's and the shop's
-- street address and telephone number printed on every label, and the
-- shop's own three JAN product codes (13 digits each), whose digits and
-- bars are printed on a label that carries one of them.
CREATE TABLE lset (
    ls_id          INTEGER PRIMARY KEY,
    seller_address TEXT NOT NULL DEFAULT '',
    seller_phone   TEXT NOT NULL DEFAULT '',
    shop_address   TEXT NOT NULL DEFAULT '',
    shop_phone     TEXT NOT NULL DEFAULT '',
    jan1           TEXT NOT NULL DEFAULT '',
    jan2           TEXT NOT NULL DEFAULT '',
    jan3           TEXT NOT NULL DEFAULT ''
);
INSERT INTO lset (ls_id) VALUES (1);

-- What the label report prints: one row per template, the raw-material
-- lines joined into one text of several lines.
CREATE VIEW pr1 AS
SELECT id, name,
       rtrim(coalesce(st1, '') || char(10) || coalesce(st2, '') || char(10) || coalesce(st3, '') || char(10)
             || coalesce(st4, '') || char(10) || coalesce(st5, ''), char(10)) AS st,
       ry, cold, info, take, rdate, rtime
FROM label;

COMMIT;
