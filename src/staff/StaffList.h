// The staff table ACC of SYSTEM.dat and its categories ACCGROUP, as the
// staff registration screen, the time clock and the time-card month view
// read and write them. Every outside value is a bound parameter; every
// failure is reported as db::Error.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace staff {

// One staff row as the registration screen shows it, each field as
// FieldText reads it.
struct StaffRow {
    qint64 code = 0;  // ACCID, the employee code; never changes
    QString rank;     // ACCORD; stored as a whole number when it is one, empty as nothing
    QString category; // ACCCLA (any text)
    QString name;     // ACCNAM
    QString phone1;   // ACCTE1
    QString phone2;   // ACCTE2
    QString mail;     // ACCADD
    QString memo;     // ACCMEM
};

// An employee a time card belongs to: a staff row with a name.
struct Employee {
    qint64 code = 0; // ACCID
    QString name;    // ACCNAM as stored
};

// The category names of ACCGROUP, in stored order.
QStringList StaffCategories(const QString& systemFile);

// The staff rows with a code of 1 or more, by rank, equal ranks by code.
QVector<StaffRow> StaffRows(const QString& systemFile);

// Writes every row back under its own code (rank, category, name, phones,
// mail and memo), all rows in one write transaction: a row whose code is
// gone, or any other failure, throws db::Error and stores none of them.
// Once stored, the staff dialog's roster (Roster) is what was stored.
void SaveStaffRows(const QString& systemFile, const QVector<StaffRow>& rows);

// The employee of a code: nothing when there is no row of that code or its
// name is blank (an empty slot is nobody).
std::optional<Employee> FindEmployee(const QString& systemFile, qint64 code);

// Every employee with a name that is not blank, by name.
QVector<Employee> NamedEmployees(const QString& systemFile);

} // namespace staff
