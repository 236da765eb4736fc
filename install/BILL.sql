PRAGMA journal_mode=DELETE;

-- BILL.dat of a new installation: the building list, empty.

BEGIN;

-- One row per building, filed under the composed address it was registered
-- with (BADD); the buildings of an address are the rows whose BADD begins
-- with it.
CREATE TABLE BILLMENU (
    BID  INTEGER PRIMARY KEY,
    BADD TEXT,          -- composed address at registration
    BMAN TEXT,          -- building name
    BMEM TEXT           -- memo for the building
);

CREATE INDEX BILLMENU_BADD ON BILLMENU (BADD);

COMMIT;
