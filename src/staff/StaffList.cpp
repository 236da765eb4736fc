/*
 * Each function opens its own connection to the system file, read-only for lookups and shared for
 * the save, and drops it on return, so no state is kept between calls. Rows become StaffRow or
 * Employee values through FieldText. namedEmployee holds the one rule that a blank name is nobody,
 * and both the single lookup and the named list use it. The save edits existing rows in place
 * inside one transaction, reads the roster on that same connection, and hands the roster on only
 * after the commit.
 */
#include "staff/StaffList.h"

#include "platform/db.h"
#include "shared/FieldText.h"
#include "shared/Trim.h"
#include "staff/StaffRoster.h"
#include <QStringList>
#include <optional>

using namespace Module1;

namespace staff {

namespace {

// The rank as it is stored: a whole number, nothing for an empty text.
QVariant storedRank(const QString& text)
{
    // An empty rank is stored as null, not as an empty text.
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    // Text that parses as a 64-bit whole number is stored as that number, so "12" becomes 12; any
    // other text, such as "A1", is stored as typed.
    return ok ? QVariant(v) : QVariant(text);
}

// An employee of the current row, or nothing for a blank name.
std::optional<Employee> namedEmployee(const db::Recordset& rs)
{
    const QString name = FieldText(rs, "ACCNAM");
    // Trimmed first, so a name of spaces only also counts as blank.
    if (Trim(name).isEmpty())
        return std::nullopt;
    return Employee{rs.value("ACCID").toLongLong(), name};
}

} // namespace

QStringList StaffCategories(const QString& systemFile)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT * FROM ACCGROUP");
    QStringList names;
    for (; !rs.EOF_(); rs.MoveNext())
        names << FieldText(rs, "ACGNAM");
    return names;
}

QVector<StaffRow> StaffRows(const QString& systemFile)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    // Codes of 0 and below are left out; rows sort by ACCORD, then by ACCID within equal ranks.
    db::Recordset rs(d, "SELECT * FROM ACC WHERE ACCID >= 1 ORDER BY ACCORD, ACCID");
    QVector<StaffRow> rows;
    for (; !rs.EOF_(); rs.MoveNext())
        rows << StaffRow{rs.value("ACCID").toLongLong(), FieldText(rs, "ACCORD"), FieldText(rs, "ACCCLA"),
                         FieldText(rs, "ACCNAM"),        FieldText(rs, "ACCTE1"), FieldText(rs, "ACCTE2"),
                         FieldText(rs, "ACCADD"),        FieldText(rs, "ACCMEM")};
    return rows;
}

void SaveStaffRows(const QString& systemFile, const QVector<StaffRow>& rows)
{
    db::Database d(systemFile, db::Mode::Shared);
    db::Transaction tx(d);
    for (const StaffRow& row : rows) {
        // A row is only ever edited, never added: a missing code throws before commit, and the
        // rows edited before it are not committed.
        auto rs = db::Recordset::table(d, "ACC", "WHERE ACCID = ?", {row.code});
        if (rs.EOF_())
            throw db::Error(QString("staff row %1 is gone").arg(row.code));
        rs.Edit();
        rs.setValue("ACCCLA", row.category);
        rs.setValue("ACCNAM", row.name);
        rs.setValue("ACCTE1", row.phone1);
        rs.setValue("ACCTE2", row.phone2);
        rs.setValue("ACCADD", row.mail);
        rs.setValue("ACCMEM", row.memo);
        // The rank goes through storedRank, so a numeric rank is stored as a number.
        rs.setValue("ACCORD", storedRank(row.rank));
        rs.Update();
    }
    // The staff dialog offers what was stored, from the moment it is stored.
    const QVector<RosterEntry> roster = ReadRoster(d);
    tx.commit();
    SetRoster(roster);
}

std::optional<Employee> FindEmployee(const QString& systemFile, qint64 code)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT * FROM ACC WHERE ACCID = ?", {code});
    // No row gives nothing here; a row with a blank name gives nothing through namedEmployee.
    if (rs.EOF_())
        return std::nullopt;
    return namedEmployee(rs);
}

QVector<Employee> NamedEmployees(const QString& systemFile)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    // The whole table is read by name, and blank-named rows are skipped in the loop below.
    db::Recordset rs(d, "SELECT * FROM ACC ORDER BY ACCNAM");
    QVector<Employee> employees;
    for (; !rs.EOF_(); rs.MoveNext())
        if (const std::optional<Employee> e = namedEmployee(rs))
            employees << *e;
    return employees;
}

} // namespace staff
