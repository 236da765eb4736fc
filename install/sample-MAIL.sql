PRAGMA journal_mode=DELETE;

-- The sample shop's delivery area in the address master: three wards of the
-- city, the towns around the shop, and their chome, banchi and go. Every
-- number part is a whole number; a town without chome has 0 there (its
-- drill-down ends at the town). 一番町 3丁目 has 28 banchi, more than two
-- pages of the pickers' ten buttons.

BEGIN;

-- Towns of the three wards that the shop delivers to.
CREATE TEMP TABLE sample_town (siku TEXT, tyo TEXT, chome INTEGER, banchi INTEGER, go INTEGER);
INSERT INTO sample_town VALUES
    -- ward, town, chome count, banchi per chome, go per banchi
    ('仙台市青葉区', '一番町', 4, 12, 6),
    ('仙台市青葉区', '国分町', 3, 10, 5),
    ('仙台市青葉区', '本町', 3, 14, 4),
    ('仙台市青葉区', '春日町', 0, 0, 0),
    ('仙台市青葉区', '立町', 0, 0, 0),
    ('仙台市青葉区', '中央', 4, 9, 5),
    ('仙台市青葉区', '大町', 2, 11, 3),
    ('仙台市青葉区', '花京院', 2, 8, 4),
    ('仙台市青葉区', '錦町', 2, 6, 3),
    ('仙台市青葉区', '上杉', 6, 5, 4),
    ('仙台市青葉区', '二日町', 0, 0, 0),
    ('仙台市青葉区', '北目町', 0, 0, 0),
    ('仙台市宮城野区', '榴岡', 5, 6, 3),
    ('仙台市宮城野区', '名掛丁', 0, 0, 0),
    ('仙台市若林区', '清水小路', 0, 0, 0),
    ('仙台市若林区', '新寺', 5, 4, 3);

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
INSERT INTO MAILNO (YUUSIKU, YUUTYO, YUUORD1, YUUORD2, YUUORD3)
SELECT t.siku, t.tyo, c.i, b.i, g.i
FROM sample_town t
JOIN n c ON c.i <= t.chome
JOIN n b ON b.i <= CASE WHEN t.tyo = '一番町' AND c.i = 3 THEN 28 ELSE t.banchi END
JOIN n g ON g.i <= t.go
ORDER BY t.siku, t.tyo, c.i, b.i, g.i;

-- Towns numbered by banchi and go only; the third part is left 0.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)
INSERT INTO MAILNO (YUUSIKU, YUUTYO, YUUORD1, YUUORD2, YUUORD3)
SELECT t.siku, t.tyo, b.i, g.i, 0
FROM sample_town t
JOIN n b ON b.i <= 16
JOIN n g ON g.i <= 4
WHERE t.chome = 0
ORDER BY t.siku, t.tyo, b.i, g.i;

DROP TABLE sample_town;

COMMIT;
