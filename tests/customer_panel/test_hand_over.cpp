// A customer put into the order screen's customer panel from each of the
// screens that can: the touch pad, the customer search dialog, the order
// screen's own search and the call window. Whatever the screen, the whole
// panel is the chosen customer's afterwards and a birthday bonus granted to
// the customer shown before goes back.
#include "customer_panel/FrmCallBack.h"
#include "customer_panel/FrmKK.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "order/FrmCall.h"

#include <functional>

using namespace Module1;

namespace {

// Customer 1 has every field; its birthday has only a year and a month.
// Of its two orders the second was deleted, so 40 points and one visit.
const char* const kCustomer =
    "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSTEL2, CUSADD, CUSBIL, CUSROO, CUSMEM, CUSMEM2, CUSC1,"
    " CUSMAD, CUSTI, CUSMAI, CUSTI2, CUSTI3, CUSBIR, CUSBIRF) VALUES"
    " (1, '青木 花子', 'ｱｵｷ ﾊﾅｺ', '0822001111', '09033334444', '中央1-1', 'ﾒｿﾞﾝｱｵﾊﾞ', '101', '辛め', '裏口へ', '北区',"
    "  'aoki@example.jp', 7, '1000001', 2, 6, '1990/7', 0)";
const char* const kOrders =
    "INSERT INTO USE (USEID, USEDAY, USENO, USEPOI, USEPOI2, USEC3, USEJUB) VALUES"
    " (1, '2026/12/01', 1, 40, 0, 1, 0), (2, '2026/12/02', 1, 1000, 0, 1, 1)";

struct Screen {
    const char* name;
    std::function<void(FrmMain*)> handOver;
    // Balance and visits the screen shows; the search leaves them for a
    // later look-up.
    const char* balance;
    const char* visits;
    // The call window's order entry starts a new order, without points.
    bool newOrder = false;
};

const Screen kScreens[] = {
    {"TouchPad",
     [](FrmMain* m) {
         ordertest::control<QPushButton>(m, "Command43(0)")->click(); // member number
         FrmKK* k = FrmKK::instance();
         k->Label1[1]->setText("1");
         k->Command1->click(); // one hit by number: handed over at once
     },
     "40", "1"},
    {"SearchDialog",
     [](FrmMain* m) {
         ordertest::control<QPushButton>(m, "Command9")->click();
         FrmCallBack* d = FrmCallBack::instance();
         d->Text1->setText("0822001111");
         d->Command2[0]->click();
         d->List->clickCell(1, 2);
         d->Command2[1]->click();
     },
     "40", "1"},
    {"OrderScreenSearch",
     [](FrmMain* m) {
         ordertest::control<QLineEdit>(m, "Text22")->setText("0822001111");
         ordertest::control<QPushButton>(m, "Command19")->click();
     },
     "40", "1"},
    {"CallWindow",
     [](FrmMain* m) {
         m->incomingCall("0822001111", "0822001111");
         FrmCall* w = FrmCall::inSlot(0);
         ASSERT_NE(w, nullptr);
         // The order on screen has lines: it is given up for the call.
         msgbox::scriptAnswer(msgbox::Yes);
         w->Command2->click();
         EXPECT_EQ(msgbox::shownTexts(), QStringList{"入力中の注文を破棄しますか？"});
         msgbox::clearShown();
     },
     "40", "1", true},
};

class HandOverTest : public fixture::InstallationTest, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", kCustomer);
        exec("USE.dat", kOrders);
        ordertest::nameFirstCategory();
        m = FrmMain::instance();
    }

    // Customer 9 shown, with the birthday bonus granted to them on an
    // order that earns 50 points.
    void showPreviousCustomer()
    {
        exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSBIRF) VALUES (9, '前の客', 1)");
        gSettings.birthdayPointsOn = true;
        gSettings.birthdayPoints = 100;
        gSettings.pointRate = numbers::Decimal::fromText("0.1");
        ordertest::control<QPushButton>(m->orderPad(), "Command4")->click(); // 全てクリア: a new order takes the shop's rules
        ordertest::showCustomerOnPad(m, 9); // the touch pad grants the bonus
        ordertest::addMenuLine(m, "ラーメン", 500);
        ASSERT_TRUE(m->session().points().birthdayGiven);
        ASSERT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "150");
        for (const fixture::TextBox& t : std::initializer_list<fixture::TextBox>{ordertest::control<QLineEdit>(m->customerPanel(), "Text24"), ordertest::control<QLineEdit>(m->customerPanel(), "Text17"), ordertest::control<QLineEdit>(m->customerPanel(), "Text16"), ordertest::control<QLineEdit>(m->customerPanel(), "Text15"), ordertest::control<QLineEdit>(m->customerPanel(), "Text34"), ordertest::control<QLineEdit>(m->customerPanel(), "Text33"), ordertest::control<QLineEdit>(m->customerPanel(), "Text18"), ordertest::control<QLineEdit>(m->customerPanel(), "Text21"),
                             ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12"), ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27"), ordertest::control<QLineEdit>(m->customerPanel(), "Text11"), ordertest::control<QLineEdit>(m->customerPanel(), "Text10"), ordertest::control<QLineEdit>(m->customerPanel(), "Text30"), ordertest::control<QLineEdit>(m->customerPanel(), "Text29"),
                             ordertest::control<QLineEdit>(m->customerPanel(), "Text26"), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 1), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2)})
            t->setText("old");
        ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->setText("9");
        for (QLabel* l : {ordertest::control<QLabel>(m->customerPanel(), "Label11", 0), ordertest::control<QLabel>(m->customerPanel(), "Label11", 1), ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)})
            l->setText("old");
        msgbox::clearShown();
    }

    FrmMain* m = nullptr;
};

TEST_P(HandOverTest, TheWholePanelIsTheChosenCustomersAndThePreviousBonusGoesBack)
{
    const Screen& screen = GetParam();
    showPreviousCustomer();
    screen.handOver(m);

    const std::pair<fixture::TextBox, const char*> boxes[] = {
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text24"), "1"},         {ordertest::control<QLineEdit>(m->customerPanel(), "Text17"), "青木 花子"},      {ordertest::control<QLineEdit>(m->customerPanel(), "Text16"), "ｱｵｷ ﾊﾅｺ"},      {ordertest::control<QLineEdit>(m->customerPanel(), "Text15"), "0822001111"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text34"), "09033334444"}, {ordertest::control<QLineEdit>(m->customerPanel(), "Text33"), "中央1-1"},      {ordertest::control<QLineEdit>(m->customerPanel(), "Text18"), "ﾒｿﾞﾝｱｵﾊﾞ"},     {ordertest::control<QLineEdit>(m->customerPanel(), "Text21"), "101"},
        {ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12"), "辛め"},      {ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27"), "裏口へ"},         {ordertest::control<QLineEdit>(m->customerPanel(), "Text11"), "aoki@example.jp"}, {ordertest::control<QLineEdit>(m->customerPanel(), "Text10"), "北区"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text30"), "1000001"},   {ordertest::control<QLineEdit>(m->customerPanel(), "Text29"), "7"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0), "1990"},   {ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 1), "7"},           {ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2), ""},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text26"), screen.balance},
    };
    for (const auto& [box, text] : boxes)
        EXPECT_EQ(box->text(), QString::fromUtf8(text)) << box->objectName().toStdString();
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), "女性");
    EXPECT_EQ(ui::backColor(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)), QColor(255, 128, 128));
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 1)->text(), "30代後半");
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)->text(), screen.visits);

    EXPECT_EQ(m->session().customer().kind, 1);
    EXPECT_FALSE(m->session().customer().birthdayDue);
    // Customer 9's bonus is out of the order's points; customer 1 has none due.
    EXPECT_EQ(int(FrmMain::instance()->session().points().birthdayGiven), 0);
    if (screen.newOrder) {
        EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "0");
        EXPECT_EQ(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->Rows(), 1);
    } else {
        EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "50");
        EXPECT_EQ(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->TextMatrix(1, 2), "50");
    }
    EXPECT_TRUE(msgbox::shown().isEmpty());
    // The customer's record is read, never written.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSTEL2 FROM CUSTOMER WHERE CUSID = 1").toString(), "09033334444");
}

INSTANTIATE_TEST_SUITE_P(Screens, HandOverTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

} // namespace
