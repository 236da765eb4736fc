// Committing an order: questions, staff choice, slip number, the order row
// and its lines, failures, the door that stores without questions, and the
// checkout and cash-drawer buttons.
#include "fixtures/ControlCharacters.h"
#include "order/FrmACCT.h"
#include "order/FrmCash.h"
#include "order/FrmDE.h"
#include "order/FrmJUB.h"
#include "order/HistoryWatch.h"
#include "order/OrderScreen.h"
#include "order/SlipNumber.h"
#include "platform/cashdrawer.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "shared/Dialog1.h"
#include "startup/FrmStart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QApplication>
#include <QTest>
#include <QPointer>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace ordertest;
using namespace Module1;

namespace {

class CommitTest : public CommitScreenTest {
protected:
    void SetUp() override
    {
        CommitScreenTest::SetUp();
        usedBefore = count("USE");
        linesBefore = count("ORD");
    }

    void tap(QWidget* w) { ordertest::tap(w); }
    // 醤油ラーメン>太麺/ネギ抜き*味玉*のり 900 and 餃子 350 × 2.
    void composeTwoLines()
    {
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command1", Ramen));
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0));
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command3", 0));
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command3", 3));
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command1", Toppings));
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0));
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", 4));
        ordertest::control<QPushButton>(f->menuPad(), "Command29")->click();
        addItem(Sides, 0);
        ordertest::control<QPushButton>(f->orderPad(), "Command31")->click();
    }
    // 確定, and staff chosen in the staff dialog.
    void commitAs(const QString& staff)
    {
        ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(f, staff));
    }
    void newOrderOf(int c, int k)
    {
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        addItem(c, k);
    }

    qint64 count(const QString& table) const
    {
        return q("USE.dat", "SELECT COUNT(*) FROM " + table).toLongLong();
    }
    qint64 lastUseId() const { return q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong(); }
    QVariant use(qint64 id, const QString& field) const
    {
        return q("USE.dat", "SELECT " + field + " FROM USE WHERE USEID = ?", {id});
    }
    // The order lines of one order, "menu|quantity|price" in key order.
    QStringList lines(qint64 useId) const
    {
        db::Database d(file("USE.dat"), db::Mode::ReadOnly);
        db::Recordset rs(d, "SELECT ORDMEN, ORDNU, ORDMON FROM ORD WHERE ORDNO = ? ORDER BY ORDID", {useId});
        QStringList out;
        for (; !rs.EOF_(); rs.MoveNext())
            out << FieldText(rs, "ORDMEN") + "|" + FieldText(rs, "ORDNU") + "|" + FieldText(rs, "ORDMON");
        return out;
    }
    QString counterRow() const
    {
        db::Database d(file("SYSTEM.dat"), db::Mode::ReadOnly);
        db::Recordset rs(d, "SELECT DDAY, DID FROM DID WHERE ID = 1");
        return FieldText(rs, "DDAY") + " " + FieldText(rs, "DID");
    }
    QString slipShown() const { return QString::number(FrmStart::instance()->slipCounter()); }

    qint64 usedBefore = 0;
    qint64 linesBefore = 0;
};

// ---------------------------------------------------------------- the stored order

TEST_F(CommitTest, NewOrderStoresEveryFieldOfTheRowAndItsLines)
{
    composeTwoLines();
    // Customer 1 found by the phone search, the building and area typed over.
    control<QLineEdit>(f, "Text22")->setText("0222111234");
    control<QPushButton>(f, "Command19")->click();
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    ordertest::control<QLineEdit>(f->customerPanel(), "Text17")->setText("佐藤　花子");
    ordertest::control<QLineEdit>(f->customerPanel(), "Text15")->setText("0222111234");
    ordertest::control<QLineEdit>(f->customerPanel(), "Text33")->setText("仙台市青葉区一番町3丁目1-5");
    ordertest::control<QLineEdit>(f->customerPanel(), "Text18")->setText("グランハイツ");
    ordertest::control<QLineEdit>(f->customerPanel(), "Text21")->setText("503");
    ordertest::control<QLineEdit>(f->customerPanel(), "Text10")->setText(" 一番町 ");
    ordertest::control<QPushButton>(f->pointsBox(), "Command27", 1)->click(); // ▲: two guests
    ASSERT_EQ(f->session().guests(), 2);
    // 20 points used on the points pad: a discount line of 20 yen, and 79
    // points earned by the customer shown (1,580 yen at 0.05).
    ASSERT_NO_FATAL_FAILURE(ordertest::usePoints(f, 20));
    ASSERT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label2", 1)->text(), "79");
    ordertest::control<QPushButton>(f->historyPad(), "Command20")->click(); // the history panel shows yesterday
    const qint64 firstLine = q("USE.dat", "SELECT MAX(ORDID) FROM ORD").toLongLong() + 1;

    // 確定 commits the order (no control opens the order-type dialog: the
    // type stays 5, not chosen); the staff member is chosen when it asks.
    ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(f, "高橋　健一"));
    forms::flushUnloaded();

    ASSERT_EQ(count("USE"), usedBefore + 1);
    const qint64 id = lastUseId();
    const QStringList fields = {"USEDAY", "USETI",  "USEACC", "USENAM", "DID",   "USENO",  "USEADD",
                                "USETEL", "USETAX", "USEC1",  "USEC2",  "USECLA", "USEJUB", "USEORD",
                                "USEPEP", "USEDIM", "USEPOI2", "USEC3", "USEPOI", "USEACC2"};
    const QStringList expected = {"2026/12/11", "12:00:00", "高橋　健一", "佐藤　花子", "1", "1",
                                  "仙台市青葉区一番町3丁目1-5グランハイツ503", "0222111234", "1580", "一番町", "1",
                                  "", "0", "醤油ラーメン>太麺/ネギ抜き*味玉*のり×1/餃子×2/ポイント割引×1", "2", "0",
                                  "20", "1", "79", ""};
    for (int i = 0; i < fields.size(); ++i)
        EXPECT_EQ(use(id, fields[i]).toString(), expected[i]) << fields[i].toStdString();

    // The dish is split into its pieces; its first piece carries the price
    // charged for the line, toppings included. The side keeps its price and
    // quantity; the point discount comes last.
    EXPECT_EQ(lines(id), QStringList({"醤油ラーメン>太麺|1|900", "ネギ抜き|1|0", "味玉|1|0", "のり|1|0", "餃子|2|350",
                                      "ポイント割引|1|-20"}));
    EXPECT_EQ(q("USE.dat", "SELECT MIN(ORDID) FROM ORD WHERE ORDNO = ?", {id}).toLongLong(), firstLine);
    EXPECT_EQ(q("USE.dat", "SELECT MAX(ORDID) - MIN(ORDID) FROM ORD WHERE ORDNO = ?", {id}).toLongLong(), 5);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = ? AND ORDDAY = '2026/12/11'"
                           " AND ORDTIME = '12:00:00' AND ORDJUB = 5", {id}).toLongLong(), 6);

    // The screen after the commit.
    EXPECT_EQ(slipShown(), "1");
    EXPECT_EQ(counterRow(), "2026/12/11 1");
    EXPECT_TRUE(FrmMain::instance()->session().isStored());
    EXPECT_FALSE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
    EXPECT_FALSE(ordertest::control<QPushButton>(f->pointsBox(), "Command34")->isEnabled());
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->BackColor(), ui::scrollBars());
    EXPECT_EQ(f->desk().history().day(), "2026/12/10");
    EXPECT_FALSE(Dialog1::loaded());
    EXPECT_TRUE(msgbox::shown().isEmpty());

    // The next order asks for its staff member again.
    addItem(Sides, 1);
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    EXPECT_TRUE(FrmACCT::loaded());
}

// A customer chosen once an order is stored is the next order's: its first
// category press keeps them, and it is stored with their number and points.
TEST_F(CommitTest, ACustomerChosenAfterACommitIsTheNextOrdersCustomer)
{
    showCustomer(f, 2);
    addItem(Sides, 0); // 餃子
    commitAs("高橋　健一");
    ASSERT_TRUE(f->session().isStored());
    const qint64 first = lastUseId();
    ASSERT_EQ(use(first, "USENO").toInt(), 2);
    ASSERT_GT(use(first, "USEPOI").toInt(), 0);

    showCustomer(f, 3); // 会員番号
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text17")->text(), "高田　由美");
    addItem(Sides, 0);
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "3");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text17")->text(), "高田　由美");
    commitAs("高橋　健一");
    const qint64 next = lastUseId();
    ASSERT_NE(next, first);
    EXPECT_EQ(use(next, "USENO").toInt(), 3);
    EXPECT_EQ(use(next, "USENAM").toString(), "高田　由美");
    // The same 餃子 earns the same points, now for customer 3.
    EXPECT_EQ(use(next, "USEPOI").toInt(), use(first, "USEPOI").toInt());
    EXPECT_EQ(lines(next), lines(first));
}

TEST_F(CommitTest, NoCustomerAndNoOrderTypeLeaveTheirFieldsEmpty)
{
    addItem(Drinks, 0); // 生ビール 550
    // Points in the list, but no customer to earn them.
    ASSERT_EQ(f->session().points().recipients.size(), 1);
    ASSERT_EQ(f->session().points().recipients[0].customerNo, 0);
    ASSERT_GT(f->session().points().earned, 0);
    commitAs("佐々木　翔");

    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USENO").toLongLong(), 0);
    EXPECT_EQ(use(id, "USEPOI").toLongLong(), 0);
    EXPECT_TRUE(use(id, "USECLA").isNull());
    EXPECT_TRUE(use(id, "USETEL").isNull());
    EXPECT_EQ(use(id, "USEORD").toString(), "生ビール×1");
    EXPECT_EQ(q("USE.dat", "SELECT ORDJUB FROM ORD WHERE ORDNO = ?", {id}).toInt(), 5);
    EXPECT_EQ(lines(id), QStringList({"生ビール|1|550"}));
}

// A control character or a line separator (pasted, sent by a scanner) in a
// detail of the customer panel that the order stores is refused at 確定
// with a message naming the box: nothing is stored, the order stays open
// and the box keeps the text. Without it the order is stored with the text.
TEST_F(CommitTest, ControlCharactersInTheStoredCustomerDetailsAreRefusedNamingTheBox)
{
    struct Box {
        const char* caption;
        const char* name;  // of the panel's box
        const char* typed; // the character goes after its first letter
    };
    const Box boxes[] = {
        {"顧客名", "Text17", "佐藤　花子"},     {"電話番号1", "Text15", "0222111234"},
        {"住所", "Text33", "仙台市青葉区一番町3丁目1-5"}, {"建物名", "Text18", "グランハイツ"},
        {"号室", "Text21", "503"},
    };
    addItem(Sides, 0); // 餃子
    const order::OrderSession& session = f->session();
    for (const Box& b : boxes)
        for (const char16_t c : fixture::kControlCharacters) {
            const QString typed = QString::fromUtf8(b.typed).insert(1, QChar(c));
            SCOPED_TRACE(fixture::ControlTrace(b.caption, c));
            QLineEdit* box = ordertest::control<QLineEdit>(f->customerPanel(), b.name);
            box->setText(typed);
            msgbox::clearShown();
            ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
            forms::flushUnloaded();
            ASSERT_TRUE(fixture::RefusedNaming(b.caption));
            EXPECT_EQ(count("USE"), usedBefore);
            EXPECT_EQ(count("ORD"), linesBefore);
            EXPECT_FALSE(session.isStored());
            EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
            EXPECT_EQ(box->text(), typed);
            box->setText(QString::fromUtf8(b.typed));
        }

    msgbox::clearShown();
    commitAs("高橋　健一");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{});
    ASSERT_EQ(count("USE"), usedBefore + 1);
    EXPECT_EQ(use(lastUseId(), "USENAM").toString(), "佐藤　花子");
    EXPECT_EQ(use(lastUseId(), "USEADD").toString(), "仙台市青葉区一番町3丁目1-5グランハイツ503");
    EXPECT_EQ(use(lastUseId(), "USETEL").toString(), "0222111234");
}

// ---------------------------------------------------------------- the served call row

TEST_F(CommitTest, TakenOverCallRowIsFilledInPlace)
{
    // A call from an unknown number taken over: the window logs its row.
    const qint64 callRow = answerCallWithOrder(f, "0229998888");
    ASSERT_GT(callRow, 0);
    ++usedBefore;
    const QString day = use(callRow, "USEDAY").toString();
    const QString time = use(callRow, "USETI").toString();
    const QString ticket = use(callRow, "USETIC").toString();
    addItem(Sides, 1); // ライス 150
    // No customer shown: the phone words are no number.
    ordertest::control<QLineEdit>(f->customerPanel(), "Text15")->setText("非通知");
    ordertest::control<QLineEdit>(f->customerPanel(), "Text17")->setText("ご来店");
    commitAs("高橋　健一");

    EXPECT_EQ(count("USE"), usedBefore);
    EXPECT_EQ(use(callRow, "USEDAY").toString(), day);
    EXPECT_EQ(use(callRow, "USETI").toString(), time);
    EXPECT_EQ(use(callRow, "USETEL").toString(), "0229998888");
    EXPECT_EQ(use(callRow, "USETIC").toString(), ticket);
    EXPECT_EQ(use(callRow, "USENAM").toString(), "ご来店");
    EXPECT_EQ(use(callRow, "USEACC").toString(), "高橋　健一");
    EXPECT_EQ(use(callRow, "USEJUB").toInt(), 0);
    EXPECT_EQ(use(callRow, "USEC3").toInt(), 1);
    EXPECT_EQ(use(callRow, "DID").toInt(), 1);
    EXPECT_EQ(use(callRow, "USETAX").toInt(), 150);
    EXPECT_EQ(use(callRow, "USEORD").toString(), "ライス×1");
    EXPECT_EQ(lines(callRow), QStringList({"ライス|1|150"}));
    EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text15")->text(), "");
    EXPECT_FALSE(f->session().target().servesCall());
    EXPECT_EQ(f->desk().lastStored().useId, callRow);
    EXPECT_TRUE(f->desk().lastStored().filledCallRow);
    EXPECT_TRUE(FrmMain::instance()->session().isStored());
}

TEST_F(CommitTest, CallRowThatNoLongerExistsBecomesANewRow)
{
    // The row of the call taken over is deleted behind the screen's back.
    const qint64 callRow = answerCallWithOrder(f, "0229998888");
    ASSERT_GT(callRow, 0);
    exec("USE.dat", "DELETE FROM USE WHERE USEID = " + QString::number(callRow));
    // Another counter logged a row meanwhile: the next key is not the call's.
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI) VALUES (" + QString::number(callRow + 1)
                        + ", '2026/12/11', '11:55:00')");
    ++usedBefore;
    addItem(Sides, 1);
    commitAs("高橋　健一");

    ASSERT_EQ(count("USE"), usedBefore + 1);
    const qint64 id = lastUseId();
    EXPECT_NE(id, callRow);
    EXPECT_EQ(use(id, "USEDAY").toString(), "2026/12/11");
    EXPECT_EQ(use(id, "USEORD").toString(), "ライス×1");
    EXPECT_EQ(lines(id), QStringList({"ライス|1|150"}));
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = ?", {callRow}).toInt(), 0);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(CommitTest, CustomerAttachWritesOnlyTheServedCallRowAndKeepsItsNumber)
{
    auto rowText = [&](qint64 id) {
        return use(id, "USENO").toString() + "|" + use(id, "USENAM").toString() + "|" + use(id, "USETEL").toString();
    };
    const QString storedOrder = rowText(3);
    // Customer 1 chosen in the search; the call's number is not theirs, and
    // staff decline to open registration on it.
    auto chooseCustomerOne = [&](bool callServed = true) {
        msgbox::clearShown();
        if (callServed)
            msgbox::scriptAnswer(msgbox::No);
        ASSERT_NO_FATAL_FAILURE(chooseCustomerInSearch(f, "0222111234", 1));
        ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    };

    // No call served, or the served row is gone: nothing is written.
    ASSERT_NO_FATAL_FAILURE(chooseCustomerOne(false));
    EXPECT_TRUE(msgbox::shown().isEmpty()); // no call: nothing asked
    const qint64 gone = answerCallWithOrder(f, "0821112222");
    ASSERT_GT(gone, 0);
    exec("USE.dat", "DELETE FROM USE WHERE USEID = " + QString::number(gone));
    ASSERT_NO_FATAL_FAILURE(chooseCustomerOne());
    EXPECT_EQ(rowText(3), storedOrder);
    EXPECT_EQ(count("USE"), usedBefore);

    const qint64 callRow = answerCallWithOrder(f, "0229998888");
    ASSERT_GT(callRow, 0);
    ++usedBefore;
    const int type = use(callRow, "USEJUB").toInt();
    ASSERT_NO_FATAL_FAILURE(chooseCustomerOne());
    EXPECT_EQ(use(callRow, "USETEL").toString(), "0229998888");
    EXPECT_EQ(use(callRow, "USENO").toInt(), 1);
    EXPECT_EQ(use(callRow, "USENAM").toString(), ordertest::control<QLineEdit>(f->customerPanel(), "Text17")->text());
    EXPECT_EQ(use(callRow, "USEADD").toString(),
              ordertest::control<QLineEdit>(f->customerPanel(), "Text33")->text()
                  + ordertest::control<QLineEdit>(f->customerPanel(), "Text18")->text()
                  + ordertest::control<QLineEdit>(f->customerPanel(), "Text21")->text());
    EXPECT_EQ(use(callRow, "USEC2").toInt(), 1);
    EXPECT_EQ(use(callRow, "USEJUB").toInt(), type);
    EXPECT_EQ(rowText(3), storedOrder);
    EXPECT_EQ(count("USE"), usedBefore);
    EXPECT_FALSE(FrmURec::loaded());
}

// ---------------------------------------------------------------- slip numbers

TEST_F(CommitTest, SlipNumbersCountTheDayAndStartAgainAfterMidnight)
{
    clock_::set(QDateTime(QDate(2026, 12, 11), QTime(23, 58, 0)));
    addItem(Sides, 0);
    commitAs("高橋　健一");
    newOrderOf(Sides, 1);
    commitAs("高橋　健一");
    EXPECT_EQ(slipShown(), "2");

    // The program runs on past midnight without a restart.
    clock_::set(QDateTime(QDate(2026, 12, 12), QTime(0, 1, 0)));
    newOrderOf(Sides, 2);
    commitAs("高橋　健一");

    const qint64 last = lastUseId();
    EXPECT_EQ(use(last - 2, "DID").toInt(), 1);
    EXPECT_EQ(use(last - 1, "DID").toInt(), 2);
    EXPECT_EQ(use(last, "DID").toInt(), 1);
    EXPECT_EQ(use(last, "USEDAY").toString(), "2026/12/12");
    EXPECT_EQ(slipShown(), "1");
    EXPECT_EQ(counterRow(), "2026/12/12 1");
}

TEST_F(CommitTest, TwoCountersSharingTheFolderNeverIssueTheSameNumber)
{
    addItem(Sides, 0);
    commitAs("高橋　健一");
    EXPECT_EQ(slipShown(), "1");

    // The other counter stores an order meanwhile.
    {
        db::Database other(file("SYSTEM.dat"), db::Mode::Shared);
        db::Transaction tx(other);
        EXPECT_EQ(AllocateSlipNumber(other, clock_::today()), 2);
        tx.commit();
    }
    newOrderOf(Sides, 1);
    commitAs("高橋　健一");
    EXPECT_EQ(use(lastUseId(), "DID").toInt(), 3);
    EXPECT_EQ(slipShown(), "3");

    // The other counter is in the middle of its commit: this one waits for
    // it and takes the next number.
    std::atomic<bool> holding{false};
    std::atomic<qint64> theirs{0};
    std::thread writer([&] {
        db::Database other(file("SYSTEM.dat"), db::Mode::Shared);
        db::Transaction tx(other);
        theirs = AllocateSlipNumber(other, QDate(2026, 12, 11));
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tx.commit();
    });
    while (!holding)
        std::this_thread::yield();
    newOrderOf(Sides, 2);
    commitAs("高橋　健一");
    writer.join();

    EXPECT_EQ(theirs.load(), 4);
    EXPECT_EQ(use(lastUseId(), "DID").toInt(), 5);
    EXPECT_EQ(counterRow(), "2026/12/11 5");
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

// ---------------------------------------------------------------- failures

TEST_F(CommitTest, FailureBetweenRowAndLinesStoresNothingAndKeepsTheOrderOpen)
{
    // Customer 1 has a birthday bonus due.
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 1 WHERE CUSID = 1");
    gSettings.birthdayPointsOn = true;
    gSettings.birthdayPoints = 100;
    struct Case {
        bool servesCall;
        const char* message;
    } cases[] = {{false, "データベースにエラーが発生しました。L-reg"}, {true, "データベースにエラーが発生しました。His_reg"}};
    qint64 callRow = 0;
    int callType = 0; // the call row's type as its window logged it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.servesCall);
        // A call taken over, or a new order.
        if (c.servesCall) {
            callRow = answerCallWithOrder(f, "0229998888");
            ASSERT_GT(callRow, 0);
            ++usedBefore;
            callType = use(callRow, "USEJUB").toInt();
            addItem(Sides, 0);
        } else {
            newOrderOf(Sides, 0);
        }
        // For customer 1 chosen on the touch pad, which gives their bonus
        // (not to an order taken from a call window), and a share of the
        // points for customer 2.
        ASSERT_NO_FATAL_FAILURE(showCustomer(f, 1));
        const bool bonus = f->session().points().birthdayGiven;
        ASSERT_EQ(bonus, !c.servesCall);
        ASSERT_NO_FATAL_FAILURE(sharePointsWith(f, 2));
        ASSERT_EQ(f->session().points().shareCount(), 2);
        msgbox::clearShown();
        db::setWriteHook([](const QString& sql) {
            if (sql.startsWith("INSERT INTO ORD"))
                throw db::Error("disk I/O error");
        });
        commitAs("高橋　健一");
        db::setWriteHook({});

        ASSERT_EQ(msgbox::shownTexts(), QStringList{c.message});
        EXPECT_EQ(msgbox::shown().last().title, "システムエラー");
        EXPECT_EQ(count("USE"), usedBefore); // no order row, no point share
        EXPECT_EQ(count("ORD"), linesBefore);
        if (c.servesCall) {
            EXPECT_EQ(use(callRow, "USEJUB").toInt(), callType);
            EXPECT_TRUE(use(callRow, "DID").isNull());
        }
        EXPECT_EQ(counterRow(), "2026/12/11 0");
        EXPECT_EQ(slipShown(), "0");
        EXPECT_TRUE(FrmMain::instance()->session().isComposing());
        EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
        EXPECT_EQ(f->session().target().servesCall(), c.servesCall);
        EXPECT_EQ(FrmMain::instance()->session().points().birthdayGiven, bonus);
        EXPECT_FALSE(Dialog1::loaded());
        msgbox::clearShown();
    }

    // The same order, pressed again once the fault is gone, is stored with
    // the first number of the day.
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    forms::flushUnloaded();
    EXPECT_EQ(use(callRow, "DID").toInt(), 1);
    EXPECT_EQ(lines(callRow), QStringList({"餃子|1|350"}));
    EXPECT_FALSE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
}

// A failure the engine reports is written to the program folder's log with
// the statement and the engine's own message, while staff see only the
// order screen's message.
TEST_F(CommitTest, AFailedCommitLeavesTheEnginesMessageInTheLog)
{
    logging::install(folder());
    exec("USE.dat", "ALTER TABLE ORD RENAME TO ORD_MOVED");
    newOrderOf(Sides, 0);
    commitAs("高橋　健一");
    logging::uninstall();

    ASSERT_EQ(msgbox::shownTexts(), QStringList{"データベースにエラーが発生しました。L-reg"});
    EXPECT_EQ(msgbox::shown().last().title, "システムエラー");
    EXPECT_EQ(count("USE"), usedBefore);
    QFile log(folder() + "/log/tarvoni.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QRegularExpression(
        "tarvoni\\.failure [a-z]+: [^\\n]*OrderDesk::storeThrough[^\\n]*\\(order/OrderDesk\\.cpp:[0-9]+\\) failed: "
        "no such table: ORD : SELECT ORDID FROM ORD")))
        << text.toStdString();
}

// The print that fails after the order is stored is told on a real box that
// stays up after the busy notice, active when it was posted, has closed.
TEST_F(CommitTest, APrintFailureIsShownAfterTheBusyNoticeCloses)
{
    gSettings.printOnCommit = true;
    QDir(printer::pdfFolder()).removeRecursively();
    QFile blocker(printer::pdfFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    msgbox::scriptStop();
    newOrderOf(Sides, 0);
    commitAs("高橋　健一");
    QApplication::processEvents();

    EXPECT_EQ(count("USE"), usedBefore + 1);
    EXPECT_FALSE(Dialog1::loaded());
    QMessageBox* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            shown = box;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().startsWith("注文は登録されましたが、次の書類は印刷されていません。"))
        << shown->text().toStdString();
    shown->button(QMessageBox::Ok)->click();
    EXPECT_EQ(msgbox::pendingNotices(), 0);
    msgbox::scriptStart();
    QFile::remove(printer::pdfFolder());
}

// ---------------------------------------------------------------- questions and the staff dialog

TEST_F(CommitTest, StaffIsChosenInTheDialogThatTheCommitOpens)
{
    addItem(Sides, 0);
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    ASSERT_TRUE(FrmACCT::loaded());
    FrmACCT* dialog = FrmACCT::instance();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), f);
    EXPECT_EQ(count("USE"), usedBefore);
    EXPECT_TRUE(f->session().staffAsked());

    // The busy notice shows the number it issues while the order is stored.
    QString noticeText;
    Dialog1* notice = Dialog1::instance();
    // What the notice says as it goes away.
    struct OnHide : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                seen();
            return false;
        }
    } onHide;
    onHide.seen = [&] { noticeText = notice->Label1->text(); };
    notice->installEventFilter(&onHide);
    dialog->Command1[1]->click();
    forms::flushUnloaded();

    EXPECT_FALSE(FrmACCT::loaded());
    EXPECT_EQ(count("USE"), usedBefore + 1);
    EXPECT_EQ(use(lastUseId(), "USEACC").toString(), "佐々木　翔");
    EXPECT_EQ(noticeText, "レシートと伝票を発行しています。　伝票No = 1");
    EXPECT_FALSE(Dialog1::loaded());

    // The next order asks for its staff member again.
    addItem(Sides, 1);
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    EXPECT_TRUE(FrmACCT::loaded());
}

// The staff dialog and the busy notice stay made between commits: every
// commit shows the same two windows again, not new ones.
TEST_F(CommitTest, EveryCommitShowsTheSameStaffDialogAndBusyNotice)
{
    struct Shown : QObject {
        QList<QPointer<QWidget>> dialogs, notices;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show) {
                if (auto* d = qobject_cast<FrmACCT*>(o))
                    dialogs << d;
                else if (auto* n = qobject_cast<Dialog1*>(o))
                    notices << n;
            }
            return false;
        }
    } shown;
    qApp->installEventFilter(&shown);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        addItem(Sides, k);
        ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
        ASSERT_TRUE(FrmACCT::loaded());
        FrmACCT::instance()->Command1[0]->click();
        forms::flushUnloaded();
        ASSERT_TRUE(f->session().isStored());
        EXPECT_FALSE(FrmACCT::loaded());
        EXPECT_FALSE(Dialog1::loaded());
        QTest::qWait(100); // what the screen does while staff take the next order
    }
    qApp->removeEventFilter(&shown);
    ASSERT_EQ(shown.dialogs.size(), 3);
    ASSERT_EQ(shown.notices.size(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(shown.dialogs[k].isNull()) << k;
        EXPECT_EQ(shown.dialogs[k], shown.dialogs[0]) << k;
        EXPECT_FALSE(shown.notices[k].isNull()) << k;
        EXPECT_EQ(shown.notices[k], shown.notices[0]) << k;
    }
    EXPECT_EQ(count("USE"), usedBefore + 3);
}

TEST_F(CommitTest, StaffDialogClosedWithoutChoiceStoresTheOrderWithoutStaff)
{
    addItem(Sides, 0);
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    ASSERT_TRUE(FrmACCT::loaded());
    FrmACCT::instance()->close();
    forms::flushUnloaded();
    EXPECT_EQ(count("USE"), usedBefore);

    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmACCT::loaded());
    ASSERT_EQ(count("USE"), usedBefore + 1);
    EXPECT_EQ(use(lastUseId(), "USEACC").toString(), "");
}

TEST_F(CommitTest, StaffDialogSetsTheDeliveryPersonOfAHistoryRow)
{
    // Order 3 of the sample day is on the day listed.
    exec("USE.dat", "UPDATE USE SET USEDAY = '2026/12/11' WHERE USEID = 3");
    const ordertest::HistoryWatch history(f, 99);
    // 配達 on the history row of order 3.
    ASSERT_NO_FATAL_FAILURE(ordertest::chooseHistoryRow(f, 3, 1));
    ordertest::control<QPushButton>(f->historyView(), "Command39")->click();
    ASSERT_TRUE(FrmACCT::loaded());
    FrmACCT::instance()->Command1[3]->click();
    forms::flushUnloaded();

    EXPECT_EQ(use(3, "USEACC2").toString(), "千葉　大輔");
    EXPECT_EQ(use(3, "USEACC").toString(), "小野寺　美咲");
    EXPECT_TRUE(history.historyFollowed()); // listed again
    EXPECT_EQ(FrmMain::instance()->session().staff(), "");
    EXPECT_FALSE(FrmACCT::loaded());
    EXPECT_EQ(count("USE"), usedBefore + 1); // only the row logged behind the screen's back
}

// 確定 and 配達 share the staff dialog: each answer goes to the one that
// asked, and the other is refused while it waits.
TEST_F(CommitTest, StaffDialogAnswersTheRequestThatOpenedItAndRefusesTheOther)
{
    exec("USE.dat", "UPDATE USE SET USEDAY = '2026/12/11' WHERE USEID = 3");
    ordertest::listToday(f);
    // 配達 on the history row of order 3.
    auto deliveryOfOrder3 = [this] {
        ASSERT_NO_FATAL_FAILURE(ordertest::chooseHistoryRow(f, 3, 1));
        ordertest::control<QPushButton>(f->historyView(), "Command39")->click();
    };
    const QString refusedForCommit = "担当者の選択画面は確定の担当者を選ぶ為に開いています。\r\n"
                                     "先にその画面で担当者を選ぶか、画面を閉じて下さい。";
    const QString refusedForDelivery = "担当者の選択画面は配達の担当者を選ぶ為に開いています。\r\n"
                                       "先にその画面で担当者を選ぶか、画面を閉じて下さい。";

    // 確定 first: 配達 is refused, and the choice commits the order.
    addItem(Sides, 0);
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    ASSERT_TRUE(FrmACCT::loaded());
    deliveryOfOrder3();
    ASSERT_EQ(msgbox::shownTexts(), QStringList{refusedForCommit});
    EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
    FrmACCT::instance()->Command1[1]->click();
    forms::flushUnloaded();
    ASSERT_EQ(count("USE"), usedBefore + 1);
    EXPECT_EQ(use(lastUseId(), "USEACC").toString(), "佐々木　翔");
    EXPECT_TRUE(use(3, "USEACC2").isNull());

    // 配達 first: 確定 is refused and can be pressed again; the choice is
    // the delivery person's, and the next 確定 still asks for staff.
    msgbox::clearShown();
    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
    addItem(Sides, 1);
    deliveryOfOrder3();
    ASSERT_TRUE(FrmACCT::loaded());
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    ASSERT_EQ(msgbox::shownTexts(), QStringList{refusedForDelivery});
    EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
    EXPECT_FALSE(f->session().staffAsked());
    FrmACCT::instance()->Command1[3]->click();
    forms::flushUnloaded();
    EXPECT_EQ(use(3, "USEACC2").toString(), "千葉　大輔");
    EXPECT_EQ(count("USE"), usedBefore + 1);
    EXPECT_EQ(f->session().staff(), "");

    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    ASSERT_TRUE(FrmACCT::loaded());
    EXPECT_EQ(count("USE"), usedBefore + 1);
    FrmACCT::instance()->Command1[0]->click();
    forms::flushUnloaded();
    ASSERT_EQ(count("USE"), usedBefore + 2);
    EXPECT_EQ(use(lastUseId(), "USEACC").toString(), "高橋　健一");
    EXPECT_EQ(use(3, "USEACC2").toString(), "千葉　大輔");
}

TEST_F(CommitTest, CustomerQuestionYesStopsAndNoGoesOnToTheStaff)
{
    gSettings.askCustomerOnCommit = true;
    addItem(Sides, 0);

    msgbox::scriptAnswer(msgbox::Yes);
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    ASSERT_EQ(msgbox::shownTexts(), QStringList{"顧客情報が表示されていません。顧客情報を設定しますか？"});
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::YesNoQuestion);
    EXPECT_FALSE(FrmACCT::loaded());
    EXPECT_FALSE(f->session().staffAsked());
    EXPECT_EQ(count("USE"), usedBefore);
    EXPECT_EQ(slipShown(), "0");
    EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());

    msgbox::scriptAnswer(msgbox::No);
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    ASSERT_TRUE(FrmACCT::loaded());
    FrmACCT::instance()->Command1[0]->click();
    forms::flushUnloaded();

    EXPECT_EQ(msgbox::shown().size(), 2); // not asked again after the choice
    EXPECT_EQ(count("USE"), usedBefore + 1);
    EXPECT_EQ(use(lastUseId(), "USEACC").toString(), "高橋　健一");
}

TEST_F(CommitTest, CustomerQuestionIsNotAskedWithACustomerShown)
{
    gSettings.askCustomerOnCommit = true;
    addItem(Sides, 0);
    // Customer 2 found by the phone search.
    control<QLineEdit>(f, "Text22")->setText("0222225678");
    control<QPushButton>(f, "Command19")->click();
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "2");
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_TRUE(FrmACCT::loaded());
}

// ---------------------------------------------------------------- checkout and cash drawer

TEST_F(CommitTest, CheckoutButtonOpensTheCheckoutThatFindsTheStoredSlip)
{
    composeTwoLines();
    commitAs("高橋　健一");

    ordertest::control<QPushButton>(f->pointsBox(), "Command42")->click();
    ASSERT_TRUE(FrmCash::loaded());
    EXPECT_TRUE(FrmCash::instance()->isVisible());
    EXPECT_EQ(FrmCash::instance()->parentWidget(), f);
    ASSERT_TRUE(FrmDE::loaded());
    EXPECT_EQ(gSettings.slipSlot, 1);

    FrmDE::instance()->Command1[1]->click();
    FrmDE::instance()->Command1[10]->click();
    forms::flushUnloaded();
    EXPECT_EQ(FrmCash::instance()->Label3[0]->text(), "1");
    EXPECT_EQ(FrmCash::instance()->Label3[1]->text(), "1600");
    EXPECT_EQ(FrmCash::instance()->Label1[2]->text(), "1600");
}

TEST_F(CommitTest, ChangeButtonOpensTheCashDrawer)
{
    QList<QByteArray> sent;
    cashdrawer::setRecorder([&](QByteArray b) { sent << b; });
    ordertest::control<QPushButton>(f->pointsBox(), "Command41")->click();
    cashdrawer::setRecorder({});
    EXPECT_EQ(sent, QList<QByteArray>{cashdrawer::pulse()});
}

} // namespace
