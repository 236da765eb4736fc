// The order store without widgets: a plain record in, rows out.
#include "fixtures/Installation.h"
#include "order/OrderStore.h"
#include "shared/FieldText.h"
#include "shared/Numbers.h"
#include "platform/db.h"
#include <QStringList>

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
        // A stored order (1), a call of today (2), a call of an earlier day
        // (3), a point-share row of today (4) and a call row without status (5).
        exec("USE.dat",
             "INSERT INTO USE (USEID, USEDAY, USETI, USENO, USETEL, USETAX, USEJUB, USEC2, DID) VALUES"
             " (1, '2026/12/11', '11:00:00', 3, '0221', 1300, 0, 1, 2),"
             " (2, '2026/12/11', '11:30:00', 4, '0222', 0, 3, 1, NULL),"
             " (3, '2026/12/05', '18:00:00', 4, '0223', 0, 3, 1, NULL),"
             " (4, '2026/12/11', '11:00:00', 5, NULL, 0, NULL, 2, 2),"
             " (5, '2026/12/11', '11:40:00', 0, '0225', NULL, NULL, NULL, NULL);");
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

TEST_F(OrderStoreTest, TheTargetDecidesTheRowOnlyWhileItIsATodaysCallRow)
{
    struct Case {
        const char* name;
        qint64 target;
        bool fills;
    } cases[] = {
        {"new row", 0, false},
        {"call row of today", 2, true},
        {"call row without status", 5, true},
        {"call row of another day", 3, false},
        {"stored order", 1, false},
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
            // The call keeps its day and time; the rest is the order's.
            QStringList expected = kStored.split('|');
            QStringList was = before.split('|');
            expected[0] = was[0];
            expected[1] = was[1];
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
    EXPECT_EQ(q("SYSTEM.dat", "SELECT DID FROM DID WHERE ID = 1").toInt(), 7);
}

TEST_F(OrderStoreTest, NoCustomerEarnsNoPointsAndABlankPhoneIsNotWritten)
{
    order::OrderRecord r = record(2);
    r.customerNo = 0;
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

// A customer deleted while the order was composed (here or on another
// counter) is found gone inside the order's transaction: the order row names
// no customer and gives no points, and no share goes to a deleted customer.
TEST_F(OrderStoreTest, ADeletedCustomerGetsNeitherTheOrderNorItsPoints)
{
    exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID IN (7, 9)");
    order::OrderRecord r = record(0);
    r.shares = {{8, "高田", 18}, {9, "鈴木", 18}};
    const order::StoredOrder stored = store(r);

    EXPECT_EQ(q("USE.dat", "SELECT USENO FROM USE WHERE USEID = ?", {stored.useId}).toLongLong(), 0);
    EXPECT_EQ(q("USE.dat", "SELECT USEPOI FROM USE WHERE USEID = ?", {stored.useId}).toLongLong(), 0);
    EXPECT_EQ(q("USE.dat", "SELECT USENAM FROM USE WHERE USEID = ?", {stored.useId}).toString(), "佐藤");
    EXPECT_EQ(q("USE.dat", "SELECT GROUP_CONCAT(USENO) FROM USE WHERE USEID > ?", {stored.useId}).toString(), "8");
    EXPECT_EQ(stored.record.customerNo, 0);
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

} // namespace
