// The stock book's rules without widgets: which order lines a stock period
// counts, the cost of a use, the new stock figure, and writes that happen
// whole or not at all.
#include "fixtures/Installation.h"
#include "platform/db.h"
#include <QStringList>
#include <optional>
#include "statistics/StockBook.h"

#include <gtest/gtest.h>

namespace {

using stockbook::LastUpdate;
using stockbook::MenuCount;

// Each query reads the fixture's SYSTEM.dat or USE.dat through these helpers.
class StockBookTest : public fixture::InstallationTest {
protected:
    QString system() const { return file("SYSTEM.dat"); }
    QString use() const { return file("USE.dat"); }
    // Each count is turned into "menu=quantity" text, so a whole result is compared in one line,
    // in the order returned.
    static QStringList menus(const QVector<MenuCount>& counts)
    {
        QStringList out;
        for (const MenuCount& c : counts)
            out << c.menu + "=" + QString::number(c.quantity);
        return out;
    }
};

TEST_F(StockBookTest, AStockPeriodCountsEachOrderLineOnce)
{
    exec("USE.dat", "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB) VALUES"
                    " (1, '2026/12/01', 1, 'A', 1, 100, '09:00:00', 5),"  // before the update's load
                    " (2, '2026/12/01', 2, 'A', 2, 100, '10:00:00', 5),"  // at it: counted then
                    " (3, '2026/12/01', 3, 'B', 4, 100, '10:00:01', 5),"  // after it
                    " (4, '2026/12/05', 4, 'B', 8, 100, '9:30:00', 5),"   // no leading zero
                    " (5, '2026/12/11', 5, 'C', 16, 100, '12:00:00', 5)," // at the load moment
                    " (6, '2026/12/11', 6, 'C', 32, 100, '12:00:01', 5)," // after the load
                    " (7, '2026/11/30', 7, 'D', 64, 100, '23:59:59', 5),"
                    " (8, '2026/12/11', 8, 'E', 1, 100, NULL, 5);");
    // The load moment is the end of the stock period, and it is included.
    const QDateTime load(QDate(2026, 12, 11), QTime(12, 0, 0));

    const QVector<MenuCount> period = stockbook::MenuTotalsSince(use(), {LastUpdate{"2026/12/01", "10:00:00"}, load});
    EXPECT_EQ(menus(period), QStringList({"B=12", "C=16", "E=1"}));
    // An update that kept no time leaves its whole day to the next period.
    const QVector<MenuCount> wholeDay = stockbook::MenuTotalsSince(use(), {LastUpdate{"2026/12/01", ""}, load});
    // The whole of 12/01 now counts: A = 1 + 2 = 3.
    EXPECT_EQ(menus(wholeDay), QStringList({"A=3", "B=12", "C=16", "E=1"}));
    // Two periods back to back share no line.
    const QVector<MenuCount> next = stockbook::MenuTotalsSince(
        use(), {LastUpdate{"2026/12/11", "12:00:00"}, QDateTime(QDate(2026, 12, 12), QTime(0, 0))});
    EXPECT_EQ(menus(next), QStringList({"C=32"}));
    // No update yet: no period.
    EXPECT_THROW(stockbook::MenuTotalsSince(use(), {LastUpdate{}, load}), db::Error);

    // A picked period takes whole days, both ends included; reversed, nothing.
    EXPECT_EQ(menus(stockbook::MenuTotals(use(), QDate(2026, 11, 30), QDate(2026, 12, 1))),
              QStringList({"A=3", "B=4", "D=64"}));
    EXPECT_TRUE(stockbook::MenuTotals(use(), QDate(2026, 12, 5), QDate(2026, 12, 1)).isEmpty());
}

TEST(StockBookRules, CostOfAUse)
{
    // cost is the expected result of Cost, and nullopt means no cost can be given.
    struct Case {
        qint64 used;
        const char *price, *quantity;
        std::optional<qint64> cost;
    };
    // The cost is used × price ÷ quantity, rounded half to even. For example, 3 × 500 ÷ 1000 = 1.5
    // gives 2, and 10 × 1200 ÷ 3 = 4000. A zero price gives 0. A zero or empty quantity, an empty
    // price or a price with a unit gives no cost.
    const Case cases[] = {
        {3, "500", "1000", 2},    // 1.5: half to even
        {3, "500", "200", 8},     // 7.5
        {5, "500", "1000", 2},    // 2.5
        {10, "1,200", "3", 4000}, // grouping commas
        {7, "0", "10", 0},
        {3, "500", "0", std::nullopt},
        {3, "500", "", std::nullopt},
        {3, "", "10", std::nullopt},
        {3, "500円", "10", std::nullopt},
    };
    // The inputs are streamed on failure, so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(stockbook::Cost(c.used, c.price, c.quantity), c.cost) << c.used << " " << c.price << " " << c.quantity;
}

TEST(StockBookRules, NewStockAddsTheLeadingNumberOfTheReplenishment)
{
    struct Case {
        const char *remaining, *typed;
        std::optional<double> stock; // nothing: refused
    };
    // The new stock is the remaining figure plus the leading number of the typed text. Full-width
    // digits, commas and minus signs are read, along with surrounding spaces including U+3000, and
    // a trailing unit is ignored. For example, 5 + "１，２００" = 1205 and -4 + " 2.5 " = -1.5. Text
    // with no leading number, or a number as large as 10^18, is refused.
    const Case cases[] = {
        {"12.5", "10", 22.5},
        {"-4", " 2.5 ", -1.5},
        {"5", "１，２００", 1205},
        {"5", "0", 5},
        {"5", "-3", 2},         // a negative replenishment lowers the stock
        {"5", "－３", 2},       // full-width minus and digit
        {"5", "10玉", 15},      // a number followed by its unit
        {"5", "１０ｋｇ", 15},
        {"5", "\u3000-2.5個", 2.5},
        {"5", "", std::nullopt},
        {"5", "  ", std::nullopt},
        {"5", "玉10", std::nullopt}, // no leading number
        {"5", "たくさん", std::nullopt},
        {"5", "-", std::nullopt},
        {"5", ".", std::nullopt},
        {"5", "1" "000000000000000000", std::nullopt}, // beyond any stock
    };
    for (const Case& c : cases)
        EXPECT_EQ(stockbook::NewStockFigure(c.remaining, QString::fromUtf8(c.typed)), c.stock) << c.typed;
    // Remaining is taken as the stock minus the use, so 0.3 − 0 is expected to compare exactly
    // equal to 0.3.
    EXPECT_EQ(stockbook::Remaining(10, 4), 6);
    EXPECT_EQ(stockbook::Remaining(0.3, 0), 0.3);
}

TEST_F(StockBookTest, TheMaterialUsageReadsTheRecipesAndEveryMaterial)
{
    // Id 2 is inserted before id 1, and ねぎ has a NULL stock. 餃子 also uses ねぎ, but it is not among
    // the menus passed below.
    exec("SYSTEM.dat", "INSERT INTO MENUSTOCK (STID, STNAM, STGR, STST, STUN, STAM, STMON) VALUES"
                       " (2, '麺', '主', 40, '玉', 10, 500), (1, 'ねぎ', '薬味', NULL, 'g', 1000, 300);"
                       "INSERT INTO MENUMAT (MMID, MMMENU, MMNAM, MMAM, MMUN) VALUES"
                       " (1, 'ラーメン', '麺', 1, '玉'), (2, 'ラーメン', 'ねぎ', 5, 'g'), (3, '餃子', 'ねぎ', 2, 'g');");
    // ラーメン ×3 uses 3 × 1 = 3 of 麺 and 3 × 5 = 15 of ねぎ. チャーハン has no recipe and adds nothing, and
    // 餃子's 2 g is not added because 餃子 was not ordered.
    const stockbook::MaterialUsage usage =
        stockbook::ReadMaterialUsage(system(), {{"ラーメン", 3, 2400}, {"チャーハン", 1, 700}});
    EXPECT_EQ(usage.use.usedOf("麺"), 3);
    EXPECT_EQ(usage.use.usedOf("ねぎ"), 15);
    QStringList materials;
    for (const stockbook::Material& m : usage.materials)
        materials << QStringList({m.id, m.group, m.name, QString::number(m.stock), m.unit, m.purchaseQuantity,
                                  m.purchasePrice})
                         .join('|');
    // Id 1 comes first although it was inserted second. Its NULL stock reads as 0, and the
    // purchase quantity and price come back as text.
    EXPECT_EQ(materials, QStringList({"1|薬味|ねぎ|0|g|1000|300", "2|主|麺|40|玉|10|500"}));

    // A recipe amount that is no number reads nothing.
    exec("SYSTEM.dat", "UPDATE MENUMAT SET MMAM = 'x' WHERE MMID = 2;");
    // A recipe amount that is not a number fails the whole read with db::Error, not just that
    // recipe line.
    EXPECT_THROW(stockbook::ReadMaterialUsage(system(), {{"ラーメン", 1, 800}}), db::Error);
}

TEST_F(StockBookTest, AConfirmationWritesEverythingOrNothing)
{
    // Stock 5 and a NULL stock show whether either is touched by a confirmation that fails.
    exec("SYSTEM.dat", "INSERT INTO MENUSTOCK (STID, STNAM, STST) VALUES (1, 'a', 5), (2, 'b', NULL);");
    const QDateTime load(QDate(2026, 12, 11), QTime(9, 5, 0));

    // The hook throws on any SQL naming MDAY, so the date write fails while the stock writes do
    // not.
    db::setWriteHook([](const QString& sql) {
        if (sql.contains("MDAY"))
            throw db::Error("disk full");
    });
    // The failed date write must undo both stock writes as well. The checks below find the 5, the
    // NULL and the empty date unchanged.
    EXPECT_THROW(stockbook::ConfirmReplenishment(system(), {{1, 7}, {2, 3}}, LastUpdate{}, load), db::Error);
    // The hook is cleared so the following confirmations can write.
    db::setWriteHook({});
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STST FROM MENUSTOCK WHERE STID = 1").toDouble(), 5);
    EXPECT_TRUE(q("SYSTEM.dat", "SELECT STST FROM MENUSTOCK WHERE STID = 2").isNull());
    EXPECT_TRUE(q("SYSTEM.dat", "SELECT MDAY FROM MDAY WHERE ID = 1").isNull());

    // Id 99 matches no material, yet the confirmation still succeeds for the other two.
    EXPECT_TRUE(stockbook::ConfirmReplenishment(system(), {{1, 7}, {2, 3.5}, {99, 1}}, LastUpdate{}, load));
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STST FROM MENUSTOCK WHERE STID = 1").toDouble(), 7);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STST FROM MENUSTOCK WHERE STID = 2").toDouble(), 3.5);
    const std::optional<LastUpdate> u = stockbook::ReadLastUpdate(system());
    ASSERT_TRUE(u);
    EXPECT_EQ(u->day, "2026/12/11");
    // The stored time is the load moment written as zero-padded "09:05:00".
    EXPECT_EQ(u->time, "09:05:00");

    // A list loaded before that confirmation no longer holds the stock.
    EXPECT_FALSE(stockbook::ConfirmReplenishment(system(), {{1, 50}}, LastUpdate{}, load.addSecs(60)));
    // The call still passes the empty LastUpdate, while the stored update is now 12/11 09:05:00,
    // so it is refused and stock 7 stays. The two earlier calls matched the row while it was still
    // empty.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STST FROM MENUSTOCK WHERE STID = 1").toDouble(), 7);
    EXPECT_EQ(stockbook::ReadLastUpdate(system())->time, "09:05:00");

    // Without the MDAY row the stock is not moved either.
    exec("SYSTEM.dat", "DELETE FROM MDAY;");
    EXPECT_FALSE(stockbook::ReadLastUpdate(system()));
    // Even with the last stored update passed back, the missing MDAY row makes the confirmation
    // throw without moving the stock.
    EXPECT_THROW(stockbook::ConfirmReplenishment(system(), {{1, 100}}, *u, load), db::Error);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STST FROM MENUSTOCK WHERE STID = 1").toDouble(), 7);
}

TEST_F(StockBookTest, ACorrectionTakesNumbersOnly)
{
    exec("SYSTEM.dat", "INSERT INTO MENUSTOCK (STID, STNAM, STAM, STMON, STUN) VALUES (1, 'a', 10, 500, 'g');");
    // An empty purchase quantity or a price in kanji numerals throws db::Error.
    EXPECT_THROW(stockbook::CorrectPurchaseInfo(system(), 1, "", "600", "kg"), db::Error);
    EXPECT_THROW(stockbook::CorrectPurchaseInfo(system(), 1, "10", "六百", "kg"), db::Error);
    // The unit given with the refused values was not written either.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STUN FROM MENUSTOCK WHERE STID = 1").toString(), "g");

    // "1,200" is accepted and stored as the number 1200.
    EXPECT_TRUE(stockbook::CorrectPurchaseInfo(system(), 1, "20", "1,200", "kg"));
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STAM FROM MENUSTOCK WHERE STID = 1").toDouble(), 20);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STMON FROM MENUSTOCK WHERE STID = 1").toDouble(), 1200);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STUN FROM MENUSTOCK WHERE STID = 1").toString(), "kg");
    // An id with no material row gives false rather than an error.
    EXPECT_FALSE(stockbook::CorrectPurchaseInfo(system(), 2, "1", "1", "g"));
}

TEST_F(StockBookTest, AnOlderSystemFileGainsTheUpdateRowOnce)
{
    // Dropping MDAY makes the file look like one from before the table existed.
    exec("SYSTEM.dat", "DROP TABLE MDAY;");
    // The table is ensured twice, and the count below proves the second call adds no second row.
    for (int i = 0; i < 2; ++i) {
        db::Database d(system(), db::Mode::Shared);
        stockbook::EnsureStockDateTable(d);
    }
    EXPECT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM MDAY").toInt(), 1);
    const std::optional<LastUpdate> u = stockbook::ReadLastUpdate(system());
    ASSERT_TRUE(u);
    // The row that is added starts with an empty day, so ReadLastUpdate reports an update with no
    // day rather than none.
    EXPECT_EQ(u->day, "");
    // A shipped row keeps what it holds.
    exec("SYSTEM.dat", "UPDATE MDAY SET MDAY = '2026/12/01';");
    db::Database d(system(), db::Mode::Shared);
    // Ensuring again on a file that has a dated row leaves 2026/12/01 in place.
    stockbook::EnsureStockDateTable(d);
    EXPECT_EQ(stockbook::ReadLastUpdate(system())->day, "2026/12/01");
}

} // namespace
