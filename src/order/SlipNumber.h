// The day's slip number.
#pragma once

#include "platform/db.h"

#include <QDate>

// Gives out the next slip number of the day from the counter row of
// SYSTEM.dat (table DID, row ID 1): when the row belongs to an earlier day
// the count starts again from 0 and the row is moved to today; the count is
// raised by one, written back and returned.
//
// Must run inside the caller's write transaction on systemDb, so that two
// programs sharing the data folder never give out the same number. Throws
// db::Error outside a transaction, when the row is missing or on a database
// failure.
qint64 AllocateSlipNumber(db::Database& systemDb, const QDate& today);

// The last slip number given out today as the start-up read it and every
// stored order since (99 when the start-up could not read it), kept as plain
// data for the main menu.
int LastSlipNumber();
void SetLastSlipNumber(int last);
