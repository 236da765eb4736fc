// How an order is stored. The order screen gathers a plain OrderRecord (the
// customer, the lines with the prices charged, staff, guests, points, point
// shares and the commit target) and hands it to StoreOrder, which writes the
// day's slip number, the order row, its lines and the point-share rows in one
// transaction: all of them or none.
//
// The commit target is explicit: a new row, or the call row being served.
// The call row is filled only while it is still a call row of today (status
// 3 or empty, not a point-share row); otherwise the order becomes a new row
// of today and the call row stays as it was logged. A stored order is never
// rewritten.
#pragma once

#include "order/OrderLines.h"
#include "platform/db.h"

#include <QDate>
#include <QPair>
#include <QTime>
#include <QVariant>
#include <QVector>

namespace orderlog {

using Fields = QVector<QPair<QString, QVariant>>;

// Appends one row to the order log USE: the next key (highest plus one) is
// taken and the row inserted with it first. Must run inside a write
// transaction on a connection that sees USE. Gives the key.
qint64 AppendRow(db::Database& database, const Fields& fields);
// The same on the USE.dat file at useFile, in a transaction of its own.
qint64 AppendRow(const QString& useFile, const Fields& fields);

// Whether the row key of USE is a call row that an order may fill: it
// exists, its status is 3 or empty, it is no point-share row, and it was
// logged on day (any day when day is invalid).
bool IsOpenCallRow(db::Database& database, qint64 key, const QDate& day);
// Writes fields into the row key of USE; gives the rows changed.
int FillRow(db::Database& database, qint64 key, const Fields& fields);

} // namespace orderlog

namespace order {

// Which row a commit writes: a new row (callRowId 0), or the call row being
// served, with the number that call was logged under.
struct CommitTarget {
    qint64 callRowId = 0;
    QString callPhone;
    bool servesCall() const { return callRowId != 0; }
};

// A further customer who gets a share of the order's points.
struct PointShare {
    qint64 customerNo = 0;
    QString name;
    qint64 points = 0;
};

struct OrderRecord {
    // The customer shown (customerNo 0: none).
    qint64 customerNo = 0;
    QString name;
    QString address;       // address, building and room joined
    QString phone;         // empty: the row's phone is left as it is
    QString area;
    qint64 customerKind = 0;

    QString staff;
    int orderType = 5;     // 0 店頭, 1 店頭持帰, 2 出前, 3 社員; other values name none
    qint64 guests = 0;
    qint64 total = 0;      // yen, as the screen shows it
    qint64 pointsUsed = 0;
    qint64 pointsEarned = 0; // by the customer shown, the birthday bonus included
    qint64 birthdayBonus = 0; // the birthday bonus within pointsEarned
    QVector<PointShare> shares;

    OrderLines lines;
    CommitTarget target;
};

struct StoredOrder {
    qint64 useId = 0;
    qint64 slipNumber = 0;
    bool filledCallRow = false; // the served call row became the order
    QDate day;
    QTime time;                 // when the lines were stored
    QString summary;
    OrderRecord record;         // what was stored
};

// The order-type text stored in USECLA, empty for none.
QString OrderTypeText(int orderType);

// Stores the order in the data folder's SYSTEM.dat (slip counter) and
// USE.dat (order row, lines, shares) in one transaction, on the day and at
// the time given. Throws db::Error on failure, having stored nothing.
StoredOrder StoreOrder(const QString& systemFile, const QString& useFile, const OrderRecord& order,
                       const QDate& today, const QTime& now);

// Gives the call row target.callRowId of the USE.dat file at useFile the
// customer of order (number, name, address, area and kind), in a
// transaction of its own, while the row is still an open call row of any
// day; a stored order is never moved to another customer. The row keeps its
// phone number. Gives whether the row was filled; throws db::Error on
// failure, having written nothing.
bool AttachCustomerToCallRow(const QString& useFile, const OrderRecord& order);

} // namespace order
