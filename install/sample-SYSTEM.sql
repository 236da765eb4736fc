PRAGMA journal_mode=DELETE;

-- A sample noodle shop, applied to a fresh SYSTEM.dat: receipt texts, menu,
-- modifiers, staff and a few customers. The shop, people, phone numbers and
-- mail addresses are made up. sample-USE.sql adds the matching day of
-- orders to USE.dat; the slip counter below is set to that day's last slip.

BEGIN;

UPDATE KSET SET
    KTSE  = '11:00:00',
    KTSE1 = '22:00:00',
    KR2   = '領収証',
    KR3   = '麺処あおば　一番町店',
    KR4   = '仙台市青葉区一番町２丁目４－１０',
    KR5   = 'ＴＥＬ　０２２－２１２－３４５６',
    KR8   = 'またのご来店をお待ちしております',
    KR11T = 10
WHERE KID = 1;

-- Today's orders in sample-USE.sql are slips 1 to 5.
UPDATE DID SET
    DDAY = strftime('%Y/%m/%d', 'now', 'localtime'),
    DID  = 5
WHERE ID = 1;

-- Categories. Dishes of a noodle-choice category take a noodle kind, the
-- modifiers and toppings; a topping category adds to the dish chosen before
-- it; a plain category's items are whole lines by themselves.
UPDATE MENUGROUP SET MEGNAM = 'ラーメン', MEGCH = 1 WHERE MEGID = 1;
UPDATE MENUGROUP SET MEGNAM = 'つけ麺',   MEGCH = 1 WHERE MEGID = 2;
UPDATE MENUGROUP SET MEGNAM = 'トッピング', MEGCH = 2 WHERE MEGID = 3;
UPDATE MENUGROUP SET MEGNAM = 'サイド',   MEGCH = 0 WHERE MEGID = 4;
UPDATE MENUGROUP SET MEGNAM = 'ドリンク', MEGCH = 0 WHERE MEGID = 5;

-- Items by slot (MENID = 25 * category index + slot), prices in yen with
-- tax. Colours are R + G*256 + B*65536; NULL keeps the face colour.
CREATE TEMP TABLE sample_menu (id INTEGER PRIMARY KEY, name TEXT, price INTEGER, colour INTEGER);
INSERT INTO sample_menu (id, name, price, colour) VALUES
    -- ラーメン
    (0,   '醤油ラーメン',       750,  255 + 240*256 + 180*65536),
    (1,   '味噌ラーメン',       850,  255 + 240*256 + 180*65536),
    (2,   '塩ラーメン',         750,  255 + 240*256 + 180*65536),
    (3,   'とんこつラーメン',   800,  255 + 240*256 + 180*65536),
    (4,   '担々麺',             900,  255 + 200*256 + 200*65536),
    (5,   'チャーシュー麺',     1000, 255 + 240*256 + 180*65536),
    (6,   'ネギラーメン',       850,  NULL),
    (7,   '五目ラーメン',       950,  NULL),
    -- つけ麺
    (25,  'つけ麺',             850,  255 + 220*256 + 170*65536),
    (26,  '辛つけ麺',           900,  255 + 200*256 + 200*65536),
    (27,  '魚介つけ麺',         900,  255 + 220*256 + 170*65536),
    (28,  '味玉つけ麺',         950,  255 + 220*256 + 170*65536),
    (29,  '特製つけ麺',         1150, 255 + 220*256 + 170*65536),
    (30,  'まぜそば',           850,  NULL),
    -- トッピング
    (50,  '味玉',               100,  200 + 240*256 + 200*65536),
    (51,  'チャーシュー',       200,  200 + 240*256 + 200*65536),
    (52,  'メンマ',             100,  200 + 240*256 + 200*65536),
    (53,  'ネギ増し',           100,  200 + 240*256 + 200*65536),
    (54,  'のり',               50,   200 + 240*256 + 200*65536),
    (55,  'コーン',             100,  NULL),
    (56,  'バター',             100,  NULL),
    (57,  '大盛',               150,  NULL),
    -- サイド
    (75,  '餃子',               350,  190 + 220*256 + 255*65536),
    (76,  'ライス',             150,  NULL),
    (77,  'チャーハン',         600,  190 + 220*256 + 255*65536),
    (78,  '半チャーハン',       350,  190 + 220*256 + 255*65536),
    (79,  '唐揚げ',             450,  NULL),
    (80,  'チャーシュー丼',     400,  NULL),
    (81,  '杏仁豆腐',           250,  NULL),
    (82,  'その他',             0,    220 + 220*256 + 220*65536),  -- open price
    -- ドリンク
    (100, '生ビール',           550,  255 + 255*256 + 200*65536),
    (101, '瓶ビール',           650,  255 + 255*256 + 200*65536),
    (102, 'レモンサワー',       450,  NULL),
    (103, 'ウーロン茶',         250,  NULL),
    (104, 'コーラ',             250,  NULL),
    (105, 'オレンジジュース',   250,  NULL),
    (106, 'ノンアルコールビール', 400, NULL);

UPDATE MENU SET
    MENNAM = (SELECT name FROM sample_menu WHERE id = MENU.MENID),
    MENMON = (SELECT price FROM sample_menu WHERE id = MENU.MENID),
    MENCOL = (SELECT colour FROM sample_menu WHERE id = MENU.MENID),
    MENGRO = (SELECT MEGNAM FROM MENUGROUP WHERE MEGID = MENU.MENGN + 1)
WHERE MENID IN (SELECT id FROM sample_menu);

DROP TABLE sample_menu;

-- Modifiers: 1-3 the noodle kinds, 4-10 changes to the dish.
UPDATE MESGROUP SET MESNAM = CASE MESID
    WHEN 1  THEN '太麺'
    WHEN 2  THEN '細麺'
    WHEN 3  THEN 'ちぢれ麺'
    WHEN 4  THEN 'ネギ抜き'
    WHEN 5  THEN 'ニンニク抜き'
    WHEN 6  THEN 'メンマ抜き'
    WHEN 7  THEN 'のり抜き'
    WHEN 8  THEN 'チャーシュー抜き'
    WHEN 9  THEN '味薄め'
    WHEN 10 THEN '麺かため'
END;
UPDATE MESGROUP SET MESCOL = 255 + 240*256 + 180*65536 WHERE MESID <= 3;

UPDATE ACC SET ACCCLA = '店長', ACCNAM = '高橋　健一', ACCTE1 = '09011112222',
    ACCADD = 'takahashi@example.com' WHERE ACCID = 1;
UPDATE ACC SET ACCCLA = '社員', ACCNAM = '佐々木　翔', ACCTE1 = '09022223333',
    ACCADD = 'sasaki@example.com' WHERE ACCID = 2;
UPDATE ACC SET ACCCLA = 'アルバイト', ACCNAM = '小野寺　美咲', ACCTE1 = '08033334444',
    ACCADD = 'onodera@example.com' WHERE ACCID = 3;
UPDATE ACC SET ACCCLA = 'アルバイト', ACCNAM = '千葉　大輔', ACCTE1 = '07044445555',
    ACCADD = 'chiba@example.com', ACCMEM = '配達担当' WHERE ACCID = 4;

INSERT INTO CUSTOMER (CUSID, CUSBIRF, CUSNAM, CUSNAK, CUSMAI, CUSBIL, CUSROO,
                      CUSTEL1, CUSTEL2, CUSMEM, CUSMAD, CUSMAP, CUSADD, CUSC1,
                      CUSMEM2, CUSTI, CUSTI2, CUSTI3, CUSBIR) VALUES
    (1, 0, '佐藤　花子', 'サトウハナコ', '9800811', 'グランハイツ一番町', '503',
     '0222111234', '09012340001', '', 'hanako@example.com', '',
     '仙台市青葉区一番町3丁目1-5', '一番町', 'オートロック 503を呼出', 0, 2, 7, '1982/04/18'),
    (2, 0, '鈴木　一郎', 'スズキイチロウ', '9800803', 'コーポ国分町', '201',
     '0222225678', '', '辛さ控えめが好み', '', '',
     '仙台市青葉区国分町2丁目7-3', '国分町', '', 0, 1, 9, '1972/11/02'),
    (3, 0, '高田　由美', 'タカダユミ', '9800014', 'メゾン本町', '1102',
     '09023456789', '', '', 'yumi.t@example.com', '',
     '仙台市青葉区本町1丁目9-12', '本町', '', 0, 2, 4, '1996/07/25'),
    (4, 0, '伊藤　誠', 'イトウマコト', '9800821', '', '',
     '0222337788', '', '', '', '',
     '仙台市青葉区春日町5-8', '春日町', '戸建て 青い屋根', 0, 1, 6, '1989/01/30'),
    (5, 0, '渡辺　美香', 'ワタナベミカ', '9800822', 'パークサイド立町', '305',
     '0222449900', '08098765432', '', 'mika.w@example.com', '',
     '仙台市青葉区立町14-2', '立町', '', 1, 2, 5, '1991/09/09'),
    (6, 0, '株式会社山本商事', 'ヤマモトショウジ', '9800021', '中央ビジネスビル', '7F',
     '0222651000', '', '請求書払い', '', '',
     '仙台市青葉区中央3丁目6-1', '中央', '1階受付で呼出', 0, 0, 0, NULL);

-- Materials of the sample shop in four groups, and the recipes of a few of
-- its dishes (quantities per serving). 醤油ラーメン>麺無し shows how a noodle
-- variant of a dish has recipe lines of its own.
INSERT INTO MATGROUP (MATID, MATNAM) VALUES
    (1, '麺'),
    (2, 'スープ・タレ'),
    (3, '具材'),
    (4, 'サイド');

INSERT INTO MENUSTOCK (STID, STNAM, STGN, STAM, STMON, STUN) VALUES
    (1,  '中華麺',         1, 30,    3000, '玉'),
    (2,  'つけ麺用太麺',   1, 30,    3600, '玉'),
    (3,  '醤油ダレ',       2, 1800,  1200, 'ml'),
    (4,  '味噌ダレ',       2, 1000,  1500, 'g'),
    (5,  '豚骨スープ',     2, 10000, 4000, 'ml'),
    (6,  'チャーシュー',   3, 1000,  2500, 'g'),
    (7,  'メンマ',         3, 1000,  900,  'g'),
    (8,  '味付け玉子',     3, 10,    500,  '個'),
    (9,  'ネギ',           3, 1000,  600,  'g'),
    (10, 'のり',           3, 100,   1200, '枚'),
    (11, '餃子',           4, 50,    1500, '個'),
    (12, '米',             4, 10000, 4000, 'g');

INSERT INTO MENUMAT (MMMENU, MMNAM, MMAM, MMUN) VALUES
    ('醤油ラーメン', '中華麺',       1,   '玉'),
    ('醤油ラーメン', '醤油ダレ',     30,  'ml'),
    ('醤油ラーメン', '豚骨スープ',   300, 'ml'),
    ('醤油ラーメン', 'チャーシュー', 40,  'g'),
    ('醤油ラーメン', 'メンマ',       20,  'g'),
    ('醤油ラーメン', 'ネギ',         10,  'g'),
    ('醤油ラーメン', 'のり',         1,   '枚'),
    ('醤油ラーメン>麺無し', '醤油ダレ',     30,  'ml'),
    ('醤油ラーメン>麺無し', '豚骨スープ',   300, 'ml'),
    ('醤油ラーメン>麺無し', 'チャーシュー', 40,  'g'),
    ('味噌ラーメン', '中華麺',       1,   '玉'),
    ('味噌ラーメン', '味噌ダレ',     40,  'g'),
    ('味噌ラーメン', '豚骨スープ',   300, 'ml'),
    ('味噌ラーメン', 'メンマ',       20,  'g'),
    ('味噌ラーメン', 'ネギ',         10,  'g'),
    ('つけ麺',       'つけ麺用太麺', 1,   '玉'),
    ('つけ麺',       '醤油ダレ',     40,  'ml'),
    ('つけ麺',       '豚骨スープ',   200, 'ml'),
    ('つけ麺',       'チャーシュー', 30,  'g'),
    ('味玉',         '味付け玉子',   1,   '個'),
    ('チャーシュー', 'チャーシュー', 60,  'g'),
    ('餃子',         '餃子',         6,   '個'),
    ('ライス',       '米',           200, 'g');

COMMIT;
