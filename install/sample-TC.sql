PRAGMA journal_mode=DELETE;

-- Time cards of the sample staff of sample-SYSTEM.sql (codes 1 to 4), dated
-- from the first day of the month before the one the file is applied in up to
-- that day. Each works a weekly pattern; on the day of applying only the
-- clock-in is stamped.
--   1 高橋　健一   店長        10:2x to 21:3x, break 14:0x to 15:0x; off on Wednesdays
--   2 佐々木　翔   社員        10:5x to 22:1x, break 15:3x to 16:2x; off on Tuesdays
--   3 小野寺　美咲 アルバイト  10:5x to 15:0x, no break; Monday, Wednesday, Friday, Saturday
--   4 千葉　大輔   アルバイト  16:5x to 22:0x, no break; Thursday to Sunday
-- The minutes and seconds vary with the day.

BEGIN;

CREATE TEMP TABLE sample_days AS
    WITH RECURSIVE days(d) AS (
        SELECT date('now', 'localtime', 'start of month', '-1 month')
        UNION ALL
        SELECT date(d, '+1 day') FROM days WHERE d < date('now', 'localtime')
    )
    SELECT d,
           CAST(strftime('%d', d) AS INTEGER) AS n,
           CAST(strftime('%w', d) AS INTEGER) AS w,
           d = date('now', 'localtime') AS today
    FROM days;

CREATE TEMP TABLE sample_shifts (
    code INTEGER, name TEXT, workdays TEXT,
    inH INTEGER, inM INTEGER, boH INTEGER, boM INTEGER, biH INTEGER, biM INTEGER, outH INTEGER, outM INTEGER
);
INSERT INTO sample_shifts VALUES
    (1, '高橋　健一',   '0124 56', 10, 20, 14, 0,  15, 0,  21, 30),
    (2, '佐々木　翔',   '01 3456', 10, 50, 15, 30, 16, 20, 22, 10),
    (3, '小野寺　美咲', ' 1 3 56', 10, 50, NULL, NULL, NULL, NULL, 15, 0),
    (4, '千葉　大輔',   '0   456', 16, 50, NULL, NULL, NULL, NULL, 22, 0);

INSERT INTO Data (TNO, TNAME, TDAY, TIN, TTOUT, TTIN, TOUT)
SELECT code, name, replace(d, '-', '/'),
       printf('%02d:%02d:%02d', inH, inM + (n * 7 + code * 3) % 10, (n * 13 + code * 7) % 60),
       CASE WHEN boH IS NULL OR today THEN ''
            ELSE printf('%02d:%02d:%02d', boH, boM + (n * 3 + code) % 10, (n * 17 + code) % 60) END,
       CASE WHEN biH IS NULL OR today THEN ''
            ELSE printf('%02d:%02d:%02d', biH, biM + (n * 5 + code * 2) % 10, (n * 11 + code * 5) % 60) END,
       CASE WHEN today THEN ''
            ELSE printf('%02d:%02d:%02d', outH, outM + (n * 11 + code) % 10, (n * 19 + code * 3) % 60) END
FROM sample_days, sample_shifts
WHERE instr(workdays, CAST(w AS TEXT)) > 0
ORDER BY d, code;

DROP TABLE sample_shifts;
DROP TABLE sample_days;

COMMIT;
