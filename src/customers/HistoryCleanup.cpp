#include "customers/HistoryCleanup.h"

#include "platform/db.h"
#include "shared/Module1.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QVector>

using namespace Module1;

namespace HistoryCleanup {

namespace {

// Fields of a row, in column order; the phone number is written after "TEL ".
const char* const kFields[] = {"USEDAY", "USETI",  "USEACC", "USECLA", "USENO",  "USENAM", "USEORD",
                               "USETIC", "USEDIM", "USETAX", "USEMEM", "USEJUB", "USETEL", "USEADD"};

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
        if (!QFileInfo::exists(dir.filePath(name)))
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
    QStringList quoted;
    for (QString v : values)
        quoted << "\"" + v.replace("\"", "\"\"") + "\"";
    return quoted.join(",");
}

int MoveOldRows(const QString& filePath, const QDate& cutoff)
{
    db::Database d(DataFile("USE.dat"), db::Mode::Shared);
    // The write lock is held from the read to the delete, so the rows
    // deleted are the rows written to the file.
    db::Transaction t(d);
    // Another station may have taken the name while this one waited for
    // the lock; its backup is never overwritten.
    if (QFileInfo::exists(filePath))
        throw FileError("the backup exists already: " + filePath);
    db::Recordset rs(d, "SELECT * FROM USE WHERE USEDAY <> '' AND USEDAY <= ? ORDER BY USEDAY, USEID",
                     {cutoff.toString("yyyy/MM/dd")});
    QString text = CsvLine(HeaderTexts()) + "\r\n";
    QVector<qint64> ids;
    for (; !rs.EOF_(); rs.MoveNext()) {
        QStringList values;
        for (const char* field : kFields) {
            const QString v = FieldText(rs, field);
            values << (QLatin1String(field) == QLatin1String("USETEL") ? "TEL " + v : v);
        }
        text += CsvLine(values) + "\r\n";
        ids << rs.value("USEID").toLongLong();
    }
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();

    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        throw FileError("cannot make the folder of " + filePath);
    {
        QSaveFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw FileError("cannot write " + filePath + ": " + file.errorString());
    }
    QFile check(filePath);
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != bytes) {
        check.close();
        QFile::remove(filePath);
        throw FileError("the backup read back differs: " + filePath);
    }
    check.close();

    try {
        for (qint64 id : ids)
            if (d.exec("DELETE FROM USE WHERE USEID = ?", {id}) != 1)
                throw db::Error("a backed-up row was not deleted");
        t.commit();
    } catch (...) {
        // The rows stay in the log, so the backup would only repeat them.
        QFile::remove(filePath);
        throw;
    }
    return int(ids.size());
}

} // namespace HistoryCleanup
