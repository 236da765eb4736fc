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
