// The order store without widgets: a plain record in, rows out.
#include "customer_panel/DayHistory.h"
#include "customer_panel/Points.h"
#include "customers/UsageHistory.h"
#include "fixtures/Installation.h"
#include "order/OrderStore.h"
#include "shared/FieldText.h"
#include "shared/Numbers.h"
#include "platform/db.h"
#include <QStringList>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

const QDate kToday(2026, 12, 11);
const QTime kNow(12, 0, 0);

class OrderStoreTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A stored order that earned the order's customer 100 points (1), a
        // call of today (2), a call of an earlier day (3), a point-share row
        // of today (4) and a call row without status (5).
        exec("USE.dat",
             "INSERT INTO USE (USEID, USEDAY, USETI, USENO, USETEL, USETAX, USEJUB, USEC2, DID, USEPOI) VALUES"
             " (1, '2026/12/11', '11:00:00', 7, '0221', 1300, 0, 1, 2, 100),"
             " (2, '2026/12/11', '11:30:00', 4, '0222', 0, 3, 1, NULL, NULL),"
             " (3, '2026/12/05', '18:00:00', 4, '0223', 0, 3, 1, NULL, NULL),"
             " (4, '2026/12/11', '11:00:00', 5, NULL, 0, NULL, 2, 2, NULL),"
             " (5, '2026/12/11', '11:40:00', 0, '0225', NULL, NULL, NULL, NULL, NULL);");
        // The order's customer and two customers who get a share.
        exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM) VALUES (7, '佐藤'), (8, '高田'), (9, '鈴木')");
    }

    order::OrderRecord record(qint64 target) const
    {
        order::OrderRecord r;
        r.customerNo = 7;
        r.name = "佐藤";
        r.address = "一番町503";
        r.phone = "0229998888";
        r.staff = "高橋";
        r.orderType = 2;
        r.guests = 2;
        r.pointsUsed = 20;
        r.pointsEarned = 55;
        order::OrderLine dish;
        dish.name = "醤油ラーメン>太麺*味玉";
        dish.unitPrice = 850;
        dish.groupKind = 1;
        dish.menuNumber = 0;
        r.lines.add(dish);
        order::OrderLine side;
        side.name = "餃子";
        side.unitPrice = 350;
        side.menuNumber = 75;
        r.lines.add(side);
        r.lines.increment(2);
        r.total = r.lines.totals(numbers::Decimal::fromText("10")).amount;
        r.target.callRowId = target;
        return r;
    }
    order::StoredOrder store(const order::OrderRecord& r) const
    {
        return order::StoreOrder(file("SYSTEM.dat"), file("USE.dat"), r, kToday, kNow);
    }
    QString row(qint64 id) const
    {
        db::Database d(file("USE.dat"), db::Mode::ReadOnly);
        db::Recordset rs(d, "SELECT * FROM USE WHERE USEID = ?", {id});
        if (rs.EOF_())
            return "none";
        QStringList out;
        for (const char* f : {"USEDAY", "USETI", "USENO", "USETEL", "USETAX", "USEJUB", "DID", "USEORD", "USEPOI",
                              "USEPOI2", "USEACC", "USECLA", "USEPEP", "USEC2"})
            out << FieldText(rs, f);
        return out.join("|");
    }
    QStringList lines(qint64 useId) const
    {
        db::Database d(file("USE.dat"), db::Mode::ReadOnly);
        db::Recordset rs(d, "SELECT * FROM ORD WHERE ORDNO = ? ORDER BY ORDID", {useId});
        QStringList out;
        for (; !rs.EOF_(); rs.MoveNext())
            out << FieldText(rs, "ORDMEN") + "|" + FieldText(rs, "ORDNU") + "|" + FieldText(rs, "ORDMON") + "|"
                       + FieldText(rs, "ORDDAY") + "|" + FieldText(rs, "ORDJUB");
        return out;
    }
    qint64 rows() const { return q("USE.dat", "SELECT COUNT(*) FROM USE").toLongLong(); }
};

const QString kStored = "2026/12/11|12:00:00|7|0229998888|1550|0|1|醤油ラーメン>太麺*味玉×1/餃子×2|55|20|高橋|出前|2|0";
const QStringList kLines = {"醤油ラーメン>太麺|1|850|2026/12/11|2", "味玉|1|0|2026/12/11|2",
                            "餃子|2|350|2026/12/11|2"};

TEST_F(OrderStoreTest, TheTargetDecidesTheRowOnlyWhileItIsACallRow)
{
    struct Case {
        const char* name;
        qint64 target;
        bool fills;
    } cases[] = {
        {"new row", 0, false},
        {"call row of today", 2, true},
        {"call row without status", 5, true},
        {"call row of another day", 3, true},
        {"point-share row", 4, false},
        {"gone", 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = row(c.target);
        const qint64 rowsBefore = rows();
        const order::StoredOrder s = store(record(c.target));
        EXPECT_EQ(s.filledCallRow, c.fills);
        if (c.fills) {
            EXPECT_EQ(s.useId, c.target);
            EXPECT_EQ(rows(), rowsBefore);
            // A call of today keeps its day and time; the rest is the order's.
            QStringList expected = kStored.split('|');
            QStringList was = before.split('|');
            if (was[0] == "2026/12/11") {
                expected[0] = was[0];
                expected[1] = was[1];
            }
            expected[6] = QString::number(s.slipNumber);
            EXPECT_EQ(row(c.target), expected.join('|'));
        } else {
            EXPECT_EQ(row(c.target), before);
            EXPECT_EQ(rows(), rowsBefore + 1);
            EXPECT_EQ(s.useId, rowsBefore == 0 ? 1 : q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong());
            QStringList expected = kStored.split('|');
            expected[6] = QString::number(s.slipNumber);
            EXPECT_EQ(row(s.useId), expected.join('|'));
        }
        EXPECT_EQ(lines(s.useId), kLines);
        EXPECT_EQ(s.summary, "醤油ラーメン>太麺*味玉×1/餃子×2");
    }
    // One slip number per stored order, counted from the day's first.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT DID FROM DID WHERE ID = 1").toInt(), 6);
}

// A call row that another order filled since the call was taken up gets
// no second order untold: the store is refused, naming that order's slip,
// and nothing is written (no new row, no slip number, no points).
TEST_F(OrderStoreTest, ACallRowAnotherOrderFilledRefusesTheStore)
{
    const QStringList before = tableRows("USE.dat", {"USE", "ORD"}) + tableRows("SYSTEM.dat", {"DID"});
    try {
        store(record(1));
        FAIL() << "stored into the row of another order";
    } catch (const order::CallAlreadyServed& e) {
        EXPECT_EQ(e.callRow, 1);
        EXPECT_EQ(e.slipNumber, 2);
    }
    EXPECT_EQ(tableRows("USE.dat", {"USE", "ORD"}) + tableRows("SYSTEM.dat", {"DID"}), before);
}

TEST_F(OrderStoreTest, NoCustomerEarnsNoPointsAndABlankPhoneIsNotWritten)
{
    order::OrderRecord r = record(2);
    r.customerNo = 0;
    r.pointsUsed = 0;
    r.phone = " ";
    r.orderType = 5;
    const order::StoredOrder s = store(r);
    const QStringList stored = row(s.useId).split('|');
    EXPECT_EQ(stored[2], "0");
    EXPECT_EQ(stored[3], "0222"); // the call's own number
    EXPECT_EQ(stored[8], "0");
    EXPECT_EQ(stored[11], "");
    EXPECT_EQ(lines(s.useId).value(2), "餃子|2|350|2026/12/11|5");
}

TEST_F(OrderStoreTest, PointSharesAreStoredWithTheOrder)
{
    order::OrderRecord r = record(0);
    r.shares = {{8, "高田", 18}, {9, "鈴木", 18}};
    const order::StoredOrder s = store(r);
    ASSERT_EQ(rows(), 5 + 3);
    for (qint64 id : {s.useId + 1, s.useId + 2}) {
        SCOPED_TRACE(id);
        const QStringList share = row(id).split('|');
        EXPECT_EQ(share[2], QString::number(id - s.useId + 7));
        EXPECT_EQ(share[6], QString::number(s.slipNumber));
        EXPECT_EQ(share[8], "18");
        EXPECT_EQ(share[4], "0");
        EXPECT_EQ(share[13], "2");
        EXPECT_EQ(share[10], "高橋");
    }
}

TEST_F(OrderStoreTest, AFailureAtAnyStepStoresNothing)
{
    for (const char* failing : {"UPDATE DID", "UPDATE USE", "INSERT INTO USE", "INSERT INTO ORD"}) {
        SCOPED_TRACE(failing);
        const qint64 before = rows();
        const QString call = row(2);
        db::setWriteHook([failing](const QString& sql) {
            if (sql.startsWith(failing))
                throw db::Error("disk I/O error");
        });
        order::OrderRecord r = record(QString(failing) == "UPDATE USE" ? 2 : 0);
        r.shares = {{8, "高田", 18}};
        EXPECT_THROW(store(r), db::Error);
        db::setWriteHook({});
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(row(2), call);
        EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD").toInt(), 0);
        EXPECT_EQ(q("SYSTEM.dat", "SELECT DID FROM DID WHERE ID = 1").toInt(), 0);
    }
}

TEST_F(OrderStoreTest, CallRowsAndSharesUseTheOneAppendHelper)
{
    const qint64 key = orderlog::AppendRow(file("USE.dat"), {qMakePair(QString("USETEL"), QVariant("0220"))});
    EXPECT_EQ(key, 6);
    EXPECT_EQ(q("USE.dat", "SELECT USETEL FROM USE WHERE USEID = 6").toString(), "0220");
}

// A call's log may be tried again after any failure, a try that stored
// its row although the caller saw it fail included: the call keeps one
// row. Two calls alike (one number, one second) are two rows.
TEST_F(OrderStoreTest, ACallLoggedAgainUnderItsIdentityKeepsOneRow)
{
    const orderlog::Fields call{qMakePair(QString("USEDAY"), QVariant(kToday)),
                                qMakePair(QString("USETI"), QVariant(kNow)),
                                qMakePair(QString("USETEL"), QVariant("0226")),
                                qMakePair(QString("USEJUB"), QVariant(3))};
    const qint64 before = rows();
    db::setWriteHook([](const QString& sql) {
        if (sql.startsWith("INSERT INTO USE"))
            throw db::Error("database is locked");
    });
    EXPECT_THROW(orderlog::AppendCallRow(file("USE.dat"), call, "call-a"), db::Error);
    db::setWriteHook({});
    EXPECT_EQ(rows(), before);

    EXPECT_EQ(orderlog::AppendCallRow(file("USE.dat"), call, "call-a"), 6);
    EXPECT_EQ(orderlog::AppendCallRow(file("USE.dat"), call, "call-a"), 6);
    EXPECT_EQ(rows(), before + 1);
    EXPECT_EQ(q("USE.dat", "SELECT USETEL || '|' || USEJUB || '|' || USEKEY FROM USE WHERE USEID = 6").toString(),
              "0226|3|call-a");
    EXPECT_EQ(orderlog::AppendCallRow(file("USE.dat"), call, "call-b"), 7);
    EXPECT_EQ(rows(), before + 2);
}

// An order that took over a call before the call's row could be written
// names the call by its identity: once the row is written, the order fills
// it, as it fills a call row it was given; while it is not, the order is a
// row of its own.
TEST_F(OrderStoreTest, AnOrderForACallNotWrittenYetFillsItsRowOnceWritten)
{
    const orderlog::Fields call{qMakePair(QString("USEDAY"), QVariant(kToday)),
                                qMakePair(QString("USETI"), QVariant(QTime(11, 50))),
                                qMakePair(QString("USETEL"), QVariant("0226")),
                                qMakePair(QString("USEJUB"), QVariant(3))};
    order::OrderRecord r = record(0);
    r.target.callKey = "call-a";

    ASSERT_EQ(orderlog::AppendCallRow(file("USE.dat"), call, "call-a"), 6);
    const order::StoredOrder filled = store(r);
    EXPECT_EQ(filled.useId, 6);
    EXPECT_TRUE(filled.filledCallRow);
    EXPECT_EQ(rows(), 6);
    EXPECT_EQ(row(6).section('|', 1, 1), "11:50:00"); // the call's time

    r.target.callKey = "call-b";
    const order::StoredOrder own = store(r);
    EXPECT_EQ(own.useId, 7);
    EXPECT_FALSE(own.filledCallRow);
}

// A customer deleted while the order was composed (here or on another
// counter) is found gone inside the order's transaction: the order is
// refused, with or without points used, and nothing is written. So is an
// order sharing points with a deleted customer: the share is named, never
// dropped. Stored for no customer (the operator agreed), the row names no
// customer and gives no points.
TEST_F(OrderStoreTest, AnOrderForADeletedCustomerOrSharingWithOneIsRefused)
{
    exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID IN (7, 9)");
    order::OrderRecord r = record(0);
    r.shares = {{8, "高田", 18}, {9, "鈴木", 18}};
    const qint64 rowsBefore = rows();
    const QByteArray system = fixture::fileBytes(file("SYSTEM.dat"));
    for (qint64 used : {0, 20}) {
        SCOPED_TRACE(used);
        r.pointsUsed = used;
        try {
            store(r);
            ADD_FAILURE() << "stored";
        } catch (const order::CustomerDeleted& e) {
            EXPECT_EQ(e.customerNo, 7);
        }
        EXPECT_EQ(rows(), rowsBefore);
        EXPECT_TRUE(fixture::fileBytes(file("SYSTEM.dat")) == system); // no slip number taken
    }

    // The same order for customer 8, sharing with 9 (deleted) and 8.
    r.customerNo = 8;
    r.pointsUsed = 0;
    r.shares = {{9, "鈴木", 18}, {8, "高田", 5}};
    try {
        store(r);
        ADD_FAILURE() << "stored";
    } catch (const order::ShareRecipientsDeleted& e) {
        ASSERT_EQ(e.shares.size(), 1);
        EXPECT_EQ(e.shares[0].customerNo, 9);
        EXPECT_EQ(e.shares[0].name, "鈴木");
        EXPECT_EQ(e.shares[0].points, 18);
    }
    EXPECT_EQ(rows(), rowsBefore);
    EXPECT_TRUE(fixture::fileBytes(file("SYSTEM.dat")) == system);

    r.customerNo = 0;
    r.shares.clear();
    const order::StoredOrder stored = store(r);

    EXPECT_EQ(q("USE.dat", "SELECT USENO FROM USE WHERE USEID = ?", {stored.useId}).toLongLong(), 0);
    EXPECT_EQ(q("USE.dat", "SELECT USEPOI FROM USE WHERE USEID = ?", {stored.useId}).toLongLong(), 0);
    EXPECT_EQ(q("USE.dat", "SELECT USENAM FROM USE WHERE USEID = ?", {stored.useId}).toString(), "佐藤");
    EXPECT_EQ(stored.record.customerNo, 0);
    EXPECT_EQ(stored.record.pointsEarned, 0); // as the row gives them
    EXPECT_FALSE(stored.balanceAfter);
}

// Taking a customer onto the call row being served: only a row that is still
// an open call row (of any day) takes the customer's number, name, address,
// area and kind; it keeps its phone, day and time. Every other row is left
// as it was.
TEST_F(OrderStoreTest, ACustomerIsAttachedOnlyToAnOpenCallRow)
{
    auto customerFields = [this](qint64 id) {
        return fixture::rowTexts(file("USE.dat"),
                                 {"SELECT USEID, USENO, USENAM, USEADD, USEC1, USEC2, typeof(USEC2), USETEL, USEDAY,"
                                  " USETI, USEJUB, USETAX FROM USE WHERE USEID = "
                                  + QString::number(id)})
            .join('\n')
            .toStdString();
    };
    struct Case {
        const char* name;
        qint64 target;
        const char* after; // empty: the row stays as it was
    } cases[] = {
        {"call row of today", 2, "2|7|佐藤|一番町503|北|3|integer|0222|2026/12/11|11:30:00|3|0"},
        {"call row of another day", 3, "3|7|佐藤|一番町503|北|3|integer|0223|2026/12/05|18:00:00|3|0"},
        {"call row without status", 5, "5|7|佐藤|一番町503|北|3|integer|0225|2026/12/11|11:40:00||"},
        {"stored order", 1, ""},
        {"point-share row", 4, ""},
        {"gone", 99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        order::OrderRecord r = record(c.target);
        r.area = "北";
        r.customerKind = 3;
        const std::string before = customerFields(c.target);
        const QByteArray bytes = fixture::fileBytes(file("USE.dat"));
        EXPECT_EQ(order::AttachCustomerToCallRow(file("USE.dat"), r), std::string(c.after) != "");
        EXPECT_EQ(customerFields(c.target), std::string(c.after) != "" ? std::string(c.after) : before);
        if (std::string(c.after).empty()) {
            EXPECT_TRUE(fixture::fileBytes(file("USE.dat")) == bytes);
        }
    }
    // No call row served: nothing is opened or written.
    const QByteArray bytes = fixture::fileBytes(file("USE.dat"));
    EXPECT_FALSE(order::AttachCustomerToCallRow(file("USE.dat"), record(0)));
    EXPECT_TRUE(fixture::fileBytes(file("USE.dat")) == bytes);
}

TEST_F(OrderStoreTest, AnAttachThatFailsLeavesTheOrderLogAsItWas)
{
    const QByteArray before = fixture::fileBytes(file("USE.dat"));
    int writes = 0;
    db::setWriteHook([&](const QString& sql) {
        if (sql.startsWith("UPDATE USE")) {
            ++writes;
            throw db::Error("disk I/O error");
        }
    });
    EXPECT_THROW(order::AttachCustomerToCallRow(file("USE.dat"), record(2)), db::Error);
    db::setWriteHook({});
    EXPECT_EQ(writes, 1); // the attach writes through the hook
    EXPECT_TRUE(fixture::fileBytes(file("USE.dat")) == before);
    EXPECT_FALSE(QFile::exists(file("USE.dat") + "-journal"));
}

// ---------------------------------------------------------------- money checked in the transaction

// The points used are checked against the balance as the order log holds it
// inside the commit's transaction: points another counter spent since the
// screen read the balance, or points used with no customer, store nothing.
TEST_F(OrderStoreTest, PointsUsedBeyondTheBalanceReadInTheCommitStoreNothing)
{
    struct Case {
        const char* name;
        qint64 customer;
        qint64 used;
        qint64 spentElsewhere; // written by another connection before the commit
        qint64 balance;        // 0 and stored: the order is stored
        bool stored;
    } cases[] = {
        {"within the balance", 7, 20, 0, 0, true},
        {"the whole balance", 7, 100, 0, 0, true},
        {"spent meanwhile on another counter", 7, 20, 90, 10, false},
        {"no customer", 0, 5, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = 9");
        // The writer has committed before: its connection is kept and must
        // see what the other counter wrote since.
        order::OrderWriter writer(file("SYSTEM.dat"), file("USE.dat"));
        order::OrderRecord first = record(0);
        first.pointsUsed = 0;
        first.pointsEarned = 0;
        writer.store(first, kToday, kNow);
        if (c.spentElsewhere != 0)
            orderlog::AppendRow(file("USE.dat"), {qMakePair(QString("USENO"), QVariant(7)),
                                                  qMakePair(QString("USEJUB"), QVariant(0)),
                                                  qMakePair(QString("USEPOI2"), QVariant(c.spentElsewhere))});
        const qint64 rowsBefore = rows();
        const QByteArray system = fixture::fileBytes(file("SYSTEM.dat"));
        order::OrderRecord r = record(0);
        r.customerNo = c.customer;
        r.pointsUsed = c.used;
        r.shares = {{8, "高田", 18}};
        if (c.stored) {
            const order::StoredOrder s = writer.store(r, kToday, kNow);
            EXPECT_EQ(row(s.useId).split('|').value(9), QString::number(c.used));
            continue;
        }
        try {
            writer.store(r, kToday, kNow);
            ADD_FAILURE() << "stored";
        } catch (const order::PointsNotAvailable& e) {
            EXPECT_EQ(e.balance, c.balance);
            EXPECT_EQ(e.used, c.used);
        }
        EXPECT_EQ(rows(), rowsBefore);
        EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD").toInt(), 3);
        EXPECT_TRUE(fixture::fileBytes(file("SYSTEM.dat")) == system); // no slip number taken
        // The writer goes on storing after the refusal.
        r.pointsUsed = 0;
        EXPECT_EQ(writer.store(r, kToday, kNow).slipNumber, 2);
    }
}

// An order never pays out money: whatever the screen computed, the store
// refuses an order whose lines, its point discount taken off, come below 0,
// and stores nothing of it; an order that comes to exactly 0 is stored.
TEST_F(OrderStoreTest, AnOrderBelowZeroAfterItsPointsStoresNothing)
{
    struct Case {
        const char* name;
        qint64 discount;  // yen the point-discount line takes off the 1,550 of the lines
        qint64 total;     // the total the record carries; -1: the lines' sum
        bool stored;
    } cases[] = {
        {"a discount within the items", 1500, -1, true},
        {"a discount of the whole items", 1550, -1, true},
        {"a discount beyond the items", 1620, -1, false},
        {"a total of 0 over lines below 0", 1620, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        order::OrderRecord r = record(0);
        order::OrderLine discount;
        discount.name = order::OrderLines::kPointDiscountName;
        discount.unitPrice = -c.discount;
        r.lines.add(discount);
        r.total = c.total == -1 ? r.lines.amount() : c.total;
        r.pointsUsed = 0;
        const qint64 rowsBefore = rows();
        const QByteArray system = fixture::fileBytes(file("SYSTEM.dat"));
        if (c.stored) {
            const order::StoredOrder s = store(r);
            EXPECT_EQ(row(s.useId).split('|').value(4), QString::number(1550 - c.discount));
            continue;
        }
        try {
            store(r);
            ADD_FAILURE() << "stored";
        } catch (const order::TotalBelowZero& e) {
            EXPECT_EQ(e.total, 1550 - c.discount);
        }
        EXPECT_EQ(rows(), rowsBefore);
        EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD").toInt(), 0);
        EXPECT_TRUE(fixture::fileBytes(file("SYSTEM.dat")) == system); // no slip number taken
    }
}

// The birthday bonus goes with the order while the customer's flag is due
// and puts the flag down with it; when another counter gave it already, the
// order is stored without it; a commit that fails leaves the flag up.
TEST_F(OrderStoreTest, TheBirthdayBonusIsStoredOnlyWhileItsFlagIsDue)
{
    struct Case {
        const char* name;
        int flag;
        bool fails;
        qint64 earned; // stored
        bool withdrawn;
        int flagAfter;
    } cases[] = {
        {"due", 1, false, 55, false, 0},
        {"given already", 0, false, 45, true, 0},
        {"due, commit fails", 1, true, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("SYSTEM.dat", QString("UPDATE CUSTOMER SET CUSBIRF = %1 WHERE CUSID = 7").arg(c.flag));
        order::OrderRecord r = record(0);
        r.birthdayBonus = 10;
        if (c.fails) {
            db::setWriteHook([](const QString& sql) {
                if (sql.startsWith("INSERT INTO ORD"))
                    throw db::Error("disk I/O error");
            });
            EXPECT_THROW(store(r), db::Error);
            db::setWriteHook({});
        } else {
            const order::StoredOrder s = store(r);
            EXPECT_EQ(s.bonusWithdrawn, c.withdrawn);
            EXPECT_EQ(s.record.pointsEarned, c.earned);
            EXPECT_EQ(s.record.birthdayBonus, c.withdrawn ? 0 : 10);
            EXPECT_EQ(row(s.useId).split('|').value(8), QString::number(c.earned));
        }
        EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 7").toInt(), c.flagAfter);
    }
}

// A deleted order takes back the points it shared out: its share rows (and
// no share row of another day under the same slip number) stop counting in
// the balance and in the usage history's sums.
TEST_F(OrderStoreTest, ADeletedOrdersSharesCountInNoBalance)
{
    order::OrderRecord r = record(0);
    r.shares = {{8, "高田", 18}, {9, "鈴木", 18}};
    const order::StoredOrder s = store(r);
    // A share of customer 8 from another day under the same slip number.
    exec("USE.dat", QString("INSERT INTO USE (USEID, USEDAY, DID, USENO, USEC2, USEPOI, USEC3) VALUES"
                            " (50, '2026/12/10', %1, 8, 2, 5, 1)")
                        .arg(s.slipNumber));
    const auto balance = [this](qint64 customer) {
        db::Database d(file("USE.dat"), db::Mode::ReadOnly);
        const qint64 query = points::ReadPointTotals(d, customer).balance;
        const qint64 tally = customers::ReadUsageHistory(file("USE.dat"), customer).totals.balance;
        EXPECT_EQ(query, tally);
        return query;
    };
    EXPECT_EQ(balance(8), 23);
    EXPECT_EQ(balance(9), 18);
    EXPECT_EQ(balance(7), 100 + 55 - 20);

    EXPECT_EQ(customerpanel::DeleteHistoryOrder(file("SYSTEM.dat"), file("USE.dat"), s.useId).outcome, customerpanel::DeleteOrderOutcome::Deleted);
    EXPECT_EQ(balance(8), 5);
    EXPECT_EQ(balance(9), 0);
    EXPECT_EQ(balance(7), 100);
    EXPECT_EQ(q("USE.dat", "SELECT USEJUB FROM USE WHERE USEID = 50").toString(), "");
}

// ---------------------------------------------------------------- the kept connection

// A writer keeps its connection between commits but holds no lock outside
// them: another counter sharing the folder commits in between, and the
// writer's next order takes the slip number and keys after it. The day
// history reads the new rows on the writer's connection; after a failure
// and after the files change, the writer opens them again.
TEST_F(OrderStoreTest, AWriterSharesTheFolderBetweenItsCommits)
{
    order::OrderWriter writer(file("SYSTEM.dat"), file("USE.dat"));
    customerpanel::DayHistory history;
    history.readDay(file("USE.dat"), "2026/12/11");
    const order::StoredOrder a = writer.store(record(0), kToday, kNow);
    // The other counter, while the writer's connection is open.
    const order::StoredOrder b = order::StoreOrder(file("SYSTEM.dat"), file("USE.dat"), record(0), kToday, kNow);
    const order::StoredOrder c = writer.store(record(0), kToday, kNow);
    EXPECT_EQ(QList<qint64>({a.slipNumber, b.slipNumber, c.slipNumber}), QList<qint64>({1, 2, 3}));
    EXPECT_EQ(QList<qint64>({a.useId, b.useId, c.useId}), QList<qint64>({6, 7, 8}));
    QList<qint64> inserted;
    for (const customerpanel::HistoryChange& change : history.update(writer.connection(), {}))
        inserted << change.line.entry.key;
    EXPECT_EQ(inserted, QList<qint64>({6, 7, 8}));
    EXPECT_EQ(history.rows(), 4 + 3);

    // A failed commit: the next one opens the files again and goes on.
    db::setWriteHook([](const QString& sql) {
        if (sql.startsWith("INSERT INTO ORD"))
            throw db::Error("disk I/O error");
    });
    EXPECT_THROW(writer.store(record(0), kToday, kNow), db::Error);
    db::setWriteHook({});
    EXPECT_EQ(writer.store(record(0), kToday, kNow).useId, 9);

    // Another data folder: the next commit writes there.
    const QString other = folder() + "/other";
    ASSERT_TRUE(QDir().mkpath(other));
    for (const char* f : {"SYSTEM.dat", "USE.dat"})
        ASSERT_TRUE(QFile::copy(file(f), other + "/" + f));
    writer.setFiles(other + "/SYSTEM.dat", other + "/USE.dat");
    writer.store(record(0), kToday, kNow);
    EXPECT_EQ(rows(), 9);
    db::Database moved(other + "/USE.dat", db::Mode::ReadOnly);
    EXPECT_EQ(moved.scalar("SELECT MAX(USEID) FROM USE").toLongLong(), 10);
}

} // namespace
