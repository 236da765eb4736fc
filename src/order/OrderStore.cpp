#include "order/OrderStore.h"

#include "customer_panel/Points.h"
#include "order/SlipNumber.h"
#include "shared/FieldText.h"
#include "shared/Numbers.h"
#include "shared/TableIds.h"
#include "shared/Trim.h"
#include "platform/db.h"
#include "platform/dbfile.h"
#include "platform/storage.h"

#include <QScopeGuard>
#include <QStringList>
#include <QUuid>

namespace orderlog {

namespace {

void insertRow(db::Database& d, const QString& table, const Fields& fields)
{
    QStringList names;
    db::Params params;
    for (const auto& f : fields) {
        names << db::identifier(f.first);
        params << f.second;
    }
    d.exec("INSERT INTO " + db::identifier(table) + " (" + names.join(", ") + ") VALUES ("
               + QString("?, ").repeated(int(names.size())).chopped(2) + ")",
           params);
}

int updateRow(db::Database& d, const QString& table, const QString& keyField, qint64 key, const Fields& fields)
{
    QStringList sets;
    db::Params params;
    for (const auto& f : fields) {
        sets << db::identifier(f.first) + " = ?";
        params << f.second;
    }
    params << key;
    return d.exec("UPDATE " + db::identifier(table) + " SET " + sets.join(", ") + " WHERE "
                      + db::identifier(keyField) + " = ?",
                  params);
}

} // namespace

qint64 AppendRow(db::Database& database, const Fields& fields)
{
    const qint64 key = Module1::NextTableId(database, "USE", "USEID");
    Fields row;
    row << qMakePair(QString("USEID"), QVariant(key));
    for (const auto& f : fields)
        if (f.first != "USEID")
            row << f;
    insertRow(database, "USE", row);
    return key;
}

qint64 AppendRow(const QString& useFile, const Fields& fields)
{
    db::Database database(useFile, db::Mode::Shared);
    db::Transaction tx(database);
    const qint64 key = AppendRow(database, fields);
    tx.commit();
    return key;
}

qint64 AppendCallRow(const QString& useFile, const Fields& fields, const QString& callKey, db::Wait wait)
{
    QVariant day;
    for (const auto& f : fields)
        if (f.first == "USEDAY")
            day = f.second;
    if (callKey.isEmpty() || day.isNull())
        throw db::Error("a call row needs the call's identity and day");
    db::Database database(useFile, db::Mode::Shared, wait);
    db::Transaction tx(database);
    // Looked for among the rows of its day, which the day's index finds.
    const QVariant stored = database.scalar("SELECT USEID FROM USE WHERE USEDAY = ? AND USEKEY = ?", {day, callKey});
    if (!stored.isNull() && stored.isValid())
        return stored.toLongLong();
    Fields row;
    for (const auto& f : fields)
        if (f.first != "USEKEY")
            row << f;
    row << qMakePair(QString("USEKEY"), QVariant(callKey));
    const qint64 key = AppendRow(database, row);
    tx.commit();
    return key;
}

bool IsOpenCallRow(db::Database& database, qint64 key, const QDate& day)
{
    if (key <= 0)
        return false;
    QString sql = "SELECT COUNT(*) FROM USE WHERE USEID = ? AND (USEJUB IS NULL OR USEJUB = 3)"
                  " AND IFNULL(USEC2, 0) <> 2";
    db::Params params{key};
    if (day.isValid()) {
        sql += " AND USEDAY = ?";
        params << day;
    }
    return database.scalar(sql, params).toLongLong() == 1;
}

int FillRow(db::Database& d, qint64 key, const Fields& fields)
{
    return updateRow(d, "USE", "USEID", key, fields);
}

} // namespace orderlog

namespace order {

namespace {

using orderlog::Fields;

// The fields of the order row. A new row also gets its day and time; a
// served call row keeps the call's.
Fields orderRowFields(const OrderRecord& o, bool newRow, qint64 slip, const QString& summary, const QDate& today,
                      const QTime& now, const QString& key)
{
    Fields r;
    r << qMakePair(QString("USEKEY"), QVariant(key));
    if (newRow) {
        r << qMakePair(QString("USEDAY"), QVariant(today));
        r << qMakePair(QString("USETI"), QVariant(now));
    }
    r << qMakePair(QString("USEACC"), QVariant(o.staff));
    r << qMakePair(QString("USENAM"), QVariant(o.name));
    r << qMakePair(QString("DID"), QVariant(slip));
    r << qMakePair(QString("USENO"), QVariant(o.customerNo));
    r << qMakePair(QString("USEADD"), QVariant(o.address));
    if (!Module1::Trim(o.phone).isEmpty())
        r << qMakePair(QString("USETEL"), QVariant(o.phone));
    r << qMakePair(QString("USETAX"), QVariant(o.total));
    r << qMakePair(QString("USEC1"), QVariant(o.area));
    r << qMakePair(QString("USEC2"), QVariant(o.customerKind));
    const QString type = OrderTypeText(o.orderType);
    if (!type.isEmpty())
        r << qMakePair(QString("USECLA"), QVariant(type));
    r << qMakePair(QString("USEJUB"), QVariant(0));
    r << qMakePair(QString("USEORD"), QVariant(summary));
    r << qMakePair(QString("USEPEP"), QVariant(o.guests));
    r << qMakePair(QString("USEDIM"), QVariant(0));
    r << qMakePair(QString("USEPOI2"), QVariant(o.pointsUsed));
    r << qMakePair(QString("USEC3"), QVariant(1));
    r << qMakePair(QString("USEPOI"), QVariant(o.pointsEarned));
    // A deletion of the order makes the bonus due again.
    r << qMakePair(QString("USEBIR"), QVariant(o.birthdayBonus));
    return r;
}

void writeLines(db::Database& d, const OrderRecord& o, qint64 useId, const QDate& today, const QTime& now)
{
    qint64 key = Module1::NextTableId(d, "ORD", "ORDID");
    // One statement for all the lines: the engine reads its SQL once.
    db::Prepared insert(d, "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const DetailRow& row : o.lines.detailRows())
        insert.run({key++, today, useId, row.menu, row.quantity, row.price, now, o.orderType});
}

bool customerExists(db::Database& d, qint64 customerNo)
{
    return d.scalar("SELECT COUNT(*) FROM main.CUSTOMER WHERE CUSID = ?", {customerNo}).toLongLong() == 1;
}

// An order for no customer never takes away the customer a call row was
// given (its caller registered for it, here or on another counter) while
// that customer is stored: the row keeps them, with the points the order
// earns, none, as the receipt says.
void keepCallersCustomer(db::Database& d, qint64 callRow, Fields& fields)
{
    const qint64 caller = d.scalar("SELECT IFNULL(USENO, 0) FROM USE WHERE USEID = ?", {callRow}).toLongLong();
    if (caller == 0 || !customerExists(d, caller))
        return;
    static const QStringList kCustomerFields{"USENO", "USENAM", "USEADD", "USEC1", "USEC2"};
    fields.removeIf([](const auto& field) { return kCustomerFields.contains(field.first); });
}

// The order as it may be stored: an order for a customer deleted since the
// order screen showed it (on this counter or another) is refused, and so is
// one that shares points with customers deleted meanwhile, naming them, so
// that the operator decides. An order for no customer earns nothing.
OrderRecord withExistingCustomers(db::Database& d, const OrderRecord& o)
{
    if (o.customerNo != 0 && !customerExists(d, o.customerNo))
        throw CustomerDeleted(o.customerNo);
    QVector<PointShare> gone;
    for (const PointShare& s : o.shares)
        if (!customerExists(d, s.customerNo))
            gone.append(s);
    if (!gone.isEmpty())
        throw ShareRecipientsDeleted(gone);
    OrderRecord r = o;
    if (r.customerNo == 0) {
        r.pointsEarned = 0;
        r.birthdayBonus = 0;
    }
    return r;
}

// Points used must be the customer's, within their balance as the order log
// holds it now (balance: the same sums as the customer panel shows, 0
// without a customer).
void checkPointsUsed(const OrderRecord& o, qint64 balance)
{
    if (o.pointsUsed <= 0)
        return;
    if (o.customerNo == 0 || o.pointsUsed > balance)
        throw PointsNotAvailable(balance, o.pointsUsed);
}

// The order pays for what it gets: its total after the point discount, and
// the sum of its lines that the total is, are never below 0.
void checkTotal(const OrderRecord& o)
{
    const qint64 total = qMin(o.total, o.lines.amount());
    if (total < 0)
        throw TotalBelowZero(total);
}

// The birthday bonus goes with the order only while the customer's flag is
// due; the flag is put down in the order's transaction, so that two counters
// never both give it. Gives whether a bonus was taken out of the order.
bool settleBirthdayBonus(db::Database& d, OrderRecord& o)
{
    if (o.birthdayBonus <= 0)
        return false;
    if (o.customerNo != 0) {
        const QVariant flag = d.scalar("SELECT CUSBIRF FROM main.CUSTOMER WHERE CUSID = ?", {o.customerNo});
        if (numbers::ValInt(flag.toString()) == 1) {
            d.exec("UPDATE main.CUSTOMER SET CUSBIRF = 0 WHERE CUSID = ?", {o.customerNo});
            return false;
        }
        // The shares were split from points with the bonus: taken from the
        // customer's part alone they could leave it below 0.
        if (!o.shares.isEmpty())
            throw BonusNoLongerDue();
        o.pointsEarned -= o.birthdayBonus;
    }
    o.birthdayBonus = 0;
    return true;
}

void writeShares(db::Database& d, const OrderRecord& o, qint64 slip, const QDate& today, const QTime& now)
{
    for (const PointShare& s : o.shares) {
        orderlog::AppendRow(d, {qMakePair(QString("DID"), QVariant(slip)),
                                qMakePair(QString("USEDAY"), QVariant(today)),
                                qMakePair(QString("USETI"), QVariant(now)),
                                qMakePair(QString("USEACC"), QVariant(o.staff)),
                                qMakePair(QString("USENO"), QVariant(s.customerNo)),
                                qMakePair(QString("USENAM"), QVariant(s.name)),
                                qMakePair(QString("USEC3"), QVariant(1)),
                                qMakePair(QString("USEDIM"), QVariant(0)),
                                qMakePair(QString("USETAX"), QVariant(0)),
                                qMakePair(QString("USEPOI2"), QVariant(0)),
                                qMakePair(QString("USEPEP"), QVariant(0)),
                                qMakePair(QString("USEC2"), QVariant(2)),
                                qMakePair(QString("USEPOI"), QVariant(s.points))});
    }
}

// Writes the order's rows on the day and at the time given, inside the
// caller's write transaction on d, and gives what it stores: the checks and
// refusals of OrderWriter::store.
StoredOrder WriteOrder(db::Database& d, const OrderRecord& order, const QDate& today, const QTime& now,
                       const QString& key)
{
    StoredOrder stored;
    stored.key = key;
    stored.day = today;
    stored.time = now;
    stored.summary = order.lines.summaryText();
    // Checked inside the transaction: another counter may delete the
    // customer, spend the points or give the bonus while this order is
    // composed.
    stored.record = withExistingCustomers(d, order);
    OrderRecord& o = stored.record;
    checkTotal(o);
    // The balance is read once before the order is written: the check of
    // the points used and the screen take it.
    if (o.customerNo != 0)
        stored.balanceBefore = points::ReadPointTotals(d, o.customerNo).balance;
    checkPointsUsed(o, stored.balanceBefore.value_or(0));
    stored.bonusWithdrawn = settleBirthdayBonus(d, o);
    stored.slipNumber = AllocateSlipNumber(d, today);
    // A call whose row was written since its order took it up: its row.
    const qint64 callRow = o.target.servesUnwrittenCall()
                               ? d.scalar("SELECT USEID FROM USE WHERE USEKEY = ?", {o.target.callKey}).toLongLong()
                               : o.target.callRowId;
    if (callRow != 0) {
        // Another order filled the call row since this one took it up.
        const QVariant servedBy =
            d.scalar("SELECT IFNULL(DID, 0) FROM USE WHERE USEID = ? AND USEJUB IS NOT NULL AND USEJUB <> 3"
                     " AND IFNULL(USEC2, 0) <> 2",
                     {callRow});
        if (servedBy.isValid() && !servedBy.isNull())
            throw CallAlreadyServed(callRow, servedBy.toLongLong());
    }
    // A call logged before midnight and served after it is still that
    // call's row; it becomes an order of today, as its slip number is.
    if (orderlog::IsOpenCallRow(d, callRow, QDate())) {
        const bool callOfToday = orderlog::IsOpenCallRow(d, callRow, today);
        Fields fields = orderRowFields(o, !callOfToday, stored.slipNumber, stored.summary, today, now, key);
        if (o.customerNo == 0)
            keepCallersCustomer(d, callRow, fields);
        orderlog::FillRow(d, callRow, fields);
        stored.useId = callRow;
        stored.filledCallRow = true;
    } else {
        stored.useId =
            orderlog::AppendRow(d, orderRowFields(o, true, stored.slipNumber, stored.summary, today, now, key));
    }
    if (!o.lines.isEmpty())
        writeLines(d, o, stored.useId, today, now);
    writeShares(d, o, stored.slipNumber, today, now);
    if (o.customerNo != 0)
        stored.balanceAfter = points::ReadPointTotals(d, o.customerNo).balance;
    return stored;
}

} // namespace

QString OrderTypeText(int orderType)
{
    static const char* const texts[] = {"店頭", "店頭持帰", "出前", "社員"};
    if (orderType < 0 || orderType > 3)
        return {};
    return QString::fromUtf8(texts[orderType]);
}

PointsNotAvailable::PointsNotAvailable(qint64 balance, qint64 used)
    : db::Error(QString("points used (%1) beyond the customer's balance (%2)").arg(used).arg(balance)),
      balance(balance), used(used)
{
}

TotalBelowZero::TotalBelowZero(qint64 total)
    : db::Error(QString("the order's total after points (%1) is below 0").arg(total)), total(total)
{
}

BonusNoLongerDue::BonusNoLongerDue()
    : db::Error("the birthday bonus of a shared order was given elsewhere meanwhile")
{
}

ShareRecipientsDeleted::ShareRecipientsDeleted(const QVector<PointShare>& shares)
    : db::Error([&shares] {
          QStringList numbers;
          for (const PointShare& s : shares)
              numbers << QString::number(s.customerNo);
          return "the share recipients " + numbers.join(", ") + " no longer exist";
      }()),
      shares(shares)
{
}

CallAlreadyServed::CallAlreadyServed(qint64 callRow, qint64 slipNumber)
    : db::Error(QString("the call row %1 already holds the order of slip %2").arg(callRow).arg(slipNumber)),
      callRow(callRow), slipNumber(slipNumber)
{
}

CustomerDeleted::CustomerDeleted(qint64 customerNo)
    : db::Error(QString("the order's customer %1 no longer exists").arg(customerNo)), customerNo(customerNo)
{
}

OrderWriter::OrderWriter() = default;

OrderWriter::OrderWriter(const QString& systemFile, const QString& useFile)
    : m_systemFile(systemFile), m_useFile(useFile)
{
}

OrderWriter::~OrderWriter() = default;

void OrderWriter::setFiles(const QString& systemFile, const QString& useFile)
{
    if (systemFile == m_systemFile && useFile == m_useFile)
        return;
    close();
    m_systemFile = systemFile;
    m_useFile = useFile;
}

void OrderWriter::setWait(db::Wait wait)
{
    m_wait = wait;
    if (m_db)
        m_db->setWait(wait);
}

void OrderWriter::close()
{
    m_db.reset();
}

db::Database& OrderWriter::connection()
{
    if (m_db)
        return *m_db;
    // SYSTEM.dat holds the slip counter and the customers, USE.dat the order
    // log. USE.dat is attached to the SYSTEM.dat connection, so that one
    // BEGIN IMMEDIATE locks both files and one COMMIT stores everything
    // together (SQLite commits attached files atomically). A USE.dat that
    // cannot be attached is named as the file that failed.
    auto d = std::make_unique<db::Database>(m_systemFile, db::Mode::Shared, m_wait);
    d->attach(m_useFile, "usedb");
    d->exec("PRAGMA usedb.synchronous=FULL");
    m_db = std::move(d);
    return *m_db;
}

StoredOrder OrderWriter::store(const OrderRecord& order, const QDate& today, const QTime& now,
                               const CommitNote& note)
{
    // Whatever fails, the transaction rolls back and the next commit starts
    // on a fresh connection.
    auto reopen = qScopeGuard([this] { close(); });
    db::Database& d = connection();
    // The order's identity, the same in the rehearsal and in the store.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool noted = false;
    auto notStored = qScopeGuard([&] {
        if (noted && note.notStored)
            note.notStored();
    });
    if (note.beforeBegin) {
        // The note is written while no file is locked: with what the
        // transaction stores, as a rehearsal of it gives it, then rolled
        // back as it leaves scope.
        StoredOrder expected;
        {
            db::Transaction rehearsal(d);
            expected = WriteOrder(d, order, today, now, key);
        }
        noted = true;
        note.beforeBegin(expected);
    }
    db::Transaction tx(d);
    const StoredOrder stored = WriteOrder(d, order, today, now, key);
    if (note.beforeCommit)
        note.beforeCommit(stored);
    tx.commit();
    notStored.dismiss();
    reopen.dismiss();
    return stored;
}

StoredOrder StoreOrder(const QString& systemFile, const QString& useFile, const OrderRecord& order,
                       const QDate& today, const QTime& now)
{
    OrderWriter writer(systemFile, useFile);
    return writer.store(order, today, now);
}

QString CommitFailureText(const QString& message, const std::exception& e)
{
    const storage::Problem problem = storage::problemOf(e);
    const QString when = storage::retryAfter(problem.trouble);
    // A damaged file (an empty one, a text, half a file): named with its
    // cause, as on every screen, and the order said to be not stored, as for
    // every other trouble of the files.
    if (when.isEmpty()) {
        QString note = dbfile::takeNote();
        if (note.isEmpty() && problem.trouble == storage::Trouble::None)
            return message;
        if (note.isEmpty())
            note = storage::describe(problem);
        return message + "\n\n" + note + "\n\n注文は保存されていません。画面の注文はそのまま残っています。";
    }
    // The cause is said here, followed by what to do with the order, in
    // place of the note every screen gets under its message.
    dbfile::takeNote();
    return message + "\n\n" + storage::describe(problem)
           + "\n\n注文は保存されていません。画面の注文はそのまま残っていますので、" + when + "、もう一度確定して下さい。";
}

bool AttachCustomerToCallRow(const QString& useFile, const OrderRecord& order)
{
    const qint64 callRow = order.target.callRowId;
    if (callRow == 0)
        return false;
    db::Database d(useFile, db::Mode::Shared);
    db::Transaction tx(d);
    const bool open = orderlog::IsOpenCallRow(d, callRow, QDate());
    if (open) {
        orderlog::FillRow(d, callRow,
                          {qMakePair(QString("USENO"), QVariant(order.customerNo)),
                           qMakePair(QString("USENAM"), QVariant(order.name)),
                           qMakePair(QString("USEADD"), QVariant(order.address)),
                           qMakePair(QString("USEC1"), QVariant(order.area)),
                           qMakePair(QString("USEC2"), QVariant(order.customerKind))});
    }
    tx.commit();
    return open;
}

void EnsureOrderKeyColumn(db::Database& use)
{
    if (use.scalar("SELECT COUNT(*) FROM pragma_table_info('USE') WHERE name = 'USEKEY'").toInt() == 0)
        use.exec("ALTER TABLE USE ADD COLUMN USEKEY TEXT");
}

} // namespace order
