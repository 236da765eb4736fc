PRAGMA journal_mode=DELETE;

-- USE.dat of a new installation: the order log and its order lines, empty.
-- Dates are 'yyyy/MM/dd' in DATE columns, times 'HH:mm:ss' in TIME columns;
-- NULL reads as the empty text, so only the keys are NOT NULL.

BEGIN;

-- One row per order, incoming call or point share.
-- USEJUB: 0 order, 1 deleted order, 3 call without an order, NULL on calls
-- logged while three call windows were open and on point-share rows.
CREATE TABLE USE (
    USEID   INTEGER PRIMARY KEY,
    USEDAY  DATE,
    USETI   TIME,
    USEACC  TEXT,       -- staff member who took the order
    USENAM  TEXT,       -- customer name
    DID     INTEGER,    -- the day's slip number
    USENO   INTEGER,    -- CUSTOMER.CUSID, 0 none
    USEADD  TEXT,       -- address, building and room joined
    USETEL  TEXT,
    USETAX  INTEGER,    -- order total in yen, tax included
    USEC1   TEXT,       -- delivery area
    USEC2   INTEGER,    -- 0 new caller, 1 registered customer, 2 point share
    USECLA  TEXT,       -- order type as text (店頭, 店頭持帰, 出前, 社員)
    USEJUB  INTEGER,    -- status, see above
    USEORD  TEXT,       -- summary: name×quantity joined by '/'
    USEPEP  INTEGER,    -- guests
    USEDIM  INTEGER,    -- discount in yen
    USEPOI2 INTEGER,    -- points used
    USEC3   INTEGER,    -- 1 order and point-share rows, 0 call rows
    USEPOI  INTEGER,    -- points earned
    USEACC2 TEXT,       -- delivery person
    USETIC  TEXT,       -- ticket used
    USEMEM  TEXT,
    USEBIR  INTEGER,    -- birthday bonus points included in USEPOI, 0 or empty none
    USEKEY  TEXT        -- an order stored by the order screen or a logged call: an identity no other row carries
);

-- The day's history and every period total select by USEDAY; the checkout
-- finds a slip by its number on a day (DID with USEDAY); point balances
-- total one customer's rows.
CREATE INDEX USE_DAY_SLIP ON USE (USEDAY, DID);
CREATE INDEX USE_CUSTOMER ON USE (USENO);
-- The statistics total valid orders per day, weekday and month from this
-- index alone, without reading the rows.
CREATE INDEX USE_DAY_TOTALS ON USE (USEDAY, USEJUB, USETAX, USEPEP);

-- One row per menu line of an order.
CREATE TABLE ORD (
    ORDID   INTEGER PRIMARY KEY,
    ORDDAY  DATE,
    ORDNO   INTEGER,    -- USE.USEID of the order
    ORDMEN  TEXT,       -- menu text of the line
    ORDNU   INTEGER,    -- quantity
    ORDMON  INTEGER,    -- unit price in yen
    ORDTIME TIME,
    ORDJUB  INTEGER     -- order type as a number, 5 not chosen
);

-- Deleting an order removes its lines by ORDNO; menu totals select by day.
CREATE INDEX ORD_ORDER ON ORD (ORDNO);
CREATE INDEX ORD_DAY ON ORD (ORDDAY);

COMMIT;
