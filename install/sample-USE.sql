PRAGMA journal_mode=DELETE;

-- One day of orders for the sample shop of sample-SYSTEM.sql, dated the day it is
-- applied: slips 1 to 5 (status 0) with their order lines, and one call that
-- did not become an order (status 3). Totals include tax; points earned are
-- the total times the shipped point rate 0.05 for orders with a customer.
-- Slips 1 and 4 were taken over from incoming calls, which is why they carry
-- the call window's ticket text.

BEGIN;

CREATE TEMP TABLE sample_day AS
    SELECT strftime('%Y/%m/%d', 'now', 'localtime') AS d;

INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USEADD, USETEL,
                 USETAX, USEC1, USEC2, USECLA, USEJUB, USEORD, USEPEP, USEDIM,
                 USEPOI2, USEC3, USEPOI, USEACC2, USETIC, USEMEM) VALUES
    (1, (SELECT d FROM sample_day), '11:32:10', '高橋　健一', '佐藤　花子', 1, 1,
     '仙台市青葉区一番町3丁目1-5グランハイツ一番町503', '0222111234',
     2200, '一番町', 1, NULL, 0, '醤油ラーメン×2/餃子×2', 2, 0,
     0, 1, 110, '千葉　大輔', '無し', NULL),
    (2, (SELECT d FROM sample_day), '11:58:45', '佐々木　翔', '高田　由美', 2, 3,
     '仙台市青葉区本町1丁目9-12メゾン本町1102', '09023456789',
     1300, '本町', 1, NULL, 0, '味噌ラーメン*味玉*チャーシュー×1/ライス×1', 1, 0,
     0, 1, 65, NULL, NULL, NULL),
    -- a customer at the counter who was not looked up: no number, no points
    (3, (SELECT d FROM sample_day), '12:20:03', '小野寺　美咲', '', 3, 0,
     '', NULL,
     1400, '', 0, NULL, 0, 'つけ麺×1/生ビール×1', 1, 0,
     0, 1, 0, NULL, NULL, NULL),
    (4, (SELECT d FROM sample_day), '12:47:30', '高橋　健一', '渡辺　美香', 4, 5,
     '仙台市青葉区立町14-2パークサイド立町305', '0222449900',
     2100, '立町', 1, NULL, 0, '特製つけ麺×1/唐揚げ×1/ウーロン茶×2', 2, 0,
     0, 1, 105, '千葉　大輔', '無し', NULL),
    (5, (SELECT d FROM sample_day), '13:15:00', '佐々木　翔', '鈴木　一郎', 5, 2,
     '仙台市青葉区国分町2丁目7-3コーポ国分町201', '0222225678',
     2600, '国分町', 1, NULL, 0, 'チャーシュー麺×2/半チャーハン×1/杏仁豆腐×1', 2, 0,
     0, 1, 130, NULL, NULL, NULL),
    -- a registered caller who hung up without ordering
    (6, (SELECT d FROM sample_day), '13:40:22', NULL, '伊藤　誠', NULL, 4,
     '仙台市青葉区春日町5-8', '0222337788',
     0, '', 1, NULL, 3, NULL, 0, 0,
     0, 0, 0, NULL, '無し', NULL);

-- Order lines: one row per menu line with the item's unit price. A dish
-- ordered with toppings is split into its pieces, which carry no price of
-- their own (the order total in USE holds it). ORDJUB 5: no order type chosen.
INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB) VALUES
    (1,  (SELECT d FROM sample_day), 1, '醤油ラーメン',   2, 750,  '11:34:02', 5),
    (2,  (SELECT d FROM sample_day), 1, '餃子',           2, 350,  '11:34:02', 5),
    (3,  (SELECT d FROM sample_day), 2, '味噌ラーメン',   1, 0,    '11:58:45', 5),
    (4,  (SELECT d FROM sample_day), 2, '味玉',           1, 0,    '11:58:45', 5),
    (5,  (SELECT d FROM sample_day), 2, 'チャーシュー',   1, 0,    '11:58:45', 5),
    (6,  (SELECT d FROM sample_day), 2, 'ライス',         1, 150,  '11:58:45', 5),
    (7,  (SELECT d FROM sample_day), 3, 'つけ麺',         1, 850,  '12:20:03', 5),
    (8,  (SELECT d FROM sample_day), 3, '生ビール',       1, 550,  '12:20:03', 5),
    (9,  (SELECT d FROM sample_day), 4, '特製つけ麺',     1, 1150, '12:50:11', 5),
    (10, (SELECT d FROM sample_day), 4, '唐揚げ',         1, 450,  '12:50:11', 5),
    (11, (SELECT d FROM sample_day), 4, 'ウーロン茶',     2, 250,  '12:50:11', 5),
    (12, (SELECT d FROM sample_day), 5, 'チャーシュー麺', 2, 1000, '13:15:00', 5),
    (13, (SELECT d FROM sample_day), 5, '半チャーハン',   1, 350,  '13:15:00', 5),
    (14, (SELECT d FROM sample_day), 5, '杏仁豆腐',       1, 250,  '13:15:00', 5);

DROP TABLE sample_day;

COMMIT;
