// The order screen's points: earned points, balance and visits, points
// used as a discount line, sharing with the share rows of the commit, and
// the birthday bonus.
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"

#include <gtest/gtest.h>

using namespace Module1;

namespace {

const char* const kCustomers =
    "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSBIRF) VALUES"
    " (1, '佐藤 花子', 'ｻﾄｳ ﾊﾅｺ', '0821110000', 1),"
    " (2, '青木 一郎', 'ｱｵｷ ｲﾁﾛｳ', '0822220000', 1),"
    " (3, '山田 太郎', 'ﾔﾏﾀﾞ ﾀﾛｳ', '0823330000', 0),"
    " (4, '川上 実', 'ｶﾜｶﾐ ﾐﾉﾙ', '0824440000', 0)";

// Customer 1: two orders, three calls, a deleted order, a share received.
// Customer 2: 19 points; customer 3: 20 points; customer 4: no row.
const char* const kHistory =
    "INSERT INTO USE (USEID, USEDAY, USENO, USETAX, USEJUB, USEPOI, USEPOI2, USEC2, USEC3) VALUES"
    " (1, '2026/12/01', 1, 1000, 0, 30, 5, 1, 1),"
    " (2, '2026/12/02', 1, 800, 0, 20, 0, 1, 1),"
    " (3, '2026/12/03', 1, 0, 3, 0, 0, 1, 0),"
    " (4, '2026/12/04', 1, 0, 3, 0, 0, 1, 0),"
    " (5, '2026/12/05', 1, 0, 3, 0, 0, 1, 0),"
    " (6, '2026/12/06', 1, 0, 1, 100, 0, 1, 1),"
    " (7, '2026/12/07', 1, 0, NULL, 10, 0, 2, 1),"
    " (8, '2026/12/08', 2, 1900, 0, 19, 0, 1, 1),"
    " (9, '2026/12/09', 3, 2000, 0, 20, 0, 1, 1)";

class OrderPointsTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", kCustomers);
        exec("USE.dat", kHistory);
        ordertest::nameFirstCategory();
        // The shop's rate, as the start-up loads it before the order screen.
        gSettings.pointRate = numbers::Decimal::fromText("0.1");
        m = FrmMain::instance();
        msgbox::clearShown();
    }
    void showCustomer(int id) { ordertest::showCustomerOnPad(m, id); }
    // An order line added on the menu pad; the points follow.
    void addLine(const QString& name, int amount) { ordertest::addMenuLine(m, name, amount); }
    QStringList lineNames() const
    {
        QStringList n;
        for (int r = 1; r < m->session().nextLineRow(); ++r)
            n << ordertest::control<FlexGrid>(m->orderPad(), "MList1")->TextMatrix(r, 1) + " " + ordertest::control<FlexGrid>(m->orderPad(), "MList1")->TextMatrix(r, 4);
        return n;
    }
    QStringList pointRow(int r) const
    {
        return {ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->TextMatrix(r, 0), ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->TextMatrix(r, 1), ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->TextMatrix(r, 2)};
    }
    // Points typed on the touch pad opened by the use-points button.
    void usePoints(const QString& typed)
    {
        ordertest::control<QPushButton>(m->pointsBox(), "Command36")->click();
        ASSERT_TRUE(FrmKK::loaded());
        FrmKK::instance()->Label1[1]->setText(typed);
        FrmKK::instance()->Command1->click();
    }

    FrmMain* m = nullptr;
};

TEST_F(OrderPointsTest, EarnedPointsAreTheAmountTimesTheRateRoundedHalfToEven)
{
    struct Case {
        int amount;
        const char* rate;
        const char* points;
    };
    const Case cases[] = {
        {150, "0.07", "10"}, // 10.5: exact, to the even neighbour
        {1250, "0.25", "312"},
        {1254, "0.25", "314"},
        {1000, "0.1", "100"},
        {999, "0", "0"},
    };
    showCustomer(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        gSettings.pointRate = numbers::Decimal::fromText(c.rate);
        // 全てクリア and customer 3 again: a new order takes the rate.
        ordertest::control<QPushButton>(m->orderPad(), "Command4")->click();
        showCustomer(3);
        addLine("ラーメン", c.amount);
        EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), c.points);
        EXPECT_EQ(pointRow(1), (QStringList{"3", "山田 太郎", c.points}));
    }
}

TEST_F(OrderPointsTest, BalanceAndVisitsLeaveDeletedOrdersAndCallsOut)
{
    showCustomer(1);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "55"); // 30 + 20 + 10 received - 5 used
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)->text(), "3");
    EXPECT_EQ(ui::backColor(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")), QColor(255, 192, 192));
    EXPECT_TRUE(ordertest::control<QPushButton>(m->pointsBox(), "Command36")->isEnabled());

    showCustomer(2); // 19: too few to use
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "19");
    EXPECT_EQ(ui::backColor(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")), ui::scrollBars());
    EXPECT_FALSE(ordertest::control<QPushButton>(m->pointsBox(), "Command36")->isEnabled());

    showCustomer(3); // 20: enough
    EXPECT_TRUE(ordertest::control<QPushButton>(m->pointsBox(), "Command36")->isEnabled());

    ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)->setText("7");
    showCustomer(4); // no order-log row
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "0");
    EXPECT_EQ(ui::backColor(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")), ui::scrollBars());
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(OrderPointsTest, PointsAreUsedUpToTheBalanceAsOneDiscountLine)
{
    showCustomer(1); // 55 points
    addLine("ラーメン", 1000);

    usePoints("30");
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "30");
    EXPECT_EQ(lineNames(), (QStringList{"ラーメン 1000", "ポイント割引 -30"}));
    EXPECT_EQ(ordertest::control<QLineEdit>(m->orderPad(), "Text19")->text(), "970");
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "97"); // the discount earns nothing

    // The typed points add to the 30: 26 more would pass the balance of
    // 55, refused.
    usePoints("26");
    EXPECT_EQ(msgbox::shownTexts().last(),
              "現在のポイントよりも多い利用ポイント値が入力されています。正しいポイント数を入力して下さい。");
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "30");
    FrmKK::instance()->close();
    forms::flushUnloaded();

    // Up to the balance: the earlier discount line is replaced by one line
    // for the running total.
    msgbox::scriptAnswer(msgbox::Yes);
    usePoints("25");
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "55");
    EXPECT_EQ(lineNames(), (QStringList{"ラーメン 1000", "ポイント割引 -55"}));
    EXPECT_EQ(ordertest::control<QLineEdit>(m->orderPad(), "Text19")->text(), "945");
}

TEST_F(OrderPointsTest, AnsweringNoKeepsTheEarlierDiscount)
{
    showCustomer(1);
    addLine("ラーメン", 1000);
    usePoints("30");
    forms::flushUnloaded();
    msgbox::scriptAnswer(msgbox::No);
    usePoints("20");
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "30");
    EXPECT_EQ(lineNames(), (QStringList{"ラーメン 1000", "ポイント割引 -30"}));
}

TEST_F(OrderPointsTest, TheQuantityButtonNeverRaisesThePointDiscount)
{
    showCustomer(1); // 55 points
    addLine("ラーメン", 1000);
    usePoints("30");
    forms::flushUnloaded();
    ASSERT_EQ(lineNames(), (QStringList{"ラーメン 1000", "ポイント割引 -30"}));

    // No line chosen: the last line is the discount; chosen: the same.
    ordertest::control<QPushButton>(m->orderPad(), "Command31")->click();
    ordertest::control<FlexGrid>(m->orderPad(), "MList1")->clickCell(2, 1);
    ordertest::control<QPushButton>(m->orderPad(), "Command31")->click();
    EXPECT_EQ(lineNames(), (QStringList{"ラーメン 1000", "ポイント割引 -30"}));
    EXPECT_EQ(ordertest::control<FlexGrid>(m->orderPad(), "MList1")->TextMatrix(2, 3), "1");
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "30");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->orderPad(), "Text19")->text(), "970");

    // The dish above it is still raised.
    ordertest::control<FlexGrid>(m->orderPad(), "MList1")->clickCell(1, 1);
    ordertest::control<QPushButton>(m->orderPad(), "Command31")->click();
    EXPECT_EQ(lineNames(), (QStringList{"ラーメン 2000", "ポイント割引 -30"}));
    EXPECT_EQ(ordertest::control<QLineEdit>(m->orderPad(), "Text19")->text(), "1,970");
    // Each ＋１ on the discount said why nothing grew.
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList(2, "ポイント割引の行は＋１出来ません。\n数を増やす明細を選んでから、もう一度＋１を押して下さい。"));
}

TEST_F(OrderPointsTest, DiscountNeverTakesTheOrderBelowZero)
{
    showCustomer(1); // 55 points
    addLine("ぎょうざ", 40);
    usePoints("55");
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "40");
    EXPECT_EQ(lineNames(), (QStringList{"ぎょうざ 40", "ポイント割引 -40"}));
    EXPECT_EQ(ordertest::control<QLineEdit>(m->orderPad(), "Text19")->text(), "0");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->orderPad(), "Text3")->text(), "0");
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "0");
}

TEST_F(OrderPointsTest, SharingAmongThreeCustomersStoresTheShareRows)
{
    FrmStart::instance();
    gSettings.pointRate = numbers::Decimal::fromText("0.1");
    ordertest::registerStaff(1, "田中");
    showCustomer(1);
    addLine("ラーメン", 1000); // 100 points

    ordertest::control<QPushButton>(m->pointsBox(), "Command34")->click();
    ASSERT_TRUE(FrmPointAD::loaded());
    FrmPointAD* share = FrmPointAD::instance();
    EXPECT_EQ(share->Label4->text(), "100");
    EXPECT_EQ(share->Label2[0]->text(), "1");
    EXPECT_EQ(share->Text1[0]->text(), "100");

    // Two more customers picked on the touch pad, by number.
    for (int row : {1, 2}) {
        share->Picture4[row]->click();
        FrmKK* pad = FrmKK::instance();
        pad->Label1[1]->setText(QString::number(row + 1));
        pad->Command1->click();
        pad->List->clickCell(1, 1);
        pad->Command3->click();
        forms::flushUnloaded();
    }
    EXPECT_EQ(share->Text1[0]->text(), "33");
    EXPECT_EQ(share->Label5->text(), "1");
    share->Command2->click(); // asks about the point left over; はい
    forms::flushUnloaded();
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"分配するポイントの合計（99）が獲得ポイント（100）と1ポイント違います。このまま決定しますか？"});
    msgbox::clearShown();

    EXPECT_EQ(m->session().points().shareCount(), 3);
    EXPECT_EQ(pointRow(1), (QStringList{"1", "佐藤 花子", "33"}));
    EXPECT_EQ(pointRow(3), (QStringList{"3", "山田 太郎", "33"}));

    // The order is stored with the share rows of the two further customers.
    ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(m, "田中"));
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(q("USE.dat", "SELECT USEPOI FROM USE WHERE USEID = 10").toInt(), 33);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USEC2 = 2 AND USEID > 10").toInt(), 2);
    for (int id : {11, 12}) {
        SCOPED_TRACE(id);
        auto field = [&](const char* f) {
            return q("USE.dat", QString("SELECT %1 FROM USE WHERE USEID = ?").arg(f), {id});
        };
        EXPECT_EQ(field("USENO").toInt(), id - 9);
        EXPECT_EQ(field("USEPOI").toInt(), 33);
        EXPECT_EQ(field("DID").toInt(), 1); // the order's slip
        EXPECT_EQ(field("USEDAY").toString(), "2026/12/11");
        EXPECT_EQ(field("USEACC").toString(), "田中");
        EXPECT_EQ(field("USETAX").toInt(), 0);
        EXPECT_EQ(field("USEC3").toInt(), 1);
        EXPECT_TRUE(field("USEJUB").isNull());
    }
    EXPECT_EQ(q("USE.dat", "SELECT USENAM FROM USE WHERE USEID = 12").toString(), "山田 太郎");

    // The recipients' balances grow by their share.
    showCustomer(3);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "53");
}

TEST_F(OrderPointsTest, SharingClosedWithoutDecidingLeavesTheCountWithThePointList)
{
    showCustomer(1);
    addLine("ラーメン", 1000);
    ordertest::control<QPushButton>(m->pointsBox(), "Command34")->click();
    FrmPointAD* share = FrmPointAD::instance();
    share->Picture4[1]->click();
    FrmKK* pad = FrmKK::instance();
    pad->Label1[1]->setText("2");
    pad->Command1->click();
    pad->List->clickCell(1, 1);
    pad->Command3->click();
    EXPECT_EQ(share->mShareCount, 2);
    share->close();
    forms::flushUnloaded();
    EXPECT_EQ(m->session().points().shareCount(), 1);
    EXPECT_EQ(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->Rows(), 2);
    EXPECT_EQ(pointRow(1), (QStringList{"1", "佐藤 花子", "100"}));
}

TEST_F(OrderPointsTest, ShareButtonNeedsAShownCustomer)
{
    addLine("ラーメン", 1000);
    ordertest::control<QPushButton>(m->pointsBox(), "Command34")->click();
    EXPECT_FALSE(FrmPointAD::loaded());
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"メインになる顧客情報が表示されていません。\r\n顧客情報を表示した上でポイントの分配作業を行って下さい。"});
}

TEST_F(OrderPointsTest, BirthdayBonusIsGivenOnceAndGoesBackWhenTheCustomerChanges)
{
    gSettings.birthdayPointsOn = true;
    gSettings.birthdayPoints = 100;
    ordertest::control<QPushButton>(m->orderPad(), "Command4")->click(); // 全てクリア: a new order takes the shop's rules
    showCustomer(1); // birthday flag 1: the bonus is due, and the touch pad grants it
    addLine("ラーメン", 500); // 50 points

    EXPECT_TRUE(m->session().points().birthdayGiven);
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"佐藤 花子様は誕生日以降の来店になります。\r\n表示されているポイントに誕生日ポイントとして100ポイントが追加されます。"});
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "150");
    EXPECT_EQ(pointRow(1), (QStringList{"1", "佐藤 花子", "150"}));

    // Once only, also across a line change.
    addLine("ぎょうざ", 300);
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "180");
    EXPECT_EQ(msgbox::shown().size(), 1);

    // Another customer shown: the bonus goes back before the new customer
    // is judged (80 points of the lines, and customer 2's own 100 only).
    msgbox::clearShown();
    showCustomer(2);
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"青木 一郎様は誕生日以降の来店になります。\r\n表示されているポイントに誕生日ポイントとして100ポイントが追加されます。"});
    EXPECT_TRUE(m->session().points().birthdayGiven);
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "180");
    EXPECT_EQ(pointRow(1), (QStringList{"2", "青木 一郎", "180"}));

    // Committed: the flag of the customer who got it goes down.
    ordertest::registerStaff(1, "田中");
    ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(m, "田中"));
    ASSERT_TRUE(m->session().isStored());
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 2").toInt(), 0);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 1").toInt(), 1);
    EXPECT_FALSE(m->session().customer().birthdayDue);
}

TEST_F(OrderPointsTest, BirthdayBonusGoesBackWhenAnotherCustomerRowIsShown)
{
    gSettings.birthdayPointsOn = true;
    gSettings.birthdayPoints = 100;
    ordertest::control<QPushButton>(m->orderPad(), "Command4")->click(); // 全てクリア: a new order takes the shop's rules
    showCustomer(1); // the touch pad grants the bonus
    addLine("ラーメン", 500);
    ASSERT_TRUE(m->session().points().birthdayGiven);

    ordertest::searchByPhone(m, "0823330000"); // another customer: the order's points go with the panel
    EXPECT_EQ(int(FrmMain::instance()->session().points().birthdayGiven), 0);
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "50");
}

} // namespace
