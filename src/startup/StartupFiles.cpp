#include "startup/StartupFiles.h"

#include "shared/FieldText.h"
#include "platform/db.h"
#include "startup/Birthdays.h"
#include "shared/Numbers.h"

#include <QFileInfo>

namespace startup {

db::Database& StartupFiles::open(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    std::unique_ptr<db::Database>& open = m_open[real.isEmpty() ? path : real];
    if (!open)
        open = std::make_unique<db::Database>(path, db::Mode::Shared);
    return *open;
}

int StartOfDaySlipCounter(db::Database& system, const QDate& today)
{
    const QString day = today.toString("yyyy/MM/dd");
    const db::Recordset rs = db::Recordset::table(system, "DID", "WHERE ID = ?", {1});
    if (!rs.EOF_() && Module1::FieldText(rs, "DDAY") == day)
        return numbers::ValInt(Module1::FieldText(rs, "DID"));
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
