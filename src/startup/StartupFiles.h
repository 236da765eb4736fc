// The database files the start-up's load reads, and what it reads of them
// that no other store holds: the day's slip counter.
#pragma once

#include "platform/db.h"

#include <QDate>
#include <QString>
#include <map>
#include <memory>

namespace startup {

// The files of one load, each opened shared read-write by the first step
// that needs it and kept open until clear(), so each file is opened once per
// start. Files are told apart by their real path (SETPORT.dat of the program
// folder is the data folder's too when the two folders are one). An opening
// that fails throws db::Error; the next open() of the file tries again.
class StartupFiles {
public:
    db::Database& open(const QString& path);
    void clear() { m_open.clear(); }

private:
    std::map<QString, std::unique_ptr<db::Database>> m_open;
};

// The day's slip counter as the start-up finds it in SYSTEM.dat (table DID,
// row ID 1): the stored count when the row's day is today; otherwise the row
// is moved to today with the count 0, and 0 is returned. Throws db::Error
// when the row is missing or on a database failure.
int StartOfDaySlipCounter(db::Database& system, const QDate& today);

// birthdays::FlagToday in a write transaction of its own: all flagged or none.
void FlagTodaysBirthdays(db::Database& system, const QString& useFile, const QDate& today);

} // namespace startup
