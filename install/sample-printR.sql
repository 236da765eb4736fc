PRAGMA journal_mode=DELETE;

-- The sample shop's product labels, its company texts and its label
-- settings.

BEGIN;

INSERT INTO label (id, name, st1, st2, st3, st4, st5, ry, cold, info, info1, jan, take, rdate, rtime) VALUES
    (1, '生ラーメン（醤油）', 'めん（小麦粉、食塩、卵白）、スープ（醤油、', '豚骨エキス、鶏ガラエキス、食塩、砂糖）、', 'チャーシュー、メンマ、ねぎ', '', '',
     450, '10℃以下', '要冷蔵。開封後はお早めにお召し上がり下さい。', '調理方法は裏面をご覧下さい。', '4530000000015', 780, NULL, NULL),
    (2, '餃子（冷凍）', '野菜（キャベツ、にら）、豚肉、小麦粉、', '醤油、ごま油、にんにく、生姜', '', '', '',
     300, '-18℃以下', '要冷凍。解凍後の再冷凍はお避け下さい。', '', '4530000000022', 500, NULL, NULL),
    (3, '特製つけ汁', '醤油、砂糖、みりん、かつお節エキス', '', '', '', '',
     200, '常温', '直射日光を避けて保存して下さい。', '', '', 300, NULL, NULL);

INSERT INTO kname (rk_id, rk_k1, rk_k2, rk_k3) VALUES
    (1, 'Tobrenna　Fennimar店', '仙台市青葉区一番町3-2-8', '022-555-0142');

UPDATE lset SET
    seller_address = '東京都千代田区神田須田町2-5-1',
    seller_phone   = '03-5555-0187',
    shop_address   = '宮城県仙台市青葉区一番町3-2-8',
    shop_phone     = '022-555-0142',
    jan1           = '4530000000015',
    jan2           = '4530000000022',
    jan3           = '4530000000039'
WHERE ls_id = 1;

COMMIT;
