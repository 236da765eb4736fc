// Orders whose print run did not finish. The order screen records an order
// here inside the transaction that stores it, with everything its print run
// prints, and removes the record once the run has ended (printed, or its
// failures told). A copy that ends in between (a crash, a power cut) leaves
// the record behind: the next start tells staff the slip numbers and prints
// the orders again from their records, as they would have been printed.
//
// Records live in unprinted/ of the program folder, one file per order:
// each counter prints the orders it stored itself. The stored order is
// never touched; a record counts only while the order log holds its order
// as stored (a record written just before a commit that then failed stands
// for nothing).
#pragma once

#include "printing/OrderDocuments.h"

#include <QDate>
#include <QString>
#include <QVector>

class QWidget;

namespace unfinishedprints {

struct Print {
    qint64 useId = 0;      // USE.USEID of the order
    qint64 slipNumber = 0; // DID
    QDate day;             // USEDAY
    qint64 total = 0;      // USETAX, yen
    QString printTime;     // the time the documents print
    printing::PrintedOrder order;
};

// Where the records are.
QString Folder();

// Records the print run of an order as begun: the file is whole on the disk
// when this returns. Throws std::runtime_error (storage::FileError when
// the disk refuses it).
void Begin(const Print& print);
// The print run of an order has ended: its record goes. Throws
// std::runtime_error when it cannot be removed.
void End(qint64 useId, const QDate& day);

// The orders of day whose print run did not finish and that the order log
// useFile holds as stored (and not deleted), by slip number. Records of
// other days, of orders not stored and unreadable ones are removed (and
// logged), as are files a crash left half written. Throws db::Error when
// the order log cannot be read.
QVector<Print> Unfinished(const QString& useFile, const QDate& day);

// At the start: tells staff the slip numbers of today's orders whose print
// did not finish and, when they say so, prints them again. A reprint that
// fails is told as a commit's is, and its orders are asked for again at the
// next start; orders staff decline are not asked for again. Never throws.
void OfferReprint(const QString& useFile, const QDate& today, QWidget* owner);

} // namespace unfinishedprints
