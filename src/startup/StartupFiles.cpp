/*
 * Keeps the start-up load's open databases, collects the unusable files and the fallbacks taken,
 * and finds the day's slip counter. StartupFiles::open caches one connection per real path.
 * LoadReport::explains decides from a db::Error's file whether a failure belongs in the report,
 * adds that file through addFile, and message() joins what was collected.
 */
#include "startup/StartupFiles.h"

#include "shared/FieldText.h"
#include "platform/db.h"
#include "platform/dbfile.h"
#include "startup/Birthdays.h"
#include "shared/Numbers.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace startup {

db::Database& StartupFiles::open(const QString& path)
{
    // canonicalFilePath is empty for a file that does not exist, so such a path keys the map as
    // given. If the opening throws, the slot stays null and the next open() tries again.
    const QString real = QFileInfo(path).canonicalFilePath();
    std::unique_ptr<db::Database>& open = m_open[real.isEmpty() ? path : real];
    if (!open)
        open = std::make_unique<db::Database>(path, db::Mode::Shared);
    return *open;
}

void LoadReport::addFile(const QString& path, const QString& fault)
{
    // A path already named is dropped, so m_paths and m_files stay in step with one entry per
    // file.
    if (m_paths.contains(path))
        return;
    m_paths << path;
    m_files << dbfile::describe(path, fault);
}

bool LoadReport::explains(const std::exception& e, const QString& choice)
{
    const auto* error = dynamic_cast<const db::Error*>(&e);
    if (!error || error->file().isEmpty())
        return false;
    if (!m_paths.contains(error->file())) {
        QString fault = dbfile::fault(error->file());
        // The low byte of an extended SQLite result code is its primary code, so any read-only or
        // corrupt variant matches here.
        if (fault.isEmpty() && (error->code() & 0xff) == SQLITE_READONLY)
            fault = QStringLiteral("ファイルに書き込めません（読み取り専用です）。");
        else if (fault.isEmpty() && (error->code() & 0xff) == SQLITE_CORRUPT)
            fault = QStringLiteral("ファイルが壊れています。");
        // A file with no fault found now is not blamed; the caller reports the error itself.
        if (fault.isEmpty())
            return false;
        addFile(error->file(), fault);
    }
    if (!m_choices.contains(choice))
        m_choices << choice;
    // The report names the file: no message of its own carries the note.
    (void)dbfile::takeNote();
    return true;
}

QString LoadReport::message() const
{
    if (m_files.isEmpty())
        return QString();
    QString text = "次のデータファイルが使えません。\n\n" + m_files.join("\n\n")
                   + "\n\nこのファイルを使う画面ではデータの読み書きが出来ません。";
    if (!m_choices.isEmpty())
        text += "\n\nその為、次の通り起動します。\n・" + m_choices.join("\n・");
    return text;
}

int StartOfDaySlipCounter(db::Database& system, const QDate& today)
{
    const QString day = today.toString("yyyy/MM/dd");
    const db::Recordset rs = db::Recordset::table(system, "DID", "WHERE ID = ?", {1});
    // The stored day is compared as yyyy/MM/dd text, so a row holding the date in any other form
    // counts as an old day and is reset to 0.
    if (!rs.EOF_() && Module1::FieldText(rs, "DDAY") == day)
        return numbers::ValInt(Module1::FieldText(rs, "DID"));
    // Exactly one row must change; zero rows means there is no row with ID 1.
    if (system.exec("UPDATE DID SET DDAY = ?, DID = 0 WHERE ID = ?", {day, 1}) != 1)
        throw db::Error("no slip counter row in " + system.path());
    return 0;
}

void FlagTodaysBirthdays(db::Database& system, const QString& useFile, const QDate& today)
{
    db::Transaction tx(system);
    birthdays::FlagToday(system, useFile, today);
    tx.commit();
}

} // namespace startup
