// The order screen's customer panel: showing a customer row, the clear, and
// the caller look-up of an incoming number.
#include "customers/FrmURec.h"
#include "customers/FrmRH.h"
#include "fixtures/Installation.h"
#include "customer_panel/CallerLookup.h"
#include "customer_panel/CustomerPanel.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/db.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <sqlite3.h>
#include "fixtures/Forms.h"
#include <QTest>
#include <gtest/gtest.h>

using namespace Module1;
using customerpanel::Customer;

namespace {

const char* const kCustomers =
    "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSTEL2, CUSADD, CUSBIL, CUSROO, CUSMEM, CUSMEM2, CUSC1,"
    " CUSMAD, CUSTI, CUSMAI, CUSTI2, CUSTI3, CUSBIR, CUSBIRF) VALUES"
    " (1, '佐藤 花子', 'ｻﾄｳ ﾊﾅｺ', '0821110000', '09011112222', '中区1-1', 'ﾒｿﾞﾝ', '101', 'メモ', '裏口', '中区',"
    "  'sato@example.jp', 7, '7300001', 2, 3, '1970/1/2', 0),"
    " (2, '青木 一郎', 'ｱｵｷ ｲﾁﾛｳ', '0822220000', '0821110000', '南区2-2', '', '', '', '', '南区',"
    "  '', 0, '', NULL, 19, '', 0),"
    " (3, '山田 太郎', 'ﾔﾏﾀﾞ ﾀﾛｳ', '0823330000', '', '西区3', '', '', '', '', '西区',"
    "  '', 0, '', 1, 18, '1985/12', 1)";

class CustomerPanelTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", kCustomers);
        ordertest::nameFirstCategory();
        m = FrmMain::instance();
        msgbox::clearShown();
    }
    // Customer id's order of today opened from the day history.
    void show(int id) { ordertest::openStoredOrderOf(m, id); }
    QStringList birthday() const { return {ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0)->text(), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 1)->text(), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2)->text()}; }

    FrmMain* m = nullptr;
};

// The two memo boxes hold a memo of several lines whole, scrolling down
// through them, and staff can type a line break into them.
TEST_F(CustomerPanelTest, TheMemoBoxesShowEveryLineWithAScrollBar)
{
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSMEM = '辛め' || char(13, 10) || '麺固め' || char(13, 10) || '葱抜き',"
                       " CUSMEM2 = '裏口' || char(13, 10) || 'チャイム不可' WHERE CUSID = 1");
    show(1);
    EXPECT_EQ(ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12")->text(), "辛め\n麺固め\n葱抜き");
    EXPECT_EQ(ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27")->text(), "裏口\nチャイム不可");
    for (controls::MemoBox* box : {ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12"), ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27")}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, "A");
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, "B");
        EXPECT_EQ(box->text(), "A\nB");
    }
}

TEST_F(CustomerPanelTest, ShowByNumberFillsEveryBoxAsStored)
{
    show(1);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "1");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->text(), "佐藤 花子");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text16")->text(), "ｻﾄｳ ﾊﾅｺ");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text15")->text(), "0821110000");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text34")->text(), "09011112222");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text33")->text(), "中区1-1");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text18")->text(), "ﾒｿﾞﾝ");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text21")->text(), "101");
    EXPECT_EQ(ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12")->text(), "メモ");
    EXPECT_EQ(ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27")->text(), "裏口");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text10")->text(), "中区");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text11")->text(), "sato@example.jp");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text29")->text(), "7");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text30")->text(), "7300001");
    EXPECT_EQ(m->session().customer().kind, 1);
    // The fill leaves the balance to others.
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "0");
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(CustomerPanelTest, SexAgeBandAndBirthdayFollowTheCodes)
{
    struct Case {
        int id;
        const char* sex;
        QColor colour;
        const char* band;
        QStringList birthday;
    };
    const Case cases[] = {
        {1, "女性", QColor(255, 128, 128), "20代前半", {"1970", "1", "2"}},
        {3, "男性", QColor(0, 0, 255), "90代後半", {"1985", "12", ""}}, // a birthday of two parts
        {2, "", QColor(224, 224, 224), "", {"", "", ""}},             // no sex, band code 19
    };
    // One after the other, as the search fills row after row: nothing of
    // the customer before stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ordertest::showCustomerOnPad(m, c.id);
        EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), QString::fromUtf8(c.sex));
        EXPECT_EQ(ui::backColor(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)), c.colour);
        EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 1)->text(), QString::fromUtf8(c.band));
        EXPECT_EQ(birthday(), c.birthday);
    }
}

// What staff type into the panel is the order's customer; the panel shows
// the order's customer again without disturbing the box being typed in.
TEST_F(CustomerPanelTest, WhatStaffTypeIsTheOrdersCustomer)
{
    show(1);
    QLineEdit* name = ordertest::control<QLineEdit>(m->customerPanel(), "Text17");
    name->setCursorPosition(2);
    QTest::keyClicks(name, "X");
    QTest::keyClicks(ordertest::control<QLineEdit>(m->customerPanel(), "Text21"), "B");
    QTest::keyClicks(ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27"), "!");
    const order::OrderCustomer& c = m->session().customer();
    EXPECT_EQ(c.number, 1);
    EXPECT_EQ(c.name, "佐藤X 花子");
    EXPECT_EQ(c.room, "B101"); // a shown box shows its start
    EXPECT_TRUE(c.deliveryMemo.contains("!"));
    EXPECT_EQ(c.kind, 1);

    // One of the customer's orders deleted: the order's customer is read
    // again with their balance and visits, and the panel shows them again.
    ordertest::storeBalance(1, 50, 4);
    ordertest::deleteHistoryOrder(m, 901);
    EXPECT_EQ(name->text(), "佐藤X 花子");
    EXPECT_EQ(name->cursorPosition(), 3);
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)->text(), "4");

    // The birthday's parts stay as typed, each in its box.
    QLineEdit* year = ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0);
    year->clear();
    EXPECT_EQ(birthday(), (QStringList{"", "1", "2"}));
    ordertest::storeBalance(1, 60, 4);
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENO, USETAX, USEJUB, USEC3, USEPOI, USEPOI2)"
                    " VALUES (951, '2026/12/11', '11:30:00', 1, 500, 0, 0, 0, 0)");
    ordertest::listToday(m);
    ordertest::deleteHistoryOrder(m, 951);
    EXPECT_EQ(birthday(), (QStringList{"", "1", "2"}));
    // A customer shown is no typing: the session takes them whole.
    ordertest::showCustomerOnPad(m, 3);
    EXPECT_EQ(m->session().customer().number, 3);
    EXPECT_EQ(m->session().customer().name, name->text());
}

TEST_F(CustomerPanelTest, MissingCustomerLeavesTheClearedPanelSilently)
{
    show(1);
    show(99);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->text(), "");
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), "");
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(CustomerPanelTest, ClearEmptiesThePanelAndSetsTheDefaultGuests)
{
    gSettings.defaultGuests = 2;
    ordertest::storeBalance(1, 120, 3);
    show(1);
    ordertest::addMenuLine(m, "ラーメン", 500);
    ordertest::usePointsOnPad(m, 30);
    ASSERT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "30") << msgbox::shownTexts().join("|").toStdString();
    ordertest::clearAll(m);
    for (const fixture::TextBox& t : std::initializer_list<fixture::TextBox>{ordertest::control<QLineEdit>(m->customerPanel(), "Text24"), ordertest::control<QLineEdit>(m->customerPanel(), "Text17"), ordertest::control<QLineEdit>(m->customerPanel(), "Text16"), ordertest::control<QLineEdit>(m->customerPanel(), "Text15"), ordertest::control<QLineEdit>(m->customerPanel(), "Text34"), ordertest::control<QLineEdit>(m->customerPanel(), "Text33"), ordertest::control<QLineEdit>(m->customerPanel(), "Text18"), ordertest::control<QLineEdit>(m->customerPanel(), "Text21"),
                         ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12"), ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27"), ordertest::control<QLineEdit>(m->customerPanel(), "Text10"), ordertest::control<QLineEdit>(m->customerPanel(), "Text11"), ordertest::control<QLineEdit>(m->customerPanel(), "Text29"), ordertest::control<QLineEdit>(m->customerPanel(), "Text30"), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0)})
        EXPECT_EQ(t->text(), "") << t->objectName().toStdString();
    EXPECT_EQ(ordertest::control<QLineEdit>(m->pointsBox(), "Text31")->text(), "2");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "0");
    EXPECT_EQ(ui::backColor(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")), ui::scrollBars());
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "0");
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "");
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), "");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->Rows(), 1);
    EXPECT_EQ(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->TextMatrix(0, 2), "発生Pt");
}

TEST_F(CustomerPanelTest, ACallTakenOverShowsTheCustomerOfEitherNumber)
{
    ordertest::takeCallOver(m, "09011112222");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "1");
    EXPECT_EQ(m->session().customer().kind, 1);

    ordertest::takeCallOver(m, "0823330000");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "3");

    ordertest::takeCallOver(m, "0000000000");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "0");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->text(), "");
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), "");
}

TEST_F(CustomerPanelTest, ResultRowClickShowsItsCustomerWithKindZero)
{
    ordertest::control<FlexGrid>(m, "List1")->setRows(3);
    ordertest::control<FlexGrid>(m, "List1")->setTextMatrix(1, 0, "1");
    ordertest::control<FlexGrid>(m, "List1")->setTextMatrix(2, 0, "99"); // a customer no longer there
    show(3);
    ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->setText("40");

    ordertest::control<FlexGrid>(m, "List1")->clickCell(1, 1);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "1");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->text(), "佐藤 花子");
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), "女性");
    EXPECT_EQ(m->session().customer().kind, 0);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "0"); // no point totals here
    EXPECT_TRUE(msgbox::shown().isEmpty());

    // A customer no longer there: the order keeps the customer it had.
    ordertest::control<FlexGrid>(m, "List1")->clickCell(2, 1);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "1");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->text(), "佐藤 花子");
    EXPECT_EQ(m->session().customer().number, 1);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "0");
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "システムエラー（M-06)");
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);

    // The heading row names no customer: the panel stays as it is.
    show(1);
    msgbox::clearShown();
    ordertest::control<FlexGrid>(m, "List1")->clickCell(0, 1);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "1");
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(CustomerPanelTest, FormOpenersSetTheRegistrationModeAndFollowUp)
{
    // Edit needs a shown customer. A registration open for the caller of a
    // logged row shows what each opener does to its follow-up.
    ordertest::registerCallerOfRow(m, 5, "0825550000");
    ASSERT_TRUE(FrmURec::loaded());
    ordertest::clearAll(m);
    int beeps = ui::beepCount();
    ordertest::control<QAction>(m, "K1")->trigger();
    EXPECT_EQ(ui::beepCount() - beeps, 1);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "顧客情報を表示した上で、編集ボタンをクリックして下さい。");
    EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    EXPECT_EQ(FrmURec::instance()->mode(), FrmURec::Mode::New);
    // 全てクリア began a new order while it was open: it now commits.
    EXPECT_EQ(m->desk().customers().followUp(), order::CustomerFlow::FollowUp::Commit);

    show(3);
    ordertest::control<QPushButton>(m->customerPanel(), "Command23")->click();
    EXPECT_EQ(FrmURec::instance()->mode(), FrmURec::Mode::Edit);
    EXPECT_EQ(m->desk().customers().followUp(), order::CustomerFlow::FollowUp::None);

    ordertest::registerCallerOfRow(m, 5, "0825550000"); // the open form, with a follow-up again
    ASSERT_EQ(m->desk().customers().followUp(), order::CustomerFlow::FollowUp::AttachCaller);
    ordertest::control<QPushButton>(m, "Command12")->click();
    EXPECT_EQ(FrmURec::instance()->mode(), FrmURec::Mode::New);
    EXPECT_EQ(m->desk().customers().followUp(), order::CustomerFlow::FollowUp::None);

    // The usage history takes the shown number, 0 for none, without a beep.
    show(3);
    beeps = ui::beepCount();
    ordertest::control<QPushButton>(m->customerPanel(), "Command37")->click();
    EXPECT_EQ(FrmRH::instance()->mCustomerNo, 3);
    FrmRH::unload();
    forms::flushUnloaded();
    ordertest::clearAll(m);
    beeps = ui::beepCount();
    ordertest::control<QAction>(m, "k2")->trigger();
    EXPECT_EQ(FrmRH::instance()->mCustomerNo, 0);
    EXPECT_EQ(ui::beepCount(), beeps);
}

// ---------------------------------------------------------------- caller

class CallerLookupTest : public CustomerPanelTest {
protected:
    // A call from number came in (the window of the call before closed):
    // its window shows the caller the look-up found.
    void lookup(const QString& number)
    {
        ordertest::closeCallWindows();
        m->incomingCall(number, number);
        window = FrmCall::inSlot(0);
        ASSERT_NE(window, nullptr);
    }
    // A field of the caller the call window shows; empty when none.
    QString caller(QString Customer::*field) const
    {
        Customer shown;
        shown.id = window->Label5->text();
        if (registered())
            shown.name = window->Label2->text();
        shown.memo = window->Label7->text();
        shown.kana = window->Tx[0];
        shown.tel1 = window->Tx[1];
        shown.tel2 = window->Tx[2];
        shown.area = window->Tx[3];
        shown.address = window->Tx[4];
        shown.building = window->Tx[5];
        shown.room = window->Tx[6];
        shown.deliveryMemo = window->Tx[7];
        return shown.*field;
    }
    // Whether the caller has a customer row, and their area.
    bool registered() const { return window->kind() == customerpanel::CustomerKind::Registered; }
    QString area() const { return window->Tx[3]; }

    FrmCall* window = nullptr;
};

TEST_F(CallerLookupTest, NumberOfEitherPhoneFieldFillsTheCallerFields)
{
    lookup("0823330000");
    EXPECT_TRUE(registered());
    EXPECT_EQ(caller(&Customer::id), "3");
    EXPECT_EQ(caller(&Customer::name), "山田 太郎");
    EXPECT_EQ(caller(&Customer::kana), "ﾔﾏﾀﾞ ﾀﾛｳ");
    EXPECT_EQ(caller(&Customer::address), "西区3");
    EXPECT_EQ(caller(&Customer::tel1), "0823330000");
    EXPECT_EQ(area(), "西区");

    lookup("09011112222"); // second phone
    EXPECT_EQ(caller(&Customer::id), "1");
    EXPECT_EQ(caller(&Customer::address), "中区1-1");
    EXPECT_EQ(caller(&Customer::building), "ﾒｿﾞﾝ");
    EXPECT_EQ(caller(&Customer::room), "101");
    EXPECT_EQ(caller(&Customer::memo), "メモ");
    EXPECT_EQ(caller(&Customer::deliveryMemo), "裏口");
    EXPECT_EQ(caller(&Customer::tel2), "09011112222");
}

TEST_F(CallerLookupTest, SharedNumberGivesTheCustomerWhoseReadingSortsFirst)
{
    // 0821110000 is phone 1 of ｻﾄｳ and phone 2 of ｱｵｷ.
    lookup("0821110000");
    EXPECT_EQ(caller(&Customer::id), "2");
    EXPECT_EQ(caller(&Customer::name), "青木 一郎");
}

TEST_F(CallerLookupTest, UnknownNumberLeavesTheFieldsEmpty)
{
    lookup("0821110000");
    lookup("0999999999");
    EXPECT_FALSE(registered());
    EXPECT_EQ(caller(&Customer::id), "");
    EXPECT_EQ(area(), "");
}

TEST_F(CallerLookupTest, WithheldOrEmptyNumberIsNotRegisteredWithoutAQuery)
{
    // Customer 3 has no second phone: a query for the empty number would
    // find it; these would be found by a query for the marks.
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSTEL2) VALUES"
                       " (91, '非通知', 'ﾋ', 'O', 'O'), (92, '公衆', 'ｺ', 'P', 'P'), (93, '拒否', 'ｷ', 'C', 'C')");
    for (const char* number : {"O", " P ", "C", "", "  "}) {
        SCOPED_TRACE(number);
        lookup("0823330000");
        lookup(number);
        EXPECT_FALSE(registered());
        EXPECT_EQ(area(), "");
        EXPECT_EQ(caller(&Customer::id), "");
    }
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(CallerLookupTest, UnreadableCustomerFileGivesTheNotRegisteredOutcome)
{
    ASSERT_TRUE(QFile::remove(file("SYSTEM.dat")));
    lookup("0823330000");
    EXPECT_FALSE(registered());
    EXPECT_EQ(caller(&Customer::id), "");
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(CallerLookupTest, LookupUsesThePhoneIndexesOnALargeCustomerTable)
{
    exec("SYSTEM.dat",
         "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 30099)"
         " INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSTEL2)"
         " SELECT i, '客' || i, 'ｷｬｸ' || i, printf('08%08d', i), printf('09%09d', i) FROM n");
    ASSERT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER").toInt(), 30003);

    lookup("0800020000");
    EXPECT_EQ(caller(&Customer::id), "20000");
    lookup("09000030000");
    EXPECT_EQ(caller(&Customer::id), "30000");

    // The plan of the very query the look-up ran.
    db::Database d(file("SYSTEM.dat"), db::Mode::ReadOnly);
    const QString number = "09000030000";
    db::Recordset plan(d, "EXPLAIN QUERY PLAN " + QString::fromUtf8(customerpanel::CallerLookupSql()),
                       {number, number, number, number});
    QStringList details;
    for (; !plan.EOF_(); plan.MoveNext())
        details << plan.value("detail").toString();
    const QString text = details.join("\n");
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains("USING INDEX") || text.contains("USING COVERING INDEX"));
    EXPECT_TRUE(text.contains("CUSTOMER_TEL1DIG"));
    EXPECT_TRUE(text.contains("CUSTOMER_TEL2DIG"));
    EXPECT_FALSE(text.contains("SCAN CUSTOMER"));
}

// The look-up keeps its connection from call to call; each call is a read
// of its own, so what another program (here the sqlite3 shell, a process of
// its own) or another connection committed in between is seen, and no lock
// is held between calls.
TEST_F(CallerLookupTest, EachLookupSeesWhatOthersCommittedAndHoldsNoLockBetweenCalls)
{
    lookup("0823330000");
    EXPECT_EQ(caller(&Customer::name), "山田 太郎");

    QProcess shell;
    shell.start("sqlite3", {file("SYSTEM.dat"),
                            "UPDATE CUSTOMER SET CUSNAM = '山田 次郎' WHERE CUSID = 3;"
                            " INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1) VALUES (4, '新井 一', 'ｱﾗｲ', '0824440000');"
                            " ALTER TABLE CUSTOMER ADD COLUMN CUSNEW TEXT;"});
    ASSERT_TRUE(shell.waitForFinished(10000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    lookup("0823330000");
    EXPECT_EQ(caller(&Customer::name), "山田 次郎");
    lookup("0824440000");
    EXPECT_EQ(caller(&Customer::id), "4");

    exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = 4");
    lookup("0824440000");
    EXPECT_FALSE(registered());
    EXPECT_TRUE(m->desk().lookup().connected());

    // A writer gets the whole file at once, without waiting.
    db::Database writer(file("SYSTEM.dat"), db::Mode::Shared);
    sqlite3_busy_timeout(writer.handle(), 0);
    EXPECT_NO_THROW(writer.exec("BEGIN EXCLUSIVE"));
    writer.exec("COMMIT");
}

// The connection is open once the order screen has loaded, before the first
// call; a data folder changed before a call is read from that call on.
TEST_F(CallerLookupTest, TheConnectionIsReadyBeforeTheFirstCallAndFollowsTheDataFolder)
{
    EXPECT_TRUE(m->desk().lookup().connected());

    const QString other = folder() + "/other";
    ASSERT_TRUE(QDir().mkpath(other));
    // A shop of its own: the call that came in there is logged there.
    for (const char* name : {"SYSTEM.dat", "USE.dat"})
        ASSERT_TRUE(QFile::copy(file(name), other + "/" + name));
    fixture::execSql(other + "/SYSTEM.dat", "UPDATE CUSTOMER SET CUSNAM = '別店 太郎' WHERE CUSID = 3");
    const QString before = gDataFolder;
    gDataFolder = other + "/";
    lookup("0823330000");
    EXPECT_EQ(caller(&Customer::name), "別店 太郎");
    gDataFolder = before;
    lookup("0823330000");
    EXPECT_EQ(caller(&Customer::name), "山田 太郎");
}

// A file replaced under the kept connection (a backup put back) is read on
// a new one; a file that cannot be read drops the connection, is logged and
// names no caller; once it is readable again the next call finds the caller.
TEST_F(CallerLookupTest, AReplacedOrBrokenFileIsReadAfreshOnANewConnection)
{
    lookup("0823330000");
    ASSERT_EQ(caller(&Customer::name), "山田 太郎");

    ASSERT_TRUE(QFile::copy(file("SYSTEM.dat"), file("restored.dat")));
    fixture::execSql(file("restored.dat"), "UPDATE CUSTOMER SET CUSNAM = '山田 三郎' WHERE CUSID = 3");
    ASSERT_EQ(std::rename(QFile::encodeName(file("restored.dat")).constData(),
                          QFile::encodeName(file("SYSTEM.dat")).constData()),
              0);
    lookup("0823330000");
    EXPECT_EQ(caller(&Customer::name), "山田 三郎");

    QFile f(file("SYSTEM.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray good = f.readAll();
    logging::install(folder());
    f.resize(0);
    f.write(QByteArray(4096, 'x'));
    f.flush();
    lookup("0823330000");
    logging::uninstall();
    EXPECT_FALSE(registered());
    EXPECT_EQ(caller(&Customer::id), "");
    EXPECT_FALSE(m->desk().lookup().connected());
    EXPECT_TRUE(msgbox::shown().isEmpty());
    QFile log(folder() + "/log/tarvoni.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QRegularExpression("CallerLookup::find\\([^\\n]*\\) \\(customer_panel/CallerLookup\\.cpp:[0-9]+\\) failed")));

    f.resize(0);
    f.write(good);
    f.close();
    lookup("0823330000");
    EXPECT_EQ(caller(&Customer::name), "山田 三郎");
}

} // namespace
