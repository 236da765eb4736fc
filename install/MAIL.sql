PRAGMA journal_mode=DELETE;

-- MAIL.dat of a new installation: the address master, empty.

BEGIN;

-- One row per deliverable address, in five parts: city or ward, town, chome,
-- banchi, go. YUUID is given by the database; only rows with YUUID >= 1 are
-- listed.
CREATE TABLE MAILNO (
    YUUID   INTEGER PRIMARY KEY AUTOINCREMENT,
    YUUSIKU TEXT,       -- city or ward
    YUUTYO  TEXT,       -- town
    YUUORD1 INTEGER,    -- chome
    YUUORD2 INTEGER,    -- banchi
    YUUORD3 INTEGER     -- go
);

CREATE INDEX MAILNO_PARTS ON MAILNO (YUUSIKU, YUUTYO, YUUORD1, YUUORD2, YUUORD3);

COMMIT;

-- The prefectures and the cities of each prefecture, kept by the area
-- settings screen. A city belongs to the prefecture whose KENNAM equals its
-- YUUKEN (a link by name, so a renamed prefecture loses its cities).
BEGIN;

CREATE TABLE KEN (
    KENID  INTEGER PRIMARY KEY AUTOINCREMENT,
    KENNAM TEXT,        -- prefecture name
    KENORD INTEGER      -- display order
);

INSERT INTO KEN (KENID, KENNAM, KENORD) VALUES
    (1, '北海道', 1),
    (2, '青森県', 2),
    (3, '岩手県', 3),
    (4, '宮城県', 4),
    (5, '秋田県', 5),
    (6, '山形県', 6),
    (7, '福島県', 7),
    (8, '茨城県', 8),
    (9, '栃木県', 9),
    (10, '群馬県', 10),
    (11, '埼玉県', 11),
    (12, '千葉県', 12),
    (13, '東京都', 13),
    (14, '神奈川県', 14),
    (15, '新潟県', 15),
    (16, '富山県', 16),
    (17, '石川県', 17),
    (18, '福井県', 18),
    (19, '山梨県', 19),
    (20, '長野県', 20),
    (21, '岐阜県', 21),
    (22, '静岡県', 22),
    (23, '愛知県', 23),
    (24, '三重県', 24),
    (25, '滋賀県', 25),
    (26, '京都府', 26),
    (27, '大阪府', 27),
    (28, '兵庫県', 28),
    (29, '奈良県', 29),
    (30, '和歌山県', 30),
    (31, '鳥取県', 31),
    (32, '島根県', 32),
    (33, '岡山県', 33),
    (34, '広島県', 34),
    (35, '山口県', 35),
    (36, '徳島県', 36),
    (37, '香川県', 37),
    (38, '愛媛県', 38),
    (39, '高知県', 39),
    (40, '福岡県', 40),
    (41, '佐賀県', 41),
    (42, '長崎県', 42),
    (43, '熊本県', 43),
    (44, '大分県', 44),
    (45, '宮崎県', 45),
    (46, '鹿児島県', 46),
    (47, '沖縄県', 47);

-- Cities and wards; the rows ship with the file and the screen changes only
-- their order. A new installation carries those of 宮城県.
CREATE TABLE SIKU (
    ID      INTEGER PRIMARY KEY,
    YUUKEN  TEXT,       -- KEN.KENNAM of the prefecture
    YUUSIKU TEXT,       -- city or ward
    YORD    INTEGER     -- display order within the prefecture
);

CREATE INDEX SIKU_KEN ON SIKU (YUUKEN, YORD);

INSERT INTO SIKU (ID, YUUKEN, YUUSIKU, YORD) VALUES
    (1, '宮城県', '仙台市青葉区', 1),
    (2, '宮城県', '仙台市宮城野区', 2),
    (3, '宮城県', '仙台市若林区', 3),
    (4, '宮城県', '仙台市太白区', 4),
    (5, '宮城県', '仙台市泉区', 5),
    (6, '宮城県', '石巻市', 6),
    (7, '宮城県', '塩竈市', 7),
    (8, '宮城県', '気仙沼市', 8),
    (9, '宮城県', '白石市', 9),
    (10, '宮城県', '名取市', 10),
    (11, '宮城県', '角田市', 11),
    (12, '宮城県', '多賀城市', 12),
    (13, '宮城県', '岩沼市', 13),
    (14, '宮城県', '登米市', 14),
    (15, '宮城県', '栗原市', 15),
    (16, '宮城県', '東松島市', 16),
    (17, '宮城県', '大崎市', 17),
    (18, '宮城県', '富谷市', 18),
    (19, '宮城県', '蔵王町', 19),
    (20, '宮城県', '七ヶ宿町', 20),
    (21, '宮城県', '大河原町', 21),
    (22, '宮城県', '村田町', 22),
    (23, '宮城県', '柴田町', 23),
    (24, '宮城県', '川崎町', 24),
    (25, '宮城県', '丸森町', 25),
    (26, '宮城県', '亘理町', 26),
    (27, '宮城県', '山元町', 27),
    (28, '宮城県', '松島町', 28),
    (29, '宮城県', '七ヶ浜町', 29),
    (30, '宮城県', '利府町', 30),
    (31, '宮城県', '大和町', 31),
    (32, '宮城県', '大郷町', 32),
    (33, '宮城県', '大衡村', 33),
    (34, '宮城県', '色麻町', 34),
    (35, '宮城県', '加美町', 35),
    (36, '宮城県', '涌谷町', 36),
    (37, '宮城県', '美里町', 37),
    (38, '宮城県', '女川町', 38),
    (39, '宮城県', '南三陸町', 39);

COMMIT;
