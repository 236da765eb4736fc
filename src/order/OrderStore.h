// How an order is stored. The order screen gathers a plain OrderRecord (the
// customer, the lines with the prices charged, staff, guests, points, point
// shares and the commit target) and hands it to an OrderWriter (or
// StoreOrder), which writes the day's slip number, the order row, its lines
// and the point-share rows in one transaction: all of them or none.
//
// The money is checked again inside that transaction, since another counter
// sharing the data folder may have changed it while the order was composed:
// the total after points never below 0, the points used against the
// customer's balance read there, the shares
// against the customers that still exist (a share to one deleted meanwhile
// is refused by name, never dropped), the birthday bonus against the
// customer's flag.
//
// The commit target is explicit: a new row, or the call row being served.
// The call row is filled only while it is still a call row, of whatever day
// (status 3 or empty, not a point-share row): a call of today keeps its day
// and time, one of an earlier day takes the order's. A call row another
// order filled meanwhile refuses the store (CallAlreadyServed), so that no
// call gets a second order untold; any other row that is no call row (gone)
// makes the order a new row of today. A stored order is never rewritten.
#pragma once

#include "order/OrderLines.h"
#include "platform/db.h"

#include <QDate>
#include <QPair>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace orderlog {

using Fields = QVector<QPair<QString, QVariant>>;

// Appends one row to the order log USE: the next key (highest plus one) is
// taken and the row inserted with it first. Must run inside a write
// transaction on a connection that sees USE. Gives the key.
qint64 AppendRow(db::Database& database, const Fields& fields);
// The same on the USE.dat file at useFile, in a transaction of its own.
qint64 AppendRow(const QString& useFile, const Fields& fields);
// Logs one call on the USE.dat file at useFile, in a transaction of its
// own: the row of fields with the call's identity callKey (USEKEY), made
// once for the call and kept for every try. When a row of that identity is
// stored on the day of fields (USEDAY) already, a try that stored it
// although its caller saw it fail, nothing is written and that row's key is
// given; otherwise the new row's. So a failed log may be tried again at any
// time without two rows for one call. With db::Wait::No a file another
// counter holds is not waited for. Throws db::Error, having written nothing.
qint64 AppendCallRow(const QString& useFile, const Fields& fields, const QString& callKey,
                     db::Wait wait = db::Wait::Yes);

// Whether the row key of USE is a call row that an order may fill: it
// exists, its status is 3 or empty, it is no point-share row, and it was
// logged on day (any day when day is invalid).
bool IsOpenCallRow(db::Database& database, qint64 key, const QDate& day);
// Writes fields into the row key of USE; gives the rows changed.
int FillRow(db::Database& database, qint64 key, const Fields& fields);

} // namespace orderlog

namespace order {

// Which row a commit writes: a new row (callRowId 0), or the call row being
// served, with the number that call was logged under. A call taken over
// before its row could be written names the call (callKey, its row's
// USEKEY) instead: its row is served once it is written; until then the
// order is a new row.
struct CommitTarget {
    qint64 callRowId = 0;
    QString callPhone;
    QString callKey;
    bool servesCall() const { return callRowId != 0; }
    bool servesUnwrittenCall() const { return callRowId == 0 && !callKey.isEmpty(); }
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
    qint64 pointsEarned = 0; // by the customer shown
    qint64 birthdayBonus = 0; // the birthday bonus points included in pointsEarned
    QVector<PointShare> shares;

    OrderLines lines;
    CommitTarget target;
};

struct StoredOrder {
    qint64 useId = 0;
    qint64 slipNumber = 0;
    bool filledCallRow = false; // the served call row became the order
    bool bonusWithdrawn = false; // the birthday bonus was no longer due: stored without it
    // The customer's balance read in the commit's transaction, before this
    // order; none for an order without a customer.
    std::optional<qint64> balanceBefore;
    // The same balance read once the order's rows are written, before the
    // commit: what the receipt prints beside the customer's points as
    // stored (record.pointsEarned, record.pointsUsed).
    std::optional<qint64> balanceAfter;
    // The identity written with the order's row in its transaction (USEKEY),
    // which no other order carries: made anew for each store.
    QString key;
    QDate day;
    QTime time;                 // when the lines were stored
    QString summary;
    // What was stored: without a bonus that was no longer due, and for no
    // customer without points earned (the row gives none).
    OrderRecord record;
};

// The points an order uses are more than the customer's balance as read in
// the order's transaction (spent on another counter, or an order that
// earned them deleted, since they were entered), or the order uses points
// and names no customer. Nothing was stored.
class PointsNotAvailable : public db::Error {
public:
    PointsNotAvailable(qint64 balance, qint64 used);
    qint64 balance = 0; // whole points the customer has
    qint64 used = 0;    // whole points the order uses
};

// The order's total after its point discount is below 0: no order pays out
// money. Nothing was stored.
class TotalBelowZero : public db::Error {
public:
    explicit TotalBelowZero(qint64 total);
    qint64 total = 0; // yen, as the order would have stored it
};

// The birthday bonus of an order whose points are shared was given on
// another counter meanwhile: the sharing was made for a total the order no
// longer earns, so nothing was stored.
class BonusNoLongerDue : public db::Error {
public:
    BonusNoLongerDue();
};

// The order's customer was deleted (on this counter or another) while the
// order was composed: nothing was stored. The order may be stored again for
// no customer (customer number 0) when the operator agrees.
class CustomerDeleted : public db::Error {
public:
    explicit CustomerDeleted(qint64 customerNo);
    qint64 customerNo = 0;
};

// The call row the order was to fill already holds another order (stored
// by another counter while this one composed): nothing was stored. The
// order may be stored again as an order of its own (a new row) when the
// operator agrees.
class CallAlreadyServed : public db::Error {
public:
    CallAlreadyServed(qint64 callRow, qint64 slipNumber);
    qint64 callRow = 0;
    qint64 slipNumber = 0; // the slip of the order the row holds
};

// Customers who were to get a share of the order's points were deleted (on
// this counter or another) while the order was composed: nothing was
// stored. Each share is given as the order held it, so that the operator
// decides where its points go.
class ShareRecipientsDeleted : public db::Error {
public:
    explicit ShareRecipientsDeleted(const QVector<PointShare>& shares);
    QVector<PointShare> shares;
};

// The order-type text stored in USECLA, empty for none.
QString OrderTypeText(int orderType);

// What a commit records of its order outside the files (the record of its
// print run), so that it is never missing for an order that was stored,
// written while no file is locked. beforeBegin runs before the order's
// transaction begins, with the order as a rehearsal of that transaction
// (rolled back) stores it; beforeCommit runs inside the transaction once
// every row is written, just before the commit, with what is stored: the
// same, unless another counter stored between the two. notStored runs when
// the order noted before it began is not stored after all. When
// beforeBegin or beforeCommit throws, nothing is stored; notStored never
// throws.
struct CommitNote {
    std::function<void(const StoredOrder& expected)> beforeBegin;
    std::function<void(const StoredOrder& stored)> beforeCommit;
    std::function<void()> notStored;
};

// Stores orders in the data folder's SYSTEM.dat (slip counter, customers)
// and USE.dat (order row, lines, shares) through one connection kept from
// one commit to the next: SYSTEM.dat with USE.dat attached as "usedb". Each
// order is one write transaction; locks are held only inside it, so other
// counters sharing the folder write between two commits. The connection is
// opened at the first use and again after a failure or when the writer is
// pointed at other files.
class OrderWriter {
public:
    OrderWriter();
    OrderWriter(const QString& systemFile, const QString& useFile);
    ~OrderWriter();
    OrderWriter(const OrderWriter&) = delete;
    OrderWriter& operator=(const OrderWriter&) = delete;

    // The files of the next commit; the connection to other files is closed.
    void setFiles(const QString& systemFile, const QString& useFile);
    const QString& systemFile() const { return m_systemFile; }
    const QString& useFile() const { return m_useFile; }
    // How the writer's connection waits for a file another counter holds
    // (db::Wait::Yes unless set): a file still held when the wait ends
    // fails the store (db::isBusy), nothing stored.
    void setWait(db::Wait wait);

    // Stores the order on the day and at the time given, in one write
    // transaction. A total after points below 0: TotalBelowZero. Points used
    // beyond the balance read in it, or used with no customer:
    // PointsNotAvailable. An order for a customer who no longer exists:
    // CustomerDeleted; shares to customers who no longer exist:
    // ShareRecipientsDeleted; a call row that another order filled since
    // the call was taken up: CallAlreadyServed. The birthday bonus is stored only
    // while the customer's flag is due, and the flag is put down with the
    // order; otherwise the order is stored without it (bonusWithdrawn), or,
    // when its points are shared, refused with BonusNoLongerDue.
    // Throws db::Error on any other failure. Nothing is stored when it
    // throws, and the connection is opened anew for the next commit.
    // note records the order outside the files (CommitNote); with
    // beforeBegin, a refusal comes from the rehearsal, before it runs.
    StoredOrder store(const OrderRecord& order, const QDate& today, const QTime& now,
                      const CommitNote& note = {});

    // The writer's connection (opened when it is closed): for reading what
    // a commit stored without opening the files again. USE and ORD are
    // found by their plain names. Outside a commit no transaction is open on
    // it; a reader keeps it no longer than one operation. Throws db::Error
    // when the files cannot be opened, naming the one that failed.
    db::Database& connection();
    // The connection closed; the next use opens it again.
    void close();

private:
    QString m_systemFile, m_useFile;
    db::Wait m_wait = db::Wait::Yes;
    std::unique_ptr<db::Database> m_db;
};

// The message of a commit that failed with e, the order screen's own
// message first: when the storage kept the order from being stored (a file
// another counter holds, a full disk, a folder or file that cannot be
// written, a folder that cannot be reached, a file no longer in its
// folder), the file or folder and what is wrong follow, then that the
// order stays on the screen to be committed again; otherwise the message
// as it is. Call it after logging e.
QString CommitFailureText(const QString& message, const std::exception& e);

// Stores the order as OrderWriter::store does, through a connection of its
// own that is closed afterwards.
StoredOrder StoreOrder(const QString& systemFile, const QString& useFile, const OrderRecord& order,
                       const QDate& today, const QTime& now);

// Gives the call row target.callRowId of the USE.dat file at useFile the
// customer of order (number, name, address, area and kind), in a
// transaction of its own, while the row is still an open call row of any
// day; a stored order is never moved to another customer. The row keeps its
// phone number. Gives whether the row was filled; throws db::Error on
// failure, having written nothing.
bool AttachCustomerToCallRow(const QString& useFile, const OrderRecord& order);

// The order log gains the column of the orders' identity (USEKEY) when it
// has none.
void EnsureOrderKeyColumn(db::Database& use);

} // namespace order
