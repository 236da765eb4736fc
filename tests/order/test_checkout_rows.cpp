// The stored order rows the checkout reads and changes: a slip's amount of
// the day and the delivery person of an order, and a failed write that
// leaves the file as it was.
#include "fixtures/Installation.h"
#include "order/CheckoutRows.h"
#include "platform/db.h"

#include <gtest/gtest.h>

namespace {

const QDate kToday(2026, 12, 11);

class CheckoutRowsTest : public fixture::InstallationTest {
protected:
    QString use() const { return file("USE.dat"); }
    // USEID, USEDAY, DID, USETAX, USEJUB, USEC2 (NULL for -1), USEACC2.
    void row(int id, const char* day, int slip, int amount, int status, int kind, const char* person = "") const
    {
        exec("USE.dat", QString("INSERT INTO USE (USEID, USEDAY, DID, USETAX, USEJUB, USEC2, USEACC2)"
                                " VALUES (%1, '%2', %3, %4, %5, %6, '%7')")
                            .arg(id)
                            .arg(day)
                            .arg(slip)
                            .arg(amount)
                            .arg(status)
                            .arg(kind < 0 ? QString("NULL") : QString::number(kind))
                            .arg(person));
    }
    QString person(int id) const { return q("USE.dat", "SELECT USEACC2 FROM USE WHERE USEID = ?", {id}).toString(); }
};

TEST_F(CheckoutRowsTest, ASlipsAmountIsTheFirstStoredOrderOfTheDayWithThatNumber)
{
    row(1, "2026/12/10", 5, 900, 0, 1);  // yesterday's slip 5
    row(2, "2026/12/11", 5, 400, 0, 2);  // a point-share row of slip 5
    row(3, "2026/12/11", 5, 1200, 1, 1); // slip 5 deleted
    row(4, "2026/12/11", 5, 1500, 0, -1); // slip 5, no customer kind stored
    row(5, "2026/12/11", 5, 1700, 0, 0);
    row(6, "2026/12/11", 7, 800, 0, 2); // only a point-share row
    struct Case {
        qint64 slip;
        std::optional<qint64> amount;
    } cases[] = {{5, 1500}, {7, std::nullopt}, {8, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(order::SlipAmountOfDay(use(), c.slip, kToday), c.amount) << c.slip;
    EXPECT_EQ(order::SlipAmountOfDay(use(), 5, kToday.addDays(-1)), 900);
}

TEST_F(CheckoutRowsTest, TheDeliveryPersonIsStoredTrimmedOnItsRowOnly)
{
    row(1, "2026/12/11", 1, 1000, 0, 1, "佐藤");
    row(2, "2026/12/11", 2, 2000, 0, 1, "佐藤");
    EXPECT_TRUE(order::StoreDeliveryPerson(use(), 2, "　田中 一郎 "));
    EXPECT_EQ(person(2), "田中 一郎");
    EXPECT_EQ(person(1), "佐藤");
    EXPECT_FALSE(order::StoreDeliveryPerson(use(), 9, "田中"));
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE").toInt(), 2);
}

TEST_F(CheckoutRowsTest, AFailedWriteLeavesTheFileAsItWas)
{
    row(1, "2026/12/11", 1, 1000, 0, 1, "佐藤");
    const QByteArray before = fixture::fileBytes(use());
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    EXPECT_THROW(order::StoreDeliveryPerson(use(), 1, "田中"), db::Error);
    db::setWriteHook({});
    EXPECT_EQ(fixture::fileBytes(use()), before);
    EXPECT_EQ(person(1), "佐藤");
}

TEST_F(CheckoutRowsTest, AMissingFileIsAnError)
{
    EXPECT_THROW(order::SlipAmountOfDay(file("gone.dat"), 1, kToday), db::Error);
    EXPECT_THROW(order::StoreDeliveryPerson(file("gone.dat"), 1, "田中"), db::Error);
}

} // namespace
