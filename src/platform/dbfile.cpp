#include "platform/dbfile.h"

#include "platform/db.h"
#include "platform/storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

Q_LOGGING_CATEGORY(lcDbFile, "tarvoni.db.file")

namespace dbfile {

namespace {

quint32 bigEndian32(const QByteArray& b, int at)
{
    return quint32(uchar(b[at])) << 24 | quint32(uchar(b[at + 1])) << 16 | quint32(uchar(b[at + 2])) << 8
           | quint32(uchar(b[at + 3]));
}

bool writable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// The tables of the file through a connection; gives the engine's result
// code (a failing open's code when open throws).
int countTables(const std::function<sqlite3*()>& open, int& tables, QString& why)
{
    sqlite3* handle = nullptr;
    try {
        handle = open();
    } catch (const db::Error& e) {
        why = QString::fromUtf8(e.what());
        return e.code() ? e.code() : SQLITE_CANTOPEN;
    }
    const int rc = sqlite3_exec(
        handle, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'",
        [](void* count, int, char** values, char**) {
            *static_cast<int*>(count) = values[0] ? std::atoi(values[0]) : 0;
            return 0;
        },
        &tables, nullptr);
    if (rc != SQLITE_OK)
        why = QString::fromUtf8(sqlite3_errmsg(handle));
    return rc == SQLITE_OK ? rc : sqlite3_extended_errcode(handle);
}

// What the engine says when it reads the file's table list through the
// connection open gives.
QString engineFault(const QString& path, const std::function<sqlite3*()>& open)
{
    int tables = 0;
    QString why;
    const int rc = countTables(open, tables, why);
    if (rc != SQLITE_OK)
        qCWarning(lcDbFile).noquote() << "reading the table list of" << path << "failed:" << why;
    switch (rc & 0xff) {
    case SQLITE_OK:
        return tables == 0 ? QStringLiteral("データベースに表が一つもありません（空のファイルです）。") : QString();
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // In use by another counter: not damaged.
        return QString();
    case SQLITE_NOTADB:
        return QStringLiteral("データベースのファイルではありません。");
    case SQLITE_CORRUPT:
        return QStringLiteral("ファイルが壊れています。");
    case SQLITE_READONLY:
        if (rc == SQLITE_READONLY_ROLLBACK) {
            // A write open undoes it, where the file and its folder can be written.
            if (writable(path) && writable(QFileInfo(path).absolutePath()))
                return QString();
            return QStringLiteral("異常終了で書きかけになった変更が残っていますが、ファイルかフォルダに書き込めない為、"
                                  "元に戻せません。");
        }
        return QStringLiteral("ファイルを読み込めません。");
    default:
        return QStringLiteral("ファイルを読み込めません。");
    }
}

// The file's header as its first 100 bytes tell it; empty when it shows a
// database whole as far as the header tells.
QString headerFault(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("ファイルがありません。");
    if (!info.isFile())
        return info.isDir() ? QStringLiteral("ファイルではなくフォルダです。") : QStringLiteral("ファイルではありません。");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("ファイルを読む権限がありません。");
    const QByteArray header = file.read(100);
    if (header.isEmpty())
        return QStringLiteral("ファイルが空です（0バイト）。");
    if (!header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QStringLiteral("データベースのファイルではありません。");
    if (header.size() < 100)
        return QStringLiteral("ファイルが途中で切れています。");
    // The header's page count is valid when its change counter matches.
    quint32 pageSize = quint32(uchar(header[16])) << 8 | uchar(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = bigEndian32(header, 28);
    if (pages > 0 && bigEndian32(header, 24) == bigEndian32(header, 92) && info.size() < qint64(pages) * pageSize)
        return QStringLiteral("ファイルが途中で切れています。");
    return QString();
}

struct Note {
    QString text;
    QString heading; // what failed, for a note no message took
    bool outOfReach = false;
    bool pending = false;
};
Note& note()
{
    static Note n;
    return n;
}

} // namespace

Notes* notes()
{
    static Notes* n = new Notes;
    return n;
}

QString fault(const QString& path)
{
    // Its own read-only connection: it writes nothing, and it does not wait
    // for a file in use.
    sqlite3* handle = nullptr;
    const auto close = qScopeGuard([&] { sqlite3_close_v2(handle); });
    return fault(path, [&]() -> sqlite3* {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK)
            throw db::Error((handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString("cannot open")) + " : " + path,
                            path, rc);
        sqlite3_extended_result_codes(handle, 1);
        return handle;
    });
}

QString fault(const QString& path, const std::function<sqlite3*()>& open)
{
    const QString header = headerFault(path);
    return header.isEmpty() ? engineFault(path, open) : header;
}

QString describe(const QString& path)
{
    return describe(path, fault(path));
}

QString describe(const QString& path, const QString& fault)
{
    return fault.isEmpty() ? QString() : QDir::toNativeSeparators(path) + "\n" + fault;
}

namespace {

// What the note of a failure says: the storage's trouble (a file in use, a
// full disk, a folder that cannot be reached, a damaged file), else the
// faults of the file and of the other files of the operation, else a file
// or folder that cannot be written.
QString noteText(const std::exception& e)
{
    const storage::Problem problem = storage::problemOf(e);
    switch (problem.trouble) {
    case storage::Trouble::Damaged:
        // A fault the header shows (no database, cut short) says more.
        if (const QString text = describe(problem.place); !text.isEmpty())
            return text;
        return storage::message(problem);
    case storage::Trouble::Busy:
    case storage::Trouble::Full:
    case storage::Trouble::Unreachable:
        return storage::message(problem);
    default:
        break;
    }
    const auto* error = dynamic_cast<const db::Error*>(&e);
    if (error && !error->file().isEmpty()) {
        // A broken rule is no fault of the file.
        switch (error->code() & 0xff) {
        case SQLITE_CONSTRAINT:
        case SQLITE_INTERRUPT:
            break;
        default: {
            // The other files of the operation too: a crash can leave a
            // change that cannot be undone in each.
            QStringList told;
            for (const QString& file : QStringList{error->file()} + error->otherFiles())
                if (const QString text = describe(file); !text.isEmpty() && !told.contains(text))
                    told << text;
            if (!told.isEmpty())
                return told.join("\n\n");
        }
        }
    }
    return storage::message(problem);
}

// What failed, as the heading of a note that no message took: the same as
// its text tells (storage::describe), a write that the storage refused, a
// file that may not be read (or that another counter held while it was
// read), a folder or file that could not be reached for either, else a
// file that could not be used (missing, damaged).
QString headingOf(const storage::Problem& problem)
{
    switch (problem.trouble) {
    case storage::Trouble::Busy:
        return problem.reading ? "データファイルを読み込めませんでした。" : "データファイルに書き込めませんでした。";
    case storage::Trouble::Full:
    case storage::Trouble::NotWritable:
        return "データファイルに書き込めませんでした。";
    case storage::Trouble::NotReadable:
        return "データファイルを読み込めませんでした。";
    case storage::Trouble::Unreachable:
    case storage::Trouble::Missing:
        return "データファイルを読み書き出来ませんでした。";
    case storage::Trouble::None:
    case storage::Trouble::Damaged:
        break;
    }
    return "データファイルを使用出来ませんでした。";
}

} // namespace

void noteFailure(const std::exception& e)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    const QString text = noteText(e);
    if (text.isEmpty())
        return;
    Note& n = note();
    n.text = text;
    const storage::Problem problem = storage::problemOf(e);
    n.heading = headingOf(problem);
    n.outOfReach = problem.trouble == storage::Trouble::Unreachable || problem.trouble == storage::Trouble::Missing;
    if (!n.pending) {
        n.pending = true;
        QTimer::singleShot(0, app, [] {
            const Note left = std::exchange(note(), {});
            if (!left.text.isEmpty())
                emit notes()->untaken(left.heading, left.text, left.outOfReach);
        });
    }
}

QString takeNote()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return QString();
    return std::exchange(note().text, QString());
}

} // namespace dbfile
