#include "customers/HistoryCleanup.h"
#include "platform/paths.h"

#include "platform/db.h"
#include "shared/DataFiles.h"
#include "shared/FieldText.h"
#include <QStringList>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Module1;

namespace historycleanup {

namespace {

// Fields of a row, in column order; the phone number is written after "TEL ".
const char* const kFields[] = {"USEDAY", "USETI",  "USEACC", "USECLA", "USENO",  "USENAM", "USEORD",
                               "USETIC", "USEDIM", "USETAX", "USEMEM", "USEJUB", "USETEL", "USEADD"};
constexpr int kPhoneField = 12;

const char* const kRowsOfCutoff = "FROM USE WHERE USEDAY <> '' AND USEDAY <= ?";

// Bytes are handed to the file in pieces of about this size.
constexpr qsizetype kChunk = 1 << 20;

// "R2612110.CSV.7.part": the backup's name and the number of its run.
const QRegularExpression& unfinishedName()
{
    static const QRegularExpression re("^(R\\d{7}\\.CSV)\\.(\\d{1,9})\\.part$");
    return re;
}

QStringList unfinishedFiles(const QString& folder)
{
    // R*.CSV.*.part, in any case.
    return paths::filesIn(folder, [](const QString& name) {
        const qsizetype csv = name.indexOf(".CSV.", 1, Qt::CaseInsensitive);
        return name.startsWith('R', Qt::CaseInsensitive) && name.endsWith(".part", Qt::CaseInsensitive) && csv > 0
               && csv + 5 <= name.size() - 5;
    });
}

// The system's error number of a failed write to file: the one the write
// left, or ENOSPC where the file reports no room.
int systemError(const QFileDevice& file)
{
    const int error = errno;
    return file.error() == QFileDevice::ResourceError ? ENOSPC : error;
}

// The run number USE.dat keeps: the last run whose delete committed.
qint64 committedRun(db::Database& d)
{
    return d.scalar("PRAGMA user_version").toLongLong();
}

// Renames an unfinished file whose run committed to its backup name, or
// removes one whose run did not. Runs inside the log's write transaction.
void finishUnfinished(db::Database& d, const QString& folder)
{
    db::requireWriteTransaction(d, "the decision on an unfinished backup");
    const QStringList names = unfinishedFiles(folder);
    if (names.isEmpty())
        return;
    const qint64 committed = committedRun(d);
    const QDir dir(folder);
    for (const QString& name : names) {
        const auto m = unfinishedName().match(name);
        if (!m.hasMatch())
            continue; // not one of ours
        const QString path = dir.filePath(name);
        if (m.captured(2).toLongLong() > committed) {
            if (!QFile::remove(path))
                throw FileError("cannot remove the unfinished backup " + path, path, errno);
        } else if (!QFile::rename(path, dir.filePath(m.captured(1)))) {
            throw FileError("cannot finish the backup " + path + " as " + m.captured(1), path, errno);
        }
    }
    storage::syncFolder(folder);
}

// The one quoting of the backup's CSV: the field in double quotes after a
// comma (unless it is the line's first), its own double quotes doubled;
// prefix goes inside the quotes before the value.
void AppendCsvField(QByteArray& line, QByteArrayView value, bool afterComma, QByteArrayView prefix)
{
    line += afterComma ? ",\"" : "\"";
    line += prefix;
    for (qsizetype from = 0;;) {
        const qsizetype quote = value.indexOf('"', from);
        if (quote < 0) {
            line += value.sliced(from);
            break;
        }
        line += value.sliced(from, quote + 1 - from);
        line += '"';
        from = quote + 1;
    }
    line += '"';
}

// Writes the CSV of the rows to file, a piece at a time; gives the number
// of rows and adds every byte written to hash.
int writeRows(db::Database& d, const QString& cutoff, QFile& file, QCryptographicHash& hash)
{
    QByteArray buffer;
    buffer.reserve(kChunk + 4096);
    const auto flush = [&] {
        if (file.write(buffer) != buffer.size())
            throw FileError("cannot write " + file.fileName() + ": " + file.errorString(), file.fileName(),
                            systemError(file));
        hash.addData(buffer);
        buffer.clear();
    };
    buffer += "\xEF\xBB\xBF" + CsvLine(HeaderTexts()).toUtf8() + "\r\n";

    QStringList columns;
    for (const char* field : kFields)
        columns << field;
    db::Reader rs(d, "SELECT " + columns.join(", ") + " " + kRowsOfCutoff + " ORDER BY USEDAY, USEID", {cutoff});
    QByteArray spare;
    int rows = 0;
    while (rs.next()) {
        for (int c = 0; c < int(std::size(kFields)); ++c)
            AppendCsvField(buffer, FieldUtf8(rs, c, spare), c > 0, c == kPhoneField ? "TEL " : "");
        buffer += "\r\n";
        ++rows;
        if (buffer.size() >= kChunk)
            flush();
    }
    flush();
    return rows;
}

// Reads the file back and compares it with what was written.
void checkReadBack(const QString& path, const QByteArray& written)
{
    QFile check(path);
    if (!check.open(QIODevice::ReadOnly))
        throw FileError("cannot read back " + path + ": " + check.errorString(), path, errno);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QByteArray piece(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = check.read(piece.data(), piece.size());
        if (n < 0)
            throw FileError("cannot read back " + path + ": " + check.errorString(), path, errno);
        if (n == 0)
            break;
        hash.addData(QByteArrayView(piece.constData(), n));
    }
    if (hash.result() != written)
        throw FileError("the backup read back differs: " + path);
}

} // namespace

QString BackupFolder()
{
    return QDir(gDataFolder).filePath("history");
}

QDate CutoffDate(const QDate& today)
{
    return today.addYears(-1);
}

QString NextBackupName(const QString& folder, const QDate& today)
{
    const QDir dir(folder);
    for (int n = 0; n <= 9; ++n) {
        const QString name = "R" + today.toString("yyMMdd") + QString::number(n) + ".CSV";
        if (!QFileInfo::exists(dir.filePath(name))
            && dir.entryList({name + ".*.part"}, QDir::Files | QDir::Hidden).isEmpty())
            return name;
    }
    return QString();
}

QStringList HeaderTexts()
{
    return {"受付日", "受付時間", "対応者", "出前・店頭", "顧客番号", "客名", "オーダー",
            "利用チケット", "割引金額", "合計金額", "メモ", "判断", "電話番号", "住所"};
}

QString CsvLine(const QStringList& values)
{
    QByteArray line;
    for (qsizetype i = 0; i < values.size(); ++i)
        AppendCsvField(line, values[i].toUtf8(), i > 0, {});
    return QString::fromUtf8(line);
}

void FinishInterrupted()
{
    const QString folder = BackupFolder();
    if (unfinishedFiles(folder).isEmpty())
        return;
    db::Database d(DataFile("USE.dat"), db::Mode::Shared);
    db::Transaction t(d);
    finishUnfinished(d, folder);
    t.commit();
}

Run MoveOldRows(const QString& folder, const QDate& today, const QDate& cutoff)
{
    db::Database d(DataFile("USE.dat"), db::Mode::Shared);
    // The write lock is held from the read to the delete, so the rows
    // deleted are the rows written to the file, and the name is chosen
    // while no other counter can take it.
    db::Transaction t(d);
    finishUnfinished(d, folder);
    Run run;
    // Nothing left to move (another counter's run moved it): no backup of
    // titles only, and the run number stays.
    if (d.scalar(QString("SELECT 1 ") + kRowsOfCutoff + " LIMIT 1", {cutoff.toString("yyyy/MM/dd")}).isNull())
        return run;
    run.name = NextBackupName(folder, today);
    if (run.name.isEmpty()) {
        run.namesTaken = true;
        return run;
    }
    const QString filePath = QDir(folder).filePath(run.name);
    if (!QDir().mkpath(folder))
        throw FileError("cannot make the folder of " + filePath, folder, errno);

    // The run number goes into the header by a statement of its own: a
    // pragma takes no parameter, and it is a number the program made.
    const qint64 number = committedRun(d) + 1;
    const QString unfinished = filePath + "." + QString::number(number) + ".part";
    QFile file(unfinished);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw FileError("cannot write " + unfinished + ": " + file.errorString(), unfinished, errno);
    try {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        run.rows = writeRows(d, cutoff.toString("yyyy/MM/dd"), file, hash);
        if (!file.flush() || ::fsync(file.handle()) != 0)
            throw FileError("cannot write " + unfinished + ": " + file.errorString(), unfinished, systemError(file));
        file.close();
        storage::syncFolder(folder);
        checkReadBack(unfinished, hash.result());

        if (d.exec(QString("DELETE ") + kRowsOfCutoff, {cutoff.toString("yyyy/MM/dd")}) != run.rows)
            throw db::Error("the rows deleted are not the rows backed up");
        d.exec(QString("PRAGMA user_version = %1").arg(number));
        t.commit();
    } catch (...) {
        // Removed while the lock is still held: the rows stay in the log,
        // and no other run can have taken this file's name meanwhile.
        file.close();
        QFile::remove(unfinished);
        throw;
    }
    // A station that finished interrupted runs in between may have renamed
    // it already.
    if (!QFile::rename(unfinished, filePath) && !(QFileInfo::exists(filePath) && !QFileInfo::exists(unfinished)))
        throw FileError("cannot finish the backup " + unfinished + " as " + run.name, unfinished, errno);
    storage::syncFolder(folder);
    return run;
}

} // namespace historycleanup
