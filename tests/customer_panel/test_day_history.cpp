// The order screen's day history: the list and its labels, day steps,
// F1 delete (and the points balances it leaves), F8 guests, the
// confirmation, the delivery person and the double click.
#include "customer_panel/CustomerPanel.h"
#include "customer_panel/FrmCheck.h"
#include "customer_panel/Points.h"
#include "customers/UsageHistory.h"
#include "fixtures/Installation.h"
#include "order/FrmACCT.h"
#include "order/FrmMain.h"
#include "order/FrmTen.h"
#include "order/HistoryWatch.h"
#include "order/OrderScreen.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Amounts.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "order/FrmCall.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

// 2026/12/11 (the test's today): two orders, a call, a deleted order, a
// point-share row, a call of an unregistered caller. 2026/12/10: calls only.
const char* const kRows =
    "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USEADD, USETEL, USETAX, USECLA, USEJUB,"
    " USEORD, USEPEP, USEDIM, USEPOI, USEPOI2, USEC2, USEC3, USEMEM) VALUES"
    " (1, '2026/12/11', '09:05:30', '田中', '佐藤 花子', 1, 1, '広島市中区1-1', '0821110000', 1500, '店頭', 0,"
    "  'ラーメン×2', 2, 0, 15, 0, 1, 1, ''),"
    " (2, '2026/12/11', '10:00:00', '', '佐藤 花子', NULL, 1, '東京都港区', '0821110000', 0, '', 3,"
    "  '', 1, 0, 0, 0, 1, 0, '折返し'),"
    " (3, '2026/12/11', '11:15:00', '田中', '青木 一郎', 2, 2, '南区2-2', '0822220000', 800, '', 0,"
    "  'ぎょうざ×1', 3, 0, 8, 0, 1, 1, ''),"
    " (4, '2026/12/11', '11:30:00', '田中', '青木 一郎', 3, 2, '南区2-2', '0822220000', 0, '', 1,"
    "  'このデータは削除されています。', 1, 0, 0, 0, 1, 1, ''),"
    " (5, '2026/12/11', '11:31:00', '田中', '山田 太郎', 2, 3, '', '', 0, '', NULL,"
    "  '', 0, 0, 4, 0, 2, 1, ''),"
    " (6, '2026/12/11', '11:40:00', '', '', NULL, 0, '', '0829990000', 0, '', 3,"
    "  '', 1, 0, 0, 0, 0, 0, ''),"
    " (7, '2026/12/10', '18:00:00', '', '佐藤 花子', NULL, 1, '', '0821110000', 0, '', 3,"
    "  '', 1, 0, 0, 0, 1, 0, '');"
    "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON) VALUES"
    " (1, '2026/12/11', 1, 'ラーメン', 2, 750), (2, '2026/12/11', 3, 'ぎょうざ', 1, 800)";

const char* const kCustomers =
    "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSADD, CUSTI2, CUSTI3) VALUES"
    " (1, '佐藤 花子', 'ｻﾄｳ ﾊﾅｺ', '0821110000', '中区1-1', 2, 3),"
    " (2, '青木 一郎', 'ｱｵｷ ｲﾁﾛｳ', '0822220000', '南区2-2', 1, 5),"
    " (3, '山田 太郎', 'ﾔﾏﾀﾞ ﾀﾛｳ', '0823330000', '西区3', 0, 0)";

class DayHistoryTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("USE.dat", kRows);
        exec("SYSTEM.dat", kCustomers);
        ordertest::nameFirstCategory();
        m = FrmMain::instance();
        ordertest::listToday(m);
        msgbox::clearShown();
    }
    // The list row of an order-log key.
    int rowOf(int key) const
    {
        for (int r = 1; r < ordertest::control<FlexGrid>(m->historyView(), "List2")->Rows(); ++r)
            if (ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 0) == QString::number(key))
                return r;
        return -1;
    }
    void key(int useId, int k)
    {
        ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(useId), 5);
        emit ordertest::control<FlexGrid>(m->historyView(), "List2")->KeyDown(k, Qt::NoModifier);
    }
    QStringList labels() const
    {
        return {ordertest::control<QLabel>(m->historyPad(), "Label26")->text(), ordertest::control<QLabel>(m->historyPad(), "Label27")->text(), ordertest::control<QLabel>(m->historyPad(), "Label9")->text(), ordertest::control<QLabel>(m->historyPad(), "Label28")->text()};
    }
    QVariant use(int id, const char* field) const
    {
        return q("USE.dat", QString("SELECT %1 FROM USE WHERE USEID = ?").arg(field), {id});
    }

    FrmMain* m = nullptr;
};

TEST_F(DayHistoryTest, OrdinaryDayListsEveryRowNewestFirstWithTheDaysCounts)
{
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label10")->text(), "2026/12/11の対応履歴を表示しています。");
    EXPECT_EQ(labels(), (QStringList{"履歴： 6 件", "注文： 2 件", "人数： 5 人", "売上合計： 2300円"}));
    QStringList keys;
    for (int r = 1; r < ordertest::control<FlexGrid>(m->historyView(), "List2")->Rows(); ++r)
        keys << ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 0);
    EXPECT_EQ(keys, (QStringList{"6", "5", "4", "3", "2", "1"}));

    const int r = rowOf(1);
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 1), "1");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 2), "9:05");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 6), "中区1-1"); // the shop's city is left out
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(2), 6), "東京都港区");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 7), "1,500");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 12), "2");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(2), 1), "");
    // Notes: a memo grey, a deleted order magenta.
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->cellBackColor(rowOf(2), 3), QColor(200, 200, 200));
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->cellBackColor(rowOf(4), 3), QColor(255, 0, 255));
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->cellToolTip(rowOf(4), 3), ":このデータは削除されています。");
}

TEST_F(DayHistoryTest, DayButtonsStepThroughEmptyAndCallOnlyDays)
{
    const int beeps = ui::beepCount();
    ordertest::control<QPushButton>(m->historyPad(), "Command22")->click(); // tomorrow: nothing
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label10")->text(), "2026/12/12の対応履歴を表示しています。");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->Rows(), 1);
    EXPECT_EQ(labels(), (QStringList{"履歴： 0 件", "注文： 0 件", "枚数： 0 件", "　売上合計： 0円"}));

    ordertest::control<QPushButton>(m->historyPad(), "Command20")->click();
    ordertest::control<QPushButton>(m->historyPad(), "Command20")->click(); // yesterday: one call
    EXPECT_EQ(m->desk().history().dayOffset(), 1);
    EXPECT_EQ(labels(), (QStringList{"履歴： 1 件", "注文： 0 件", "枚数： 0 件", "売上合計： 0円"}));

    // A list read again (after a delivery person was stored) keeps the day;
    // 当日 returns to today.
    const int doorBeeps = ui::beepCount();
    ASSERT_NO_FATAL_FAILURE(ordertest::chooseDeliveryPersonOf(
        m, ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(1, 0).toLongLong(), 0));
    const int deliveryBeeps = ui::beepCount() - doorBeeps;
    EXPECT_EQ(m->desk().history().day(), "2026/12/10");
    ordertest::control<QPushButton>(m->historyPad(), "Command21")->click();
    EXPECT_EQ(m->desk().history().dayOffset(), 0);
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label28")->text(), "売上合計： 2300円");
    EXPECT_EQ(ui::beepCount() - beeps - deliveryBeeps, 4);
}

// A list read whole again, of as many rows or of another count, shows no
// data row chosen (the current cell goes up to the heading row): the
// highlight of the row clicked before would lie on whatever row took its
// place.
TEST_F(DayHistoryTest, AListReadAgainShowsNoRowChosen)
{
    const struct {
        const char* what;
        std::function<void()> read;
    } cases[] = {{"the same day again (a delivery person stored)", [this] { ordertest::chooseDeliveryPersonOf(m, 3, 0); }},
                 {"the day before", [this] { ordertest::control<QPushButton>(m->historyPad(), "Command20")->click(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ordertest::control<QPushButton>(m->historyPad(), "Command21")->click();
        ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(3), 5);
        ASSERT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->selectionModel()->selectedRows().size(), 1);
        c.read();
        for (const QModelIndex& i : ordertest::control<FlexGrid>(m->historyView(), "List2")->selectionModel()->selectedIndexes())
            EXPECT_EQ(i.row(), 0);
        EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->Row(), 0);
        EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->currentIndex().row(), 0);
    }
}

// The list reads its cells straight from the engine; they show what
// FieldText shows of the stored values, odd ones too.
TEST_F(DayHistoryTest, CellsShowWhatFieldTextShowsOfOddStoredValues)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, DID, USENO, USETAX, USEJUB, USEPEP) VALUES"
                    " (30, '2026/12/08', '09:05:30', 1, 1, 1500, 0, 2),"
                    " (31, '2026/12/08', '23:59:59', 2.5, 1, 1500.5, 0, '3'),"
                    " (32, '2026/12/08', '24:00:00', 'x', 1, '', 0, 'x'),"
                    " (33, '2026/12/08', '9:05', NULL, 1, NULL, NULL, NULL),"
                    " (34, '2026/12/08', NULL, 4, 1, -2.5, 1, 1.5),"
                    " (35, '2026/12/08', ' 08:00:00', 5, 1, 7, '0', ''),"
                    " (36, '2026/12/08', 'ab:cd:ef', 6, 1, 7, 0, 0),"
                    " (37, '2026/12/08', 93000, 7, 1, 7, 0, 0)");
    for (int day = 0; day < 3; ++day)
        ordertest::control<QPushButton>(m->historyPad(), "Command20")->click(); // 前日
    ASSERT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->Rows(), 9);
    db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT USEID, USETI, DID, USEPEP, USETAX FROM USE WHERE USEDAY = '2026/12/08'");
    for (; !rs.EOF_(); rs.MoveNext()) {
        const int r = rowOf(FieldText(rs, "USEID").toInt());
        SCOPED_TRACE(FieldText(rs, "USEID").toStdString());
        EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 2), customerpanel::HistoryTime(FieldText(rs, "USETI")));
        EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 1), FieldText(rs, "DID"));
        EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 12), FieldText(rs, "USEPEP"));
        const QString amount = FieldText(rs, "USETAX");
        EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 7),
                  amount.isEmpty() ? QString() : amounts::Grouped(numbers::RoundHalfEven(numbers::Val(amount))));
    }
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(30), 2), "9:05");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(31), 2), "23:59");
    // Orders of status 0 (stored as a number or as text) with their guests.
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label27")->text(), "注文： 6 件");
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label9")->text(), "人数： 5 人");
}

TEST_F(DayHistoryTest, AReturnedOrderCarriesTheRedNoteAndLowersTheTotal)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, DID, USENO, USETAX, USEJUB, USEMEM) VALUES"
                    " (20, '2026/12/09', '12:00:00', 5, 1, -1200, 1, '返金済'),"
                    " (21, '2026/12/09', '12:30:00', 6, 1, 700, 0, '')");
    ordertest::control<QPushButton>(m->historyPad(), "Command20")->click(); // 前日
    ordertest::control<QPushButton>(m->historyPad(), "Command20")->click();
    const int r = rowOf(20);
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 7), "-1,200");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->cellBackColor(r, 3), QColor(255, 0, 0));
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->cellToolTip(r, 3), "返金済:返品処理されたデータになります。");
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label28")->text(), "売上合計： -500円");
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label27")->text(), "注文： 1 件");
}

TEST_F(DayHistoryTest, F1MarksTheOrderDeletedAndRemovesItsLines)
{
    msgbox::scriptAnswer(msgbox::Yes);
    key(1, Qt::Key_F1);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"伝票番号1のオーダー詳細を削除してもよろしいですか？"});
    EXPECT_EQ(use(1, "USEJUB").toInt(), 1);
    EXPECT_EQ(use(1, "USETAX").toInt(), 0);
    EXPECT_EQ(use(1, "USEORD").toString(), "このデータは削除されています。");
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = 1").toInt(), 0);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = 3").toInt(), 1);
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label28")->text(), "売上合計： 800円");
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label27")->text(), "注文： 1 件");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->cellBackColor(rowOf(1), 3), QColor(255, 0, 255));
}

// The points an order shared out go with it: F1 marks its share row (5, same
// slip number and day) deleted, the list shows it so, and no balance of the
// customer who got the share counts it any longer.
TEST_F(DayHistoryTest, F1TakesTheOrdersPointSharesOutOfEveryBalance)
{
    const auto balance = [this](qint64 customer) {
        db::Database d(file("USE.dat"), db::Mode::ReadOnly);
        const points::PointTotals query = points::ReadPointTotals(d, customer);
        EXPECT_EQ(customers::ReadUsageHistory(file("USE.dat"), customer).totals.balance, query.balance);
        return query.balance;
    };
    ASSERT_EQ(balance(3), 4);
    msgbox::scriptAnswer(msgbox::Yes);
    key(3, Qt::Key_F1);
    EXPECT_EQ(use(5, "USEJUB").toInt(), 1);
    EXPECT_EQ(balance(3), 0);
    EXPECT_EQ(balance(1), 15); // another slip number: not touched
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->cellBackColor(rowOf(5), 3), QColor(255, 0, 255));
}

TEST_F(DayHistoryTest, F1IsRefusedOnACallAndDoesNothingOnNo)
{
    msgbox::scriptAnswer(msgbox::Yes);
    key(2, Qt::Key_F1);
    EXPECT_EQ(msgbox::shown().value(1).text, "このデータが削除する事が出来ません。");
    EXPECT_EQ(msgbox::shown().value(1).title, "操作エラー");
    EXPECT_EQ(use(2, "USEJUB").toInt(), 3);

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::No);
    key(1, Qt::Key_F1);
    EXPECT_EQ(use(1, "USEJUB").toInt(), 0);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = 1").toInt(), 1);
}

TEST_F(DayHistoryTest, F1ThatFailsHalfwayLeavesTheOrderAsItWas)
{
    db::setWriteHook([](const QString& sql) {
        if (sql.contains("DELETE FROM ORD"))
            throw db::Error("disk full");
    });
    msgbox::scriptAnswer(msgbox::Yes);
    key(1, Qt::Key_F1);
    db::setWriteHook(nullptr);
    EXPECT_EQ(msgbox::shownTexts().last(), "履歴表示エラ－");
    EXPECT_EQ(use(1, "USEJUB").toInt(), 0);
    EXPECT_EQ(use(1, "USETAX").toInt(), 1500);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = 1").toInt(), 1);
}

TEST_F(DayHistoryTest, F8StoresTheGuestsConfirmedOnThePad)
{
    key(3, Qt::Key_F8);
    ASSERT_TRUE(FrmTen::loaded());
    EXPECT_TRUE(FrmTen::instance()->awaited());
    FrmTen* pad = FrmTen::instance();
    pad->Command1[6]->click(); // 4
    pad->Command2->click();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmTen::loaded());
    EXPECT_EQ(use(3, "USEPEP").toInt(), 4);
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(3), 12), "4");
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label9")->text(), "人数： 6 人");
    EXPECT_EQ(m->desk().history().guestEditRow(), 0);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(DayHistoryTest, F8OnARowWithoutAmountIsRefused)
{
    key(2, Qt::Key_F8);
    EXPECT_FALSE(FrmTen::loaded());
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"このデータは編集出来ません。"});
    EXPECT_EQ(m->desk().history().guestEditRow(), 0);
}

TEST_F(DayHistoryTest, GuestsDoorWritesNothingWithoutAConfirmedEdit)
{
    // A call taken over presses the door with no edit pending.
    ordertest::answerCallWithOrder(m, "0829990000");
    // A pad closed without confirming leaves nothing to store.
    key(3, Qt::Key_F8);
    FrmTen::instance()->Command1[11]->click();
    FrmTen::instance()->close();
    forms::flushUnloaded();
    EXPECT_EQ(m->desk().history().guestEditRow(), 0);
    ordertest::answerCallWithOrder(m, "0829990001");
    EXPECT_EQ(use(3, "USEPEP").toInt(), 3);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(DayHistoryTest, TypedCharactersDoNotMoveTheCurrentRow)
{
    ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(3), 0);
    ordertest::control<FlexGrid>(m->historyView(), "List2")->setCurrentCell(rowOf(3), 0);
    QTest::keyClicks(ordertest::control<FlexGrid>(m->historyView(), "List2"), "1");
    msgbox::scriptAnswer(msgbox::No);
    emit ordertest::control<FlexGrid>(m->historyView(), "List2")->KeyDown(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"伝票番号2のオーダー詳細を削除してもよろしいですか？"});
}

TEST_F(DayHistoryTest, ClickChoosesTheRowButServesNoCall)
{
    ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(6), 4);
    EXPECT_EQ(m->desk().history().chosenRow(), rowOf(6));
    EXPECT_FALSE(m->session().target().servesCall());
}

TEST_F(DayHistoryTest, DoubleClickTakesOnlyACallOver)
{
    // An order row: the customer is shown, nothing else.
    ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(3), 5);
    ordertest::control<FlexGrid>(m->historyView(), "List2")->doubleClickCell(rowOf(3), 5);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "2");
    EXPECT_EQ(m->session().customer().kind, 1);
    EXPECT_FALSE(m->session().target().servesCall());

    // A point-share row of amount 0 is no call.
    ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(5), 5);
    ordertest::control<FlexGrid>(m->historyView(), "List2")->doubleClickCell(rowOf(5), 5);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "3");
    EXPECT_FALSE(m->session().target().servesCall());

    // A registered caller's call: taken over for a new order.
    ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(2), 5);
    ordertest::control<FlexGrid>(m->historyView(), "List2")->doubleClickCell(rowOf(2), 5);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "1");
    EXPECT_EQ(m->session().target().callRowId, 2);
    EXPECT_EQ(m->session().target().callPhone, ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(2), 4));
    EXPECT_EQ(m->desk().customers().followUp(), order::CustomerFlow::FollowUp::None);
    EXPECT_FALSE(ordertest::control<QGroupBox>(m, "Frame4(0)")->isHidden());
    EXPECT_TRUE(ordertest::control<QGroupBox>(m, "Frame3(0)")->isHidden());
    EXPECT_FALSE(ordertest::control<QPushButton>(m->orderPad(), "Command7")->isEnabled());
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "15"); // the balance of customer 1
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)->text(), "1");
}

TEST_F(DayHistoryTest, ConfirmationAndDeliveryPersonOpenForTheCurrentRow)
{
    ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(3), 5);
    ordertest::control<QPushButton>(m->historyView(), "Command35")->click();
    ASSERT_TRUE(FrmCheck::loaded());
    EXPECT_TRUE(FrmCheck::instance()->Label1->text().contains("青木 一郎様"));
    EXPECT_TRUE(FrmCheck::instance()->Label1->text().contains("ぎょうざ×1"));

    key(1, Qt::Key_F4);
    EXPECT_TRUE(FrmCheck::instance()->Label1->text().contains("店頭"));

    ordertest::control<QPushButton>(m->historyView(), "Command39")->click();
    ASSERT_TRUE(FrmACCT::loaded());
    EXPECT_EQ(FrmACCT::instance()->deliveryRow(), 1);

    // The chosen delivery person is stored and the list shows it at once.
    ordertest::registerStaff(1, "配達　太郎");
    ordertest::chooseStaffInDialog("配達　太郎");
    EXPECT_EQ(use(1, "USEACC2").toString(), "配達　太郎");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(1), 11), "配達　太郎");
}

// The row chosen belongs to the list it was chosen in: each whole reading
// of the list (a day button, the list read again after a delivery person
// was stored, the hourly mail's total) leaves no row chosen, and 配達 and
// 確認 then say so and act on no row, though the list read holds a row
// where the chosen one was.
TEST_F(DayHistoryTest, AListReadWholeLeavesNoRowForDeliveryOrConfirmation)
{
    FlexGrid* list = ordertest::control<FlexGrid>(m->historyView(), "List2");
    auto press = [this](const char* name) { ordertest::control<QPushButton>(m->historyPad(), name)->click(); };
    auto storeDelivery = [this] {
        ordertest::control<QPushButton>(m->historyView(), "Command39")->click();
        ASSERT_TRUE(FrmACCT::loaded());
        ordertest::registerStaff(1, "配達　花子");
        ordertest::chooseStaffInDialog("配達　花子");
    };
    const struct {
        const char* what;
        bool fromYesterday;
        std::function<void()> read;
    } cases[] = {
        {"◀", false, [&] { press("Command20"); }},
        {"▶", true, [&] { press("Command22"); }},
        {"当日", true, [&] { press("Command21"); }},
        {"a delivery person stored", false, storeDelivery},
        {"the hourly mail's total", true, [this] { m->todaysSalesTotal(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        press("Command21");
        if (c.fromYesterday)
            press("Command20");
        list->clickCell(1, 5);
        c.read();
        ASSERT_GE(list->Rows(), 2); // the list read holds a row where the chosen one was
        msgbox::clearShown();
        const QVariant delivery7 = use(7, "USEACC2"), delivery6 = use(6, "USEACC2");

        ordertest::control<QPushButton>(m->historyView(), "Command39")->click();
        ordertest::control<QPushButton>(m->historyView(), "Command35")->click();
        EXPECT_FALSE(FrmACCT::loaded());
        EXPECT_FALSE(FrmCheck::loaded());
        EXPECT_EQ(msgbox::shownTexts(), (QStringList{"配達する内容を選択してから、配達ボタンをクリックしてください。",
                                                     "確認する内容を選択してから、確認ボタンをクリックしてください。"}));
        EXPECT_EQ(msgbox::shown().value(0).style, msgbox::Style::Exclamation);
        EXPECT_EQ(use(7, "USEACC2"), delivery7);
        EXPECT_EQ(use(6, "USEACC2"), delivery6);
        FrmACCT::unload();
        FrmCheck::unload();
        forms::flushUnloaded();

        // A row chosen in the list read is the one they act on.
        list->clickCell(1, 5);
        ordertest::control<QPushButton>(m->historyView(), "Command39")->click();
        ASSERT_TRUE(FrmACCT::loaded());
        EXPECT_EQ(FrmACCT::instance()->deliveryRow(), list->TextMatrix(1, 0).toLongLong());
        FrmACCT::unload();
        forms::flushUnloaded();
    }

    // Staff see the notice in a box of its own.
    press("Command20");
    msgbox::scriptStop();
    QString seen;
    QTimer::singleShot(0, [&seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->text();
            box->accept();
        }
    });
    ordertest::control<QPushButton>(m->historyView(), "Command39")->click();
    msgbox::scriptStart();
    EXPECT_EQ(seen, "配達する内容を選択してから、配達ボタンをクリックしてください。");
    EXPECT_FALSE(FrmACCT::loaded());
}

// What the list does with a row follows the row as read, whatever its cells
// show: the cells of order 3 made to show another key, slip, amount and
// customer, and a delivery type, change none of it.
TEST_F(DayHistoryTest, ARowsKeysFollowTheRowAsReadNotItsCells)
{
    FlexGrid* list = ordertest::control<FlexGrid>(m->historyView(), "List2");
    const int r = rowOf(3);
    for (const auto& [col, text] : {std::pair{0, "1"}, {1, "9"}, {3, "出前"}, {7, "0"}, {10, "0"}})
        list->setTextMatrix(r, col, text);

    msgbox::scriptAnswer(msgbox::No);
    list->clickCell(r, 5);
    emit list->KeyDown(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"伝票番号2のオーダー詳細を削除してもよろしいですか？"});

    emit list->KeyDown(Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(FrmTen::loaded());
    EXPECT_EQ(m->desk().history().guestEditRow(), 3);
    FrmTen::instance()->close();
    forms::flushUnloaded();

    list->doubleClickCell(r, 5);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "2");
    EXPECT_FALSE(FrmURec::loaded());
}

// A deleted order says so on a double click and opens nothing: no
// registration for its caller, no customer shown, no call served; the
// customer shown before stays. Orders deleted of no customer, of a
// customer, a delivery of a customer, and an order of no customer returned.
TEST_F(DayHistoryTest, DoubleClickOnADeletedOrderSaysSoAndOpensNothing)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, DID, USENO, USETEL, USETAX, USECLA, USEJUB, USEORD,"
                    " USEC2, USEC3) VALUES"
                    " (8, '2026/12/11', '12:00:00', '', 4, 0, '0827770000', 0, '店頭', 1,"
                    "  'このデータは削除されています。', 0, 1),"
                    " (9, '2026/12/11', '12:10:00', '山田 太郎', 5, 3, '0823330000', 0, '出前', 1,"
                    "  'このデータは削除されています。', 1, 1),"
                    " (10, '2026/12/11', '12:20:00', '', 6, 0, '0827770000', -800, '店頭', 1, '', 0, 1)");
    ordertest::listToday(m);
    FlexGrid* list = ordertest::control<FlexGrid>(m->historyView(), "List2");
    const struct {
        int key;
        QString told;
    } cases[] = {{8, "このデータは削除されています。"},
                 {4, "このデータは削除されています。"},
                 {9, "このデータは削除されています。"},
                 {10, "返品処理されたデータになります。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Customer 1 shown from their order.
        list->clickCell(rowOf(1), 5);
        list->doubleClickCell(rowOf(1), 5);
        ASSERT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "1");
        msgbox::clearShown();

        list->clickCell(rowOf(c.key), 5);
        list->doubleClickCell(rowOf(c.key), 5);
        EXPECT_EQ(msgbox::shownTexts(), QStringList{c.told});
        EXPECT_EQ(msgbox::shown().value(0).style, msgbox::Style::Exclamation);
        EXPECT_FALSE(FrmURec::loaded());
        EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "1");
        EXPECT_EQ(m->session().customer().number, 1);
        EXPECT_FALSE(m->session().target().servesCall());
        FrmURec::unload();
        forms::flushUnloaded();
    }
}

// ---------------------------------------------------------------- updates

// Everything the list shows or keeps of its rows, and the day's counts.
QStringList listShot(const FrmMain* m)
{
    QStringList shot;
    const FlexGrid* g = ordertest::control<FlexGrid>(m->historyView(), "List2");
    for (int r = 0; r < g->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < g->Cols(); ++c) {
            row << g->TextMatrix(r, c) + " bg=" + g->cellBackColor(r, c).name() + " fg="
                       + g->cellForeColor(r, c).name() + " tip=" + g->cellToolTip(r, c);
        }
        if (const customerpanel::HistoryEntry* e = m->desk().history().entry(r))
            row << "status=" + e->status << "kind=" + e->kind;
        shot << row.join(" | ");
    }
    shot << ordertest::control<QLabel>(m->historyPad(), "Label10")->text() << ordertest::control<QLabel>(m->historyPad(), "Label26")->text() << ordertest::control<QLabel>(m->historyPad(), "Label27")->text() << ordertest::control<QLabel>(m->historyPad(), "Label9")->text()
         << ordertest::control<QLabel>(m->historyPad(), "Label28")->text();
    return shot;
}

class DayHistoryUpdateTest : public DayHistoryTest {
protected:
    // An order of quantity bowls at price for two guests, committed by
    // 田中; then a new order (全てクリア).
    void commitOrder(int price, int quantity)
    {
        ordertest::addMenuLine(m, "ラーメン", price);
        for (int n = 1; n < quantity; ++n)
            ordertest::control<QPushButton>(m->orderPad(), "Command31")->click(); // ＋１
        while (m->session().guests() != 2)
            ordertest::control<QPushButton>(m->pointsBox(), "Command27", m->session().guests() < 2 ? 1 : 0)->click();
        ordertest::registerStaff(1, "田中");
        ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(m, "田中"));
        ASSERT_TRUE(FrmMain::instance()->session().isStored());
        ordertest::control<QPushButton>(m->orderPad(), "Command4")->click();
    }
    void incomingCall(const QString& number)
    {
        m->incomingCall(number, number);
    }
};

// After each path that updates the list in place, the list is exactly what
// reading the whole day afresh shows.
TEST_F(DayHistoryUpdateTest, EveryUpdatedListEqualsTheWholeDayReadAgain)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        int rowsAfter;
    };
    const QVector<Case> cases = {
        {"a new order", [this] { commitOrder(750, 2); }, 7},
        {"an order into the served call row",
         [this] {
             ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(2), 5);
             ordertest::control<FlexGrid>(m->historyView(), "List2")->doubleClickCell(rowOf(2), 5);
             ASSERT_EQ(m->session().target().callRowId, 2);
             commitOrder(900, 1);
         },
         6},
        {"rows another counter logged, then an order",
         [this] {
             exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, DID, USENO, USETAX, USEJUB, USEPEP, USEMEM)"
                                " VALUES (8, '2026/12/11', '12:00:00', 7, 2, 1200, 0, 4, 'メモ'),"
                                " (9, '2026/12/10', '12:00:00', 8, 2, 1200, 0, 4, '')");
             commitOrder(500, 1);
         },
         8},
        {"a call logged with three call windows open",
         [this] {
             gCall.windowCount = 3;
             gCall.noticeShown = 1;
             incomingCall("0829990000");
         },
         7},
        {"calls logged from call windows, several open and one closed midway",
         [this] {
             incomingCall("0821110000");
             incomingCall("0829990000");
             incomingCall("0822220000");
             ASSERT_EQ(gCall.windowCount, 3);
             FrmCall::inSlot(1)->Command1->click(); // logs row 8
             incomingCall("0823330000");            // takes slot 1 again
             FrmCall::inSlot(0)->Form_KeyDown(Qt::Key_F1, {}); // no row
             FrmCall::inSlot(2)->Command1->click();            // row 9
             FrmCall::inSlot(1)->Command2->click();            // order entry: row 10
             forms::flushUnloaded();
             ASSERT_EQ(gCall.windowCount, 0);
         },
         9},
        {"an order deleted",
         [this] {
             msgbox::scriptAnswer(msgbox::Yes);
             key(3, Qt::Key_F1);
         },
         6},
        {"guests changed",
         [this] {
             key(1, Qt::Key_F8);
             FrmTen::instance()->Command1[6]->click();
             FrmTen::instance()->Command2->click();
             forms::flushUnloaded();
         },
         6},
        {"an order after midnight",
         [this] {
             clock_::set(QDateTime(QDate(2026, 12, 12), QTime(0, 5, 0)));
             commitOrder(750, 1);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases.first()) {
            TearDown();
            SetUp();
        }
        const QStringList before = listShot(m);
        c.act();
        const QStringList updated = listShot(m);
        EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->Rows() - 1, c.rowsAfter);
        EXPECT_NE(updated, before);
        ordertest::listToday(m); // the whole day read again
        EXPECT_EQ(updated, listShot(m));
    }
}

// A call window that logs its call adds that row to the list and reads
// nothing else again: a listed row another counter changed meanwhile keeps
// what the list showed until the day is read again.
TEST_F(DayHistoryUpdateTest, ALoggedCallChangesOnlyItsOwnRow)
{
    incomingCall("0822220000");
    FrmCall* w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr);
    exec("USE.dat", "UPDATE USE SET USENAM = '別の名前' WHERE USEID = 3");
    const QStringList before = listShot(m);
    const int listed = int(before.size()) - 6; // the header row and five labels

    w->Command1->click();

    const QStringList after = listShot(m);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(1, 0), "8");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(1, 5), "青木"); // up to the first blank
    EXPECT_EQ(after.mid(2, listed), before.mid(1, listed));
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label26")->text(), "履歴： 7 件");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(3), 5), "青木 一郎");
    ordertest::listToday(m);
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(3), 5), "別の名前");
}

// A commit puts its one row in and reads nothing else again: the cost of a
// commit does not grow with the rows the day already lists. A listed row
// another counter changed meanwhile keeps what the list showed until the
// day is read again.
TEST_F(DayHistoryUpdateTest, ACommitChangesOnlyItsOwnRow)
{
    exec("USE.dat", "UPDATE USE SET USENAM = '別の名前' WHERE USEID = 3");
    const QStringList before = listShot(m);
    const int listed = int(before.size()) - 6; // the header row and five labels

    commitOrder(750, 2);

    const QStringList after = listShot(m);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(1, 0), "8");
    EXPECT_EQ(after.mid(2, listed), before.mid(1, listed));
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(3), 5), "青木 一郎");
    ordertest::listToday(m);
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(rowOf(3), 5), "別の名前");
}

TEST_F(DayHistoryUpdateTest, ACommitAddsItsRowOnTopAndTheChosenRowStaysChosen)
{
    ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(rowOf(3), 5);
    commitOrder(750, 2);
    EXPECT_EQ(ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(1, 7), "1,500");
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label27")->text(), "注文： 3 件");
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label9")->text(), "人数： 7 人");
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label28")->text(), "売上合計： 3800円");
    // The confirmation opens for the order chosen before the commit.
    EXPECT_EQ(m->desk().history().chosenRow(), rowOf(3));
    ordertest::control<QPushButton>(m->historyView(), "Command35")->click();
    ASSERT_TRUE(FrmCheck::loaded());
    EXPECT_TRUE(FrmCheck::instance()->Label1->text().contains("青木 一郎様"));
}

TEST_F(DayHistoryUpdateTest, ACommitWhileAnotherDayIsShownKeepsThatDay)
{
    ordertest::control<QPushButton>(m->historyPad(), "Command20")->click(); // yesterday
    const QStringList yesterday = listShot(m);
    commitOrder(750, 1);
    EXPECT_EQ(listShot(m), yesterday);
    ordertest::control<QPushButton>(m->historyPad(), "Command21")->click();
    EXPECT_EQ(ordertest::control<QLabel>(m->historyPad(), "Label26")->text(), "履歴： 7 件");
}

} // namespace

// ---------------------------------------------------------------- points of a deleted order

// The sample shop (points 5 % of the amount) through its real screen:
// customer 4 has no points yet.
class DayHistoryPointsTest : public ordertest::CommitScreenTest {
protected:
    void SetUp() override
    {
        CommitScreenTest::SetUp();
        gSettings.pointRate = numbers::Decimal::fromText("0.05");
        gSettings.birthdayPointsOn = false;
        exec("USE.dat", "UPDATE USE SET USEDAY = '" + testNow().date().toString("yyyy/MM/dd") + "'");
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // a new order under these rules
        msgbox::clearShown();
    }
    // An order of customer for dishes side dishes of slot side (0 餃子 350
    // yen, 1 ライス 150 yen), using pointsUsed points; its order-log key.
    qint64 order(int customer, int dishes, int pointsUsed = 0, int side = 0)
    {
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // 新規
        ordertest::showCustomer(f, customer);
        for (int i = 0; i < dishes; ++i)
            addItem(ordertest::Sides, side);
        if (pointsUsed > 0)
            ordertest::usePoints(f, pointsUsed);
        ordertest::tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
        EXPECT_TRUE(FrmACCT::loaded());
        if (FrmACCT::loaded())
            FrmACCT::instance()->Command1[0]->click();
        forms::flushUnloaded();
        return q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong();
    }
    qint64 balance(qint64 customer) const
    {
        db::Database d(file("USE.dat"), db::Mode::ReadOnly);
        return points::ReadPointTotals(d, customer).balance;
    }
    QString slip(qint64 key) const { return q("USE.dat", "SELECT DID FROM USE WHERE USEID = ?", {key}).toString(); }
    QString shownBalance() const { return ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->text(); }
};

// An order whose points were spent since: deleting it would leave the
// customer's balance below zero, which the question says; いいえ changes
// nothing, はい deletes and the panel shows the balance read afterwards. An
// order whose deletion leaves the balance at 0 or above gets the usual
// question.
TEST_F(DayHistoryPointsTest, DeletingAnOrderWhosePointsWereSpentSaysWhatTheBalanceBecomes)
{
    const qint64 earning = order(4, 4);      // 1,400 yen: 70 points
    const qint64 spending = order(4, 1, 70); // 350 - 70 yen: 14 points
    ASSERT_EQ(balance(4), 14);
    const QString overdrawn = "この注文を削除すると、顧客（伊藤　誠）のポイント残高が -56 ポイントになります。削除しますか？";
    const struct {
        const char* what;
        qint64 key;
        QString question;
        qint64 balanceAfter;
    } cases[] = {
        {"the order whose points were spent", earning, overdrawn, -56},
        {"the order that spent them", spending, "伝票番号" + slip(spending) + "のオーダー詳細を削除してもよろしいですか？", 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
            order(4, 4);
            order(4, 1, 70);
        }
        ordertest::showCustomer(f, 4);
        ASSERT_EQ(shownBalance(), "14");

        msgbox::clearShown();
        msgbox::scriptAnswer(msgbox::No);
        ordertest::pressOnHistoryRow(f, c.key, Qt::Key_F1);
        EXPECT_EQ(msgbox::shownTexts(), QStringList{c.question});
        EXPECT_EQ(msgbox::shown().value(0).style, msgbox::Style::YesNo);
        EXPECT_EQ(q("USE.dat", "SELECT USEJUB FROM USE WHERE USEID = ?", {c.key}).toInt(), 0);
        EXPECT_EQ(balance(4), 14);

        msgbox::clearShown();
        msgbox::scriptAnswer(msgbox::Yes);
        ordertest::pressOnHistoryRow(f, c.key, Qt::Key_F1);
        EXPECT_EQ(msgbox::shownTexts(), QStringList{c.question});
        EXPECT_EQ(q("USE.dat", "SELECT USEJUB FROM USE WHERE USEID = ?", {c.key}).toInt(), 1);
        EXPECT_EQ(balance(4), c.balanceAfter);
        EXPECT_EQ(shownBalance(), QString::number(c.balanceAfter));
    }
}

// The balance is read again inside the deletion: points the customer spent
// on another counter after the question was asked (six more) are asked
// about again, with the balance as it now becomes.
TEST_F(DayHistoryPointsTest, PointsSpentAfterTheQuestionAreAskedAboutAgain)
{
    const qint64 earning = order(4, 4);
    order(4, 1, 70);
    ordertest::showCustomer(f, 4);
    int attached = 0;
    db::setWriteHook([&attached](const QString& sql) {
        // The deletion opens the file after the question.
        if (sql.startsWith("ATTACH") && ++attached == 2)
            fixture::execSql(DataFile("USE.dat"),
                             "INSERT INTO USE (USEID, USEDAY, DID, USENO, USETAX, USEJUB, USEPOI, USEPOI2, USEC2)"
                             " VALUES (900, '2026/12/11', 90, 4, 100, 0, 0, 6, 1)");
    });
    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    msgbox::scriptAnswer(msgbox::Yes);
    ordertest::pressOnHistoryRow(f, earning, Qt::Key_F1);
    db::setWriteHook(nullptr);
    EXPECT_EQ(msgbox::shownTexts(),
              (QStringList{"この注文を削除すると、顧客（伊藤　誠）のポイント残高が -56 ポイントになります。削除しますか？",
                           "この注文を削除すると、顧客（伊藤　誠）のポイント残高が -62 ポイントになります。削除しますか？"}));
    EXPECT_EQ(q("USE.dat", "SELECT USEJUB FROM USE WHERE USEID = ?", {earning}).toInt(), 1);
    EXPECT_EQ(shownBalance(), "-62");
}

// An order paid wholly with points (ライス, 150 yen, all of it in points) is
// a stored order of 0 yen: F1 deletes it like any other and its points come
// back; the row, deleted now, is then refused.
TEST_F(DayHistoryPointsTest, AnOrderPaidWhollyWithPointsIsDeletedAndItsPointsComeBack)
{
    order(2, 2); // 700 yen: 130 + 35 points
    ASSERT_EQ(balance(2), 165);
    const qint64 paid = order(2, 1, 150, 1);
    ASSERT_EQ(q("USE.dat", "SELECT USETAX FROM USE WHERE USEID = ?", {paid}).toInt(), 0);
    ASSERT_EQ(balance(2), 15);
    ordertest::showCustomer(f, 2);
    const QString question = "伝票番号" + slip(paid) + "のオーダー詳細を削除してもよろしいですか？";

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    ordertest::pressOnHistoryRow(f, paid, Qt::Key_F1);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{question});
    const QString row = "SELECT USEJUB, USEORD FROM USE WHERE USEID = " + QString::number(paid);
    EXPECT_EQ(fixture::rowTexts(file("USE.dat"), {row}), QStringList{"1|このデータは削除されています。"});
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = ?", {paid}).toInt(), 0);
    EXPECT_EQ(balance(2), 165);
    EXPECT_EQ(shownBalance(), "165");

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    ordertest::pressOnHistoryRow(f, paid, Qt::Key_F1);
    EXPECT_EQ(msgbox::shownTexts(), (QStringList{question, "このデータが削除する事が出来ません。"}));
    EXPECT_EQ(balance(2), 165);
}
