PRAGMA journal_mode=DELETE;

-- print.dat of a new installation, kept in the program folder: the work
-- tables the daily report fills before it prints. Each run empties and
-- refills them; nothing else reads them.

BEGIN;

-- One row per printed block of the day or period report: an hour, an order
-- class, and last the total row. NIPID keeps the order the rows were
-- written in.
CREATE TABLE NIP (
    NIPID INTEGER PRIMARY KEY,
    PID   TEXT,       -- block label
    P1    INTEGER,    -- orders (件数)
    P2    INTEGER,    -- amount with tax (合計金額)
    P3    INTEGER     -- pieces (枚数)
);

-- One row per delivery person of the day, then the row 合計.
CREATE TABLE DELI (
    DELIID INTEGER PRIMARY KEY,
    DNA    TEXT,      -- delivery person
    DMA    TEXT,      -- their rows of the day, as text
    DTO    TEXT       -- their amount with tax, as text
);

-- What the day report prints: the rows of NIP in the order written.
CREATE VIEW "print" AS SELECT PID, P1, P2, P3 FROM NIP ORDER BY NIPID;

COMMIT;
