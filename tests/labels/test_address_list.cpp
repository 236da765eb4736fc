// The address list's customers read from the customer table: which rows,
// in which order, each cell as the list shows it, and a failed read.
#include "labels/AddressLayouts.h"
#include "labels/AddressList.h"
#include "fixtures/Installation.h"
#include "platform/db.h"

#include <gtest/gtest.h>

using namespace labels;

namespace {

// Each test starts from SYSTEM.dat with exactly four customers: one with a full-width postal code,
// one with a slashed address and NULL building and room, one with a numeric room and no address,
// and key 0, which the read leaves out.
class AddressListTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", "DELETE FROM CUSTOMER;"
                           "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSMAI, CUSADD, CUSBIL, CUSROO) VALUES"
                           " (1, '佐藤　花子', 'サトウハナコ', '９８０－０８１１', '仙台市青葉区一番町3-1-5', 'グランハイツ', '503'),"
                           " (2, '阿部　一郎', 'アベイチロウ', '', '宮城県/仙台市/青葉区/2-2/余り', NULL, NULL),"
                           " (3, '渡辺　誠', 'ワタナベマコト', ' 980-001 ', '', 'コーポ', 101),"
                           " (0, '見本', 'ンンン', '1234567', 'x', '', '')");
    }
    static QStringList row(const FlexRows& rows, int r)
    {
        QStringList cells;
        for (int c = 0; c < addressColumns; ++c)
            cells << rows.text(r, c);
        return cells;
    }
};

TEST_F(AddressListTest, EveryRegisteredCustomerByReadingDescendingInTheListsColumns)
{
    FlexRows rows;
    bool begun = false;
    // Rows are read by kana descending, so 渡辺 comes first and 阿部 last. Every row has 0 in its flag
    // cell and an empty contact cell.
    ReadAddressList(file("SYSTEM.dat"), rows, begun);
    EXPECT_TRUE(begun);
    ASSERT_EQ(rows.rows(), 3); // key 0 is not listed
    EXPECT_EQ(row(rows, 0), QStringList({"0", "渡辺　誠", "", "980-001", "", "", ""}));
    EXPECT_EQ(row(rows, 1),
              QStringList({"0", "佐藤　花子", "", "980-0811", "仙台市青葉区一番町3-1-5", "グランハイツ503", ""}));
    EXPECT_EQ(row(rows, 2), QStringList({"0", "阿部　一郎", "", "", "仙台市青葉区", "2-2  ", ""}));
}

TEST_F(AddressListTest, AReadThatCannotStartLeavesTheRowsAsTheyWere)
{
    FlexRows rows;
    rows << QStringView(u"before");
    rows.endRow();
    bool begun = true;
    // Renaming the table makes the read fail at its start: begun is reset to false and the row
    // already there stays. A missing database file fails the same way.
    exec("SYSTEM.dat", "ALTER TABLE CUSTOMER RENAME TO CUSTOMER_OLD");
    EXPECT_THROW(ReadAddressList(file("SYSTEM.dat"), rows, begun), db::Error);
    EXPECT_FALSE(begun);
    ASSERT_EQ(rows.rows(), 1);
    EXPECT_EQ(rows.text(0, 0), "before");
    EXPECT_THROW(ReadAddressList(file("none.dat"), rows, begun), db::Error);
    EXPECT_FALSE(begun);
}

} // namespace
