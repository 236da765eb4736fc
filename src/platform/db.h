// File databases: one scoped object per operation.
//
// A Database opens one SQLite file read-only or shared read-write and closes
// it when it leaves scope. A Recordset runs one query with bound parameters
// and keeps its rows; an updatable recordset (made with Recordset::table)
// also offers Edit / AddNew / Update / Delete on the table it reads. A
// Reader steps through one query row by row without keeping the rows, for
// long lists. Failures are reported as db::Error.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>
#include <QVector>
#include <functional>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace db {

// Errors are not logged as they are raised: the handler that catches one
// logs it once (logging::failure), a handler that shows no message too.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& what);
    // An error the engine gave on a file: the file's path, the engine's
    // extended result code and the system's error number behind it (0 when
    // none) go with it (see platform/dbfile.h and platform/storage.h).
    Error(const QString& what, const QString& file, int code, int systemError = 0);
    // Empty for an error that no file caused.
    const QString& file() const { return m_file; }
    int code() const { return m_code; }
    int systemError() const { return m_systemError; }
    // Whether the operation that failed only read (a connection that opened
    // its file read-only, or a statement that changes nothing run outside a
    // write transaction): a file another program holds kept it from being
    // read, not written. False for an error not made by the engine.
    bool whileReading() const { return m_whileReading; }
    void setWhileReading(bool reading) { m_whileReading = reading; }
    // The other files the failing operation used (those attached with its
    // file, or the one being attached): one of them may share the fault.
    const QStringList& otherFiles() const { return m_others; }
    void setOtherFiles(const QStringList& files) { m_others = files; }

private:
    QString m_file;
    QStringList m_others;
    int m_code = 0;
    int m_systemError = 0;
    bool m_whileReading = false;
};

// Whether error is another program holding the file (SQLITE_BUSY or
// SQLITE_LOCKED, whatever the extended code).
bool isBusy(const Error& error);

enum class Mode { ReadOnly, Shared };
// Whether the connection waits for a file another program holds (the busy
// timeout of a few seconds), waits for it briefly (a few hundred
// milliseconds: a write another program commits meanwhile, not a file held
// for longer) or fails at once with SQLITE_BUSY (see isBusy): a screen that
// can do with the rows read last asks not to wait. Whatever the wait, an
// operation waits for a held file once, at its first statement that needs
// the file.
enum class Wait { Yes, Briefly, No };

using Params = QVariantList;

class Database {
public:
    Database(const QString& path, Mode mode, Wait wait = Wait::Yes);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs a statement that returns no rows; gives the number of rows changed.
    int exec(const QString& sql, const Params& params = {});
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const Params& params = {});

    // Attaches the database file at path under schema, so that one
    // transaction holds this file and that one. The file must exist (the
    // engine would create a missing one) and hold tables. A failure names
    // the attached file, never this connection's own: an error on it is
    // thrown with path as its file (a damaged one is written no more), and
    // the connection stays as it was.
    void attach(const QString& path, const QString& schema);

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    bool readOnly() const { return m_mode == Mode::ReadOnly; }

    // Whether this connection waits for a file another program holds from
    // now on (see Wait): a connection kept from one operation to the next
    // is told for each.
    void setWait(Wait wait);

    // Called before every statement that writes: a connection opened for
    // writing while another program held its file sets its durability
    // (synchronous FULL) here, before its first write, waiting as the
    // connection waits; throws Error when it cannot.
    void beforeWrite();

    // Bytes 24 to 39 of the file's header as the file holds them now: its
    // change counter, its size in pages and its free list. Every transaction
    // that commits on a file in rollback-journal mode changes them, whatever
    // connection or program commits it; the engine compares the same bytes
    // to know whether the pages it keeps are still the file's. One small
    // read on this connection's own handle of the file, without a lock, so
    // it is told even while another program holds the file; read inside a
    // read transaction (after its first statement) they are those of the
    // rows it reads. None when they cannot be told: the read fails, or the
    // file is in WAL mode, whose commits leave the header as it was.
    std::optional<QByteArray> changeStamp() const;
    // Whether the file this connection has open is no longer the one at its
    // path (removed, or another put in its place): one look at the path.
    bool fileMoved() const;

    // A statement for sql, compiled or taken from those this connection
    // keeps (throws Error when it does not compile), and its return once the
    // caller is done with it: it is reset and kept for the next use of the
    // same text. A connection used for one order after another compiles its
    // statements once.
    sqlite3_stmt* takeStatement(const QString& sql);
    void returnStatement(const QString& sql, sqlite3_stmt* stmt);

private:
    bool trySynchronous();

    sqlite3* m_db = nullptr;
    QString m_path;
    Mode m_mode;
    bool m_synchronousPending = false;
    std::vector<std::pair<QString, sqlite3_stmt*>> m_kept;
};

// One writing statement prepared once and run many times, each run with
// parameters of its own (the lines of an order): the engine reads the SQL
// once instead of once a row; Database::exec is one such run. Each run calls
// the write hook first, throws Error on a failure and gives the rows changed. Lives no longer than its database.
class Prepared {
public:
    Prepared(Database& database, const QString& sql);
    ~Prepared();
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    int run(const Params& params);

private:
    Database& m_db;
    QString m_sql;
    bool m_writes;
    sqlite3_stmt* m_stmt = nullptr;
};

// A write transaction. BEGIN IMMEDIATE takes the file's write lock at once,
// so a key read inside it cannot be taken by another program before commit.
// Rolls back when it leaves scope without commit().
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& m_db;
    bool m_done = false;
};

// A read transaction: every query inside it reads the file as it was at
// the first, whatever other programs write meanwhile. Ends when it leaves
// scope.
class ReadTransaction {
public:
    explicit ReadTransaction(Database& database);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Database& m_db;
};

// Throws Error ("<what> must be taken inside a write transaction") unless a
// write transaction (see Transaction) is open on database: a key read as
// the highest plus one is safe only when it is read and written in one.
void requireWriteTransaction(Database& database, const QString& what);

class Recordset {
public:
    // Any query; not updatable.
    Recordset(Database& database, const QString& sql, const Params& params = {});
    // "SELECT * FROM <table> <tail>": updatable through Edit/AddNew/Update/Delete.
    static Recordset table(Database& database, const QString& table,
                           const QString& tail = {}, const Params& params = {});

    bool EOF_() const { return m_pos < 0 || m_pos >= m_rows.size(); }
    bool BOF_() const { return m_pos < 0 || m_rows.isEmpty(); }
    int RecordCount() const { return m_rows.size(); }
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    int position() const { return m_pos; }

    // Raw value of a field of the current row; throws when the field does not
    // exist or there is no current row.
    QVariant value(const QString& field) const;
    // Declared column type of a field, upper case ("INTEGER", "DATE", ...).
    QString declaredType(const QString& field) const;
    bool hasField(const QString& field) const;
    const QStringList& fields() const { return m_fields; }
    // The position of a field, looked up once for reading many rows by
    // position; throws when the field does not exist.
    int column(const QString& field) const;
    // value() and declaredType() of the field at a position.
    QVariant value(int column) const;
    const QString& declaredType(int column) const;

    void Edit();
    void AddNew();
    void setValue(const QString& field, const QVariant& value);
    void Update();
    void Delete();

    // rowid of the row just added by Update after AddNew.
    qint64 lastInsertRowId() const { return m_lastInsert; }

private:
    Recordset(Database& database);
    void load(const QString& sql, const Params& params);
    int fieldIndex(const QString& field) const;

    Database* m_db;
    QString m_table;      // empty: read-only recordset
    QStringList m_fields; // without the hidden rowid column
    QStringList m_types;
    QVector<QVariantList> m_rows;
    QVector<qint64> m_rowids;
    int m_pos = -1;
    enum class EditMode { None, Edit, Add } m_edit = EditMode::None;
    QVector<QPair<QString, QVariant>> m_pending;
    qint64 m_lastInsert = 0;
    bool m_deletedCurrent = false;
};

// A forward-only reader over one query, for lists of many rows: the rows
// are stepped through one at a time and nothing is kept of a row once the
// next is read. Columns are read by position, looked up once per query
// (column()); a text comes straight from the engine's UTF-8, a whole number
// as it is stored. Errors are reported as for a Recordset: an unknown
// field, no current row or a failing query throw db::Error.
class Reader {
public:
    Reader(Database& database, const QString& sql, const Params& params = {});
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Moves to the first row, then to each next one; false once there is
    // no further row (and from then on).
    bool next();

    const QStringList& fields() const { return m_fields; }
    // The position of a field; throws when the query gives no such field.
    int column(const QString& field) const;
    bool hasField(const QString& field) const;
    // Declared column type of the field at a position, upper case.
    const QString& declaredType(int column) const;

    // What the current row holds at a position, as the engine stores it.
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind(int column) const;
    bool isNull(int column) const { return kind(column) == Kind::Null; }
    // The value at a position read once: its kind, a whole or real number
    // as stored, a text or blob as UTF-8 text (NULL: nothing but the kind).
    struct Cell {
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        QString text;
    };
    Cell cell(int column) const;
    // A whole number as stored; a value of another kind as the engine
    // converts it (NULL 0).
    qint64 integer(int column) const;
    double real(int column) const;
    // A text or blob as UTF-8 text; a whole number in decimal; NULL empty;
    // a real number as value(column).toString() writes it.
    QString text(int column) const;
    // The value as Recordset::value gives it.
    QVariant value(int column) const;
    // A text or whole number as its stored UTF-8 bytes (empty for NULL),
    // valid until the next step; none for a real number or a blob.
    std::optional<QByteArrayView> plainText(int column) const;

private:
    void check(int column) const;
    sqlite3_value* valueAt(int column) const;

    Database* m_db;
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    QStringList m_fields;
    QStringList m_types;
    enum class State { Before, Row, Done } m_state = State::Before;
};

// Opens every database file (*.dat) of a folder for writing once, so that
// the engine rolls back what a crashed writer left (a hot journal) before
// anything reads the file read-only; then removes the journals a crash left
// that no transaction owns (see db.cpp). Failures are logged, never thrown.
void recoverFolder(const QString& folder);

// The engine's last error on a connection, as this layer throws it: the
// engine's message followed by " : " and sql, with the file it is about and
// the engine's code (a file the engine reports damaged is written no more).
// For a statement the caller steps itself.
Error errorOf(sqlite3* connection, const QString& sql);

// The value of column i of a statement's current row, as a Recordset keeps it.
QVariant columnValue(sqlite3_stmt* stmt, int i);

// Binds params (in order) to the statement's ? placeholders.
void bindAll(sqlite3* db, void* stmt, const Params& params);

// A LIKE pattern that finds text as typed: % and _ in it match only
// themselves (use with ESCAPE '\\'). anyBefore/anyAfter add the wildcards.
QString likePattern(const QString& text, bool anyBefore, bool anyAfter);

// Every connection offers KANAFOLD(x): x with hiragana and half-width
// katakana folded to full-width katakana, for kana searches; and
// PHONEDIGITS(x): the digits of x (phone::digits), for telephone searches.

// Checks that a name may be put into SQL as an identifier (table or column
// names chosen by the program, never typed by a user).
QString identifier(const QString& name);

// A file that a statement or a check found damaged: from then on nothing
// more is written into it by this program (every write throws Error with
// the engine's code for a damaged file) until another file is put in its
// place; it is still read. The engine's
// report of a damaged file marks it by itself. Safe from any thread.
void markDamaged(const QString& path);
bool isDamaged(const QString& path);

// Test seam: called with the SQL text before every statement that writes.
// A hook that throws makes the statement fail as a database error would.
void setWriteHook(std::function<void(const QString& sql)> hook);

} // namespace db
