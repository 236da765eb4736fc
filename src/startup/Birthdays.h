// The start-up's birthday pass: flags the customers whose birthday is today
// so that the order screen offers their birthday bonus.
//
// CUSBIR is year/month/day text; its month and day are compared as numbers,
// so 1980/1/5 and 1980/01/05 are both 5 January. The pass reads the
// customers through CUSTOMER_BIRTHDAY, an index on those two numbers and the
// flag, so it touches only the day's birthdays however many customers there
// are, and of those only the rows of customers not flagged yet.
#pragma once

#include <QDate>
#include <QString>

namespace db {
class Database;
}

namespace birthdays {

// Adds CUSTOMER_BIRTHDAY to a SYSTEM.dat made before it existed, or made
// when it held the month and day alone (new installations get it from
// install/SYSTEM.sql); nothing when it is there.
void EnsureIndex(db::Database& system);

// Sets CUSBIRF := 1 for every customer whose birthday is on today's month
// and day and whose flag reads as 0 (empty included). A CUSBIR that is not
// three parts, or whose month or day is not a number, is passed over.
//
// A customer with an order of today that stands (in the order log useFile)
// is passed over too: the flag of today's birthday went down when the bonus
// was given with that order, and a later start of the same day must not
// raise it again. The log is read only when a customer is to be flagged.
// For a write transaction the caller holds; gives the number of rows flagged.
int FlagToday(db::Database& system, const QString& useFile, const QDate& today);

// The pass's query: the customers whose CUSBIR month and day are the two
// bound numbers, but for those whose flag is stored as 1, read through
// CUSTOMER_BIRTHDAY.
QString DayQuery();

} // namespace birthdays
