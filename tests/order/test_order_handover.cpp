// The order on screen as busy staff hand it around: whatever screen changes
// the customer, takes a call over or opens registration, and in whatever
// order, the points used, the shares and the birthday bonus follow the
// customer they were entered for, an order on screen is dropped only when
// the operator gives it up, and a staff choice reaches only the order that
// asked for it. Driven through the real screens of the sample shop.
#include "customer_panel/FrmCallBack.h"
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "customers/FrmURec.h"
#include "order/FrmACCT.h"
#include "order/FrmCall.h"
#include "order/FrmTen.h"
#include "order/FrmUp.h"
#include "order/HistoryWatch.h"
#include "order/OrderScreen.h"
#include "order/OrderStore.h"
#include "customer_panel/Points.h"
#include "shared/Amounts.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
#include "startup/AdminPassword.h"
#include "startup/FrmEnd.h"
#include "startup/FrmSet.h"
#include "startup/FrmStart.h"
#include "startup/frmPath.h"
#include "staff/FrmACCREC.h"

#include "platform/printer.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace ordertest;
using namespace Module1;

namespace {

class OrderHandOverTest : public CommitScreenTest {
protected:
    void SetUp() override
    {
        CommitScreenTest::SetUp();
        // 10 yen earn a point; a birthday bonus of 100 points.
        gSettings.pointRate = numbers::Decimal::fromText("0.1");
        gSettings.birthdayPointsOn = true;
        gSettings.birthdayPoints = 100;
        // The sample shop's day is the test's day.
        const QString day = testNow().date().toString("yyyy/MM/dd");
        exec("USE.dat", "UPDATE USE SET USEDAY = '" + day + "'");
        exec("USE.dat", "UPDATE ORD SET ORDDAY = '" + day + "'");
        ordertest::listToday(f); // the day history read again
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // a new order under these rules
        msgbox::clearShown();
    }

    // The touch pad's number search hands the customer over.
    void cust(int n) { showCustomer(f, n); }
    // The points pad: n points used.
    void pts(int n) { usePoints(f, n); }
    // ▲ or ▼ pressed until the order has n guests.
    void stepGuestsTo(qint64 n)
    {
        for (int press = 0; press < 10 && f->session().guests() != n; ++press)
            tap(ordertest::control<QPushButton>(f->pointsBox(), "Command27", f->session().guests() < n ? 1 : 0));
        ASSERT_EQ(f->session().guests(), n);
    }
    // The sharing screen: the order's points shared with customer n, 決定.
    void shareWith(int n) { ASSERT_NO_FATAL_FAILURE(ordertest::sharePointsWith(f, n)); }
    void chooseStaff(int button = 0)
    {
        ASSERT_TRUE(FrmACCT::loaded());
        FrmACCT::instance()->Command1[size_t(button)]->click();
        forms::flushUnloaded();
    }
    void commit()
    {
        tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
        chooseStaff();
    }
    // A typed call through the main menu; its window.
    FrmCall* call(const QString& number)
    {
        FrmStart* start = FrmStart::instance();
        start->Text1->setText(number);
        QTest::keyClick(start->Text1, Qt::Key_Return);
        return FrmCall::inSlot(0);
    }
    // A typed call taken over with オーダー入力: the call row the order serves
    // (0 when none).
    qint64 takeOverCall(const QString& number)
    {
        FrmCall* c = call(number);
        if (!c)
            return 0;
        tap(c->Command2);
        forms::flushUnloaded();
        return f->session().target().callRowId;
    }
    // The day history's row of the order-log key (its first column).
    int historyRow(qint64 key) const
    {
        for (int r = 1; r < ordertest::control<FlexGrid>(f->historyView(), "List2")->Rows(); ++r)
            if (ordertest::control<FlexGrid>(f->historyView(), "List2")->TextMatrix(r, 0) == QString::number(key))
                return r;
        return 0;
    }
    void doubleClickHistory(qint64 key)
    {
        const int r = historyRow(key);
        ASSERT_GT(r, 0);
        ordertest::control<FlexGrid>(f->historyView(), "List2")->clickCell(r, 5);
        ordertest::control<FlexGrid>(f->historyView(), "List2")->doubleClickCell(r, 5);
        forms::flushUnloaded();
    }

    qint64 lastUseId() const { return q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong(); }
    QVariant use(qint64 id, const QString& field) const
    {
        return q("USE.dat", "SELECT " + field + " FROM USE WHERE USEID = ?", {id});
    }
    qint64 balance(qint64 customer) const { return points::ReadPointTotals(customer).balance; }
    qint64 rows() const { return q("USE.dat", "SELECT COUNT(*) FROM USE").toLongLong(); }
};

// Points used for one customer never go with the order to another.
TEST_F(OrderHandOverTest, PointsUsedGoWhenAnotherCustomerIsChosen)
{
    cust(1);
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->text(), "110");
    addItem(Ramen, 0);
    const qint64 price = f->session().lines().amount();
    pts(50);
    ASSERT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(), "50");
    ASSERT_EQ(f->session().lines().amount(), price - 50);

    cust(4);
    EXPECT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(), "");
    EXPECT_EQ(f->session().lines().size(), 1); // the discount line went
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), amounts::Grouped(price));
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->text(), "0");
    EXPECT_FALSE(ordertest::control<QPushButton>(f->pointsBox(), "Command36")->isEnabled());
    commit();

    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USENO").toLongLong(), 4);
    EXPECT_EQ(use(id, "USEPOI2").toLongLong(), 0);
    EXPECT_EQ(use(id, "USETAX").toLongLong(), price);
    EXPECT_EQ(balance(4), points::EarnedPoints(price, gSettings.pointRate));
    EXPECT_EQ(balance(1), 110);
}

// A stored order's row double-clicked in the history shows its customer:
// the points used for the customer before go with the discount line.
TEST_F(OrderHandOverTest, PointsUsedGoWhenTheHistoryShowsAnotherCustomer)
{
    cust(1);
    addItem(Ramen, 0);
    const qint64 price = f->session().lines().amount();
    pts(50);
    doubleClickHistory(5); // 鈴木　一郎's stored order
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "2");
    commit();
    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USENO").toLongLong(), 2);
    EXPECT_EQ(use(id, "USEPOI2").toLongLong(), 0);
    EXPECT_EQ(use(id, "USETAX").toLongLong(), price); // no discount line stored
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = ?", {id}).toLongLong(), 1);
}

// Another counter spends the customer's points while the order is
// composed (10 left, too few for the points pad): the commit stores
// nothing and says what happened and what to do; the order stays.
TEST_F(OrderHandOverTest, PointsSpentOnAnotherCounterMeanwhileStoreNothingAndSaySo)
{
    cust(1);
    addItem(Ramen, 0);
    pts(50);
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENO, USENAM, USEJUB, USEC3, USETAX, USEPOI, USEPOI2)"
                    " VALUES (500, '2026/12/11', '11:00:00', 1, '佐藤　花子', 0, 1, 1000, 0, 100)");
    const qint64 before = rows();
    commit();
    EXPECT_EQ(rows(), before);
    ASSERT_FALSE(msgbox::shownTexts().isEmpty());
    EXPECT_EQ(msgbox::shownTexts().last(), "ポイントを入力した後に顧客のポイントが減った為、注文は保存されていません。\r\n"
                                           "現在のポイントは10ポイント、この注文で使うポイントは50ポイントです。\r\n"
                                           "ポイント割引の行を消去してから、もう一度確定して下さい。");
    EXPECT_TRUE(f->session().isComposing());
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->text(), "10"); // the balance read again
    EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
}

// Registration hands over its customer with their own balance.
TEST_F(OrderHandOverTest, RegistrationHandsOverTheCustomersOwnBalance)
{
    cust(1);
    addItem(Ramen, 0);
    tap(control<QPushButton>(f, "Command12")); // 顧客登録
    FrmURec* reg = FrmURec::instance();
    reg->Text17->setText("新田　亮");
    reg->Text16->setText("ニッタリョウ");
    reg->Text15->setText("0229990000");
    reg->Command3[9]->click();
    forms::flushUnloaded();
    ASSERT_NE(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->text(), "0");
    EXPECT_FALSE(ordertest::control<QPushButton>(f->pointsBox(), "Command36")->isEnabled());
    EXPECT_EQ(f->session().customer().balance.value_or(-1), 0); // no points to use: the pad's button is off

    // 詳細 of customer 1, customer 4 chosen meanwhile, 詳細 saved unchanged:
    // the order stays customer 4's, with customer 4's balance.
    cust(1);
    tap(ordertest::control<QPushButton>(f->customerPanel(), "Command23"));
    cust(4);
    FrmURec::instance()->Command3[9]->click();
    forms::flushUnloaded();
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "4");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->text(), "0");
}

// A call taken over while lines are on screen asks first; No keeps the
// order and the call keeps its window; after 確定 nothing replaces it.
TEST_F(OrderHandOverTest, ACallTakenOverAsksBeforeDroppingTheOrderOnScreen)
{
    cust(1);
    addItem(Ramen, 0);
    const qint64 price = f->session().lines().amount();

    FrmCall* c = call("0227778888");
    ASSERT_NE(c, nullptr);
    msgbox::scriptAnswer(msgbox::No);
    tap(c->Command2);
    forms::flushUnloaded();
    EXPECT_TRUE(msgbox::shownTexts().contains("入力中の注文を破棄しますか？"));
    EXPECT_EQ(FrmCall::inSlot(0), c); // the call keeps its window
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    EXPECT_EQ(f->session().lines().amount(), price);
    EXPECT_FALSE(f->session().target().servesCall());

    // 確定 pressed on an order of four guests, the staff dialog open: the
    // call is not taken over.
    stepGuestsTo(4);
    tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
    ASSERT_TRUE(FrmACCT::loaded());
    msgbox::clearShown();
    tap(c->Command2);
    EXPECT_EQ(FrmCall::inSlot(0), c);
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    chooseStaff();
    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USENO").toLongLong(), 1);
    EXPECT_EQ(use(id, "USETAX").toLongLong(), price);

    // Stored: the call is taken over without a question, as a new order
    // with the default guests.
    msgbox::clearShown();
    tap(c->Command2);
    forms::flushUnloaded();
    EXPECT_TRUE(msgbox::shownTexts().isEmpty());
    EXPECT_TRUE(f->session().lines().isEmpty());
    EXPECT_TRUE(f->session().target().servesCall());
    EXPECT_EQ(ordertest::control<QLineEdit>(f->pointsBox(), "Text31")->text(), "1");
    EXPECT_EQ(f->session().guests(), 1);
}

// Closing the screen from its menu gives an order on screen up only when
// the operator agrees, as a call taken over does.
TEST_F(OrderHandOverTest, ClosingTheScreenAsksBeforeDroppingTheOrderOnScreen)
{
    cust(1);
    addItem(Ramen, 0);
    pts(50);
    const qint64 amount = f->session().lines().amount();

    msgbox::scriptAnswer(msgbox::No);
    control<QAction>(f, "m5")->trigger(); // メイン画面を閉じる
    forms::flushUnloaded();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"入力中の注文を破棄しますか？"});
    ASSERT_TRUE(FrmMain::loaded());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->session().lines().amount(), amount);
    EXPECT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(), "50");

    // 確定 pressed, the staff dialog open: the screen stays.
    tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
    ASSERT_TRUE(FrmACCT::loaded());
    msgbox::clearShown();
    control<QAction>(f, "m5")->trigger();
    forms::flushUnloaded();
    ASSERT_EQ(msgbox::shownTexts().size(), 1);
    EXPECT_TRUE(msgbox::shownTexts()[0].startsWith("確定中の注文があります。"));
    ASSERT_TRUE(FrmMain::loaded());
    FrmACCT::instance()->close();
    forms::flushUnloaded();

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    control<QAction>(f, "m5")->trigger();
    forms::flushUnloaded();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"入力中の注文を破棄しますか？"});
    EXPECT_FALSE(FrmMain::loaded());
}

// The guests belong to the order: showing its customer from the history
// keeps them as the touch pad's search does; a guests pad opened by F8
// answers the history row it was opened for, whatever was taken over.
TEST_F(OrderHandOverTest, GuestsStayWithTheirOrderAndTheGuestsPadWithItsRow)
{
    addItem(Ramen, 0);
    stepGuestsTo(3);
    cust(1);
    EXPECT_EQ(ordertest::control<QLineEdit>(f->pointsBox(), "Text31")->text(), "3");
    doubleClickHistory(5); // 鈴木　一郎's stored order
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "2");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->pointsBox(), "Text31")->text(), "3");
    EXPECT_EQ(f->session().guests(), 3);
    commit();
    EXPECT_EQ(use(lastUseId(), "USEPEP").toLongLong(), 3);

    // F8 on order 5, then a call taken over before the pad is confirmed.
    ordertest::control<FlexGrid>(f->historyView(), "List2")->clickCell(historyRow(5), 5);
    emit ordertest::control<FlexGrid>(f->historyView(), "List2")->KeyDown(Qt::Key_F8, Qt::NoModifier);
    ASSERT_TRUE(FrmTen::loaded());
    ASSERT_NE(takeOverCall("0227778888"), 0);
    ASSERT_TRUE(FrmTen::loaded());
    EXPECT_TRUE(FrmTen::instance()->awaited());
    FrmTen::instance()->Command1[6]->click(); // 4
    FrmTen::instance()->Command2->click();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmTen::loaded());
    EXPECT_EQ(use(5, "USEPEP").toLongLong(), 4);
    EXPECT_TRUE(f->session().target().servesCall()); // the call stays served
    EXPECT_EQ(f->session().guests(), 1);
}

// 検索メニュー answers the order it was opened for: a call taken over
// meanwhile is not asked about, and its caller stays on the panel.
TEST_F(OrderHandOverTest, ASearchAnswerAfterACallTakenOverIsDropped)
{
    cust(1);
    tap(control<QPushButton>(f, "Command9")); // 検索メニュー
    ASSERT_TRUE(FrmCallBack::loaded());
    FrmCallBack* d = FrmCallBack::instance();
    for (QChar c : QString("0222225678"))
        d->Command1[size_t(c.digitValue())]->click();
    d->Command2[0]->click();
    int row = 0;
    for (int r = 1; r < d->List->Rows(); ++r)
        if (d->List->TextMatrix(r, 1) == "2")
            row = r;
    ASSERT_NE(row, 0);
    d->List->clickCell(row, 2);

    const qint64 callRow = takeOverCall("0227778888");
    ASSERT_NE(callRow, 0);
    msgbox::clearShown();
    d->Command2[1]->click(); // 決定
    forms::flushUnloaded();

    EXPECT_EQ(msgbox::shownTexts(), QStringList{"検索中に別の注文に切り替わった為、選んだ顧客は表示しませんでした。"});
    EXPECT_FALSE(FrmURec::loaded());
    EXPECT_EQ(f->session().customer().number, 0);
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text15")->text(), "0227778888");
    EXPECT_EQ(f->session().target().callRowId, callRow);
    EXPECT_TRUE(q("SYSTEM.dat", "SELECT CUSTEL2 FROM CUSTOMER WHERE CUSID = 2").toString().isEmpty());
}

// A call logged before midnight and taken over after it: the order fills
// the call's row, which keeps the number it was logged under.
TEST_F(OrderHandOverTest, ACallLoggedBeforeMidnightIsFilledAfterIt)
{
    const QDate day = testNow().date();
    clock_::set(QDateTime(day, QTime(23, 58, 0)));
    FrmCall* c = call("0222225678"); // 鈴木　一郎
    ASSERT_NE(c, nullptr);
    tap(c->Command1); // logged only
    forms::flushUnloaded();
    const qint64 callRow = lastUseId();
    ASSERT_EQ(use(callRow, "USEJUB").toLongLong(), 3);

    clock_::set(QDateTime(day.addDays(1), QTime(0, 2, 0)));
    doubleClickHistory(callRow);
    ASSERT_TRUE(f->session().target().servesCall());
    addItem(Sides, 0);
    const qint64 before = rows();
    commit();

    EXPECT_EQ(rows(), before);
    EXPECT_EQ(lastUseId(), callRow);
    EXPECT_EQ(use(callRow, "USEJUB").toLongLong(), 0);
    EXPECT_EQ(use(callRow, "USETAX").toLongLong(), f->session().lines().amount());
    EXPECT_EQ(use(callRow, "USETEL").toString(), "0222225678");
    EXPECT_EQ(use(callRow, "USENO").toLongLong(), 2);
    EXPECT_EQ(use(callRow, "USEDAY").toString(), day.addDays(1).toString("yyyy/MM/dd")); // as its slip number
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = ?", {callRow}).toLongLong(), 1);
}

// Saving 詳細 of the order's own customer keeps the order's sharing.
TEST_F(OrderHandOverTest, SavingTheShownCustomersDetailsKeepsTheShares)
{
    cust(1);
    addItem(Ramen, 0);
    const qint64 earned = f->session().points().earned;
    ASSERT_GT(earned, 1);
    shareWith(2);
    ASSERT_EQ(f->session().points().shareCount(), 2);
    const QVector<order::PointRecipient> shared = f->session().points().recipients;

    tap(ordertest::control<QPushButton>(f->customerPanel(), "Command23")); // 詳細
    ASSERT_TRUE(FrmURec::loaded());
    FrmURec::instance()->Text12->setPlainText("辛め");
    FrmURec::instance()->Command3[9]->click();
    forms::flushUnloaded();
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    EXPECT_EQ(f->session().points().recipients, shared);
    EXPECT_EQ(ordertest::control<FlexGrid>(f->pointsBox(), "Point_List")->Rows(), 3);

    commit();
    const qint64 id = q("USE.dat", "SELECT MAX(USEID) FROM USE WHERE USEC2 <> 2").toLongLong();
    EXPECT_EQ(use(id, "USENO").toLongLong(), 1);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USEC2 = 2 AND USENO = 2 AND USEID > ?", {id}).toLongLong(), 1);
}

// Deleting (F1) an order that gave the birthday bonus gives its points
// back and makes the bonus due again.
TEST_F(OrderHandOverTest, DeletingAnOrderWithTheBirthdayBonusMakesTheBonusDueAgain)
{
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 1 WHERE CUSID = 2");
    const qint64 before = balance(2);
    addItem(Ramen, 0);
    cust(2);
    ASSERT_TRUE(f->session().points().birthdayGiven);
    commit();
    const qint64 id = lastUseId();
    ASSERT_EQ(q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 2").toLongLong(), 0);
    ASSERT_GT(balance(2), before + 100);

    ordertest::control<FlexGrid>(f->historyView(), "List2")->clickCell(historyRow(id), 5);
    msgbox::scriptAnswer(msgbox::Yes);
    emit ordertest::control<FlexGrid>(f->historyView(), "List2")->KeyDown(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(use(id, "USEJUB").toLongLong(), 1);
    EXPECT_EQ(balance(2), before);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 2").toLongLong(), 1);

    // An order without the bonus leaves the flag as it is.
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 0 WHERE CUSID = 2");
    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
    addItem(Sides, 0);
    cust(2);
    commit();
    const qint64 plain = lastUseId();
    ordertest::control<FlexGrid>(f->historyView(), "List2")->clickCell(historyRow(plain), 5);
    msgbox::scriptAnswer(msgbox::Yes);
    emit ordertest::control<FlexGrid>(f->historyView(), "List2")->KeyDown(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(use(plain, "USEJUB").toLongLong(), 1);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 2").toLongLong(), 0);
}

// Two counters register the caller of the same stored order: the second
// one's new customer cannot be attached, and the operator is told.
TEST_F(OrderHandOverTest, ACallerRegisteredOnAnotherCounterFirstIsToldOfTheSecond)
{
    doubleClickHistory(3); // the counter order without a customer
    ASSERT_TRUE(FrmURec::loaded());
    FrmURec* reg = FrmURec::instance();
    reg->Text17->setText("新田　亮");
    reg->Text16->setText("ニッタリョウ");
    reg->Text15->setText("0229990000");
    // Meanwhile the other counter attached customer 4 to the order.
    exec("USE.dat", "UPDATE USE SET USENO = 4, USENAM = '伊藤　誠', USEC2 = 1 WHERE USEID = 3");
    msgbox::clearShown();
    reg->Command3[9]->click();
    forms::flushUnloaded();

    const qint64 created = q("SYSTEM.dat", "SELECT MAX(CUSID) FROM CUSTOMER").toLongLong();
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSNAM FROM CUSTOMER WHERE CUSID = ?", {created}).toString(), "新田　亮");
    EXPECT_EQ(use(3, "USENO").toLongLong(), 4);
    EXPECT_TRUE(msgbox::shownTexts().contains(
        "この注文には他の端末で既に顧客が登録されていた為、登録した顧客（No." + QString::number(created)
        + "　新田　亮）を注文に付ける事が出来ませんでした。\r\n同じ方が二重に登録されていないか確かめて下さい。"));
}

// The customer is deleted on another counter while their points are used:
// the commit says so, stores nothing, and stores the order for no customer
// only when the operator agrees, without the points.
TEST_F(OrderHandOverTest, ACustomerDeletedOnAnotherCounterIsNamedAndTheOperatorDecides)
{
    cust(1);
    addItem(Ramen, 0);
    const qint64 price = f->session().lines().amount();
    pts(50);
    exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = 1");
    const QString question = "顧客No.1　佐藤　花子様は他の端末で削除されています。\r\n注文は保存されていません。"
                             "顧客なしの注文として保存しますか？";
    const qint64 before = rows();

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::No);
    commit();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{question});
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(f->session().isComposing());
    EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());

    // Yes: the points used go with the customer, and the new total is the
    // operator's to confirm.
    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
    EXPECT_EQ(msgbox::shownTexts(),
              (QStringList{question, "ポイント割引を取り消しました。合計金額を確かめてから、もう一度確定して下さい。"}));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(f->session().lines().amount(), price);
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "");
    EXPECT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(), "");

    msgbox::clearShown();
    tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
    EXPECT_TRUE(msgbox::shownTexts().isEmpty());
    ASSERT_EQ(rows(), before + 1);
    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USENO").toLongLong(), 0);
    EXPECT_EQ(use(id, "USEPOI").toLongLong(), 0);
    EXPECT_EQ(use(id, "USEPOI2").toLongLong(), 0);
    EXPECT_EQ(use(id, "USETAX").toLongLong(), price);
    EXPECT_EQ(use(id, "USENAM").toString(), "佐藤　花子");
}

// The birthday bonus is given on another counter while this one composes
// the customer's order: what is stored, shown and printed agree, and the
// receipt's balance is the one the commit read.
TEST_F(OrderHandOverTest, ABonusGivenOnAnotherCounterMeanwhileLeavesStoredShownAndPrintedAgreeing)
{
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 1 WHERE CUSID = 2");
    const qint64 before = balance(2);
    addItem(Ramen, 0);
    const qint64 plain = f->session().points().earned;
    cust(2);
    ASSERT_EQ(f->session().points().earned, plain + 100);
    // Shared with customer 1.
    shareWith(1);
    ASSERT_EQ(f->session().points().shareCount(), 2);

    // The other counter's order gives the bonus (and 150 points) first.
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 0 WHERE CUSID = 2");
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USENO, USEJUB, USEC2, USEC3, USETAX, USEPOI, USEPOI2)"
                    " VALUES (900, '2026/12/11', 2, 0, 1, 1, 500, 150, 0)");
    const qint64 rowsBefore = rows();
    commit();
    EXPECT_EQ(rows(), rowsBefore); // the sharing was for points the order no longer earns
    ASSERT_FALSE(msgbox::shownTexts().isEmpty());
    EXPECT_TRUE(msgbox::shownTexts().last().startsWith("誕生日ポイントは他の端末で既に付与されていた為"));
    EXPECT_EQ(f->session().points().earned, plain);
    EXPECT_EQ(f->session().points().shareCount(), 1);
    EXPECT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label2", 1)->text(), QString::number(plain));
    EXPECT_TRUE(f->session().isComposing());

    msgbox::clearShown();
    tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
    ASSERT_EQ(rows(), rowsBefore + 1);
    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USEPOI").toLongLong(), plain);
    EXPECT_EQ(balance(2), before + 150 + plain);
    EXPECT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label2", 1)->text(), QString::number(plain));
    const printing::PrintedOrder printed = order::PrintedOrderOf(f->desk().lastStored(), order::PrintDetailsOf(f->session()));
    EXPECT_EQ(printed.pointsEarned, QString::number(plain));
    EXPECT_EQ(printed.pointsBalance, QString::number(before + 150 + plain));
    EXPECT_FALSE(printed.birthdayPointsIncluded);

    // Without a sharing, the order is stored without the bonus at once.
    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 1 WHERE CUSID = 2");
    addItem(Ramen, 0);
    cust(2);
    ASSERT_EQ(f->session().points().earned, plain + 100);
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 0 WHERE CUSID = 2");
    const qint64 second = balance(2);
    commit();
    EXPECT_EQ(use(lastUseId(), "USEPOI").toLongLong(), plain);
    EXPECT_EQ(balance(2), second + plain);
    EXPECT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label2", 1)->text(), QString::number(plain));
    EXPECT_EQ(order::PrintedOrderOf(f->desk().lastStored(), order::PrintDetailsOf(f->session())).pointsEarned, QString::number(plain));
}

// Double-clicking a call row asks before dropping the order on screen; the
// unregistered caller's row never gets the order composed for customer 1.
TEST_F(OrderHandOverTest, AHistoryCallRowTakenOverAsksFirst)
{
    FrmCall* c = call("0227778888");
    ASSERT_NE(c, nullptr);
    tap(c->Command1); // logged only
    forms::flushUnloaded();
    const qint64 callRow = lastUseId();

    cust(1);
    addItem(Ramen, 0);
    msgbox::scriptAnswer(msgbox::No);
    doubleClickHistory(callRow);
    EXPECT_TRUE(msgbox::shownTexts().contains("入力中の注文を破棄しますか？"));
    EXPECT_FALSE(FrmURec::loaded());
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    EXPECT_FALSE(f->session().target().servesCall());
    commit();
    EXPECT_EQ(use(callRow, "USETAX").toLongLong(), 0); // still the call
    EXPECT_EQ(use(lastUseId(), "USENO").toLongLong(), 1);
    EXPECT_GT(use(lastUseId(), "USEPOI").toLongLong(), 0);
}

// Registering the caller of a stored order from its history row gives them
// that order; the order on screen stays customer 1's unless given up.
TEST_F(OrderHandOverTest, RegisteringAStoredOrdersCallerLeavesTheOrderOnScreenAlone)
{
    cust(1);
    addItem(Ramen, 0);
    const qint64 price = f->session().lines().amount();
    doubleClickHistory(3); // the counter order without a customer
    ASSERT_TRUE(FrmURec::loaded());
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    FrmURec* reg = FrmURec::instance();
    reg->Text17->setText("新田　亮");
    reg->Text16->setText("ニッタリョウ");
    reg->Text15->setText("0229990000");
    msgbox::scriptAnswer(msgbox::No);
    reg->Command3[9]->click();
    forms::flushUnloaded();

    const qint64 newCustomer = use(3, "USENO").toLongLong();
    EXPECT_GT(newCustomer, 6); // the stored row took the new customer
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    commit();
    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USENO").toLongLong(), 1);
    EXPECT_EQ(use(id, "USEPOI").toLongLong(), points::EarnedPoints(price, gSettings.pointRate));
}

// A bonus pending for one customer is not given to the next one chosen,
// whichever way they are chosen.
TEST_F(OrderHandOverTest, ABirthdayBonusStaysWithTheCustomerWhoseBirthdayIsDue)
{
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 1 WHERE CUSID = 2");
    addItem(Ramen, 0);
    const qint64 earned = f->session().points().earned;
    cust(2);
    ASSERT_EQ(f->session().points().earned, earned + 100);
    // Customer 4 by the phone search, then their 詳細 saved unchanged.
    control<QLineEdit>(f, "Text22")->setText("0222337788");
    control<QPushButton>(f, "Command19")->click();
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "4");
    tap(ordertest::control<QPushButton>(f->customerPanel(), "Command23"));
    FrmURec::instance()->Command3[9]->click();
    forms::flushUnloaded();
    EXPECT_EQ(f->session().points().earned, earned);
    EXPECT_FALSE(f->session().points().birthdayPending);
    EXPECT_FALSE(msgbox::shownTexts().join("").contains("伊藤　誠様は誕生日以降"));
    commit();
    EXPECT_EQ(use(lastUseId(), "USEPOI").toLongLong(), earned);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 2").toLongLong(), 1);
}

// Closing a registration opened for a new customer commits nothing, whatever
// panel a call showed since; once staff pressed 注文入力 while it was open,
// its close commits as 確定 does: into the call row the order serves, with
// the staff asked.
TEST_F(OrderHandOverTest, ClosingRegistrationCommitsIntoTheServedCallWithTheStaffAsked)
{
    tap(control<QPushButton>(f, "Command12")); // registration open when the call comes
    const qint64 callRow = takeOverCall("0227778888");
    ASSERT_NE(callRow, 0);
    addItem(Ramen, 0);
    const qint64 before = rows();
    ASSERT_TRUE(FrmURec::loaded());
    FrmURec::instance()->Command2->click(); // 閉じる
    forms::flushUnloaded();
    EXPECT_FALSE(FrmACCT::loaded());
    EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());

    tap(control<QPushButton>(f, "Command12"));
    tap(control<QPushButton>(f, "Command11")); // 注文入力
    FrmURec::instance()->Command2->click();    // 閉じる
    forms::flushUnloaded();
    ASSERT_TRUE(FrmACCT::loaded()); // the staff is asked
    chooseStaff();
    EXPECT_EQ(rows(), before); // no row of its own
    EXPECT_EQ(use(callRow, "USEJUB").toLongLong(), 0);
    EXPECT_FALSE(use(callRow, "USEACC").toString().isEmpty());
    EXPECT_GT(use(callRow, "USETAX").toLongLong(), 0);
}

// The touch pad opened for one order answers only it: a call taken over
// meanwhile keeps its caller.
TEST_F(OrderHandOverTest, ACustomerChosenForAnOrderGivenUpDoesNotReplaceTheCaller)
{
    control<QPushButton>(f, "Command43(0)")->click();
    FrmKK* k = FrmKK::instance();
    const qint64 callRow = takeOverCall("0227778888");
    ASSERT_NE(callRow, 0);
    ASSERT_TRUE(FrmKK::loaded());
    k->Label1[1]->setText("1");
    k->Command1->click();
    forms::flushUnloaded();
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "0"); // the caller, not registered
    EXPECT_EQ(f->session().customer().number, 0);
    EXPECT_TRUE(msgbox::shownTexts().contains("検索中に別の注文に切り替わった為、選んだ顧客は表示しませんでした。"));
    EXPECT_EQ(f->session().target().callRowId, callRow);
}

// A stored order's lines stay as stored: +1 and 消去 are refused.
TEST_F(OrderHandOverTest, AStoredOrdersLinesDoNotChange)
{
    addItem(Ramen, 0);
    commit();
    ASSERT_TRUE(f->session().isStored());
    const qint64 amount = f->session().lines().amount();
    ordertest::control<FlexGrid>(f->orderPad(), "MList1")->clickCell(1, 1);
    ordertest::control<QPushButton>(f->orderPad(), "Command31")->click();
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click();
    EXPECT_EQ(f->session().lines().size(), 1);
    EXPECT_EQ(f->session().lines().amount(), amount);
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->Rows(), 2);
}

} // namespace

namespace {

// The sample shop's own point rate, 5 % of the amount: customer 1 (110
// points) orders チャーハン (600 yen, 30 points) and shares them evenly with
// a further customer.
class SharedPointsTest : public OrderHandOverTest {
protected:
    void SetUp() override
    {
        OrderHandOverTest::SetUp();
        gSettings.pointRate = numbers::Decimal::fromText("0.05");
        gSettings.birthdayPointsOn = false;
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        msgbox::clearShown();
    }
    void sharedOrderWith(int n)
    {
        cust(1);
        addItem(Sides, 2);
        ASSERT_EQ(f->session().points().earned, 30);
        shareWith(n);
        ASSERT_EQ(recipients(), (QVector<order::PointRecipient>{{1, "佐藤　花子", 15 * kUnit}, {n, name(n), 15 * kUnit}}));
    }
    QVector<order::PointRecipient> recipients() const { return f->session().points().recipients; }
    QString name(int n) const { return q("SYSTEM.dat", "SELECT CUSNAM FROM CUSTOMER WHERE CUSID = ?", {n}).toString(); }
    // The order row stored last and the share rows stored with it, "customer:points" each.
    QStringList storedPoints() const
    {
        const qint64 id = q("USE.dat", "SELECT MAX(USEID) FROM USE WHERE IFNULL(USEC2, 0) <> 2").toLongLong();
        return q("USE.dat",
                 "SELECT GROUP_CONCAT(USENO || ':' || USEPOI, ' ') FROM (SELECT USENO, USEPOI FROM USE WHERE USEID = ?1"
                 " OR (USEC2 = 2 AND USEID > ?1 AND DID = (SELECT DID FROM USE WHERE USEID = ?1)) ORDER BY USEID)",
                 {id})
            .toString()
            .split(' ');
    }
    static constexpr qint64 kUnit = numbers::kDecimalScale;
};

// A share recipient deleted on another counter is named at 確定, and
// nothing is stored until staff decide: いいえ goes back to the sharing, はい
// gives the share to the customer shown. Stored, shown and printed agree.
TEST_F(SharedPointsTest, AShareRecipientDeletedOnAnotherCounterIsNamedAndStaffDecide)
{
    sharedOrderWith(3);
    exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = 3");
    const QString question = "ポイントの分配先の顧客No.3　高田　由美様（15ポイント）は他の端末で削除されています。\r\n"
                             "注文は保存されていません。この分のポイントを顧客No.1　佐藤　花子様に付けて保存しますか？\r\n"
                             "「いいえ」で分配の画面に戻ります。";
    const qint64 before = rows();

    msgbox::scriptAnswer(msgbox::No);
    commit();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{question});
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(f->session().isComposing());
    EXPECT_EQ(recipients().size(), 2);
    ASSERT_TRUE(FrmPointAD::loaded()); // the sharing, to be made again
    EXPECT_EQ(FrmPointAD::instance()->Label2[1]->text(), "3");
    FrmPointAD::instance()->close();
    forms::flushUnloaded();
    EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
    EXPECT_EQ(msgbox::shownTexts(), QStringList{question});
    ASSERT_EQ(rows(), before + 1);
    EXPECT_EQ(storedPoints(), QStringList{"1:30"});
    EXPECT_EQ(balance(1), 140);
    EXPECT_EQ(recipients(), (QVector<order::PointRecipient>{{1, "佐藤　花子", 30 * kUnit}}));
    EXPECT_EQ(ordertest::control<FlexGrid>(f->pointsBox(), "Point_List")->Rows(), 2);
    const printing::PrintedOrder printed = order::PrintedOrderOf(f->desk().lastStored(), order::PrintDetailsOf(f->session()));
    EXPECT_EQ(printed.pointsEarned, "30");
    EXPECT_EQ(printed.pointsBalance, "140");
}

// A share recipient deleted on this counter (found in the registration 詳細
// opened from the order screen) is named at 確定 as deleted here.
TEST_F(SharedPointsTest, AShareRecipientDeletedOnThisCounterIsToldAsDeletedHere)
{
    sharedOrderWith(3);
    tap(ordertest::control<QPushButton>(f->customerPanel(), "Command23")); // 詳細
    ASSERT_TRUE(FrmURec::loaded());
    FrmURec* r = FrmURec::instance();
    for (QLineEdit* key : {r->Text17, r->Text16, r->Text33, r->Text18})
        key->clear();
    r->Text15->setText("09023456789");
    r->Command4->click(); // 検索
    ASSERT_EQ(r->mResults.size(), 1);
    r->List->clickCell(1, 0);
    ASSERT_EQ(r->Text24->text(), "3");
    r->Command1->click(); // 削除, はい
    r->Command2->click();
    forms::flushUnloaded();
    ASSERT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER WHERE CUSID = 3").toInt(), 0);

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::No);
    commit();
    EXPECT_EQ(msgbox::shownTexts().value(0),
              "ポイントの分配先の顧客No.3　高田　由美様（15ポイント）はこの端末で削除されています。\r\n"
              "注文は保存されていません。この分のポイントを顧客No.1　佐藤　花子様に付けて保存しますか？\r\n"
              "「いいえ」で分配の画面に戻ります。");
}

// The order's customer is deleted on another counter: the question names
// the shares that go with the customer before staff store the order for no
// customer.
TEST_F(SharedPointsTest, TheSharesOfADeletedCustomersOrderAreNamedBeforeTheyGo)
{
    sharedOrderWith(3);
    exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = 1");
    const QString question = "顧客No.1　佐藤　花子様は他の端末で削除されています。\r\n注文は保存されていません。"
                             "顧客なしの注文として保存しますか？\r\n"
                             "ポイントの分配先の顧客No.3　高田　由美様（15ポイント）にもポイントは付きません。";
    const qint64 before = rows();

    msgbox::scriptAnswer(msgbox::No);
    commit();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{question});
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(recipients().size(), 2);

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
    EXPECT_EQ(msgbox::shownTexts(), QStringList{question});
    ASSERT_EQ(rows(), before + 1);
    EXPECT_EQ(storedPoints(), QStringList{"0:0"});
    EXPECT_EQ(balance(3), 65);
    EXPECT_EQ(order::PrintedOrderOf(f->desk().lastStored(), order::PrintDetailsOf(f->session())).pointsEarned, "0");
}

// The receipt of a shared order prints what the customer shown got: their
// share, and their balance as the commit left it.
TEST_F(SharedPointsTest, TheReceiptOfASharedOrderPrintsTheShownCustomersShareAndBalance)
{
    sharedOrderWith(3);
    commit();
    EXPECT_EQ(storedPoints(), (QStringList{"1:15", "3:15"}));
    EXPECT_EQ(balance(1), 125);
    EXPECT_EQ(balance(3), 80);
    printing::PrintedOrder printed = order::PrintedOrderOf(f->desk().lastStored(), order::PrintDetailsOf(f->session()));
    EXPECT_EQ(printed.pointsEarned, "15");
    EXPECT_EQ(printed.pointsUsed, "");
    EXPECT_EQ(printed.pointsBalance, "125");

    // With 20 points used: 580 yen earn 29, customer 1 keeps what the
    // sharing gave them.
    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
    cust(1);
    addItem(Sides, 2);
    pts(20);
    ASSERT_EQ(f->session().points().earned, 29);
    shareWith(3);
    ASSERT_EQ(recipients().size(), 2);
    const qint64 own = numbers::ValWhole(numbers::DecimalText(recipients()[0].units));
    commit();
    printed = order::PrintedOrderOf(f->desk().lastStored(), order::PrintDetailsOf(f->session()));
    EXPECT_EQ(printed.pointsEarned, QString::number(own));
    EXPECT_EQ(printed.pointsUsed, "20");
    EXPECT_EQ(printed.pointsBalance, QString::number(125 + own - 20));
    EXPECT_EQ(balance(1), 125 + own - 20);
}

} // namespace

// ---------------------------------------------------------------- requests that keep their row and their order

// Customer 1's order on screen, 唐揚げ at 450 yen with 50 points used.
class OrderRequestTest : public OrderHandOverTest {
protected:
    void SetUp() override
    {
        OrderHandOverTest::SetUp();
        gSettings.pointRate = numbers::Decimal::fromText("0.05");
        gSettings.birthdayPointsOn = false;
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // a new order under these rules
        msgbox::clearShown();
    }
    void karaageFor3With20Points()
    {
        cust(3);
        addItem(Sides, 4); // 唐揚げ
        pts(20);
        ASSERT_EQ(f->session().lines().amount(), 430);
    }
    void karaageWith50Points()
    {
        cust(1);
        addItem(Sides, 4); // 唐揚げ
        pts(50);
        ASSERT_EQ(f->session().lines().amount(), 400);
        msgbox::clearShown();
    }
    FrmURec* typeInRegistration(const QString& name, const QString& phone = QString())
    {
        EXPECT_TRUE(FrmURec::loaded());
        FrmURec* r = FrmURec::instance();
        r->Text17->setText(name);
        if (!phone.isEmpty())
            r->Text15->setText(phone);
        return r;
    }
    void save(FrmURec* r)
    {
        r->Command3[9]->click();
        forms::flushUnloaded();
    }
    // The registration saved (保存), or closed without saving (閉じる).
    void saveOrClose(FrmURec* r, bool saved)
    {
        if (saved)
            return save(r);
        r->Command2->click();
        forms::flushUnloaded();
    }
    qint64 callRowOfAnUnregisteredCaller(const QString& phone)
    {
        exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USETEL, USENO, USEJUB, USEC3, USETAX)"
                        " VALUES (90, '" + testNow().date().toString("yyyy/MM/dd") + "', '13:50:00', '', '" + phone
                            + "', 0, 3, 0, 0)");
        ordertest::listToday(f);
        return 90;
    }
    static constexpr const char* kKeepCustomer1sOrder =
        "表示中の注文は佐藤　花子様の注文です。\r\n新井　健様の注文にすると、使用ポイント（50ポイント）は取り消されます。"
        "\r\n新井　健様の注文にしますか？";
    static constexpr const char* kDiscardTyped = "入力中の顧客情報を破棄しますか？";
    static constexpr const char* kCommitting =
        "確定中の注文があります。担当者を選んで注文を保存してから、もう一度操作して下さい。";
    static constexpr const char* kReediting =
        "明細の修正中の為、注文は保存されていません。\r\n修正中の明細を決定してから、もう一度確定して下さい。";
    QPushButton* commitButton() const { return ordertest::control<QPushButton>(f->orderPad(), "Command7"); }
    void clearAll() { ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); }
    void enterOrder() { tap(control<QPushButton>(f, "Command11")); } // 注文入力
    // An unregistered caller's call logged with 閉じる: its row.
    qint64 loggedCall(const QString& number)
    {
        FrmCall* c = call(number);
        EXPECT_NE(c, nullptr);
        if (!c)
            return 0;
        tap(c->Command1);
        forms::flushUnloaded();
        return lastUseId();
    }
    qint64 lastCustomer() const { return q("SYSTEM.dat", "SELECT MAX(CUSID) FROM CUSTOMER").toLongLong(); }
    // その他 of the side dishes with 300 typed on its pad, 決定 not pressed.
    void typeOpenPrice300()
    {
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command1", Sides));
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", 7)); // その他
        ASSERT_TRUE(FrmTen::loaded());
        for (int key : {5, 0, 0}) // 3 0 0
            FrmTen::instance()->Command1[size_t(key)]->click();
        ASSERT_EQ(FrmTen::instance()->Text1->text(), "300");
    }

    // Staff close every window but the main menu and the order screen: the
    // calls dismissed (F1), the notice closed once its calls are written, a
    // registration closed without saving, every other form or box closed.
    void closeEverythingButTheMainMenuAndTheOrderScreen()
    {
        db::setWriteHook({});
        // A call kept for its row gets it, as the retry writes it.
        order::CallFlow::WriteUnloggedCalls(db::Wait::No);
        for (int slot = 0; slot < FrmCall::kSlots; ++slot)
            if (FrmCall* w = FrmCall::inSlot(slot); w && w->isVisible())
                w->Form_KeyDown(Qt::Key_F1, {});
        if (FrmUp::loaded())
            FrmUp::instance()->Command1_Click();
        if (FrmURec::loaded())
            saveOrClose(FrmURec::instance(), false);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !QStringList{"FrmStart", "FrmMain"}.contains(w->objectName()))
                w->close();
        forms::flushUnloaded();
        ASSERT_EQ(order::CallFlow::WindowsShown(), 0);
        ASSERT_FALSE(order::CallFlow::NoticeShown());
        ASSERT_EQ(order::CallFlow::UnloggedCalls(), 0);
    }

    // Another shop's data folder, where customer 3 is another person.
    QString shopB()
    {
        if (!m_shopB) {
            m_shopB = std::make_unique<QTemporaryDir>();
            fixture::createInstallation(m_shopB->path(), true);
            fixture::execSql(m_shopB->path() + "/SYSTEM.dat",
                             "UPDATE CUSTOMER SET CUSNAM = '別の店の客' WHERE CUSID = 3");
        }
        return m_shopB->path();
    }
    QStringList shopBRows() { return fixture::rowTexts(shopB() + "/USE.dat", {"SELECT * FROM USE", "SELECT * FROM ORD"}); }
    // ネットワーク設定 (from the main menu, or the order screen's menu),
    // 参照 picking folder, then 終了.
    void browseDataFolder(bool fromOrderScreen, const QString& folder)
    {
        Module6::setBrowseFolderScript([folder] { return folder; });
        if (fromOrderScreen) {
            FrmStart::ConnectOrderScreen(f);
            f->findChild<QAction*>("ka2")->trigger();
        } else {
            FrmStart::instance()->Command1[4]->click();
        }
        const bool opened = frmPath::loaded();
        if (opened) {
            frmPath::instance()->CmdOk->click();
            frmPath::instance()->CmdCan->click();
            forms::flushUnloaded();
        }
        Module6::setBrowseFolderScript({});
        EXPECT_TRUE(opened) << "ネットワーク設定 did not open";
    }
    // A logged call of customer 4, as the history lists it: its row.
    qint64 loggedCallOf4()
    {
        exec("USE.dat", "INSERT INTO USE (USEDAY, USETI, USENAM, USETEL, USENO, USEJUB, USEC3, USETAX) VALUES ('"
                            + testNow().date().toString("yyyy/MM/dd") + "', '13:50:00', '伊藤　誠', '0222337788', 4, 3, 0, 0)");
        ordertest::listToday(f);
        return lastUseId();
    }
    // Another counter stores its order (餃子) for the call of row key.
    void otherCounterServes(qint64 key)
    {
        order::OrderRecord r;
        r.customerNo = 4;
        r.name = "伊藤　誠";
        r.staff = "佐々木　翔";
        r.orderType = 5;
        r.guests = 1;
        order::OrderLine side;
        side.name = "餃子";
        side.unitPrice = 350;
        r.lines.add(side);
        r.total = 350;
        r.target = {key, "0222337788"};
        order::StoreOrder(file("SYSTEM.dat"), file("USE.dat"), r, clock_::today(), clock_::now().time());
    }
    static QString secondOrderQuestion(qint64 slip)
    {
        return "この着信の注文は既に保存されています（伝票No." + QString::number(slip)
               + "）。\r\n注文は保存されていません。この注文を別の注文として保存しますか？\r\n"
                 "「いいえ」で注文は画面に残ります。";
    }
    static QString registeredWhileTheStaffDialogWaits(qint64 customer, const QString& name)
    {
        return "顧客（No." + QString::number(customer) + "　" + name
               + "）を登録しました。\r\n確定中の注文は担当者の選択を待っています。"
                 "担当者を選ぶと、注文は表示中の顧客の注文として保存されます。";
    }
    static constexpr const char* kRulesHeld =
        "注文画面に注文（明細、顧客、ポイント、着信）がある為、消費税とポイントの設定は変更出来ません。\r\n"
        "注文を確定するか、全てクリアしてから、もう一度操作して下さい。";
    void adminPassword1234()
    {
        gSettings.adminPassword = adminpassword::Stored("1234");
        // The row holds the rates this counter runs on (SetUp).
        exec("SYSTEM.dat", "UPDATE KSET SET KPAS = '" + gSettings.adminPassword
                               + "', KR11T = 10, KPOINT = 0.05, KBIR = 0 WHERE KID = 1");
    }
    // 管理者設定's 保存 with the tax typed (none: as the form read it) and
    // the password given.
    static void saveSettings(const std::optional<QString>& tax)
    {
        FrmSet* set = FrmSet::instance();
        if (tax)
            set->Text1[10]->setText(*tax);
        set->Text10->setText("1234");
        set->Text11->setText("1234");
        set->Command1->click();
        forms::flushUnloaded();
    }
    static constexpr const char* kOrderHeld =
        "注文画面に注文（明細、顧客、ポイント、着信）がある為、データフォルダは変更出来ません。\r\n"
        "注文を確定するか、全てクリアしてから、もう一度操作して下さい。";

private:
    std::unique_ptr<QTemporaryDir> m_shopB;
};

// The registration of a customer-less order's caller keeps its row when
// staff go to the order entry meanwhile: the new customer goes to that row,
// and the order on screen only when staff give it up.
TEST_F(OrderRequestTest, ARegistrationKeepsItsRowWhateverPanelIsShown)
{
    karaageWith50Points();
    const qint64 before = rows();
    tap(control<QPushButton>(f, "Command10")); // 履歴
    doubleClickHistory(3);                     // the counter order without a customer
    ASSERT_TRUE(FrmURec::loaded());
    tap(control<QPushButton>(f, "Command11")); // 注文入力
    msgbox::scriptAnswer(msgbox::No);          // the order on screen stays
    save(typeInRegistration("新井　健", "0227654321"));

    EXPECT_TRUE(msgbox::shownTexts().contains(kKeepCustomer1sOrder));
    EXPECT_FALSE(FrmACCT::loaded());
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(use(3, "USENO").toLongLong(), 7);
    EXPECT_EQ(f->session().customer().number, 1);
    EXPECT_EQ(f->session().lines().amount(), 400);
    EXPECT_EQ(f->session().points().usedUnits, 50 * numbers::kDecimalScale);
}

// A double click on the shown customer's own history row shows them again
// as the touch pad does: the order keeps its discount, shares and bonus.
TEST_F(OrderRequestTest, TheShownCustomersOwnHistoryRowKeepsTheOrdersPoints)
{
    gSettings.birthdayPointsOn = true;
    gSettings.birthdayPoints = 50;
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 1 WHERE CUSID = 1");
    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
    cust(1);
    addItem(Sides, 1); // ライス 150
    addItem(Sides, 2); // チャーハン 600
    pts(100);
    shareWith(2);
    const order::OrderPoints points = f->session().points();
    ASSERT_TRUE(points.birthdayGiven);
    ASSERT_EQ(points.shareCount(), 2);
    msgbox::clearShown();

    doubleClickHistory(1); // customer 1's order of the day
    EXPECT_EQ(f->session().customer().number, 1);
    EXPECT_EQ(f->session().points(), points);
    EXPECT_EQ(f->session().lines().amount(), 650);
    EXPECT_TRUE(msgbox::shownTexts().isEmpty());

    commit();
    const qint64 id = q("USE.dat", "SELECT MAX(USEID) FROM USE WHERE IFNULL(USEC2, 0) <> 2").toLongLong();
    EXPECT_EQ(use(id, "USETAX").toLongLong(), 650);
    EXPECT_EQ(use(id, "USEBIR").toLongLong(), 50);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USEC2 = 2 AND USEID > ?", {id}).toLongLong(), 1);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 1").toLongLong(), 0);
}

// Registration opened for another caller's row asks before it drops what
// was typed for the first; kept, it still goes to the first row.
TEST_F(OrderRequestTest, RegistrationOpenedForAnotherRowAsksBeforeDroppingWhatWasTyped)
{
    const qint64 call = callRowOfAnUnregisteredCaller("0225557777");
    tap(control<QPushButton>(f, "Command10")); // 履歴
    doubleClickHistory(call);
    FrmURec* r = typeInRegistration("電話のお客様");
    ASSERT_EQ(r->Text15->text(), "0225557777");

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::No); // kept
    doubleClickHistory(3);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kDiscardTyped});
    EXPECT_EQ(r->Text17->text(), "電話のお客様");
    EXPECT_EQ(r->Text15->text(), "0225557777");
    save(r);
    EXPECT_EQ(use(call, "USENO").toLongLong(), 7);
    EXPECT_EQ(use(3, "USENO").toLongLong(), 0);

    // Given up: the form starts afresh for the other row, with its phone.
    doubleClickHistory(3);
    r = typeInRegistration("店頭のお客様");
    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    exec("USE.dat", "UPDATE USE SET USENO = 0 WHERE USEID = " + QString::number(call));
    ordertest::listToday(f);
    doubleClickHistory(call);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kDiscardTyped});
    EXPECT_EQ(r->Text17->text(), "");
    EXPECT_EQ(r->Text15->text(), "0225557777");
}

// While 確定's staff dialog waits, a customer chosen on the touch pad, in
// 検索メニュー or saved in registration does not replace the order's: staff
// are told (of the registration, that its customer is saved), and the order
// is stored as committed.
TEST_F(OrderRequestTest, ACustomerChosenWhileTheStaffDialogWaitsIsRefusedWithWords)
{
    karaageWith50Points();
    tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
    ASSERT_TRUE(f->session().isAwaitingStaff());

    showCustomerOnPad(f, 4);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kCommitting});

    msgbox::clearShown();
    tap(control<QPushButton>(f, "Command9")); // 検索メニュー
    ASSERT_TRUE(FrmCallBack::loaded());
    FrmCallBack* d = FrmCallBack::instance();
    for (QChar c : QString("0222337788"))
        d->Command1[size_t(c.digitValue())]->click();
    d->Command2[0]->click();
    ASSERT_GT(d->List->Rows(), 1);
    d->List->clickCell(1, 2);
    d->Command2[1]->click(); // 決定
    forms::flushUnloaded();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kCommitting});

    // The registration's save stores the customer whatever the order does:
    // staff hear it was done, and that the order waits for its staff.
    msgbox::clearShown();
    tap(control<QPushButton>(f, "Command12")); // 新規顧客
    save(typeInRegistration("登録だけのお客様"));
    EXPECT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER WHERE CUSNAM = '登録だけのお客様'").toLongLong(), 1);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{registeredWhileTheStaffDialogWaits(lastCustomer(), "登録だけのお客様")});
    EXPECT_FALSE(FrmURec::loaded());

    EXPECT_EQ(f->session().customer().number, 1);
    chooseStaff();
    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USENO").toLongLong(), 1);
    EXPECT_EQ(use(id, "USETAX").toLongLong(), 400);
    EXPECT_EQ(use(id, "USEPOI2").toLongLong(), 50);
}

// ---------------------------------------------------------------- the rule for every registration save

// A registration saved after the order on screen became customer 3's (by
// the call taken over, on the touch pad, or with a row's caller being
// registered) asks before it moves that order, naming whose it is and the
// points it would lose; いいえ leaves the order as it was, and 確定 stores it
// for customer 3 into the row it serves.
TEST_F(OrderRequestTest, ASaveAsksBeforeItMovesAnotherCustomersOrderAndNoKeepsIt)
{
    const QString asked = "表示中の注文は高田　由美様の注文です。\r\n新田　亮様の注文にすると、使用ポイント（30ポイント）は"
                          "取り消されます。\r\n新田　亮様の注文にしますか？";
    struct Route {
        const char* name;
        bool callersRow; // the registration is for a logged caller's row
        bool byCall;     // customer 3 by the call taken over, else on the touch pad
    };
    for (const Route& route : {Route{"new customer, call", false, true}, Route{"new customer, touch pad", false, false},
                               Route{"row's caller, call", true, true}}) {
        SCOPED_TRACE(route.name);
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        qint64 callersRow = 0;
        if (route.callersRow) {
            callersRow = callRowOfAnUnregisteredCaller("0225557777");
            doubleClickHistory(callersRow);
        } else {
            tap(control<QPushButton>(f, "Command12")); // 顧客登録
        }
        FrmURec* r = typeInRegistration("新田　亮", "0225557777");
        const qint64 callRow = route.byCall ? takeOverCall("09023456789") : 0;
        if (!route.byCall)
            cust(3);
        addItem(Sides, 4); // 唐揚げ
        pts(30);
        const qint64 before = rows();
        msgbox::clearShown();
        msgbox::scriptAnswer(msgbox::No);
        save(r);

        EXPECT_EQ(msgbox::shownTexts(), QStringList{asked});
        EXPECT_EQ(f->session().customer().number, 3);
        EXPECT_EQ(f->session().points().usedUnits, 30 * numbers::kDecimalScale);
        EXPECT_EQ(f->session().lines().amount(), 420);
        EXPECT_EQ(f->session().target().callRowId, callRow);
        EXPECT_FALSE(FrmACCT::loaded());
        const qint64 registered =
            q("SYSTEM.dat", "SELECT MAX(CUSID) FROM CUSTOMER WHERE CUSNAM = '新田　亮'").toLongLong();
        EXPECT_GT(registered, 6); // the customer is stored all the same
        if (callersRow != 0) {
            EXPECT_EQ(use(callersRow, "USENO").toLongLong(), registered);
        }

        commit();
        const qint64 id = callRow != 0 ? callRow : lastUseId();
        EXPECT_EQ(rows(), before + (callRow != 0 ? 0 : 1));
        EXPECT_EQ(use(id, "USENO").toLongLong(), 3);
        EXPECT_EQ(use(id, "USETAX").toLongLong(), 420);
        EXPECT_EQ(use(id, "USEPOI2").toLongLong(), 30);
        if (callRow != 0) {
            EXPECT_EQ(use(id, "USETEL").toString(), "09023456789");
        }
        exec("USE.dat", "DELETE FROM USE WHERE USEID = 90");
    }
}

// はい moves the order, and only what the question named goes with it.
TEST_F(OrderRequestTest, ASaveThatStaffAllowMovesTheOrderWithTheDiscountNamed)
{
    karaageWith50Points();
    tap(control<QPushButton>(f, "Command12")); // 新規顧客
    msgbox::scriptAnswer(msgbox::Yes);
    save(typeInRegistration("新井　健"));
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kKeepCustomer1sOrder});
    EXPECT_GT(f->session().customer().number, 6);
    EXPECT_EQ(f->session().lines().amount(), 450);
    EXPECT_FALSE(f->session().points().usedUnits.value_or(0));
}

// 詳細 saved after staff moved the order to customer 2: customer 1's edits
// are stored, and the order stays customer 2's with customer 2's discount.
TEST_F(OrderRequestTest, AnEditSavedAfterTheOrderMovedOnLeavesTheOrderAlone)
{
    cust(1);
    addItem(Sides, 4); // 唐揚げ
    tap(ordertest::control<QPushButton>(f->customerPanel(), "Command23")); // 詳細
    FrmURec* r = FrmURec::instance();
    r->Text18->setText("新しいビル");
    cust(2);
    pts(30);
    msgbox::clearShown();
    save(r);

    EXPECT_TRUE(msgbox::shownTexts().isEmpty());
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIL FROM CUSTOMER WHERE CUSID = 1").toString(), "新しいビル");
    EXPECT_EQ(f->session().customer().number, 2);
    EXPECT_EQ(f->session().lines().amount(), 420);
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "2");
    commit();
    EXPECT_EQ(use(lastUseId(), "USENO").toLongLong(), 2);
    EXPECT_EQ(use(lastUseId(), "USEPOI2").toLongLong(), 30);
}

// With a new customer's registration open, staff start composing an order
// (注文入力, 全てクリア, or a logged call taken from the history): its save
// hands the customer to that order and commits it (the staff asked, stored,
// printed); its close instead commits the order as it is.
TEST_F(OrderRequestTest, ANewCustomersRegistrationCommitsTheOrderStaffBeganWhileItWasOpen)
{
    gSettings.printOnCommit = true;
    const auto pdfs = [] { return QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files).size(); };
    using Begin = std::function<qint64()>; // the call row the order serves, 0 none
    const std::pair<const char*, Begin> begins[] = {
        {"注文入力", [&] { tap(control<QPushButton>(f, "Command11")); return qint64(0); }},
        {"全てクリア", [&] { ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); return qint64(0); }},
        {"a logged call from the history",
         [&] {
             exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USETEL, USENO, USEJUB, USEC3, USETAX)"
                             " VALUES (91, '" + testNow().date().toString("yyyy/MM/dd") + "', '13:55:00', '伊藤　誠',"
                             " '0222337788', 4, 3, 0, 0)");
             ordertest::listToday(f);
             doubleClickHistory(91);
             return qint64(91);
         }},
    };
    for (const bool saved : {true, false}) {
        for (const auto& [name, begin] : begins) {
            SCOPED_TRACE(QString("%1, %2").arg(name, saved ? "saved" : "closed").toStdString());
            ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
            tap(control<QPushButton>(f, "Command12")); // 顧客登録
            FrmURec* r = typeInRegistration(QString("お客様%1").arg(saved ? 1 : 2), "0221110000");
            const qint64 callRow = begin();
            addItem(Sides, 1); // ライス
            const qint64 before = rows();
            const qsizetype printedBefore = pdfs();
            msgbox::clearShown();
            if (saved && callRow != 0)
                msgbox::scriptAnswer(msgbox::Yes); // the order for the history row is 伊藤　誠's: staff give it
            if (saved)
                save(r);
            else
                r->Command2->click(); // 閉じる
            forms::flushUnloaded();
            EXPECT_EQ(msgbox::shownTexts().size(), saved && callRow != 0 ? 1 : 0);
            ASSERT_TRUE(FrmACCT::loaded());
            chooseStaff();

            const qint64 id = callRow != 0 ? callRow : lastUseId();
            EXPECT_EQ(rows(), before + (callRow != 0 ? 0 : 1));
            EXPECT_EQ(use(id, "USETAX").toLongLong(), 150);
            EXPECT_FALSE(use(id, "USEACC").toString().isEmpty());
            const qint64 customer = saved ? q("SYSTEM.dat", "SELECT MAX(CUSID) FROM CUSTOMER").toLongLong()
                                          : (callRow != 0 ? 4 : 0);
            EXPECT_EQ(use(id, "USENO").toLongLong(), customer);
            EXPECT_TRUE(f->session().isStored());
            EXPECT_GT(pdfs(), printedBefore);
            exec("USE.dat", "DELETE FROM USE WHERE USEID = 91");
        }
    }
}

// ---------------------------------------------------------------- an order that 確定 sent to its staff dialog

// While 確定's staff dialog waits, the order is not given up: 全てクリア, a
// logged call taken from the history, a call window's オーダー入力, the
// deletion of the order's customer in registration and a change of the data
// folder (from the main menu or the order screen's menu) are refused with
// words, and the staff choice stores the order as committed, for its
// customer, in its own shop.
TEST_F(OrderRequestTest, AnOrderWaitingForItsStaffIsNeitherClearedNorReplaced)
{
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"全てクリア", [&] { clearAll(); }},
        {"a logged call from the history", [&] { doubleClickHistory(callRowOfAnUnregisteredCaller("0225557777")); }},
        {"a call window's オーダー入力", [&] { takeOverCall("09011112222"); }},
        {"詳細 → 削除 → はい on the order's customer",
         [&] {
             tap(ordertest::control<QPushButton>(f->customerPanel(), "Command23")); // 詳細
             ASSERT_TRUE(FrmURec::loaded());
             FrmURec* r = FrmURec::instance();
             ASSERT_EQ(r->Text24->text(), "3");
             r->Command1->click(); // 削除; a question would be answered はい
             saveOrClose(r, false);
         }},
        {"the main menu's ネットワーク設定 → 参照 of another shop", [&] { browseDataFolder(false, shopB()); }},
        {"the order screen's ネットワークの設定 → 参照 of another shop", [&] { browseDataFolder(true, shopB()); }},
    };
    const QString folder = gDataFolder;
    for (const auto& [name, route] : routes) {
        SCOPED_TRACE(name);
        clearAll();
        cust(3);
        addItem(Sides, 4); // 唐揚げ
        pts(20);
        tap(commitButton());
        ASSERT_TRUE(f->session().isAwaitingStaff());
        msgbox::clearShown();
        route();

        EXPECT_EQ(msgbox::shownTexts(), QStringList{kCommitting});
        EXPECT_TRUE(f->session().isAwaitingStaff());
        EXPECT_EQ(gDataFolder, folder);
        EXPECT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER WHERE CUSID = 3").toInt(), 1);
        EXPECT_EQ(f->session().customer().number, 3);
        EXPECT_EQ(f->session().lines().amount(), 430);
        EXPECT_EQ(f->session().points().usedUnits, 20 * numbers::kDecimalScale);
        EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "3");
        chooseStaff();
        ASSERT_TRUE(f->session().isStored());
        const qint64 id = f->desk().lastStored().useId;
        EXPECT_EQ(use(id, "USENO").toLongLong(), 3);
        EXPECT_EQ(use(id, "USETAX").toLongLong(), 430);
        EXPECT_EQ(use(id, "USEPOI2").toLongLong(), 20);
        closeCallWindows();
    }
}

// While the order screen holds an order (lines, an item chosen or an open
// price typed but not yet entered, a customer, points used, a logged call
// it serves, or a registration opened from it), the data folder stays:
// 参照 is refused with the reason, from the main menu and from the order
// screen's menu, and 確定 stores the order in its own shop, for its own
// customer, with its points. A stored order holds nothing: the counter
// switches, its day history is the new folder's, and the next order is for
// no one of the old shop.
TEST_F(OrderRequestTest, TheDataFolderStaysWhileTheOrderScreenHoldsAnOrder)
{
    const qint64 call = callRowOfAnUnregisteredCaller("0225557777");
    const std::pair<const char*, std::function<void()>> holds[] = {
        {"唐揚げ", [&] { addItem(Sides, 4); }},
        {"customer 3", [&] { cust(3); }},
        {"customer 3, 唐揚げ, 20 points", [&] { karaageFor3With20Points(); }},
        {"a logged call taken from the history",
         [&] {
             doubleClickHistory(call);
             saveOrClose(FrmURec::instance(), false); // the registration of its caller closed
         }},
        {"the registration opened with 新規顧客", [&] { tap(control<QPushButton>(f, "Command12")); }},
        {"醤油ラーメン chosen, 決定 not pressed",
         [&] {
             tap(ordertest::control<QPushButton>(f->menuPad(), "Command1", Ramen));
             tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0));
         }},
        {"an open price typed, not entered", [&] { typeOpenPrice300(); }},
    };
    const QString folder = gDataFolder;
    const QStringList inB = shopBRows();
    for (bool fromOrderScreen : {false, true})
        for (const auto& [name, hold] : holds) {
            SCOPED_TRACE(std::string(name) + (fromOrderScreen ? ", the order screen's menu" : ", the main menu"));
            if (FrmURec::loaded())
                saveOrClose(FrmURec::instance(), false);
            clearAll();
            hold();
            msgbox::clearShown();
            browseDataFolder(fromOrderScreen, shopB());
            // A registration open for no order is named, to be closed.
            const bool registrationOnly = std::string(name).find("新規顧客") != std::string::npos;
            EXPECT_EQ(msgbox::shownTexts(),
                      QStringList{registrationOnly ? QString("次の画面や着信がある為、データフォルダは変更出来ません。\r\n"
                                                             "・顧客情報登録\r\n"
                                                             "閉じるか終えてから、もう一度操作して下さい。")
                                                   : QString(kOrderHeld)})
                << msgbox::shownTexts().join("|").toStdString();
            EXPECT_EQ(gDataFolder, folder);
        }
    saveOrClose(FrmURec::instance(), false);

    clearAll();
    karaageFor3With20Points();
    browseDataFolder(false, shopB());
    commit();
    ASSERT_TRUE(f->session().isStored());
    const qint64 id = f->desk().lastStored().useId;
    EXPECT_EQ(use(id, "USENO").toLongLong(), 3);
    EXPECT_EQ(use(id, "USENAM").toString(), "高田　由美");
    EXPECT_EQ(use(id, "USETAX").toLongLong(), 430);
    EXPECT_EQ(use(id, "USEPOI2").toLongLong(), 20);
    EXPECT_EQ(shopBRows(), inB);

    // The stored order's customer is shown for the next order, which holds
    // nothing yet.
    ASSERT_EQ(f->session().customer().number, 3);
    ASSERT_GT(historyRow(call), 0);
    msgbox::clearShown();
    browseDataFolder(true, shopB());
    EXPECT_EQ(msgbox::shownTexts(), QStringList{});
    EXPECT_EQ(gDataFolder, Module6::WithFinalSeparator(shopB()));
    EXPECT_EQ(historyRow(call), 0); // the day history is the other shop's
    EXPECT_FALSE(f->session().isStored());
    EXPECT_EQ(f->session().customer().number, 0);
}

// Every row of every database file of a shop's folder, table by table.
QStringList everyRow(const QString& folder)
{
    QStringList rows;
    for (const QString& name : QDir(folder).entryList({"*.dat"}, QDir::Files, QDir::Name)) {
        const QString file = folder + "/" + name;
        for (const QString& table :
             fixture::rowTexts(file, {"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"}))
            rows << name + ":" + table << fixture::rowTexts(file, {"SELECT * FROM \"" + table + "\""});
    }
    return rows;
}

// The windows staff may leave open on a counter, each opened as staff open
// it, from the main menu or the order screen, and each state of a call:
// while one is open, 参照 (from the main menu and from the order screen's
// menu) is refused with words that name what to close, the folder stays,
// and nothing is written in either shop. Closed, the counter is at rest
// and the next switch goes through.
TEST_F(OrderRequestTest, TheDataFolderChangesOnlyOnACounterAtRest)
{
    const QString folder = gDataFolder;
    const qint64 call = callRowOfAnUnregisteredCaller("0225557777");
    const auto mainMenu = [](int button) { return [button] { FrmStart::instance()->Command1[size_t(button)]->click(); }; };
    // Calls until the notice of the calls not shown is up (three windows,
    // a fourth call logged at once).
    const auto fourCalls = [this] {
        for (const char* n : {"0222337788", "0225551111", "0225552222", "0225553333"})
            f->incomingCall(n, n);
        ASSERT_TRUE(FrmUp::loaded() && FrmUp::instance()->isVisible());
    };
    const auto orderLogRefused = [] { db::setWriteHook([](const QString&) { throw db::Error("database is locked"); }); };
    struct Row {
        const char* what;
        std::function<void()> open;
        QString named;
    };
    const Row rows[] = {
        {"住所・建物名の登録", mainMenu(1), "住所・建物名の登録"},
        {"メニュー登録", mainMenu(2), "メニューの登録"},
        {"従業員登録", mainMenu(3), "従業員の登録"},
        {"COMPortセッティング", mainMenu(5), "COMPortセッティング"},
        {"新規顧客's registration, no order", [&] { tap(control<QPushButton>(f, "Command12")); }, "顧客情報登録"},
        {"F8's guests pad on a history row",
         [&] {
             ordertest::control<FlexGrid>(f->historyView(), "List2")->clickCell(historyRow(5), 5); // a stored order
             emit ordertest::control<FlexGrid>(f->historyView(), "List2")->KeyDown(Qt::Key_F8, Qt::NoModifier);
             ASSERT_TRUE(FrmTen::loaded() && FrmTen::instance()->isVisible());
         },
         "テンキー"},
        {"a call window", [&] { f->incomingCall("0222337788", "0222337788"); }, "着信画面（1件）"},
        {"three call windows and the notice holding a fourth", fourCalls, "着信データ　非表示"},
        {"the notice holding a call whose row the other counter keeps from being written",
         [&] {
             orderLogRefused();
             fourCalls();
             db::setWriteHook({});
             for (int slot = 0; slot < FrmCall::kSlots; ++slot)
                 FrmCall::inSlot(slot)->Form_KeyDown(Qt::Key_F1, {});
             forms::flushUnloaded();
         },
         "着信データ　非表示"},
        {"a call window closed while the other counter keeps its row from being written",
         [&] {
             f->incomingCall("0222337788", "0222337788");
             orderLogRefused();
             FrmCall::inSlot(0)->Command1->click(); // 閉じる: the window goes, the call is kept
         },
         "履歴に登録出来ていない着信（1件、履歴に書き込める様になり次第、登録します）"},
        {"a box shown", [] {
             auto* box = new QMessageBox(QMessageBox::Information, "印刷の確認", "…");
             box->setAttribute(Qt::WA_DeleteOnClose);
             box->show();
         }, "印刷の確認"},
    };
    for (bool fromOrderScreen : {false, true})
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (fromOrderScreen ? ", the order screen's menu" : ", the main menu"));
            clearAll();
            row.open();
            forms::flushUnloaded();
            const QStringList inA = everyRow(file(""));
            const QStringList inB = everyRow(shopB());
            msgbox::clearShown();
            browseDataFolder(fromOrderScreen, shopB());
            ASSERT_EQ(msgbox::shownTexts().size(), 1);
            EXPECT_TRUE(msgbox::shownTexts()[0].contains("・" + row.named)) << msgbox::shownTexts()[0].toStdString();
            EXPECT_EQ(gDataFolder, folder);
            EXPECT_EQ(everyRow(file("")), inA);
            EXPECT_EQ(everyRow(shopB()), inB);
            closeEverythingButTheMainMenuAndTheOrderScreen();
        }

    // A call that rings while the folder browser is open counts: the
    // switch is refused, and its window's オーダー入力 serves this shop.
    Module6::setBrowseFolderScript([this] {
        f->incomingCall("0222337788", "0222337788"); // customer 4
        return shopB();
    });
    FrmStart::instance()->Command1[4]->click();
    msgbox::clearShown();
    frmPath::instance()->CmdOk->click();
    frmPath::instance()->CmdCan->click();
    forms::flushUnloaded();
    Module6::setBrowseFolderScript({});
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"次の画面や着信がある為、データフォルダは変更出来ません。\r\n"
                                                "・着信画面（1件）\r\n"
                                                "閉じるか終えてから、もう一度操作して下さい。"});
    EXPECT_EQ(gDataFolder, folder);
    tap(FrmCall::inSlot(0)->Command2); // オーダー入力
    forms::flushUnloaded();
    EXPECT_EQ(f->session().customer().name, "伊藤　誠");
    clearAll();

    // At rest, the switch goes through.
    msgbox::clearShown();
    browseDataFolder(false, shopB());
    EXPECT_EQ(msgbox::shownTexts(), QStringList{});
    EXPECT_EQ(gDataFolder, Module6::WithFinalSeparator(shopB()));
}

// A call window shows a caller looked up in this folder: while one shows,
// 参照 is refused, naming the calls, so オーダー入力 never gives the call
// to the other shop's customer of the same number. Once it is closed the
// folder switches.
TEST_F(OrderRequestTest, TheDataFolderStaysWhileACallWindowShows)
{
    const QString folder = gDataFolder;
    FrmCall* c = call("0222337788"); // customer 4
    ASSERT_NE(c, nullptr);
    msgbox::clearShown();
    browseDataFolder(false, shopB());
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"次の画面や着信がある為、データフォルダは変更出来ません。\r\n"
                                                "・着信画面（1件）\r\n"
                                                "閉じるか終えてから、もう一度操作して下さい。"});
    EXPECT_EQ(gDataFolder, folder);

    tap(c->Command2); // オーダー入力: the caller is this shop's customer 4
    forms::flushUnloaded();
    EXPECT_EQ(f->session().customer().number, 4);
    EXPECT_EQ(f->session().customer().name, "伊藤　誠");
    clearAll();
    msgbox::clearShown();
    browseDataFolder(false, shopB());
    EXPECT_EQ(msgbox::shownTexts(), QStringList{});
    EXPECT_EQ(gDataFolder, Module6::WithFinalSeparator(shopB()));
}

// The staff dialog opened for a row's delivery person (配達) writes its
// answer into this folder's row: while it waits, 参照 is refused, from the
// main menu and from the order screen's menu, saying so, and the choice goes
// to that row, never to the other shop's row of the same number. Answered
// or closed, it waits no more and the folder switches.
TEST_F(OrderRequestTest, TheDataFolderStaysWhileTheStaffDialogWaitsForADeliveryPerson)
{
    const qint64 row = callRowOfAnUnregisteredCaller("0225557777");
    fixture::execSql(shopB() + "/USE.dat", "INSERT INTO USE (USEID, USEDAY, USENAM) VALUES (90, '2026/12/01', '別の店の客')");
    const QStringList inB = shopBRows();
    const QString folder = gDataFolder;
    const auto openDelivery = [&] {
        ASSERT_NO_FATAL_FAILURE(ordertest::chooseHistoryRow(f, row, 1));
        tap(ordertest::control<QPushButton>(f->historyView(), "Command39")); // 配達
        ASSERT_TRUE(FrmACCT::awaitingAnswer());
    };
    ASSERT_NO_FATAL_FAILURE(openDelivery());
    for (bool fromOrderScreen : {false, true}) {
        SCOPED_TRACE(fromOrderScreen ? "the order screen's menu" : "the main menu");
        msgbox::clearShown();
        browseDataFolder(fromOrderScreen, shopB());
        EXPECT_EQ(msgbox::shownTexts(),
                  QStringList{"担当者の選択（配達）を待っている為、データフォルダは変更出来ません。\r\n"
                              "担当者を選んで配達者を保存するか、担当者の選択画面を閉じてから、もう一度操作して下さい。"});
        EXPECT_EQ(gDataFolder, folder);
    }
    const QString chosen = FrmACCT::instance()->Command1[1]->text();
    chooseStaff(1);
    EXPECT_EQ(use(row, "USEACC2").toString(), chosen);
    EXPECT_EQ(shopBRows(), inB);

    ASSERT_NO_FATAL_FAILURE(openDelivery());
    FrmACCT::instance()->close();
    forms::flushUnloaded();
    msgbox::clearShown();
    browseDataFolder(false, shopB());
    EXPECT_EQ(msgbox::shownTexts(), QStringList{});
    EXPECT_EQ(gDataFolder, Module6::WithFinalSeparator(shopB()));
}

// The open-price pad left open when a call is taken over with オーダー入力
// goes with the order it was opened for: no pad stays up showing a price
// that its 確定 would give to no one.
TEST_F(OrderRequestTest, AnOpenPricePadGoesWithTheOrderACallReplaces)
{
    typeOpenPrice300();
    msgbox::scriptAnswer(msgbox::Yes); // the item not entered is given up
    ASSERT_NE(takeOverCall("0227778888"), 0);
    forms::flushUnloaded();
    EXPECT_FALSE(FrmTen::loaded());
    EXPECT_TRUE(f->session().pendingLine().name().isEmpty());
}

// 従業員登録 left open keeps the counter's data folder; were the counter to
// work in another shop's folder all the same, the form holds the first
// shop's staff: its 保存 is refused, saying so, and neither shop's staff
// change. Opened again, it saves the new shop's staff.
TEST_F(OrderRequestTest, TheStaffRegistrationSavesOnlyIntoTheFolderItWasOpenedIn)
{
    fixture::execSql(shopB() + "/SYSTEM.dat", "UPDATE ACC SET ACCNAM = '別の店の担当' || ACCID");
    const auto staffOf = [](const QString& systemFile) {
        return fixture::rowTexts(systemFile, {"SELECT * FROM ACC ORDER BY ACCID"});
    };
    const QStringList staffA = staffOf(file("SYSTEM.dat"));
    const QStringList staffB = staffOf(shopB() + "/SYSTEM.dat");
    const auto rename = [](FrmACCREC* reg, const QString& code, const QString& name) {
        for (int i = 0; i < FrmACCREC::kRows; ++i)
            if (reg->Label3[size_t(i)]->text() == code)
                reg->Text1[size_t(i)]->setText(name);
    };
    FrmACCREC* reg = FrmACCREC::instance();
    reg->show();
    rename(reg, "2", "佐藤　花子");
    // The switch waits for the form to close; past that, the form itself
    // keeps to its own folder.
    msgbox::clearShown();
    browseDataFolder(false, shopB());
    ASSERT_EQ(msgbox::shownTexts().size(), 1);
    EXPECT_TRUE(msgbox::shownTexts()[0].contains("・従業員の登録"));
    gDataFolder = Module6::WithFinalSeparator(shopB());
    msgbox::clearShown();
    reg->Command3->click();
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"データフォルダが変更された為、保存出来ません。従業員登録を開き直して下さい。"});
    EXPECT_EQ(staffOf(file("SYSTEM.dat")), staffA);
    EXPECT_EQ(staffOf(shopB() + "/SYSTEM.dat"), staffB);

    reg->close();
    forms::flushUnloaded();
    reg = FrmACCREC::instance();
    rename(reg, "2", "佐藤　花子");
    msgbox::clearShown();
    reg->Command3->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"従業員データの上書き保存が完了しました。"});
    EXPECT_EQ(fixture::query(shopB() + "/SYSTEM.dat", "SELECT ACCNAM FROM ACC WHERE ACCID = 2").toString(), "佐藤　花子");
    EXPECT_EQ(fixture::query(shopB() + "/SYSTEM.dat", "SELECT ACCNAM FROM ACC WHERE ACCID = 1").toString(), "別の店の担当1");
    EXPECT_EQ(staffOf(file("SYSTEM.dat")), staffA);
    reg->close();
    forms::flushUnloaded();
}

// 管理者設定 left open keeps the counter's data folder; were the counter to
// work in another shop's folder all the same, the form holds the first
// shop's settings: its 保存 is refused, saying so, and neither shop's
// settings row changes.
TEST_F(OrderRequestTest, TheSettingsSaveOnlyIntoTheFolderTheyWereReadFrom)
{
    adminPassword1234();
    fixture::execSql(shopB() + "/SYSTEM.dat", "UPDATE KSET SET KPAS = '" + gSettings.adminPassword + "' WHERE KID = 1");
    const auto settingsOf = [](const QString& systemFile) {
        return fixture::rowTexts(systemFile, {"SELECT * FROM KSET"});
    };
    const QStringList settingsA = settingsOf(file("SYSTEM.dat"));
    const QStringList settingsB = settingsOf(shopB() + "/SYSTEM.dat");
    ASSERT_TRUE(FrmSet::instance());
    FrmSet::instance()->show();
    msgbox::clearShown();
    browseDataFolder(false, shopB());
    ASSERT_EQ(msgbox::shownTexts().size(), 1);
    EXPECT_TRUE(msgbox::shownTexts()[0].contains("・管理者設定"));
    gDataFolder = Module6::WithFinalSeparator(shopB()); // as if the switch had not seen it
    msgbox::clearShown();
    saveSettings("8");
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"データフォルダが変更された為、保存出来ません。管理者設定を開き直して下さい。"});
    EXPECT_EQ(settingsOf(file("SYSTEM.dat")), settingsA);
    EXPECT_EQ(settingsOf(shopB() + "/SYSTEM.dat"), settingsB);
    FrmSet::instance()->unload();
    forms::flushUnloaded();
}

// A counter with no order that switches to another shop's data folder
// works by that shop's settings and staff from then on, whether the order
// screen was open at the switch or closed (メイン画面を閉じる) and opened
// again after it: the next order is taxed and earns points at the new
// shop's rates, 確定's staff dialog lists its staff, and 管理者設定 opens
// with its password, not the first shop's (which is never written into the
// new shop's row). Back in the first shop, its own settings are there again.
TEST_F(OrderRequestTest, TheNextOrderAfterADataFolderSwitchFollowsTheNewShop)
{
    // The first shop's password as an older version stored it: a check
    // that matches it stores it anew.
    exec("SYSTEM.dat", "UPDATE KSET SET KPAS = '1234', KR11T = 10, KPOINT = 0.05 WHERE KID = 1");
    gSettings.adminPassword = "1234";
    fixture::execSql(shopB() + "/SYSTEM.dat", "UPDATE KSET SET KPOINT = 0.2, KR11T = 8, KPAS = '"
                                                  + adminpassword::Stored("5678") + "' WHERE KID = 1");
    fixture::execSql(shopB() + "/SYSTEM.dat", "UPDATE ACC SET ACCNAM = '別の店の担当' || ACCID WHERE ACCID <= 2");
    fixture::execSql(shopB() + "/SYSTEM.dat", "UPDATE ACC SET ACCNAM = NULL WHERE ACCID > 2");
    const QString shopA = file("");
    const auto settingsOf = [](const QString& folder) {
        return fixture::rowTexts(folder + "/SYSTEM.dat", {"SELECT * FROM KSET"});
    };
    for (const bool screenClosed : {false, true}) {
        SCOPED_TRACE(screenClosed ? "the order screen closed at the switch" : "the order screen open at the switch");
        clearAll();
        if (screenClosed) {
            control<QAction>(f, "m5")->trigger(); // メイン画面を閉じる
            forms::flushUnloaded();
            ASSERT_FALSE(FrmMain::loaded());
        }
        msgbox::clearShown();
        browseDataFolder(false, shopB());
        ASSERT_EQ(msgbox::shownTexts(), QStringList{});
        ASSERT_EQ(gDataFolder, Module6::WithFinalSeparator(shopB()));
        const QStringList settingsB = settingsOf(shopB());
        EXPECT_FALSE(adminpassword::Check("1234"));
        EXPECT_TRUE(adminpassword::Check("5678"));
        EXPECT_EQ(settingsOf(shopB()), settingsB);
        if (screenClosed) {
            FrmStart::instance()->Command1[0]->click(); // メイン画面
            forms::flushUnloaded();
            ASSERT_TRUE(FrmMain::loaded());
            f = FrmMain::instance();
        }

        cust(3);
        addItem(Sides, 4); // 唐揚げ, 450 yen
        EXPECT_EQ(f->session().rules().taxRate.text(), "8");
        EXPECT_EQ(f->session().rules().rate.text(), "0.2");
        tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
        ASSERT_TRUE(FrmACCT::loaded());
        QStringList offered;
        for (auto* b : FrmACCT::instance()->Command1)
            if (b && !b->isHidden())
                offered << b->text();
        EXPECT_EQ(offered, (QStringList{"別の店の担当1", "別の店の担当2"}));
        chooseStaff();
        ASSERT_TRUE(f->session().isStored());
        const qint64 id = f->desk().lastStored().useId;
        const auto stored = [&](const QString& field) {
            return fixture::query(shopB() + "/USE.dat", "SELECT " + field + " FROM USE WHERE USEID = ?", {id});
        };
        EXPECT_EQ(stored("USENAM").toString(), "別の店の客");
        EXPECT_EQ(stored("USEACC").toString(), "別の店の担当1");
        EXPECT_EQ(stored("USEPOI").toLongLong(), 90); // 450 yen at 0.2

        clearAll();
        msgbox::clearShown();
        browseDataFolder(false, shopA);
        ASSERT_EQ(msgbox::shownTexts(), QStringList{});
        EXPECT_EQ(gSettings.taxRate.text(), "10");
        EXPECT_EQ(gSettings.pointRate.text(), "0.05");
        EXPECT_FALSE(adminpassword::Check("5678"));
    }
}

// A switch reads the new shop before anything changes: a shop whose staff
// cannot be read is not switched to (staff told), and the counter goes on
// in its folder by its settings. A shop whose day cannot be read as the
// counter switches lists no row of the first shop: F1 on the list then
// deletes nothing, in either shop, once the day can be read again.
TEST_F(OrderRequestTest, ASwitchLeavesNoRowOrSettingOfTheFirstShopBehind)
{
    fixture::execSql(shopB() + "/SYSTEM.dat", "UPDATE KSET SET KR11T = 8 WHERE KID = 1");
    const QString useB = shopB() + "/USE.dat";
    // The other shop's orders of today have the keys of this shop's.
    fixture::execSql(useB, "UPDATE USE SET USEDAY = '" + testNow().date().toString("yyyy/MM/dd") + "'");
    const QString folder = gDataFolder;
    struct Case {
        const char* what;
        std::function<void()> unreadable;
        std::function<void()> readable;
        bool switches;
    };
    const Case cases[] = {
        {"its day cannot be read",
         [&] {
             ASSERT_TRUE(QFile::rename(useB, useB + ".away"));
             QFile damaged(useB);
             ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
             damaged.write(QByteArray(4096, 'x'));
         },
         [&] {
             ASSERT_TRUE(QFile::remove(useB));
             ASSERT_TRUE(QFile::rename(useB + ".away", useB));
         },
         true},
        {"its staff cannot be read",
         [&] { fixture::execSql(shopB() + "/SYSTEM.dat", "ALTER TABLE ACC RENAME TO ACC_AWAY"); },
         [&] { fixture::execSql(shopB() + "/SYSTEM.dat", "ALTER TABLE ACC_AWAY RENAME TO ACC"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearAll();
        // The first shop's day is listed, with its order of key 2 (slip 2).
        const int orderRow = historyRow(2);
        ASSERT_GT(orderRow, 0);
        ASSERT_NO_FATAL_FAILURE(c.unreadable());
        msgbox::clearShown();
        browseDataFolder(false, shopB());
        ASSERT_NO_FATAL_FAILURE(c.readable());
        const QStringList inA = everyRow(file(""));
        const QStringList inB = everyRow(shopB());
        if (!c.switches) {
            ASSERT_EQ(msgbox::shownTexts().size(), 1);
            EXPECT_TRUE(msgbox::shownTexts()[0].startsWith(
                "選択したフォルダの管理者設定と従業員を読み込めなかった為、データフォルダは変更出来ません。"))
                << msgbox::shownTexts()[0].toStdString();
            EXPECT_EQ(gDataFolder, folder);
            EXPECT_EQ(gSettings.taxRate.text(), "10");
            continue;
        }
        ASSERT_EQ(gDataFolder, Module6::WithFinalSeparator(shopB()));
        EXPECT_EQ(gSettings.taxRate.text(), "8");
        EXPECT_EQ(f->desk().history().entry(1), nullptr);
        EXPECT_EQ(ordertest::control<FlexGrid>(f->historyView(), "List2")->Rows(), 1); // no row listed
        // F1 where that order was listed, and yes to its question.
        msgbox::clearShown();
        msgbox::scriptAnswer(msgbox::Yes);
        ordertest::control<FlexGrid>(f->historyView(), "List2")->clickCell(orderRow, 5);
        emit ordertest::control<FlexGrid>(f->historyView(), "List2")->KeyDown(Qt::Key_F1, Qt::NoModifier);
        forms::flushUnloaded();
        EXPECT_EQ(everyRow(file("")), inA);
        EXPECT_EQ(everyRow(shopB()), inB);
        // Listed again, the list is the new shop's.
        ordertest::listToday(f);
        EXPECT_NE(f->desk().history().entry(1), nullptr);
        browseDataFolder(false, file(""));
        ASSERT_EQ(gDataFolder, folder);
    }
}

// 管理者設定's 保存 of another tax rate is refused while the order screen
// holds an order (the order took its tax and point rules when it began),
// and the form keeps what was typed. A stored order holds nothing: the
// rates are saved and the next order runs on them, as does an order begun
// that holds nothing yet.
TEST_F(OrderRequestTest, TheTaxAndPointRatesStayWhileTheOrderScreenHoldsAnOrder)
{
    adminPassword1234();
    karaageFor3With20Points();
    msgbox::clearShown();
    saveSettings("8");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kRulesHeld});
    EXPECT_EQ(gSettings.taxRate.text(), "10");
    ASSERT_TRUE(FrmSet::loaded());
    EXPECT_EQ(FrmSet::instance()->Text1[10]->text(), "8");
    FrmSet::instance()->unload();
    forms::flushUnloaded();

    commit();
    ASSERT_TRUE(f->session().isStored());
    msgbox::clearShown();
    saveSettings("8");
    EXPECT_TRUE(msgbox::shownTexts().contains("管理者基本情報を保存しました。"));
    EXPECT_EQ(gSettings.taxRate.text(), "8");
    addItem(Sides, 4); // the next order
    EXPECT_EQ(f->session().rules().taxRate.text(), "8");

    clearAll();
    msgbox::clearShown();
    saveSettings("9");
    EXPECT_TRUE(msgbox::shownTexts().contains("管理者基本情報を保存しました。"));
    addItem(Sides, 4);
    EXPECT_EQ(f->session().rules().taxRate.text(), "9");
}

// While an order is held, 管理者設定's 保存 is judged against the rates the
// order runs on, not against the row the form read (another counter may
// have stored other rates meanwhile): 保存 of that row untouched is
// refused, and 保存 of the running rates goes ahead.
TEST_F(OrderRequestTest, ASaveWhileAnOrderIsHeldKeepsTheRatesTheOrderRunsOn)
{
    adminPassword1234();
    karaageFor3With20Points();
    exec("SYSTEM.dat", "UPDATE KSET SET KR11T = 8 WHERE KID = 1"); // the other counter
    msgbox::clearShown();
    saveSettings(std::nullopt); // the boxes as read: 8
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kRulesHeld});
    EXPECT_EQ(gSettings.taxRate.text(), "10");
    EXPECT_EQ(f->session().rules().taxRate.text(), "10");
    ASSERT_TRUE(FrmSet::loaded());

    msgbox::clearShown();
    saveSettings("10");
    EXPECT_TRUE(msgbox::shownTexts().contains("管理者基本情報を保存しました。"));
    EXPECT_EQ(gSettings.taxRate.text(), "10");
    EXPECT_EQ(f->session().rules().taxRate.text(), "10");
    EXPECT_EQ(f->session().lines().amount(), 430);
}

// Two counters take up customer 4's logged call. This counter, storing
// second (the other stored while 確定's staff dialog waited, or before
// 確定), asks before a second order goes to the one call: はい stores it as
// an order of its own, いいえ leaves it on screen to be committed; the
// other's order keeps the call's row. Storing first, this counter fills the
// row, and the other counter's store is refused until its staff say so.
TEST_F(OrderRequestTest, ASecondOrderForOneCallIsStoredOnlyWhenStaffSaySo)
{
    struct Case {
        const char* name;
        bool whileTheDialogWaits;
        bool yes;
    } cases[] = {
        {"stored by the other while the staff dialog waits, はい", true, true},
        {"stored by the other while the staff dialog waits, いいえ", true, false},
        {"stored by the other before 確定, はい", false, true},
        {"stored by the other before 確定, いいえ", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAll();
        const qint64 key = loggedCallOf4();
        doubleClickHistory(key);
        ASSERT_EQ(f->session().target().callRowId, key);
        addItem(Sides, 4); // 唐揚げ
        if (!c.whileTheDialogWaits)
            otherCounterServes(key);
        tap(commitButton());
        ASSERT_TRUE(f->session().isAwaitingStaff());
        if (c.whileTheDialogWaits)
            otherCounterServes(key);
        const QString theirs = fixture::rowTexts(file("USE.dat"), {"SELECT * FROM USE WHERE USEID = " + QString::number(key)})[0];
        const qint64 before = rows();
        msgbox::clearShown();
        msgbox::scriptAnswer(c.yes ? msgbox::Yes : msgbox::No);
        chooseStaff();

        EXPECT_EQ(msgbox::shownTexts(), QStringList{secondOrderQuestion(use(key, "DID").toLongLong())});
        EXPECT_EQ(fixture::rowTexts(file("USE.dat"), {"SELECT * FROM USE WHERE USEID = " + QString::number(key)})[0],
                  theirs);
        if (c.yes) {
            ASSERT_TRUE(f->session().isStored());
            const qint64 id = f->desk().lastStored().useId;
            EXPECT_EQ(rows(), before + 1);
            EXPECT_EQ(id, lastUseId());
            EXPECT_EQ(use(id, "USENO").toLongLong(), 4);
            EXPECT_EQ(use(id, "USETAX").toLongLong(), 450);
        } else {
            EXPECT_EQ(rows(), before);
            EXPECT_TRUE(f->session().isComposing());
            EXPECT_EQ(f->session().lines().amount(), 450);
            EXPECT_TRUE(commitButton()->isEnabled());
        }
    }

    clearAll();
    const qint64 key = loggedCallOf4();
    doubleClickHistory(key);
    addItem(Sides, 4);
    commit();
    ASSERT_EQ(f->desk().lastStored().useId, key);
    EXPECT_THROW(otherCounterServes(key), order::CallAlreadyServed);
    EXPECT_EQ(use(key, "USETAX").toLongLong(), 450);
}

// 詳細 → 削除 of the order's own customer says in its question what the
// order loses with them (the points used), as a registration's save says
// it; without points used it asks plainly. はい: the order is for no one,
// its discount gone.
TEST_F(OrderRequestTest, DeletingTheOrdersCustomerNamesThePointsTheOrderLoses)
{
    const QString kDelete = "表示された顧客データを削除してもいいですか？";
    const struct {
        const char* name;
        std::function<void()> order;
        qint64 customer;
        QString question;
    } cases[] = {
        {"customer 3, 唐揚げ, 20 points", [&] { karaageFor3With20Points(); }, 3,
         kDelete + "\r\n削除すると、表示中の注文の使用ポイント（20ポイント）は取り消されます。"},
        {"customer 2, 唐揚げ", [&] { cust(2); addItem(Sides, 4); }, 2, kDelete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearAll();
        c.order();
        tap(ordertest::control<QPushButton>(f->customerPanel(), "Command23")); // 詳細
        ASSERT_TRUE(FrmURec::loaded());
        FrmURec* r = FrmURec::instance();
        ASSERT_EQ(r->Text24->text(), QString::number(c.customer));
        msgbox::clearShown();
        r->Command1->click(); // 削除, はい
        saveOrClose(r, false);

        EXPECT_EQ(msgbox::shownTexts().value(0), c.question);
        EXPECT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER WHERE CUSID = ?", {c.customer}).toInt(), 0);
        EXPECT_EQ(f->session().customer().number, 0);
        EXPECT_EQ(f->session().lines().amount(), 450);
        EXPECT_EQ(f->session().points().usedUnits.value_or(0), 0);
    }
}

// An open price typed on its pad but not yet entered with 決定 is part of
// the order: the main menu's 終了 asks before it goes; いいえ keeps it (the
// pad still waits for it), はい goes on to the goodbye.
TEST_F(OrderRequestTest, AnOpenPriceNotYetEnteredIsAskedAboutBeforeTheProgramEnds)
{
    typeOpenPrice300();
    ASSERT_EQ(f->session().lines().size(), 0);

    const QStringList asked{"入力中の注文を破棄しますか？"};
    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::No);
    FrmStart::instance()->Command1[8]->click(); // 終了
    EXPECT_EQ(msgbox::shownTexts(), asked);
    EXPECT_FALSE(FrmEnd::loaded());
    EXPECT_TRUE(FrmTen::instance()->awaited());

    msgbox::clearShown();
    FrmStart::instance()->Command1[8]->click(); // はい
    EXPECT_EQ(msgbox::shownTexts(), asked);
    ASSERT_TRUE(FrmEnd::loaded());
    FrmEnd::instance()->Timer1->stop();
}

// ＋１ after a double click on ポイント割引 (which chooses no line) says why
// nothing grew; with a line chosen it grows that line.
TEST_F(OrderRequestTest, PlusOneOnThePointDiscountSaysWhyNothingGrew)
{
    karaageFor3With20Points();
    FlexGrid* lines = ordertest::control<FlexGrid>(f->orderPad(), "MList1");
    lines->clickCell(2, 1);
    lines->doubleClickCell(2, 1);
    msgbox::clearShown();
    tap(ordertest::control<QPushButton>(f->orderPad(), "Command31")); // ＋１
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"ポイント割引の行は＋１出来ません。\n数を増やす明細を選んでから、もう一度＋１を押して下さい。"});
    EXPECT_EQ(f->session().lines().amount(), 430);

    msgbox::clearShown();
    lines->clickCell(1, 1);
    tap(ordertest::control<QPushButton>(f->orderPad(), "Command31"));
    EXPECT_EQ(msgbox::shownTexts(), QStringList{});
    EXPECT_EQ(f->session().lines().amount(), 880);
}

// ---------------------------------------------------------------- the registration's commit

// A line taken back for re-editing holds every commit: the registration's
// save or close (注文入力 pressed while it was open), or the staff chosen in
// the dialog 確定 opened before, stores nothing and says why; the order
// stays as staff are making it, and 決定 then 確定 store what they made.
TEST_F(OrderRequestTest, ACommitWaitsWhileALineIsReEdited)
{
    enum class Then { Saved, Closed, StaffChosen };
    for (const Then then : {Then::Saved, Then::Closed, Then::StaffChosen}) {
        SCOPED_TRACE(then == Then::Saved ? "saved" : then == Then::Closed ? "closed" : "staff chosen");
        clearAll();
        FrmURec* r = nullptr;
        if (then != Then::StaffChosen) {
            tap(control<QPushButton>(f, "Command12")); // 顧客登録
            r = typeInRegistration(then == Then::Saved ? "新井　健" : "", "0227654321");
            enterOrder();
        }
        addItem(Sides, 0); // 餃子
        addItem(Sides, 1); // ライス
        if (then == Then::StaffChosen) {
            tap(commitButton());
            ASSERT_TRUE(f->session().isAwaitingStaff());
        }
        FlexGrid* lines = ordertest::control<FlexGrid>(f->orderPad(), "MList1");
        lines->clickCell(1, 1);
        lines->doubleClickCell(1, 1); // 餃子 taken back
        ASSERT_FALSE(commitButton()->isEnabled());
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", 2)); // チャーハン, not 決定
        const qint64 before = rows();
        msgbox::clearShown();
        if (r)
            saveOrClose(r, then == Then::Saved);
        else
            chooseStaff();

        EXPECT_EQ(msgbox::shownTexts(), QStringList{kReediting});
        EXPECT_FALSE(FrmACCT::loaded() && FrmACCT::instance()->isVisible());
        EXPECT_EQ(rows(), before);
        EXPECT_TRUE(f->session().isComposing());
        EXPECT_EQ(f->session().lines().amount(), 500);
        EXPECT_EQ(f->session().pendingLine().name(), "チャーハン");
        EXPECT_FALSE(commitButton()->isEnabled());
        if (then == Then::Saved) {
            EXPECT_EQ(f->session().customer().number, lastCustomer());
        }

        ordertest::control<QPushButton>(f->menuPad(), "Command29")->click(); // 決定
        EXPECT_EQ(f->session().lines().amount(), 750);
        if (then == Then::StaffChosen) {
            tap(commitButton()); // the staff member chosen already
            EXPECT_FALSE(FrmACCT::loaded() && FrmACCT::instance()->isVisible());
        } else {
            commit();
        }
        EXPECT_EQ(rows(), before + 1);
        EXPECT_EQ(use(lastUseId(), "USETAX").toLongLong(), 750);
        EXPECT_FALSE(use(lastUseId(), "USEACC").toString().isEmpty());
    }
}

// Only a line really taken back holds 確定: the re-edit ends when its line is
// deleted or クリア drops it, and the point discount, which cannot be
// re-edited, starts none. 確定 then takes presses, and the registration's
// close (注文入力 pressed while it was open) commits the order without a
// word of a re-edit.
TEST_F(OrderRequestTest, OnlyALineReallyTakenBackHoldsTheCommit)
{
    const std::function<void()> erase = [&] { tap(ordertest::control<QPushButton>(f->orderPad(), "Command5")); };
    const std::function<void()> clearPending = [&] {
        ordertest::control<QPushButton>(f->menuPad(), "Command28")->click();
    };
    struct Way {
        const char* name;
        bool discount; // customer 3's 唐揚げ with 20 points (the discount is line 2), else 餃子 and ライス
        bool takesBack; // the double click on line 2 or 1 takes its line back
        std::vector<std::function<void()>> then;
        qint64 total;
    };
    const Way ways[] = {
        {"line 1 of two, 消去", false, true, {erase}, 150},
        {"line 1 of two, クリア", false, true, {clearPending}, 500},
        {"the point discount, 消去 and クリア", true, false, {erase, clearPending}, 450},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        clearAll();
        tap(control<QPushButton>(f, "Command12")); // 顧客登録
        FrmURec* r = typeInRegistration("");
        enterOrder();
        int row = 1;
        if (way.discount) {
            cust(3);
            addItem(Sides, 4); // 唐揚げ
            pts(20);
            ASSERT_EQ(f->session().lines().amount(), 430);
            row = 2;
        } else {
            addItem(Sides, 0); // 餃子
            addItem(Sides, 1); // ライス
        }
        FlexGrid* lines = ordertest::control<FlexGrid>(f->orderPad(), "MList1");
        lines->clickCell(row, 1);
        lines->doubleClickCell(row, 1);
        EXPECT_EQ(commitButton()->isEnabled(), !way.takesBack);
        for (const auto& step : way.then) {
            step();
            EXPECT_EQ(f->session().editRow(), 0);
            EXPECT_TRUE(commitButton()->isEnabled());
        }
        EXPECT_EQ(f->session().lines().amount(), way.total);
        const qint64 before = rows();
        msgbox::clearShown();
        saveOrClose(r, false);
        EXPECT_FALSE(msgbox::shownTexts().contains(kReediting));
        ASSERT_TRUE(FrmACCT::loaded() && FrmACCT::awaitingAnswer());
        chooseStaff();
        EXPECT_TRUE(f->session().isStored());
        EXPECT_EQ(rows(), before + 1);
        EXPECT_EQ(use(lastUseId(), "USETAX").toLongLong(), way.total);
    }
}

// The caller of the call row the order serves is registered from the
// history: the save gives them the order at once, with no question, and the
// commit fills the row for them. Saved while 確定's staff dialog waits, the
// row still takes them, and the commit never takes them away again.
TEST_F(OrderRequestTest, RegisteringTheCallerOfTheServedRowGivesThemTheOrderAndItsRow)
{
    const qint64 callRow = loggedCall("0471239911");
    doubleClickHistory(callRow);
    ASSERT_TRUE(FrmURec::loaded());
    ASSERT_EQ(f->session().target().callRowId, callRow);
    msgbox::clearShown();
    save(typeInRegistration("新井　健", "0227654321"));
    const qint64 registered = lastCustomer();
    EXPECT_TRUE(msgbox::shownTexts().isEmpty());
    EXPECT_EQ(f->session().customer().number, registered);
    EXPECT_EQ(use(callRow, "USENO").toLongLong(), registered);
    enterOrder();
    addItem(Sides, 4); // 唐揚げ
    const qint64 before = rows();
    commit();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(f->desk().lastStored().useId, callRow);
    EXPECT_EQ(use(callRow, "USENO").toLongLong(), registered);
    EXPECT_EQ(use(callRow, "USETAX").toLongLong(), 450);

    const qint64 secondRow = loggedCall("0471239922");
    doubleClickHistory(secondRow);
    ASSERT_TRUE(FrmURec::loaded());
    FrmURec* r = typeInRegistration("新井　誠", "0227654322");
    enterOrder();
    addItem(Sides, 4);
    tap(commitButton());
    ASSERT_TRUE(f->session().isAwaitingStaff());
    msgbox::clearShown();
    save(r);
    const qint64 second = lastCustomer();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{registeredWhileTheStaffDialogWaits(second, "新井　誠")});
    EXPECT_EQ(use(secondRow, "USENO").toLongLong(), second);
    chooseStaff();
    EXPECT_EQ(f->desk().lastStored().useId, secondRow);
    EXPECT_EQ(use(secondRow, "USETAX").toLongLong(), 450);
    EXPECT_EQ(use(secondRow, "USENO").toLongLong(), second);
    // What the order stored for no customer earned is what its receipt says.
    EXPECT_EQ(use(secondRow, "USEPOI").toLongLong(), f->desk().lastStored().record.pointsEarned);
}

// 注文入力 pressed while the registration is open makes its save commit the
// order and its close store it as it is, whatever opened the form: the
// caller of a logged call (the order fills the call's row), the caller of a
// stored order (whose row keeps its order: the order on screen is a new
// row), or 詳細 of the order's customer. The staff are asked each time.
TEST_F(OrderRequestTest, AnOrderEntryStepMakesEveryRegistrationCommit)
{
    struct Route {
        const char* name;
        std::function<qint64()> open; // opens the form; the call row the order fills, 0 a new row
        bool edit;
        qint64 closedCustomer; // the order's customer when the form is closed without saving
    };
    const Route routes[] = {
        {"a logged call's caller",
         [&] {
             const qint64 row = callRowOfAnUnregisteredCaller("0225557777");
             doubleClickHistory(row);
             return row;
         },
         false, 0},
        {"a stored order's caller", [&] { doubleClickHistory(3); return qint64(0); }, false, 0},
        {"詳細 of the order's customer",
         [&] {
             cust(1);
             tap(ordertest::control<QPushButton>(f->customerPanel(), "Command23"));
             return qint64(0);
         },
         true, 1},
    };
    for (const bool saved : {true, false}) {
        for (const Route& route : routes) {
            SCOPED_TRACE(QString("%1, %2").arg(route.name, saved ? "saved" : "closed").toStdString());
            clearAll();
            const qint64 callRow = route.open();
            ASSERT_TRUE(FrmURec::loaded());
            FrmURec* r = FrmURec::instance();
            if (!route.edit)
                typeInRegistration(QString("お客様%1").arg(lastCustomer() + 1), "0221110000");
            enterOrder();
            addItem(Sides, 2); // チャーハン
            const qint64 before = rows();
            const qint64 storedOrderTotal = use(3, "USETAX").toLongLong();
            msgbox::clearShown();
            saveOrClose(r, saved);
            EXPECT_TRUE(msgbox::shownTexts().isEmpty());
            ASSERT_TRUE(FrmACCT::loaded() && FrmACCT::awaitingAnswer());
            chooseStaff();

            ASSERT_TRUE(f->session().isStored());
            const qint64 id = f->desk().lastStored().useId;
            EXPECT_EQ(id, callRow != 0 ? callRow : lastUseId());
            EXPECT_EQ(rows(), before + (callRow != 0 ? 0 : 1));
            EXPECT_EQ(use(id, "USETAX").toLongLong(), 600);
            EXPECT_FALSE(use(id, "USEACC").toString().isEmpty());
            const qint64 customer = saved && !route.edit ? lastCustomer() : route.closedCustomer;
            EXPECT_EQ(use(id, "USENO").toLongLong(), customer);
            EXPECT_EQ(use(3, "USETAX").toLongLong(), storedOrderTotal);
            if (saved && std::string(route.name) == "a stored order's caller") {
                EXPECT_EQ(use(3, "USENO").toLongLong(), customer);
            }
            // The stored order's caller is no one's again, for the next route.
            exec("USE.dat", "DELETE FROM USE WHERE USEID = 90");
            exec("USE.dat", "UPDATE USE SET USENO = 0 WHERE USEID = 3");
            ordertest::listToday(f);
        }
    }
}
