PRAGMA journal_mode=DELETE;

-- SETPORT.dat of a new installation, kept in the program folder: the data
-- folder and the caller-ID port.

BEGIN;

-- The data folder, ending in the path separator; empty means the program
-- folder itself.
CREATE TABLE PATH (
    ID   INTEGER PRIMARY KEY,
    PATH TEXT
);

INSERT INTO PATH (ID, PATH) VALUES (1, '');

-- One row per serial port COM1-COM16 (ID = port number). At most one row has
-- CH true; MODEL is the adapter ('V30Slim' or 'FS-A01'), empty when unused.
CREATE TABLE PORTC (
    ID    INTEGER PRIMARY KEY,
    CH    YESNO,
    MODEL TEXT
);

INSERT INTO PORTC (ID, CH, MODEL)
WITH RECURSIVE port(id) AS (
    SELECT 1
    UNION ALL
    SELECT id + 1 FROM port WHERE id < 16
)
SELECT id, 0, '' FROM port;

COMMIT;
