#include "startup/Birthdays.h"

#include "platform/db.h"
#include "shared/FieldText.h"
#include "shared/Numbers.h"

#include <QStringList>
#include <optional>

using namespace Module1;

namespace birthdays {

namespace {

// The month and the day of CUSBIR as numbers: the text after the first "/",
// and after the second, read up to the next character that is not part of
// a number. The index and the pass's query use these same expressions, so
// the query is answered from the index.
#define BIRTH_REST "substr(CUSBIR, instr(CUSBIR, '/') + 1)"
constexpr const char* kMonth = "CAST(" BIRTH_REST " AS INTEGER)";
constexpr const char* kDay = "CAST(substr(CUSBIR, instr(CUSBIR, '/') + instr(" BIRTH_REST ", '/') + 1) AS INTEGER)";
#undef BIRTH_REST

// Month and day of a stored birthday (year/month/day); false when malformed.
bool monthDay(const QString& text, int& month, int& day)
{
    const QStringList p = text.trimmed().split('/');
    if (p.size() != 3)
        return false;
    bool okM = false, okD = false;
    month = p[1].trimmed().toInt(&okM);
    day = p[2].trimmed().toInt(&okD);
    return okM && okD;
}

} // namespace

void EnsureIndex(db::Database& system)
{
    const QString made =
        system.scalar("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'CUSTOMER_BIRTHDAY'").toString();
    if (made.contains("CUSBIRF"))
        return;
    db::Transaction tx(system);
    system.exec("DROP INDEX IF EXISTS CUSTOMER_BIRTHDAY");
    system.exec(QString("CREATE INDEX CUSTOMER_BIRTHDAY ON CUSTOMER (%1, %2, CUSBIRF)").arg(kMonth, kDay));
    tx.commit();
}

QString DayQuery()
{
    // The flag is read from the index: a row whose flag is 1 is left out
    // without being read. Other values come back to be judged below.
    return QString("SELECT CUSID, CUSBIR, CUSBIRF FROM CUSTOMER WHERE %1 = ? AND %2 = ?"
                   " AND (CUSBIRF IS NULL OR CUSBIRF <> 1)")
        .arg(kMonth, kDay);
}

int FlagToday(db::Database& system, const QString& useFile, const QDate& today)
{
    // The index narrows the rows to the day; each is checked by the rule
    // itself before it is flagged.
    db::Recordset rs(system, DayQuery(), {today.month(), today.day()});
    std::optional<db::Database> orders;
    int flagged = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
        if (numbers::Val(FieldText(rs, "CUSBIRF")) != 0)
            continue;
        int month = 0, day = 0;
        if (!monthDay(FieldText(rs, "CUSBIR"), month, day) || month != today.month() || day != today.day())
            continue;
        if (!orders)
            orders.emplace(useFile, db::Mode::ReadOnly);
        // An order row (USEJUB 0; deleted ones are 1, calls and point
        // shares never 0) of this customer today.
        if (orders->scalar("SELECT 1 FROM USE WHERE USENO = ? AND USEDAY = ? AND USEJUB = 0 LIMIT 1",
                           {rs.value("CUSID"), today})
                .isValid())
            continue;
        flagged += system.exec("UPDATE CUSTOMER SET CUSBIRF = 1 WHERE CUSID = ?", {rs.value("CUSID")});
    }
    return flagged;
}

} // namespace birthdays
