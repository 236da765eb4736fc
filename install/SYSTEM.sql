PRAGMA journal_mode=DELETE;

-- SYSTEM.dat of a new installation: settings, slip counter, menu, modifiers,
-- staff and customers. The program never creates a table or a fixed row, so
-- every fixed slot that a screen edits in place ships here.
--
-- Types: text TEXT, whole numbers and yen INTEGER, fractions REAL, dates DATE
-- ('yyyy/MM/dd'), times TIME ('HH:mm:ss'). The program reads every value
-- through the declared type and reads NULL as the empty text, so only the
-- keys are NOT NULL.

BEGIN;

-- The one settings row (KID 1). Switches are 0/1; the opening and closing
-- hours are the hour followed by ':00:00' ('9:00:00'), kept as text.
CREATE TABLE KSET (
    KID     INTEGER PRIMARY KEY,
    KPOINT  REAL,       -- points per yen of an order
    KSYU    INTEGER,    -- clock-in/out mail
    KTOT    INTEGER,    -- hourly sales mail
    K1      TEXT,       -- notification addresses
    K2      TEXT,
    K3      TEXT,
    KTSE    TEXT,       -- opening hour, start of the business day
    KTSE1   TEXT,       -- closing hour
    KR1     TEXT,       -- receipt logo picture path
    KR2     TEXT,       -- receipt title
    KR3     TEXT,       -- receipt header lines 1-5
    KR4     TEXT,
    KR5     TEXT,
    KR6     TEXT,
    KR7     TEXT,
    KR8     TEXT,       -- receipt footer lines 1-3
    KR9     TEXT,
    KR10    TEXT,
    KR11T   INTEGER,    -- consumption-tax rate, percent
    KR13T   INTEGER,    -- store copies of the order slip, 0-3
    KRAI    INTEGER,    -- default guests of a new order
    KR12T   INTEGER,    -- print receipt and slips at commit
    KR14T   INTEGER,    -- change table on the receipt
    KR16T   INTEGER,    -- points block on the receipt
    KPOINT1 INTEGER,    -- point rounding: 1 up, 0 down
    KPO     INTEGER,    -- ask for a customer at commit
    KBIR    INTEGER,    -- birthday points on
    KBIRP   INTEGER,    -- birthday bonus points
    KPAS    TEXT,       -- administrator password
    -- The account the hourly sales mail goes out through (the start-up adds
    -- these to an older table with the same defaults).
    KMSRV   TEXT DEFAULT 'mail.tobrenna.jp',  -- mail server, POP3 and SMTP
    KMUSR   TEXT DEFAULT 'tobrenna',          -- POP3 account
    KMPAS   TEXT DEFAULT 'soba3ten',          -- POP3 password
    KMFROM  TEXT DEFAULT 'info@tobrenna.jp'   -- sender address
);

INSERT INTO KSET (KID, KPOINT, KSYU, KTOT, K1, K2, K3, KTSE, KTSE1,
                  KR1, KR2, KR3, KR4, KR5, KR6, KR7, KR8, KR9, KR10,
                  KR11T, KR13T, KRAI, KR12T, KR14T, KR16T,
                  KPOINT1, KPO, KBIR, KBIRP, KPAS)
VALUES (1, 0.05, 0, 0, '', '', '', '9:00:00', '22:00:00',
        '', '', '', '', '', '', '', '', '', '',
        10, 1, 1, 1, 1, 1,
        0, 0, 0, 0, '');

-- The day's slip counter. The start-up resets it to today and 0 when the
-- stored day is not today, so the shipped day only has to be a valid date.
CREATE TABLE DID (
    ID   INTEGER PRIMARY KEY,
    DDAY DATE,
    DID  INTEGER            -- last slip number given out on DDAY
);

INSERT INTO DID (ID, DDAY, DID) VALUES (1, '2000/01/01', 0);

-- Five menu categories. MEGCH: 0 plain, 1 noodle choice, 2 topping; it is
-- read as a number, so it is never NULL. MEGORD must run in MEGID order.
CREATE TABLE MENUGROUP (
    MEGID  INTEGER PRIMARY KEY,
    MEGNAM TEXT,
    MEGCH  INTEGER,
    MEGORD INTEGER
);

INSERT INTO MENUGROUP (MEGID, MEGNAM, MEGCH, MEGORD) VALUES
    (1, '', 0, 1),
    (2, '', 0, 2),
    (3, '', 0, 3),
    (4, '', 0, 4),
    (5, '', 0, 5);

-- 125 item slots: slot k of category c is MENID 25*c + k with MENGN c
-- (category c is MENUGROUP row c + 1). An empty name is an unused slot;
-- MENCOL NULL leaves the button in the face colour.
CREATE TABLE MENU (
    MENID  INTEGER PRIMARY KEY,
    MENGN  INTEGER,
    MENNAM TEXT,
    MENMON INTEGER,     -- price in yen, tax included; 0 = open price
    MENCOL INTEGER,     -- button colour, R + G*256 + B*65536
    MENGRO TEXT,        -- category name when the slot was last saved
    MENORD INTEGER      -- slot 0-24
);

INSERT INTO MENU (MENID, MENGN, MENNAM, MENMON, MENCOL, MENGRO, MENORD)
WITH RECURSIVE slot(id) AS (
    SELECT 0
    UNION ALL
    SELECT id + 1 FROM slot WHERE id < 124
)
SELECT id, id / 25, '', 0, NULL, '', id % 25 FROM slot;

-- Ten order-line modifiers, buttons in MESID order: 1-3 choose the noodle
-- kind, 4-10 toggle a change to the dish (typically leaving something out).
CREATE TABLE MESGROUP (
    MESID  INTEGER PRIMARY KEY,
    MESNAM TEXT,
    MESCOL INTEGER,
    MESORD INTEGER
);

INSERT INTO MESGROUP (MESID, MESNAM, MESCOL, MESORD) VALUES
    (1, '', NULL, 0),
    (2, '', NULL, 0),
    (3, '', NULL, 0),
    (4, '', NULL, 0),
    (5, '', NULL, 0),
    (6, '', NULL, 0),
    (7, '', NULL, 0),
    (8, '', NULL, 0),
    (9, '', NULL, 0),
    (10, '', NULL, 0);

-- Fifteen staff slots. ACCID is the employee code of the time cards and never
-- changes; ACCORD is the rank (a number, so 10 sorts after 9) by which the
-- staff screen and the staff dialog list the staff.
CREATE TABLE ACC (
    ACCID  INTEGER PRIMARY KEY,
    ACCORD INTEGER,     -- rank
    ACCCLA TEXT,        -- category, one of ACCGROUP.ACGNAM
    ACCNAM TEXT,
    ACCTE1 TEXT,
    ACCTE2 TEXT,
    ACCADD TEXT,        -- mail address
    ACCMEM TEXT
);

INSERT INTO ACC (ACCID, ACCORD, ACCCLA, ACCNAM, ACCTE1, ACCTE2, ACCADD, ACCMEM)
WITH RECURSIVE slot(id) AS (
    SELECT 1
    UNION ALL
    SELECT id + 1 FROM slot WHERE id < 15
)
SELECT id, id, '', '', '', '', '', '' FROM slot;

-- Staff categories offered by the staff screen, in row order.
CREATE TABLE ACCGROUP (
    ACGID  INTEGER PRIMARY KEY,
    ACGNAM TEXT
);

INSERT INTO ACCGROUP (ACGID, ACGNAM) VALUES
    (1, '店長'),
    (2, '社員'),
    (3, 'アルバイト'),
    (4, 'パート');

-- Customers. Phones are kept exactly as the caller-ID adapter delivers them
-- (digits only), since an incoming call matches them as whole texts. CUSBIR
-- is 'yyyy/MM/dd' text: the birthday pass compares its month and day parts
-- as text, and a chosen day that does not exist is stored as chosen.
-- AUTOINCREMENT keeps the highest number ever given, so the number of a
-- deleted customer is never given again.
CREATE TABLE CUSTOMER (
    CUSID   INTEGER PRIMARY KEY AUTOINCREMENT,
    CUSBIRF INTEGER,    -- 1 = birthday bonus due
    CUSNAM  TEXT,
    CUSNAK  TEXT,       -- reading, full-width katakana
    CUSMAI  TEXT,       -- postal code, seven digits
    CUSBIL  TEXT,       -- building
    CUSROO  TEXT,       -- room
    CUSTEL1 TEXT,
    CUSTEL2 TEXT,
    CUSMEM  TEXT,
    CUSMAD  TEXT,       -- mail address
    CUSMAP  TEXT,
    CUSADD  TEXT,
    CUSC1   TEXT,       -- delivery area
    CUSMEM2 TEXT,       -- delivery memo
    CUSTI   INTEGER,    -- referrer's CUSID, 0 none
    CUSTI2  INTEGER,    -- sex: 0 not given, 1 男性, 2 女性
    CUSTI3  INTEGER,    -- age band 0-18
    CUSBIR  TEXT,
    CUSNAKFOLD TEXT,    -- CUSNAK with kana folded to full-width katakana
    CUSBILFOLD TEXT,    -- CUSBIL with kana folded likewise
    CUSTEL1DIG TEXT,    -- the digits of CUSTEL1, '' for none; NULL until filled
    CUSTEL2DIG TEXT     -- the digits of CUSTEL2 likewise
);

-- Incoming calls look customers up by either phone; lists sort by reading.
-- Kana searches and their lists read the folded readings and building
-- names, in any kana width.
CREATE INDEX CUSTOMER_TEL1 ON CUSTOMER (CUSTEL1);
CREATE INDEX CUSTOMER_TEL2 ON CUSTOMER (CUSTEL2);
CREATE INDEX CUSTOMER_KANA ON CUSTOMER (CUSNAK);
-- The start-up's birthday pass finds the day's birthdays by the month and
-- the day of CUSBIR as numbers (the same expressions as its query); the flag
-- beside them passes over the customers already flagged without their rows.
CREATE INDEX CUSTOMER_BIRTHDAY ON CUSTOMER (
    CAST(substr(CUSBIR, instr(CUSBIR, '/') + 1) AS INTEGER),
    CAST(substr(CUSBIR, instr(CUSBIR, '/') + instr(substr(CUSBIR, instr(CUSBIR, '/') + 1), '/') + 1) AS INTEGER),
    CUSBIRF);
CREATE INDEX CUSTOMER_NAKFOLD ON CUSTOMER (CUSNAKFOLD);
CREATE INDEX CUSTOMER_BILFOLD ON CUSTOMER (CUSBILFOLD);
-- Incoming calls and phone searches compare the digits of the phones.
CREATE INDEX CUSTOMER_TEL1DIG ON CUSTOMER (CUSTEL1DIG);
CREATE INDEX CUSTOMER_TEL2DIG ON CUSTOMER (CUSTEL2DIG);
-- A writer that changes a phone without its digits leaves them NULL, to be
-- filled again at the start-up; the searches read the phone meanwhile.
CREATE TRIGGER CUSTOMER_TELDIG AFTER UPDATE OF CUSTEL1, CUSTEL2 ON CUSTOMER
WHEN (NEW.CUSTEL1 IS NOT OLD.CUSTEL1 AND NEW.CUSTEL1DIG IS OLD.CUSTEL1DIG)
  OR (NEW.CUSTEL2 IS NOT OLD.CUSTEL2 AND NEW.CUSTEL2DIG IS OLD.CUSTEL2DIG)
BEGIN
    UPDATE CUSTOMER SET
        CUSTEL1DIG = CASE WHEN NEW.CUSTEL1 IS NOT OLD.CUSTEL1 AND NEW.CUSTEL1DIG IS OLD.CUSTEL1DIG
                          THEN NULL ELSE CUSTEL1DIG END,
        CUSTEL2DIG = CASE WHEN NEW.CUSTEL2 IS NOT OLD.CUSTEL2 AND NEW.CUSTEL2DIG IS OLD.CUSTEL2DIG
                          THEN NULL ELSE CUSTEL2DIG END
    WHERE CUSID = NEW.CUSID;
END;

-- Materials. Keys are numbered by the database and never reused, so a key
-- held by a screen or a stale list never names a later row. Groups and
-- materials are linked by MENUSTOCK.STGN = MATGROUP.MATID; recipe lines name
-- their menu and material by text.
CREATE TABLE MATGROUP (
    MATID  INTEGER PRIMARY KEY AUTOINCREMENT,
    MATNAM TEXT
);

CREATE TABLE MENUSTOCK (
    STID   INTEGER PRIMARY KEY AUTOINCREMENT,
    STNAM  TEXT,        -- material name, the text recipe lines refer to
    STGN   INTEGER,     -- MATGROUP.MATID
    STAM   REAL,        -- purchase unit quantity
    STMON  REAL,        -- purchase price in yen
    STUN   TEXT,        -- unit the material is measured and shown in
    STGR   TEXT,        -- group as text, kept by the stock book
    STST   REAL         -- stock, kept by the stock book; NULL counts 0
);

CREATE INDEX MENUSTOCK_GROUP ON MENUSTOCK (STGN);

-- Recipe lines: how much of one material one serving of a menu uses.
-- MMMENU is the menu name, or 'name>variant' for a noodle variant (そば,
-- うどん, 麺無し, ピリ辛麺), the same text an order line carries.
CREATE TABLE MENUMAT (
    MMID   INTEGER PRIMARY KEY AUTOINCREMENT,
    MMMENU TEXT,
    MMNAM  TEXT,        -- MENUSTOCK.STNAM
    MMAM   REAL,        -- quantity per serving, in MMUN
    MMUN   TEXT         -- unit, copied from the material when the line is made
);

CREATE INDEX MENUMAT_MENU ON MENUMAT (MMMENU);
CREATE INDEX MENUMAT_MATERIAL ON MENUMAT (MMNAM);

-- The last confirmed stock update of the stock book: one row, ID 1. MDAY is
-- the day, MTIME the time of the data load the confirmation was based on
-- (order lines up to it belong to the stock period that ended); both empty
-- until the first confirmation.
CREATE TABLE MDAY (
    ID     INTEGER PRIMARY KEY,
    MDAY   DATE,
    MTIME  TIME
);

INSERT INTO MDAY (ID, MDAY, MTIME) VALUES (1, NULL, NULL);

COMMIT;
