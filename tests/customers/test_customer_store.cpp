// The customer store's reads and writes for the order screen's panel: the
// customer of a telephone, the panel's search, the birthday flag put down,
// and a failed write that leaves the file as it was.
#include "customers/CustomerStore.h"
#include "fixtures/Installation.h"
#include "platform/db.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const char* const kCustomers =
    "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSTEL2, CUSADD, CUSBIL, CUSROO, CUSBIRF) VALUES"
    " (1, '佐藤 花子', 'ｻﾄｳ ﾊﾅｺ', '0821110000', '', '中区1-1', 'グランハイツ', '101', 1),"
    " (2, '佐藤 次郎', 'サトウ ジロウ', '0822220000', '0821110000', '南区2-2', 'ｸﾞﾗﾝﾊｲﾂ', '202', 1),"
    " (3, '青木 一郎', 'ｱｵｷ ｲﾁﾛｳ', '0823330000', '', '西区3', '', '', 0)";

class CustomerStoreTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", kCustomers);
    }
    QString systemFile() const { return file("SYSTEM.dat"); }
    QStringList found(const customers::PanelSearchKeys& keys) const
    {
        QStringList out;
        for (const customers::PanelSearchRow& r : customers::SearchForPanel(systemFile(), keys).rows)
            out << QStringList{r.id, r.name, r.tel1, r.tel2, r.address}.join('|');
        return out;
    }
};

TEST_F(CustomerStoreTest, TheFirstCustomerOfATelephoneIsFoundInEitherNumber)
{
    EXPECT_EQ(customers::FirstCustomerWithPhone(systemFile(), "0821110000")->id, "1");
    EXPECT_EQ(customers::FirstCustomerWithPhone(systemFile(), "0822220000")->name, "佐藤 次郎");
    EXPECT_FALSE(customers::FirstCustomerWithPhone(systemFile(), "0829990000"));
}

TEST_F(CustomerStoreTest, ThePanelSearchMatchesEveryKeyGivenAndReadsTheLastCustomerWhole)
{
    struct Case {
        customers::PanelSearchKeys keys;
        QStringList ids;
    } cases[] = {
        {{"ｻﾄｳ", "", ""}, {"1", "2"}},         // either kana width, highest reading first
        {{" サトウ ", "", ""}, {"1", "2"}},    // blanks around a key do not count
        {{"", "082111", ""}, {"1", "2"}},      // either telephone
        {{"サトウ", "", "グラン"}, {"1", "2"}},
        {{"", "0823", ""}, {"3"}},
        {{"サトウ", "0823", ""}, {}},
        {{"%", "", ""}, {}},                   // a wildcard is an ordinary character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.keys.kana + "/" + c.keys.tel + "/" + c.keys.building).toStdString());
        const customers::PanelSearchResult r = customers::SearchForPanel(systemFile(), c.keys);
        QStringList ids;
        for (const customers::PanelSearchRow& row : r.rows)
            ids << row.id;
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(r.last.has_value(), !c.ids.isEmpty());
        if (r.last) {
            EXPECT_EQ(*r.last, *customers::ReadCustomer(systemFile(), c.ids.last().toLongLong()));
        }
    }
    EXPECT_EQ(found({"", "0823", ""}), QStringList{"3|青木 一郎|0823330000||西区3"});
    EXPECT_EQ(found({"ｱｵｷ", "", ""}).size(), 1);
    EXPECT_EQ(found({"", "", ""}).size(), 3);
}

TEST_F(CustomerStoreTest, TheBirthdayFlagIsPutDownForThatCustomerOnly)
{
    customers::ClearBirthdayFlag(systemFile(), 2);
    EXPECT_EQ(fixture::rowTexts(systemFile(), {"SELECT CUSID, CUSBIRF FROM CUSTOMER ORDER BY CUSID"}),
              (QStringList{"1|1", "2|0", "3|0"}));
}

// The customer registered for the caller of an order-log row: a row with a
// phone keeps it, one without takes phone 1, else phone 2, as the customer
// row stores them; an order stored without a customer takes its points too,
// and an order with a customer takes nothing.
TEST_F(CustomerStoreTest, ARegisteredCallerGoesToTheOrderLogRowWithAPhone)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEJUB, USEC2, USENO, USETAX, USETEL, USEPOI) VALUES"
                    " (10, 3, 0, 0, 0, '0829990000', 0), (11, 0, 0, 0, 1000, NULL, 0),"
                    " (12, 0, 0, 0, 1000, ' ', 0), (13, 0, 1, 3, 1000, NULL, 50)");
    const numbers::Decimal rate = numbers::Decimal::fromText("0.05");
    customerpanel::Customer c;
    c.id = "7";
    c.name = "新田　亮";
    c.tel1 = "022-555-7777";
    c.tel2 = "090-1111-2222";
    const QString use = file("USE.dat");
    EXPECT_TRUE(customers::AttachToOrderLogRow(use, 10, c, "1", rate));
    EXPECT_TRUE(customers::AttachToOrderLogRow(use, 11, c, "1", rate));
    c.tel1 = "　";
    EXPECT_TRUE(customers::AttachToOrderLogRow(use, 12, c, "1", rate));
    EXPECT_FALSE(customers::AttachToOrderLogRow(use, 13, c, "1", rate));
    EXPECT_EQ(fixture::rowTexts(use, {"SELECT USEID, USENO, USENAM, USETEL, USEPOI, USEC2 FROM USE ORDER BY USEID"}),
              (QStringList{"10|7|新田　亮|0829990000|0|1", "11|7|新田　亮|0225557777|50|1",
                           "12|7|新田　亮|09011112222|50|1", "13|3|||50|1"}));
}

TEST_F(CustomerStoreTest, AFailedWriteLeavesTheFileAsItWas)
{
    const QByteArray before = fixture::fileBytes(systemFile());
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    EXPECT_THROW(customers::ClearBirthdayFlag(systemFile(), 1), db::Error);
    db::setWriteHook({});
    EXPECT_EQ(fixture::fileBytes(systemFile()), before);
}

} // namespace
