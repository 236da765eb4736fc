#include "platform/db.h"

#include "platform/kana.h"
#include "platform/phone.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QHash>
#include <QTime>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcDb, "tarvoni.db")

namespace db {

// An error is not logged where it is thrown: the handler that catches it
// logs it once (logging::failure), with where it was caught.
Error::Error(const QString& what) : std::runtime_error(what.toStdString()) {}

Error::Error(const QString& what, const QString& file, int code, int systemError)
    : std::runtime_error(what.toStdString()), m_file(file), m_code(code), m_systemError(systemError)
{
}

bool isBusy(const Error& error)
{
    const int code = error.code() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

namespace {

std::function<void(const QString&)>& writeHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The files found damaged: by their absolute path, with the file's inode
// then, so a file put back in its place (restored from a backup) is
// written again.
struct DamagedFiles {
    QMutex mutex;
    QHash<QString, quint64> paths;
    std::atomic<bool> any = false;
};

// Which file stands at a path: its inode and the time it was last put
// there or changed (an inode freed by a removal may be given to the copy
// that replaces it).
quint64 inodeOf(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return quint64(info.st_ino) * 1000003u ^ quint64(info.st_ctim.tv_sec) * 1000000000u ^ quint64(info.st_ctim.tv_nsec);
}
DamagedFiles& damagedFiles()
{
    static DamagedFiles d;
    return d;
}

QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isDamagedCode(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// The files of a connection: the main one first, then those attached, as
// schema name and path.
QVector<QPair<QString, QString>> filesOf(sqlite3* db)
{
    QVector<QPair<QString, QString>> files;
    for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i) {
        const char* name = sqlite3_db_filename(db, schema);
        if (name && *name)
            files.append({QString::fromUtf8(schema), QString::fromUtf8(name)});
    }
    return files;
}

// Runs sql on a connection of its own to file that waits for nothing;
// gives the engine's result code.
int probeFile(const QString& file, int flags, const char* sql)
{
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &handle, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
    sqlite3_close_v2(handle);
    return rc;
}

// What reading every page of a file found.
enum class PageCheck {
    Sound,
    Damaged,
    NotRun, // the file could not be read (held or locked, not opened): no finding
};

// Runs the engine's quick check of schema on handle. Damage is what the
// engine reports as such (its code for a damaged file, or a fault the check
// lists); any other failure, a file another connection holds or locks
// above all, is no finding about the file's pages.
PageCheck checkPages(sqlite3* handle, const QString& schema)
{
    const QByteArray sql = "PRAGMA \"" + schema.toUtf8().replace('"', "\"\"") + "\".quick_check(1)";
    QByteArray result;
    const int rc = sqlite3_exec(
        handle, sql.constData(),
        [](void* out, int, char** values, char**) {
            *static_cast<QByteArray*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &result, nullptr);
    if (rc == SQLITE_OK)
        return result == "ok" ? PageCheck::Sound : PageCheck::Damaged;
    return isDamagedCode(sqlite3_extended_errcode(handle)) ? PageCheck::Damaged : PageCheck::NotRun;
}

// Checks the pages of one file of a connection: on a connection of its own
// that waits for nothing, and where that one could not read it, on the
// connection itself when it holds the file (its own transaction, which
// another connection must wait for, does not keep it from its file).
PageCheck checkFileOf(sqlite3* db, const QString& schema, const QString& file)
{
    PageCheck found = PageCheck::NotRun;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_extended_result_codes(handle, 1);
        found = checkPages(handle, QStringLiteral("main"));
    }
    sqlite3_close_v2(handle);
    if (found == PageCheck::NotRun && sqlite3_txn_state(db, schema.toUtf8().constData()) != SQLITE_TXN_NONE)
        found = checkPages(db, schema);
    return found;
}

// Which file of a connection with files attached the error is about: the
// one another program holds, the damaged one, the one that cannot be
// written; the main file when none can be told. A damaged file is named only
// when its check finds it damaged (and is then marked so): a file that is
// sound, or that could not be checked, is never taken for the damaged one.
QString fileOfError(sqlite3* db, int code)
{
    const auto files = filesOf(db);
    if (files.isEmpty())
        return QString();
    if (files.size() > 1) {
        if (isDamagedCode(code)) {
            // A file that could not be checked is named (and not marked)
            // only when no other is found damaged.
            QString unchecked;
            for (const auto& [schema, file] : files) {
                switch (checkFileOf(db, schema, file)) {
                case PageCheck::Damaged:
                    markDamaged(file);
                    return file;
                case PageCheck::NotRun:
                    if (unchecked.isEmpty())
                        unchecked = file;
                    break;
                case PageCheck::Sound:
                    break;
                }
            }
            return unchecked.isEmpty() ? files.front().second : unchecked;
        }
        for (const auto& [schema, file] : files) {
            switch (code & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                // A file this connection holds for writing is not the one
                // another program holds.
                if (sqlite3_txn_state(db, schema.toUtf8().constData()) != SQLITE_TXN_WRITE
                    && (probeFile(file, SQLITE_OPEN_READWRITE, "BEGIN IMMEDIATE; ROLLBACK") & 0xff) == SQLITE_BUSY)
                    return file;
                break;
            case SQLITE_READONLY:
                if (code == SQLITE_READONLY_DBMOVED) {
                    // The file that is no longer at its path.
                    int moved = 0;
                    if (sqlite3_file_control(db, schema.toUtf8().constData(), SQLITE_FCNTL_HAS_MOVED, &moved)
                            == SQLITE_OK
                        && moved)
                        return file;
                    break;
                }
                if (!QFileInfo(file).isWritable() || !QFileInfo(QFileInfo(file).absolutePath()).isWritable())
                    return file;
                break;
            default:
                break;
            }
        }
    }
    return files.front().second;
}

// Which file of a connection with files attached another program reads,
// so that a commit cannot take it: none of them is held by the connection
// any more (its transaction was rolled back). Empty when none can be told.
QString fileReadElsewhere(sqlite3* db)
{
    const auto files = filesOf(db);
    if (files.size() < 2)
        return QString();
    for (const auto& [schema, file] : files)
        if ((probeFile(file, SQLITE_OPEN_READWRITE, "BEGIN EXCLUSIVE; ROLLBACK") & 0xff) == SQLITE_BUSY)
            return file;
    return QString();
}

// The error goes with the other files of the connection it happened on.
Error withOtherFiles(Error error, sqlite3* db)
{
    QStringList others;
    for (const auto& [schema, file] : filesOf(db))
        if (file != error.file())
            others << file;
    error.setOtherFiles(others);
    return error;
}

bool isWrite(const QString& sql)
{
    qsizetype from = 0;
    while (from < sql.size() && sql[from].isSpace())
        ++from;
    const QStringView head = QStringView(sql).mid(from);
    for (const char* reading : {"SELECT", "PRAGMA", "WITH", "EXPLAIN"})
        if (head.startsWith(QLatin1StringView(reading), Qt::CaseInsensitive))
            return false;
    return true;
}

// Whether the operation that failed on a connection only read: the
// connection opened its file read-only, or the statement (stmt, or sql when
// it did not compile) changes nothing and no write transaction is open (a
// COMMIT that fails ends a transaction that wrote).
bool onlyReading(sqlite3* db, sqlite3_stmt* stmt, const QString& sql)
{
    if (sqlite3_db_readonly(db, "main") == 1)
        return true;
    if (sqlite3_txn_state(db, nullptr) == SQLITE_TXN_WRITE)
        return false;
    return stmt ? sqlite3_stmt_readonly(stmt) != 0 : !sql.isEmpty() && !isWrite(sql);
}

// The engine's last error on a connection, for sql (the statement stmt when
// it compiled), with the file it is about and whether it only read; a file
// the engine finds damaged is written no more.
Error engineError(sqlite3* db, const QString& sql, sqlite3_stmt* stmt = nullptr)
{
    const int code = sqlite3_extended_errcode(db);
    const QString message = lastError(db);
    const int systemError = sqlite3_system_errno(db);
    const QString file = fileOfError(db, code);
    // The engine's report of damage is about the connection's only file;
    // among files attached, fileOfError marks the one its check finds.
    if (isDamagedCode(code) && !file.isEmpty() && filesOf(db).size() == 1)
        markDamaged(file);
    Error error(sql.isEmpty() ? message : message + " : " + sql, file, code, systemError);
    error.setWhileReading(onlyReading(db, stmt, sql));
    return withOtherFiles(error, db);
}

// Refuses a write on a connection to a file found damaged (the main file
// or one attached).
void refuseWriteIfDamaged(sqlite3* db, const QString& sql)
{
    if (!damagedFiles().any) // nearly always: nothing to look up
        return;
    for (const auto& [schema, path] : filesOf(db))
        if (isDamaged(path))
            throw Error("the file is damaged; nothing more is written into it: " + path + " : " + sql, path,
                        SQLITE_CORRUPT);
}

// A statement of the connection's, returned to it when done.
struct Statement {
    Database& db;
    QString sql;
    sqlite3_stmt* stmt = nullptr;
    Statement(Database& database, const QString& text) : db(database), sql(text), stmt(db.takeStatement(sql)) {}
    ~Statement() { db.returnStatement(sql, stmt); }
};

} // namespace

Error errorOf(sqlite3* connection, const QString& sql)
{
    return engineError(connection, sql);
}

QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

namespace {

// The position of a field among a query's fields, -1 when it has none.
int indexOfField(const QStringList& fields, const QString& field)
{
    // Callers nearly always spell the field as the table does: the exact
    // comparison finds it without folding case.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i] == field)
            return i;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The names and declared types (upper case) of a statement's columns from
// first on.
void readColumns(sqlite3_stmt* stmt, int first, QStringList& fields, QStringList& types)
{
    const int n = sqlite3_column_count(stmt);
    for (int i = first; i < n; ++i) {
        fields << QString::fromUtf8(sqlite3_column_name(stmt, i));
        const char* t = sqlite3_column_decltype(stmt, i);
        types << (t ? QString::fromUtf8(t).toUpper() : QString());
    }
}

void runHook(const QString& sql)
{
    if (writeHook())
        writeHook()(sql);
}

// An SQL function of one text: NULL stays NULL, any other value is read as
// text and given to `change`.
template <QString (*change)(const QString&)>
void textFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString in = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                         sqlite3_value_bytes(argv[0]));
    const QByteArray out = change(in).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Room for a date or time as stored.
using StoredText = std::array<char, 32>;

// A date as stored, yyyy/MM/dd; an invalid date as an empty text.
const char* dateText(const QDate& date, StoredText& out)
{
    if (date.isValid() && date.year() >= 0 && date.year() <= 9999)
        std::snprintf(out.data(), out.size(), "%04d/%02d/%02d", date.year(), date.month(), date.day());
    else
        std::snprintf(out.data(), out.size(), "%s", date.toString("yyyy/MM/dd").toUtf8().constData());
    return out.data();
}

// A time as stored, HH:mm:ss; an invalid time as an empty text.
const char* timeText(const QTime& time, StoredText& out)
{
    if (time.isValid())
        std::snprintf(out.data(), out.size(), "%02d:%02d:%02d", time.hour(), time.minute(), time.second());
    else
        out[0] = '\0';
    return out.data();
}

} // namespace

QString likePattern(const QString& text, bool anyBefore, bool anyAfter)
{
    QString t = text;
    t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return (anyBefore ? "%" : "") + t + (anyAfter ? "%" : "");
}

void markDamaged(const QString& path)
{
    DamagedFiles& d = damagedFiles();
    QMutexLocker lock(&d.mutex);
    d.paths.insert(absolute(path), inodeOf(path));
    d.any = true;
}

bool isDamaged(const QString& path)
{
    DamagedFiles& d = damagedFiles();
    if (!d.any) // nearly always: nothing to look up
        return false;
    const QString key = absolute(path);
    QMutexLocker lock(&d.mutex);
    const auto it = d.paths.constFind(key);
    return it != d.paths.constEnd() && it.value() == inodeOf(key);
}

void setWriteHook(std::function<void(const QString&)> hook)
{
    writeHook() = std::move(hook);
}

void bindAll(sqlite3* db, void* stmtPtr, const Params& params)
{
    auto* stmt = static_cast<sqlite3_stmt*>(stmtPtr);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt, idx, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, idx, v.toDouble());
                break;
            case QMetaType::QDate: {
                StoredText text;
                rc = sqlite3_bind_text(stmt, idx, dateText(v.toDate(), text), -1, SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QTime: {
                StoredText text;
                rc = sqlite3_bind_text(stmt, idx, timeText(v.toTime(), text), -1, SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, idx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw engineError(db, QString(), stmt);
    }
}

QString identifier(const QString& name)
{
    // ASCII letters, digits and underscores, not starting with a digit.
    const auto letter = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    };
    bool ok = !name.isEmpty() && letter(name.front());
    for (qsizetype i = 1; ok && i < name.size(); ++i)
        ok = letter(name[i]) || (name[i] >= u'0' && name[i] <= u'9');
    if (!ok)
        throw Error("invalid identifier: " + name);
    return name;
}

// ---------------------------------------------------------------- Database

namespace {

// How long a connection that waits waits for a file another program holds.
constexpr int kBusyTimeoutMs = 5000;
// How long a connection that waits briefly waits for it: a write another
// program commits in the meantime, not a file held for longer.
constexpr int kBriefTimeoutMs = 300;

int busyTimeoutOf(Wait wait)
{
    switch (wait) {
    case Wait::Yes:
        return kBusyTimeoutMs;
    case Wait::Briefly:
        return kBriefTimeoutMs;
    case Wait::No:
        break;
    }
    return 0;
}

sqlite3* openFile(const QString& path, Mode mode, Wait wait = Wait::Yes)
{
    const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE)
                      | SQLITE_OPEN_FULLMUTEX;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = handle ? lastError(handle) : QString("cannot open");
        const int error = handle ? sqlite3_system_errno(handle) : 0;
        sqlite3_close(handle);
        throw Error(msg + " : " + path, path, rc, error);
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyTimeoutOf(wait));
    // A page whose cells point outside it (a disk or copy fault that spared
    // the file's header) is reported as damage when it is read: without the
    // check the engine takes its rows for none, and a damaged day or
    // customer reads as an empty one.
    sqlite3_exec(handle, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
    return handle;
}

// Reads the schema, which makes the engine look for a journal to roll back;
// gives the engine's result code.
int probe(sqlite3* handle)
{
    return sqlite3_exec(handle, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// Opens the file for writing and reads it once: a journal left by a crashed
// writer is rolled back.
void recoverFile(const QString& path, Wait wait = Wait::Yes)
{
    sqlite3* handle = openFile(path, Mode::Shared, wait);
    const int rc = probe(handle);
    const QString msg = lastError(handle);
    const int code = sqlite3_extended_errcode(handle);
    sqlite3_close_v2(handle);
    if (rc != SQLITE_OK)
        throw Error("recovery failed: " + msg + " : " + path, path, code);
}

// Journals that no transaction owns and nothing will roll back: a journal
// whose header was not yet made valid when its writer died (the engine
// writes it valid only once the pages it saves are on the disk, before it
// changes the database, so such a journal is not hot and is left lying),
// and the super-journal of a transaction over attached files killed after
// it was written but before any journal named it. Every database file of
// the folder is locked for writing here, and taking the lock rolls back
// what is hot: while the locks are held no transaction is under way on
// these files, so every journal and super-journal still there is dead and
// is removed. When a file cannot be locked, nothing is removed.
void removeDeadJournals(const QString& folder, const QStringList& files)
{
    const QDir dir(folder);
    QStringList dead;
    for (const QString& name : files)
        dead << dir.entryList({name + "-journal", name + "-mj*"}, QDir::Files | QDir::Hidden);
    if (dead.isEmpty())
        return;
    std::vector<std::unique_ptr<Database>> locked;
    std::vector<std::unique_ptr<Transaction>> locks;
    try {
        for (const QString& name : files) { // in name order, as every start takes them
            locked.push_back(std::make_unique<Database>(dir.filePath(name), Mode::Shared));
            locks.push_back(std::make_unique<Transaction>(*locked.back()));
        }
        for (const QString& name : dead) {
            // Taking the locks may have rolled it back and removed it.
            if (QFileInfo::exists(dir.filePath(name)) && !QFile::remove(dir.filePath(name)))
                qCWarning(lcDb).noquote() << "cannot remove the dead journal" << dir.filePath(name);
        }
    } catch (const std::exception& e) {
        // The journals stay for the next start.
        qCWarning(lcDb).noquote() << "the dead journals of" << folder << "stay:" << e.what();
    }
    locks.clear();
    locked.clear();
}

} // namespace

void recoverFolder(const QString& folder)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList({"*.dat"}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        try {
            recoverFile(dir.filePath(name));
        } catch (const std::exception& e) {
            // The screens report what they cannot read.
            qCWarning(lcDb).noquote() << "recovering" << dir.filePath(name) << "failed:" << e.what();
        }
    }
    removeDeadJournals(folder, files);
}

Database::Database(const QString& path, Mode mode, Wait wait) : m_path(path), m_mode(mode)
{
    m_db = openFile(path, mode, wait);
    if (mode == Mode::ReadOnly && probe(m_db) == SQLITE_READONLY_ROLLBACK) {
        // A crashed writer left a journal that a read-only connection cannot
        // roll back: recover it through a writing connection, then read.
        qCWarning(lcDb).noquote() << "rolling back a journal left by a crashed writer:" << path;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        recoverFile(path, wait);
        m_db = openFile(path, mode, wait);
    }
    sqlite3_create_function(m_db, "KANAFOLD", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            textFunction<kana::fold>, nullptr, nullptr);
    sqlite3_create_function(m_db, "PHONEDIGITS", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            textFunction<phone::digits>, nullptr, nullptr);
    if (mode == Mode::Shared) {
        // The pragma reads the file's schema, which waits for a file another
        // program holds: tried here without waiting, and else before the
        // first write, so that an operation waits for the file once, with
        // its first statement that needs it.
        sqlite3_busy_timeout(m_db, 0);
        m_synchronousPending = !trySynchronous();
        setWait(wait);
    }
}

void Database::attach(const QString& path, const QString& schema)
{
    const QString sql = "ATTACH DATABASE ? AS " + identifier(schema);
    // The engine would create a missing file; the program creates none.
    if (!QFileInfo(path).isFile())
        throw Error("unable to open database file : " + path, path, SQLITE_CANTOPEN,
                    QFileInfo::exists(path) ? EISDIR : ENOENT);
    // This connection's own files are read first, so that a fault of
    // theirs is told as theirs.
    try {
        scalar("SELECT COUNT(*) FROM sqlite_master");
    } catch (Error& e) {
        QStringList others = e.otherFiles();
        others << path;
        e.setOtherFiles(others);
        throw;
    }
    runHook(sql);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    const QByteArray file = path.toUtf8();
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(stmt, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    // The error is the attached file's: the engine reads it as it attaches
    // it and leaves this connection's own files untouched.
    const int code = sqlite3_extended_errcode(m_db);
    const int systemError = sqlite3_system_errno(m_db);
    const QString message = lastError(m_db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        if (isDamagedCode(code))
            markDamaged(path);
        throw withOtherFiles(Error(message + " : " + sql + " : " + path, path, code, systemError), m_db);
    }
    // An empty file attaches as a database without tables.
    if (scalar("SELECT COUNT(*) FROM " + schema + ".sqlite_master WHERE type = 'table'").toLongLong() == 0) {
        sqlite3_exec(m_db, ("DETACH DATABASE " + schema).toUtf8().constData(), nullptr, nullptr, nullptr);
        throw Error("no tables in the database file : " + path, path, SQLITE_ERROR);
    }
}

Database::~Database()
{
    for (const auto& kept : m_kept)
        sqlite3_finalize(kept.second);
    sqlite3_close_v2(m_db);
}

void Database::setWait(Wait wait)
{
    sqlite3_busy_timeout(m_db, busyTimeoutOf(wait));
}

bool Database::trySynchronous()
{
    return sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Database::beforeWrite()
{
    // The level is set outside a transaction only; the first write of a
    // connection begins outside one.
    if (!m_synchronousPending || sqlite3_get_autocommit(m_db) == 0)
        return;
    if (!trySynchronous()) {
        // Told as the write it stands before.
        Error error = engineError(m_db, "PRAGMA synchronous=FULL");
        error.setWhileReading(false);
        throw error;
    }
    m_synchronousPending = false;
}

std::optional<QByteArray> Database::changeStamp() const
{
    // The connection's own handle of its file: a handle of our own, closed
    // again, would let go of every lock this process holds on the file.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return std::nullopt;
    // Bytes 16 to 39 in one read: the write version at 18 (2 for WAL), then
    // the stamp.
    char header[24];
    sqlite3_mutex_enter(sqlite3_db_mutex(m_db));
    const int rc = file->pMethods->xRead(file, header, int(sizeof header), 16);
    sqlite3_mutex_leave(sqlite3_db_mutex(m_db));
    if (rc != SQLITE_OK || header[2] == 2)
        return std::nullopt;
    return QByteArray(header + 8, 16);
}

bool Database::fileMoved() const
{
    int moved = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return true;
    return moved != 0;
}

namespace {
// Enough for every statement of an order's commit and of the lists around it.
constexpr size_t kKeptStatements = 64;
} // namespace

sqlite3_stmt* Database::takeStatement(const QString& sql)
{
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
        if (it->first == sql) {
            sqlite3_stmt* stmt = it->second;
            m_kept.erase(it);
            return stmt;
        }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        throw engineError(m_db, sql);
    return stmt;
}

void Database::returnStatement(const QString& sql, sqlite3_stmt* stmt)
{
    if (!stmt)
        return;
    // Reset, it holds nothing of the file until its next use.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (m_kept.size() >= kKeptStatements) {
        sqlite3_finalize(m_kept.front().second);
        m_kept.erase(m_kept.begin());
    }
    m_kept.emplace_back(sql, stmt);
}

int Database::exec(const QString& sql, const Params& params)
{
    return Prepared(*this, sql).run(params);
}

QVariant Database::scalar(const QString& sql, const Params& params)
{
    Statement st(*this, sql);
    bindAll(m_db, st.stmt, params);
    const int rc = sqlite3_step(st.stmt);
    if (rc == SQLITE_ROW)
        return columnValue(st.stmt, 0);
    if (rc != SQLITE_DONE)
        throw engineError(m_db, sql, st.stmt);
    return QVariant();
}

// ---------------------------------------------------------------- Prepared

Prepared::Prepared(Database& database, const QString& sql)
    : m_db(database), m_sql(sql), m_writes(isWrite(sql)), m_stmt(database.takeStatement(sql))
{
}

Prepared::~Prepared()
{
    m_db.returnStatement(m_sql, m_stmt);
}

int Prepared::run(const Params& params)
{
    if (m_writes) {
        m_db.beforeWrite();
        refuseWriteIfDamaged(m_db.handle(), m_sql);
        runHook(m_sql);
    }
    sqlite3_clear_bindings(m_stmt);
    bindAll(m_db.handle(), m_stmt, params);
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const Error error = engineError(m_db.handle(), m_sql, m_stmt);
        sqlite3_reset(m_stmt);
        throw error;
    }
    const int changed = sqlite3_changes(m_db.handle());
    // Done with: the statement holds nothing of the file between runs.
    sqlite3_reset(m_stmt);
    return changed;
}

// ------------------------------------------------------------- Transaction

Transaction::Transaction(Database& database) : m_db(database)
{
    m_db.exec("BEGIN IMMEDIATE");
    // The engine begins it also on a file it could open only for reading
    // (a read-only file, folder or disk): that is told here, not at the
    // first write.
    for (const auto& [schema, file] : filesOf(m_db.handle())) {
        if (sqlite3_db_readonly(m_db.handle(), schema.toUtf8().constData()) == 1) {
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw Error("attempt to write a readonly database : " + file, file, SQLITE_READONLY);
        }
    }
}

Transaction::~Transaction()
{
    if (!m_done)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    try {
        m_db.exec("COMMIT");
    } catch (const Error& e) {
        if ((e.code() & 0xff) != SQLITE_BUSY)
            throw;
        // Another program reads a file this transaction wrote, and the
        // engine cannot finish it: every file of the connection is held for
        // writing then, so which one the reader holds is asked only once
        // this transaction has let go of them.
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        m_done = true;
        const QString held = fileReadElsewhere(m_db.handle());
        if (held.isEmpty() || held == e.file())
            throw;
        throw withOtherFiles(Error(QString::fromUtf8(e.what()) + " : " + held, held, e.code(), e.systemError()),
                             m_db.handle());
    }
    m_done = true;
}

ReadTransaction::ReadTransaction(Database& database) : m_db(database)
{
    if (sqlite3_exec(m_db.handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw engineError(m_db.handle(), "BEGIN");
}

ReadTransaction::~ReadTransaction()
{
    // Nothing was written: ending it only lets go of the file.
    sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void requireWriteTransaction(Database& database, const QString& what)
{
    // Outside one, the read and the write would be separate transactions,
    // and another program could take the same key between them.
    if (sqlite3_txn_state(database.handle(), nullptr) != SQLITE_TXN_WRITE)
        throw Error(what + " must be taken inside a write transaction");
}

// --------------------------------------------------------------- Recordset

Recordset::Recordset(Database& database) : m_db(&database) {}

Recordset::Recordset(Database& database, const QString& sql, const Params& params) : m_db(&database)
{
    load(sql, params);
}

Recordset Recordset::table(Database& database, const QString& table, const QString& tail,
                           const Params& params)
{
    Recordset rs(database);
    rs.m_table = identifier(table);
    rs.load("SELECT rowid AS __rowid__, * FROM " + rs.m_table + (tail.isEmpty() ? "" : " " + tail), params);
    return rs;
}

void Recordset::load(const QString& sql, const Params& params)
{
    Statement st(*m_db, sql);
    bindAll(m_db->handle(), st.stmt, params);
    const int n = sqlite3_column_count(st.stmt);
    const int first = m_table.isEmpty() ? 0 : 1;
    readColumns(st.stmt, first, m_fields, m_types);
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n - first);
        for (int i = first; i < n; ++i)
            row << columnValue(st.stmt, i);
        m_rows << row;
        m_rowids << (first ? sqlite3_column_int64(st.stmt, 0) : 0);
    }
    if (rc != SQLITE_DONE)
        throw engineError(m_db->handle(), sql, st.stmt);
    m_pos = m_rows.isEmpty() ? -1 : 0;
    if (m_rows.isEmpty())
        m_pos = 0; // EOF and BOF both true
}


void Recordset::MoveFirst()
{
    m_pos = 0;
    m_deletedCurrent = false;
}

void Recordset::MoveNext()
{
    if (m_deletedCurrent) {
        // After Delete the following row already stands at this position.
        m_deletedCurrent = false;
        return;
    }
    if (EOF_())
        throw Error("No current record.");
    ++m_pos;
}

void Recordset::MoveLast()
{
    if (m_rows.isEmpty())
        throw Error("No current record.");
    m_pos = int(m_rows.size()) - 1;
    m_deletedCurrent = false;
}

int Recordset::fieldIndex(const QString& field) const
{
    return indexOfField(m_fields, field);
}

bool Recordset::hasField(const QString& field) const
{
    return fieldIndex(field) >= 0;
}

QVariant Recordset::value(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error("Item not found in this collection: " + field);
    if (m_edit == EditMode::Add) {
        for (const auto& p : m_pending)
            if (p.first.compare(field, Qt::CaseInsensitive) == 0)
                return p.second;
        return QVariant();
    }
    if (EOF_() || m_deletedCurrent)
        throw Error("No current record.");
    for (const auto& p : m_pending)
        if (p.first.compare(field, Qt::CaseInsensitive) == 0)
            return p.second;
    return m_rows[m_pos][i];
}

int Recordset::column(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error("Item not found in this collection: " + field);
    return i;
}

QVariant Recordset::value(int column) const
{
    if (column < 0 || column >= m_fields.size())
        throw Error("Item not found in this collection: " + QString::number(column));
    // An edit in progress answers by name, as value(field) does.
    if (m_edit == EditMode::Add || !m_pending.isEmpty())
        return value(m_fields[column]);
    if (EOF_() || m_deletedCurrent)
        throw Error("No current record.");
    return m_rows[m_pos][column];
}

const QString& Recordset::declaredType(int column) const
{
    if (column < 0 || column >= m_types.size())
        throw Error("Item not found in this collection: " + QString::number(column));
    return m_types[column];
}

QString Recordset::declaredType(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error("Item not found in this collection: " + field);
    return m_types[i];
}

// ------------------------------------------------------------------ Reader

Reader::Reader(Database& database, const QString& sql, const Params& params) : m_db(&database), m_sql(sql)
{
    Statement st(*m_db, sql);
    bindAll(m_db->handle(), st.stmt, params);
    readColumns(st.stmt, 0, m_fields, m_types);
    std::swap(m_stmt, st.stmt);
}

Reader::~Reader()
{
    m_db->returnStatement(m_sql, m_stmt);
}

bool Reader::next()
{
    if (m_state == State::Done)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_state = State::Row;
        return true;
    }
    m_state = State::Done;
    if (rc != SQLITE_DONE)
        throw engineError(m_db->handle(), m_sql, m_stmt);
    return false;
}

int Reader::column(const QString& field) const
{
    const int i = indexOfField(m_fields, field);
    if (i < 0)
        throw Error("Item not found in this collection: " + field);
    return i;
}

bool Reader::hasField(const QString& field) const
{
    return indexOfField(m_fields, field) >= 0;
}

const QString& Reader::declaredType(int column) const
{
    if (column < 0 || column >= m_types.size())
        throw Error("Item not found in this collection: " + QString::number(column));
    return m_types[column];
}

void Reader::check(int column) const
{
    if (column < 0 || column >= m_fields.size())
        throw Error("Item not found in this collection: " + QString::number(column));
    if (m_state != State::Row)
        throw Error("No current record.");
}

namespace {

Reader::Kind kindOf(int type)
{
    switch (type) {
    case SQLITE_INTEGER:
        return Reader::Kind::Integer;
    case SQLITE_FLOAT:
        return Reader::Kind::Real;
    case SQLITE_TEXT:
        return Reader::Kind::Text;
    case SQLITE_BLOB:
        return Reader::Kind::Blob;
    default:
        return Reader::Kind::Null;
    }
}

// A text, or a blob read as one; its length is asked for after the bytes,
// as the engine requires.
QString textOf(sqlite3_value* v)
{
    const char* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(v));
}

} // namespace

// The value at a position of the current row. Every sqlite3_column_*
// call takes the connection's lock; the value is taken under it once and
// read without it, which is sound because a Reader, like its Database, is
// used by one thread only. Valid until the next step.
sqlite3_value* Reader::valueAt(int column) const
{
    check(column);
    return sqlite3_column_value(m_stmt, column);
}

std::optional<QByteArrayView> Reader::plainText(int column) const
{
    sqlite3_value* v = valueAt(column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QByteArrayView();
    case SQLITE_INTEGER:
    case SQLITE_TEXT: {
        // The length after the bytes, as the engine requires.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QByteArrayView(text, sqlite3_value_bytes(v));
    }
    default:
        return std::nullopt;
    }
}

Reader::Kind Reader::kind(int column) const
{
    return kindOf(sqlite3_value_type(valueAt(column)));
}

Reader::Cell Reader::cell(int column) const
{
    sqlite3_value* v = valueAt(column);
    Cell c;
    c.kind = kindOf(sqlite3_value_type(v));
    switch (c.kind) {
    case Kind::Integer:
        c.integer = sqlite3_value_int64(v);
        break;
    case Kind::Real:
        c.real = sqlite3_value_double(v);
        break;
    case Kind::Text:
    case Kind::Blob:
        c.text = textOf(v);
        break;
    case Kind::Null:
        break;
    }
    return c;
}

qint64 Reader::integer(int column) const
{
    return sqlite3_value_int64(valueAt(column));
}

double Reader::real(int column) const
{
    return sqlite3_value_double(valueAt(column));
}

QString Reader::text(int column) const
{
    sqlite3_value* v = valueAt(column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return columnValue(m_stmt, column).toString();
    default:
        return textOf(v);
    }
}

QVariant Reader::value(int column) const
{
    check(column);
    return columnValue(m_stmt, column);
}

void Recordset::Edit()
{
    if (m_table.isEmpty())
        throw Error("Recordset is not updatable.");
    if (EOF_())
        throw Error("No current record.");
    m_edit = EditMode::Edit;
    m_pending.clear();
}

void Recordset::AddNew()
{
    if (m_table.isEmpty())
        throw Error("Recordset is not updatable.");
    m_edit = EditMode::Add;
    m_pending.clear();
}

void Recordset::setValue(const QString& field, const QVariant& value)
{
    if (m_edit == EditMode::None)
        throw Error("Update or CancelUpdate without AddNew or Edit.");
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error("Item not found in this collection: " + field);
    for (auto& p : m_pending)
        if (p.first == m_fields[i]) {
            p.second = value;
            return;
        }
    m_pending.append({m_fields[i], value});
}

void Recordset::Update()
{
    if (m_edit == EditMode::None)
        throw Error("Update or CancelUpdate without AddNew or Edit.");
    Params params;
    QStringList names;
    for (const auto& p : m_pending) {
        names << p.first;
        params << p.second;
    }
    QString sql;
    if (m_edit == EditMode::Edit) {
        if (names.isEmpty()) {
            m_edit = EditMode::None;
            return;
        }
        QStringList sets;
        for (const QString& n : names)
            sets << n + " = ?";
        sql = "UPDATE " + m_table + " SET " + sets.join(", ") + " WHERE rowid = ?";
        params << m_rowids[m_pos];
    } else {
        if (names.isEmpty())
            sql = "INSERT INTO " + m_table + " DEFAULT VALUES";
        else
            sql = "INSERT INTO " + m_table + " (" + names.join(", ") + ") VALUES ("
                  + QString("?, ").repeated(int(names.size())).chopped(2) + ")";
    }
    m_db->beforeWrite();
    refuseWriteIfDamaged(m_db->handle(), sql);
    runHook(sql);
    {
        Statement st(*m_db, sql);
        bindAll(m_db->handle(), st.stmt, params);
        if (sqlite3_step(st.stmt) != SQLITE_DONE)
            throw engineError(m_db->handle(), sql, st.stmt);
    }
    // Re-read the stored row so the recordset shows what the file holds.
    const qint64 rowid = m_edit == EditMode::Edit ? m_rowids[m_pos] : sqlite3_last_insert_rowid(m_db->handle());
    Statement st(*m_db, "SELECT * FROM " + m_table + " WHERE rowid = ?");
    bindAll(m_db->handle(), st.stmt, {rowid});
    QVariantList row;
    if (sqlite3_step(st.stmt) == SQLITE_ROW)
        for (int i = 0; i < m_fields.size(); ++i)
            row << columnValue(st.stmt, i);
    if (m_edit == EditMode::Edit) {
        m_rows[m_pos] = row;
    } else {
        m_rows << row;
        m_rowids << rowid;
        m_lastInsert = rowid;
    }
    m_edit = EditMode::None;
    m_pending.clear();
}

void Recordset::Delete()
{
    if (m_table.isEmpty())
        throw Error("Recordset is not updatable.");
    if (EOF_())
        throw Error("No current record.");
    const QString sql = "DELETE FROM " + m_table + " WHERE rowid = ?";
    m_db->beforeWrite();
    refuseWriteIfDamaged(m_db->handle(), sql);
    runHook(sql);
    Statement st(*m_db, sql);
    bindAll(m_db->handle(), st.stmt, {m_rowids[m_pos]});
    if (sqlite3_step(st.stmt) != SQLITE_DONE)
        throw engineError(m_db->handle(), sql, st.stmt);
    m_rows.removeAt(m_pos);
    m_rowids.removeAt(m_pos);
    m_deletedCurrent = true;
}

} // namespace db
