// Pictures of screens for looking at them, not tests: tarvoni_shots renders
// them over the sample shop to PNG files in the folder TARVONI_SHOTS names
// (the current folder when it is not set). It is not part of the test list:
//   TARVONI_SHOTS=/tmp/shots QT_QPA_PLATFORM=offscreen build/tests/tarvoni_shots
#include "customer_panel/FrmCallBack.h"
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "customers/FrmADD.h"
#include "customers/FrmBill.h"
#include "customers/FrmRH.h"
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"
#include "labels/FrmLabelP.h"
#include "menus/FrmMatCk.h"
#include "order/FrmACCT.h"
#include "order/FrmCall.h"
#include "shared/Dialog1.h"
#include "platform/appfont.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "startup/FrmSet.h"
#include "startup/FrmStart.h"
#include "startup/frmPath.h"
#include "statistics/FrmTotal2.h"
#include "order/OrderScreen.h"
#include "shared/Module1.h"
#include "staff/FrmACCREC.h"
#include "staff/FrmSHL.h"
#include "reports/FrmNIPP1.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace Module1;
using namespace ordertest;

namespace {

QString shotsFolder()
{
    const QString dir = qEnvironmentVariable("TARVONI_SHOTS");
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

class CustomerScreens : public fixture::SampleShopTest {};

TEST_F(CustomerScreens, Pictures)
{
    const QString dir = shotsFolder();
    gSettings.birthdayPointsOn = true;
    FrmURec* reg = FrmURec::instance();
    reg->show();
    reg->Text17->setText("山田　太郎");
    reg->Text16->setText("ヤマダタロウ");
    reg->Text15->setText("0222123456");
    reg->Text33->setText("仙台市青葉区一番町3-1-5");
    reg->Text18->setText("グランハイツ一番町");
    reg->Text21->setText("503");
    reg->Option1[0]->setChecked(true);
    reg->Label30_MouseMove(4);
    QApplication::processEvents();
    ASSERT_TRUE(reg->grab().save(dir + "/FrmURec.png"));

    FrmADD* add = FrmADD::instance();
    add->show();
    add->Command1[0]->click(); // the first ward
    add->Command1[0]->click(); // its first town
    QApplication::processEvents();
    ASSERT_TRUE(add->grab().save(dir + "/FrmADD.png"));
    add->Command2[5]->click(); // the keypad
    QApplication::processEvents();
    ASSERT_TRUE(add->grab().save(dir + "/FrmADD_keypad.png"));

    FrmBill* bill = FrmBill::openFor(reg, "仙台市青葉区一番町");
    bill->List->clickCell(1, 1);
    QApplication::processEvents();
    ASSERT_TRUE(bill->grab().save(dir + "/FrmBill.png"));
}

// The touch pad opened for a search by name, listing every customer.
class StaffScreens : public fixture::SampleShopTest {};

TEST_F(StaffScreens, Pictures)
{
    const QString dir = shotsFolder();
    // Ranks changed: the ID column keeps each entry's own code.
    exec("SYSTEM.dat", "UPDATE ACC SET ACCORD = 3 WHERE ACCID = 1; UPDATE ACC SET ACCORD = 1 WHERE ACCID = 3");
    FrmACCREC* staff = FrmACCREC::instance();
    staff->show();
    QApplication::processEvents();
    ASSERT_TRUE(staff->grab().save(dir + "/FrmACCREC.png"));

    // The sample's opening hour 11: a day card that starts before it, a
    // night card past midnight with a break across it.
    gSettings.openHour = 11;
    exec("TC.dat", "DELETE FROM Data;"
                   "INSERT INTO Data (TID, TNO, TNAME, TDAY, TIN, TTOUT, TTIN, TOUT) VALUES"
                   " (1, 1, '高橋　健一', '2026/12/09', '08:30:00', '', '', '17:00:00'),"
                   " (2, 2, '佐々木　翔', '2026/12/09', '17:00:00', '23:00:00', '00:30:00', '02:10:00'),"
                   " (3, 2, '佐々木　翔', '2026/12/10', '17:00:00', '', '', '02:10:00'),"
                   " (4, 1, '高橋　健一', '2026/12/10', '09:05:00', '12:10:00', '12:50:00', '18:20:00')");
    FrmSHL* cards = FrmSHL::instance();
    cards->show();
    cards->resize(1400, 800);
    QApplication::processEvents();
    ASSERT_TRUE(cards->grab().save(dir + "/FrmSHL_hours.png"));
}

class TouchPad : public fixture::SampleShopTest {};

TEST_F(TouchPad, Picture)
{
    QFont font("Noto Sans CJK JP");
    font.setPointSize(11);
    QApplication::setFont(font);
    FrmKK* pad = FrmKK::instance();
    pad->show();
    pad->openCustomerSearch(nullptr, 1, {});
    pad->Command1->click();
    pad->List->clickCell(2, 1);
    QApplication::processEvents();
    ASSERT_TRUE(pad->grab().save(shotsFolder() + "/FrmKK.png"));

    // The customer search dialog listing every customer.
    FrmCallBack* search = FrmCallBack::instance();
    search->show();
    search->Command2[0]->click();
    search->List->clickCell(2, 1);
    QApplication::processEvents();
    ASSERT_TRUE(search->grab().save(shotsFolder() + "/FrmCallBack.png"));
}

// The order screen with a composed order.
using OrderScreen = OrderScreenTest;

TEST_F(OrderScreen, Picture)
{
    // Points of 5 % of the amount, so that the order earns points to share.
    gSettings.pointRate = numbers::Decimal::fromText("0.05");
    control<QPushButton>(f, "Command18")->click();
    forms::flushUnloaded();
    QFont font("Noto Sans CJK JP");
    font.setPointSize(11);
    QApplication::setFont(font);
    f = FrmMain::instance();
    f->show();
    category(Ramen);
    item(0);
    modifier(0);
    category(Toppings);
    item(0);
    item(4);
    add();
    addItem(Sides, 0);
    addItem(Drinks, 0);
    choose(3);
    ordertest::control<QPushButton>(f->orderPad(), "Command31")->click();
    category(Ramen);
    item(3);
    modifier(3);
    // Customer 1 through the phone search, 50 of their points used and
    // a share of the points for customer 3.
    control<QLineEdit>(f, "Text22")->setText("0222111234");
    control<QPushButton>(f, "Command19")->click();
    ordertest::control<controls::MemoBox>(f->customerPanel(), "Text12")->setText("辛め\n麺固め\n葱抜き");
    ordertest::control<controls::MemoBox>(f->customerPanel(), "Text27")->setText("裏口");
    ordertest::usePointsOnPad(f, 50);
    ordertest::sharePointsWith(f, 3);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->grab().save(shotsFolder() + "/FrmMain.png"));
}

// The lists: the order screen's search result and day history, a
// customer's usage history, the address printing list, the time cards.
class ListScreens : public fixture::SampleShopTest {};

TEST_F(ListScreens, Pictures)
{
    const QString dir = shotsFolder();
    QFont font("Noto Sans CJK JP");
    font.setPointSize(11);
    QApplication::setFont(font);
    // The day of the test: an order with a memo, a deleted and a returned
    // one beside the ordinary ones.
    exec("USE.dat",
         "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USEADD, USETEL, USETAX, USECLA, USEJUB,"
         " USEORD, USEPEP, USEPOI, USEPOI2, USEC2, USEC3, USEMEM) VALUES"
         " (101, '2026/12/11', '09:05:30', '高橋　健一', '佐藤　花子', 1, 1, '仙台市青葉区一番町3丁目1-5', '0222111234',"
         "  1500, '店頭', 0, '醤油ラーメン×2', 2, 15, 0, 1, 1, ''),"
         " (102, '2026/12/11', '10:00:00', '', '佐藤　花子', NULL, 1, '東京都港区', '0222111234', 0, '', 3,"
         "  '', 1, 0, 0, 1, 0, '折返し'),"
         " (103, '2026/12/11', '11:15:00', '高橋　健一', '鈴木　一郎', 2, 2, '仙台市青葉区国分町2丁目7-3', '0222225678',"
         "  800, '', 0, '餃子×1', 3, 8, 0, 1, 1, ''),"
         " (104, '2026/12/11', '11:30:00', '高橋　健一', '鈴木　一郎', 3, 2, '仙台市青葉区国分町2丁目7-3', '0222225678',"
         "  900, '', 1, '味噌ラーメン×1', 1, 0, 0, 1, 1, ''),"
         " (105, '2026/12/11', '11:40:00', '佐々木　翔', '佐藤　花子', 4, 1, '仙台市青葉区一番町3丁目1-5', '0222111234',"
         "  -750, '', 1, '醤油ラーメン×1', 1, 0, 0, 1, 1, '')");

    FrmMain* m = FrmMain::instance();
    m->show();
    control<QLineEdit>(m, "Text20")->setText("ｻ");
    control<QPushButton>(m, "Command19")->click(); // the kana search
    control<FlexGrid>(m, "List1")->clickCell(2, 1);
    QApplication::processEvents();
    ASSERT_TRUE(m->grab().save(dir + "/FrmMain_search.png"));
    control<QPushButton>(m, "Command10")->click(); // the history panels
    ordertest::listToday(m);
    QApplication::processEvents();
    ASSERT_TRUE(m->grab().save(dir + "/FrmMain_lists.png"));

    FrmRH* rh = FrmRH::instance();
    rh->ShowCustomerHistory(1);
    rh->show();
    QApplication::processEvents();
    ASSERT_TRUE(rh->grab().save(dir + "/FrmRH.png"));

    FrmLabelP* labels = FrmLabelP::instance();
    labels->show();
    labels->Command4->click(); // every customer
    labels->List->clickCell(2, 1);
    QApplication::processEvents();
    ASSERT_TRUE(labels->grab().save(dir + "/FrmLabelP.png"));

    gSettings.openHour = 9;
    FrmSHL* cards = FrmSHL::instance();
    cards->show();
    QApplication::processEvents();
    ASSERT_TRUE(cards->grab().save(dir + "/FrmSHL.png"));
}

// At the counter's screen: run under an X server with a window manager
// (QT_QPA_PLATFORM=xcb), each picture is the whole screen, title bars
// included: 管理者設定, 材料の登録 with each page, 顧客情報登録, ポイントの分配
// for one customer, 顧客検索, the menu and area rankings and three call
// windows over the order screen, the order screen with twelve lines and the
// staff dialog over the three call windows, then the busy notice there.
class CounterScreens : public fixture::SampleShopTest {
protected:
    // Windows open fitted to the screen, as the program opens them.
    void SetUp() override
    {
        SampleShopTest::SetUp();
        windowfit::install();
        windowstack::install();
    }
    void TearDown() override
    {
        windowstack::uninstall();
        windowfit::uninstall();
        SampleShopTest::TearDown();
    }
    static void screenShot(QWidget* w, const QString& name)
    {
        w->show();
        w->raise();
        w->activateWindow();
        QTest::qWaitForWindowExposed(w);
        QTest::qWait(400);
        ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(shotsFolder() + "/" + name + ".png"));
    }
};

TEST_F(CounterScreens, Pictures)
{
    appfont::apply();
    FrmSet* set = FrmSet::instance();
    for (int i = 2; i <= 9; ++i)
        if (set->Text1[i]->text().isEmpty())
            set->Text1[i]->setText(QString("仙台市青葉区一番町２丁目４－１０　本店").left(20) + "店");
    screenShot(set, "counter_FrmSet");
    set->hide();

    frmPath* path = frmPath::instance();
    screenShot(path, "counter_frmPath");
    path->hide();

    FrmNIPP1* report = FrmNIPP1::instance();
    screenShot(report, "counter_FrmNIPP1");
    report->hide();

    FrmMatCk* materials = FrmMatCk::instance();
    screenShot(materials, "counter_FrmMatCk");
    materials->TabStrip1->setCurrentIndex(1);
    screenShot(materials, "counter_FrmMatCk_recipes");
    materials->hide();

    FrmURec* registration = FrmURec::instance();
    registration->Text12->setPlainText("辛め\n麺固め\n葱抜き");
    registration->Text5->setText("裏口から");
    screenShot(registration, "counter_FrmURec");
    registration->hide();

    FrmPointAD* sharing = FrmPointAD::instance();
    sharing->Open("100", {{"1", "佐藤　花子", "100"}});
    screenShot(sharing, "counter_FrmPointAD");
    sharing->hide();

    FrmSHL* cards = FrmSHL::instance();
    screenShot(cards, "counter_FrmSHL");
    cards->hide();

    FrmCallBack* search = FrmCallBack::instance();
    search->Command2[0]->click();
    screenShot(search, "counter_FrmCallBack");
    search->hide();

    FrmTotal2* ranking = FrmTotal2::instance();
    ranking->DTP3->setDate(QDate::currentDate().addDays(-1));
    ranking->DTP4->setDate(QDate::currentDate().addDays(1));
    ranking->Command3->click(); // 集計: the ranking and its chart
    screenShot(ranking, "counter_FrmTotal2_menus");
    ranking->TabStrip1->setCurrentIndex(3);
    screenShot(ranking, "counter_FrmTotal2_areas");
    ranking->hide();

    FrmStart::instance(); // the staff list the staff dialog shows
    FrmMain* order = FrmMain::instance();
    screenShot(order, "counter_FrmMain");
    // Twelve lines: the last one added is in view under the headings.
    gSettings.taxRate = numbers::Decimal::fromText("10");
    gSettings.defaultGuests = 1;
    for (int n = 0; n < 12; ++n) {
        tap(ordertest::control<QPushButton>(order->menuPad(), "Command1", Sides));
        tap(ordertest::control<QPushButton>(order->menuPad(), "Command2", n % 3));
        ordertest::control<QPushButton>(order->menuPad(), "Command29")->click();
    }
    screenShot(order, "counter_FrmMain_12_lines");
    customerpanel::Caller known;
    known.number = "0222111234";
    customerpanel::Customer c;
    c.name = "佐藤　花子";
    c.id = "1";
    c.address = "仙台市青葉区一番町3丁目1-5";
    c.memo = "裏口";
    known.customer = c;
    customerpanel::Caller unknown;
    unknown.number = "0229998888";
    customerpanel::Caller withheld;
    withheld.number = "非通知";
    for (const customerpanel::Caller& caller : {known, unknown, withheld})
        FrmCall::OpenCall(caller, {}, &FrmMain::callTaker);
    screenShot(FrmCall::inSlot(2), "counter_FrmCall");
    // The staff dialog a commit opens while the calls wait: above them.
    screenShot(FrmACCT::openFor(order), "counter_FrmACCT_over_calls");
    FrmACCT::instance()->hide();
    // The commit's busy notice over the order screen and the calls; it
    // takes no focus, so the order screen stays the active window.
    Dialog1::showNotice(order, "レシートと伝票を発行しています。　伝票No = 12");
    screenShot(Dialog1::instance(), "counter_Dialog1_over_calls");
    Dialog1::closeNotice();
}

} // namespace
