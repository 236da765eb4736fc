PRAGMA journal_mode=DELETE;

-- Touch.dat of a new installation: the memo templates that staff add to a
-- customer's memo with one touch. Fixed slots: ten categories of ten
-- templates each; the screens rewrite these rows and never add or delete one.

BEGIN;

-- Ten categories; category slot c (0-9) is MEGID c + 1. The picker orders
-- its buttons by MEGORD and takes the n-th button's templates from
-- MEMOGN n, so MEGORD must order the rows as MEGID does.
CREATE TABLE MEMOGROUP (
    MEGID  INTEGER PRIMARY KEY,
    MEGNAM TEXT,        -- category name; empty for an unused category
    MEGORD INTEGER
);

INSERT INTO MEMOGROUP (MEGID, MEGNAM, MEGORD)
WITH RECURSIVE slot(id) AS (
    SELECT 1
    UNION ALL
    SELECT id + 1 FROM slot WHERE id < 10
)
SELECT id, '', id FROM slot;

-- 100 templates: template slot s of category slot c is MEMOID 10*c + s with
-- MEMOGN c. An empty MEMONAM is an empty slot; MEMOCOL NULL leaves the
-- button in the face colour.
CREATE TABLE MEMO (
    MEMOID  INTEGER PRIMARY KEY,
    MEMOGN  INTEGER,    -- category slot 0-9
    MEMOGRO TEXT,       -- category name when the template was last saved
    MEMONAM TEXT,       -- template text
    MEMOORD INTEGER,    -- template slot 0-9
    MEMOCOL INTEGER     -- button colour, R + G*256 + B*65536, or a system colour
);

INSERT INTO MEMO (MEMOID, MEMOGN, MEMOGRO, MEMONAM, MEMOORD, MEMOCOL)
WITH RECURSIVE slot(id) AS (
    SELECT 0
    UNION ALL
    SELECT id + 1 FROM slot WHERE id < 99
)
SELECT id, id / 10, '', '', id % 10, NULL FROM slot;

CREATE INDEX MEMO_GROUP ON MEMO (MEMOGN, MEMOID);

COMMIT;
