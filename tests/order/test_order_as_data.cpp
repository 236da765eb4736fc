// Operator sequences off the happy path that must never overwrite a stored
// order: the commit target, hand-overs, the customer's balance and points,
// call windows outliving the order screen, a double press of the commit and
// the prices stored with the lines. Driven through the real screens; the
// stored rows are checked.
#include "customer_panel/FrmCallBack.h"
#include "customer_panel/FrmKK.h"
#include "order/FrmACCT.h"
#include "order/OrderScreen.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "order/FrmCall.h"
#include "startup/FrmStart.h"
#include "order/FrmUp.h"

#include <QPointer>

using namespace ordertest;
using namespace Module1;

namespace {

class OrderAsDataTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        // The sample day is the test's day.
        exec("USE.dat", "UPDATE USE SET USEDAY = '2026/12/11'; UPDATE ORD SET ORDDAY = '2026/12/11';");
        FrmStart::instance();
        gSettings.taxRate = numbers::Decimal::fromText("10");
        gSettings.defaultGuests = 1;
        gSettings.askCustomerOnCommit = false;
        gSettings.pointRate = numbers::Decimal::fromText("0.05");
        f = FrmMain::instance();
        f->show();
        ordertest::listToday(f);
        msgbox::clearShown();
    }

    void addItem(int c, int k)
    {
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command1", c));
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", k));
        ordertest::control<QPushButton>(f->menuPad(), "Command29")->click();
    }
    // 確定, and staff chosen in the staff dialog.
    void commitAs(const QString& staff)
    {
        ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(f, staff));
    }
    int historyRow(qint64 useId) const
    {
        for (int r = 1; r < ordertest::control<FlexGrid>(f->historyView(), "List2")->Rows(); ++r)
            if (ordertest::control<FlexGrid>(f->historyView(), "List2")->TextMatrix(r, 0) == QString::number(useId))
                return r;
        return -1;
    }
    void clickHistory(qint64 useId)
    {
        const int r = historyRow(useId);
        ASSERT_GE(r, 1) << useId;
        ordertest::control<FlexGrid>(f->historyView(), "List2")->clickCell(r, 5);
    }
    void doubleClickHistory(qint64 useId)
    {
        clickHistory(useId);
        ordertest::control<FlexGrid>(f->historyView(), "List2")->doubleClickCell(historyRow(useId), 5);
    }
    QVariant use(qint64 id, const QString& field) const
    {
        return q("USE.dat", "SELECT " + field + " FROM USE WHERE USEID = ?", {id});
    }
    // The fields of an order row that a commit or a hand-over could change.
    QString orderRow(qint64 id) const
    {
        QStringList out;
        for (const char* field : {"USEDAY", "USENO", "USENAM", "USETEL", "USETAX", "DID", "USEORD", "USEPOI", "USEJUB"})
            out << use(id, field).toString();
        out << q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = ?", {id}).toString();
        return out.join("|");
    }
    qint64 lastUseId() const { return q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong(); }
    qint64 count() const { return q("USE.dat", "SELECT COUNT(*) FROM USE").toLongLong(); }

    // The search dialog, showing the customers of one telephone number.
    FrmCallBack* searchDialogFor(const QString& phone)
    {
        control<QPushButton>(f, "Command9")->click();
        FrmCallBack* d = FrmCallBack::instance();
        for (QChar c : phone)
            d->Command1[size_t(c.digitValue())]->click();
        d->Command2[0]->click();
        return d;
    }
    void chooseFirst(FrmCallBack* d) { d->List->clickCell(1, 2); }

    void incomingCall(const QString& number)
    {
        FrmMain* m = FrmMain::instance();
        m->incomingCall(number, number);
    }

    FrmMain* f = nullptr;
};

// 1. A click on another history row after a take-over does not move the commit.
TEST_F(OrderAsDataTest, ClickOnAnotherHistoryRowAfterATakeOverLeavesThatRowAlone)
{
    const QString storedOrder = orderRow(2); // customer 3, 1,300 yen, slip 2
    doubleClickHistory(6);                   // the call of 伊藤　誠, taken over
    clickHistory(2);
    addItem(Sides, 0); // 餃子 350
    commitAs("高橋　健一");

    EXPECT_EQ(orderRow(2), storedOrder);
    EXPECT_EQ(use(6, "USEJUB").toInt(), 0); // the call became the order
    EXPECT_EQ(use(6, "USETAX").toInt(), 350);
    EXPECT_EQ(use(6, "USENO").toInt(), 4);
    EXPECT_EQ(use(6, "DID").toInt(), 1);
    EXPECT_EQ(q("USE.dat", "SELECT ORDMEN || '|' || ORDMON FROM ORD WHERE ORDNO = 6").toString(), "餃子|350");
}

// 2. A hand-over after a click on a stored order never moves that order.
TEST_F(OrderAsDataTest, HandOverAfterAClickOnAStoredOrderDoesNotMoveIt)
{
    const QString storedOrder = orderRow(1); // customer 1, 110 points
    clickHistory(1);
    msgbox::scriptAnswer(msgbox::No);
    FrmCallBack* d = searchDialogFor("0222225678"); // 鈴木　一郎 (2)
    chooseFirst(d);
    d->Command2[1]->click();
    forms::flushUnloaded();

    EXPECT_EQ(orderRow(1), storedOrder);
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "2");
    EXPECT_TRUE(msgbox::shown().isEmpty()); // no call is served: nothing to ask
}

// 3. A call of an earlier day taken over: the call's row becomes an order
// of today.
TEST_F(OrderAsDataTest, CallOfAnEarlierDayTakenOverIsStoredAsAnOrderOfToday)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USENO, USETEL, USETAX, USEJUB, USEC2, USEC3)"
                    " VALUES (7, '2026/12/05', '18:00:00', '伊藤　誠', 4, '0222337788', 0, 3, 1, 0)");
    const QString oldCall = orderRow(7);
    for (int day = 0; day < 6; ++day)
        ordertest::control<QPushButton>(f->historyPad(), "Command20")->click();
    doubleClickHistory(7);
    addItem(Sides, 1); // ライス 150
    commitAs("高橋　健一");

    EXPECT_NE(orderRow(7), oldCall); // the call's row is the order
    const qint64 id = lastUseId();
    ASSERT_EQ(id, 7);
    EXPECT_EQ(use(id, "USEDAY").toString(), "2026/12/11");
    EXPECT_EQ(use(id, "DID").toInt(), 1);
    EXPECT_EQ(use(id, "USENO").toInt(), 4);
    EXPECT_EQ(use(id, "USETAX").toInt(), 150);

    // Today's list, total and checkout see it.
    ordertest::control<QPushButton>(f->historyPad(), "Command21")->click();
    EXPECT_GE(historyRow(id), 1);
    EXPECT_EQ(q("USE.dat", "SELECT SUM(USETAX) FROM USE WHERE USEDAY = '2026/12/11' AND USEJUB = 0").toInt(),
              2200 + 1300 + 1400 + 2100 + 2600 + 150);
}

// 4. The customer chosen after the lines earns the lines' points.
TEST_F(OrderAsDataTest, CustomerChosenFromTheResultListAfterTheLinesEarnsTheirPoints)
{
    addItem(Sides, 0);
    ordertest::control<QPushButton>(f->orderPad(), "Command31")->click(); // 餃子 × 2: 700 yen, 35 points
    control<QLineEdit>(f, "Text20")->setText("ｻﾄｳ");
    control<QPushButton>(f, "Command19")->click();
    ASSERT_GE(control<FlexGrid>(f, "List1")->Rows(), 2);
    control<FlexGrid>(f, "List1")->clickCell(1, 1);
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    commitAs("高橋　健一");

    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USENO").toInt(), 1);
    EXPECT_EQ(use(id, "USETAX").toInt(), 700);
    EXPECT_EQ(use(id, "USEPOI").toInt(), 35);
}

// 5. Every path that shows a customer shows the balance.
TEST_F(OrderAsDataTest, EveryPathThatShowsACustomerShowsTheBalance)
{
    const std::pair<const char*, std::function<void()>> paths[] = {
        {"search", [&] {
             control<QLineEdit>(f, "Text22")->setText("0222111234");
             control<QPushButton>(f, "Command19")->click();
         }},
        {"result row", [&] {
             control<QLineEdit>(f, "Text22")->setText("0222");
             control<QPushButton>(f, "Command19")->click();
             for (int r = 1; r < control<FlexGrid>(f, "List1")->Rows(); ++r)
                 if (control<FlexGrid>(f, "List1")->TextMatrix(r, 0) == "1")
                     control<FlexGrid>(f, "List1")->clickCell(r, 1);
         }},
        {"history double click", [&] { doubleClickHistory(1); }},
    };
    for (const auto& [name, show] : paths) {
        SCOPED_TRACE(name);
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        show();
        ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
        EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->text(), "110");
        EXPECT_TRUE(ordertest::control<QPushButton>(f->pointsBox(), "Command36")->isEnabled());
    }
}

// 6. Cancel, then 決定 again: the served call keeps its logged number.
TEST_F(OrderAsDataTest, CancelThenDecideAgainKeepsTheCallRowNumber)
{
    doubleClickHistory(6); // the call from 0222337788
    FrmCallBack* d = searchDialogFor("0222111234"); // 佐藤　花子 (1)
    chooseFirst(d);
    msgbox::scriptAnswer(msgbox::Cancel);
    d->Command2[1]->click();
    msgbox::scriptAnswer(msgbox::No);
    d->Command2[1]->click();
    forms::flushUnloaded();

    EXPECT_EQ(msgbox::shown().size(), 2); // asked again
    EXPECT_EQ(use(6, "USETEL").toString(), "0222337788");
    EXPECT_EQ(use(6, "USENO").toInt(), 1);
    EXPECT_EQ(use(6, "USEJUB").toInt(), 3);
}

// 7. Closing the order screen leaves the call windows open and counted.
TEST_F(OrderAsDataTest, CallWindowsOutliveTheOrderScreen)
{
    for (const char* number : {"0222111234", "0222225678", "09023456789", "0222449900"})
        incomingCall(number);
    ASSERT_EQ(gCall.windowCount, 3);
    ASSERT_EQ(gCall.noticeShown, 1); // the fourth call got the notice
    const qint64 before = count();

    control<QPushButton>(f, "Command18")->click(); // 終了
    forms::flushUnloaded();
    ASSERT_FALSE(FrmMain::loaded());
    EXPECT_EQ(gCall.noticeShown, 0);
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        QPointer<FrmCall> w = FrmCall::inSlot(slot);
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(w->isVisible());
        w->Command1->click(); // 閉じる logs the call
        forms::flushUnloaded();
        // Gone from the screen; one window is kept, hidden, for the next call.
        EXPECT_TRUE(w.isNull() || !w->isVisible());
        EXPECT_EQ(FrmCall::inSlot(slot), nullptr);
    }
    EXPECT_EQ(gCall.windowCount, 0);
    EXPECT_EQ(count(), before + 3);
    EXPECT_FALSE(FrmMain::loaded()); // the windows did not reopen the screen

    // The reopened screen gets call windows again.
    FrmMain::instance()->show();
    incomingCall("0222111234");
    EXPECT_EQ(gCall.windowCount, 1);
    EXPECT_NE(FrmCall::inSlot(0), nullptr);
}

// 9. A second press of 確定 while the staff dialog is open does nothing.
TEST_F(OrderAsDataTest, SecondPressOfTheCommitWaitsForTheStaffDialog)
{
    const qint64 before = count();
    addItem(Sides, 0);
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    ASSERT_TRUE(FrmACCT::loaded());
    EXPECT_FALSE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    ordertest::tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
    EXPECT_EQ(count(), before);

    FrmACCT::instance()->Command1[1]->click();
    forms::flushUnloaded();
    ASSERT_EQ(count(), before + 1);
    EXPECT_EQ(use(lastUseId(), "USEACC").toString(), "佐々木　翔");
    EXPECT_FALSE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
}

// 10. The line is stored at the price charged, not a price cached at start-up.
TEST_F(OrderAsDataTest, LinesAreStoredAtThePriceCharged)
{
    // Menu registration changed the price while the program runs.
    exec("SYSTEM.dat", "UPDATE MENU SET MENMON = 1200 WHERE MENNAM = '餃子'");
    addItem(Sides, 0);
    ASSERT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "1,200");
    commitAs("高橋　健一");

    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USETAX").toInt(), 1200);
    EXPECT_EQ(q("USE.dat", "SELECT ORDMON FROM ORD WHERE ORDNO = ?", {id}).toInt(), 1200);
}

// 11. Lines added, raised, deleted and discounted, and the customer changed
// after them: the stored lines are the detail list built at the commit, and
// the stored points are those the screen shows for the final lines.
TEST_F(OrderAsDataTest, StoredLinesAndPointsFollowEveryChangeBeforeTheCommit)
{
    control<QLineEdit>(f, "Text22")->setText("0222225678");
    control<QPushButton>(f, "Command19")->click();
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "2");
    addItem(Sides, 0); // 餃子 350
    addItem(Sides, 1); // ライス 150
    addItem(Sides, 2); // チャーハン 600
    ordertest::control<FlexGrid>(f->orderPad(), "MList1")->clickCell(2, 1);
    ordertest::control<QPushButton>(f->orderPad(), "Command31")->click(); // ライス × 2
    ordertest::control<FlexGrid>(f->orderPad(), "MList1")->clickCell(3, 1);
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click(); // チャーハン deleted
    control<QLineEdit>(f, "Text22")->setText("0222111234");
    control<QPushButton>(f, "Command19")->click(); // another customer, after the lines
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    ordertest::control<QPushButton>(f->pointsBox(), "Command36")->click(); // 50 of the 110 points used
    ASSERT_TRUE(FrmKK::loaded());
    FrmKK::instance()->Label1[1]->setText("50");
    FrmKK::instance()->Command1->click();
    forms::flushUnloaded();
    ASSERT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(), "50");
    ASSERT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "600");
    ASSERT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label2", 1)->text(), "30");
    ASSERT_EQ(ordertest::control<FlexGrid>(f->pointsBox(), "Point_List")->TextMatrix(1, 0), "1");
    commitAs("高橋　健一");
    ASSERT_TRUE(msgbox::shown().isEmpty());

    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USENO").toInt(), 1);
    EXPECT_EQ(use(id, "USETAX").toInt(), 600);
    EXPECT_EQ(use(id, "USEPOI").toInt(), 30);
    EXPECT_EQ(use(id, "USEPOI2").toInt(), 50);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USEID > ?", {id}).toInt(), 0); // no share rows
    QStringList stored;
    db::Database d(file("USE.dat"), db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT ORDMEN, ORDNU FROM ORD WHERE ORDNO = ? ORDER BY ORDID", {id});
    for (; !rs.EOF_(); rs.MoveNext())
        stored << FieldText(rs, "ORDMEN") + "|" + FieldText(rs, "ORDNU");
    EXPECT_EQ(stored, (QStringList{"餃子|1", "ライス|2", "ポイント割引|1"}));
}

} // namespace
