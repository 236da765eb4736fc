PRAGMA journal_mode=DELETE;

-- TC.dat of a new installation: the time cards, empty.

BEGIN;

-- One card per employee and day. TNO is the employee code (ACC.ACCID of
-- SYSTEM.dat); TNAME the name when the card was made. The four stamps are
-- times 'HH:mm:ss', the empty text when not stamped: TIN clock-in, TTOUT
-- break start, TTIN break end, TOUT clock-out.
CREATE TABLE Data (
    TID   INTEGER PRIMARY KEY,
    TNO   INTEGER,
    TNAME TEXT,
    TDAY  DATE,
    TIN   TIME,
    TTOUT TIME,
    TTIN  TIME,
    TOUT  TIME
);

-- The time clock looks up today's card of an employee; the month view reads
-- a month of days.
CREATE INDEX Data_TDAY_TNO ON Data (TDAY, TNO);

-- Work schedules: YNO employee code, YDATE the month 'yyyy/MM', YTIME
-- entries separated by ';'. Shipped empty; nothing writes it.
CREATE TABLE YO (
    YNO   INTEGER,
    YDATE TEXT,
    YTIME TEXT
);

COMMIT;
