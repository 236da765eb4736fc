// The order's money as staff change the order after entering points, driven
// through the real screens of the sample shop (points 5 % of the amount): a
// point discount never outlives the items it discounted, a sharing decided
// for other points is not stored, the points pad and the sharing screen
// answer only the order and customer they were opened for, a commit refused
// for points no longer in the balance says what to do and the pad then lets
// staff do it, the pad keeps a running total of the points used, and a re-edited line keeps the menu number of the board it
// was chosen on.
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "order/FrmACCT.h"
#include "order/FrmCall.h"
#include "order/FrmTen.h"
#include "order/HistoryWatch.h"
#include "order/OrderGrids.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"

#include <QTest>
#include <functional>
#include <string>
#include <vector>

using namespace ordertest;
using namespace Module1;

namespace {

enum { Gyoza = 0, Rice = 1, Chahan = 2, Other = 7 }; // slots of the side dishes

class OrderMoneyTest : public CommitScreenTest {
public:
    // The cases' steps drive the screen through these.
    using CommitScreenTest::addItem;
    using CommitScreenTest::f;

protected:
    void SetUp() override
    {
        CommitScreenTest::SetUp();
        gSettings.pointRate = numbers::Decimal::fromText("0.05");
        gSettings.birthdayPointsOn = false;
        // The sample shop's day (its points) is the test's day.
        const QString day = testNow().date().toString("yyyy/MM/dd");
        exec("USE.dat", "UPDATE USE SET USEDAY = '" + day + "'");
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // a new order under these rules
        msgbox::clearShown();
    }

public:
    // The touch pad's number search shows the customer.
    void cust(int n) { showCustomer(f, n); }
    // The points pad: n points used.
    void pts(int n) { usePoints(f, n); }
    // The ten-key pad, open for a price: yen typed and 確定.
    void typePrice(int yen)
    {
        ASSERT_TRUE(FrmTen::loaded());
        FrmTen* pad = FrmTen::instance();
        for (QChar d : QString::number(yen))
            pad->Command1[size_t(d.digitValue() == 0 ? 0 : d.digitValue() + 2)]->click();
        pad->Command2->click();
        forms::flushUnloaded();
    }
    // その他 at an open price, added.
    void addOther(int yen)
    {
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command1", Sides));
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", Other));
        typePrice(yen);
        ordertest::control<QPushButton>(f->menuPad(), "Command29")->click();
    }
    void choose(int row) { ordertest::control<FlexGrid>(f->orderPad(), "MList1")->clickCell(row, 1); }
    void commit()
    {
        tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
        ASSERT_TRUE(FrmACCT::loaded());
        FrmACCT::instance()->Command1[0]->click();
        forms::flushUnloaded();
    }
    qint64 lastUseId() const { return q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong(); }
    qint64 use(qint64 id, const QString& field) const
    {
        return q("USE.dat", "SELECT " + field + " FROM USE WHERE USEID = ?", {id}).toLongLong();
    }
    qint64 rows() const { return q("USE.dat", "SELECT COUNT(*) FROM USE").toLongLong(); }
    // Another counter stores an order of today for customer that spends
    // points of theirs.
    void spendElsewhere(qint64 customer, qint64 points)
    {
        exec("USE.dat", QString("INSERT INTO USE (USEID, USEDAY, USETI, USENO, USEJUB, USEC3, USETAX, USEPOI, USEPOI2)"
                                " VALUES (500, '%1', '11:00:00', %2, 0, 1, 1000, 0, %3)")
                            .arg(testNow().date().toString("yyyy/MM/dd"))
                            .arg(customer)
                            .arg(points));
    }
    QString usedShown() const { return ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(); }
    // A call typed on the main menu; its window.
    FrmCall* call(const QString& number)
    {
        FrmStart* start = FrmStart::instance();
        start->Text1->setText(number);
        QTest::keyClick(start->Text1, Qt::Key_Return);
        return FrmCall::inSlot(0);
    }
    // The day history's row of order-log row useId double-clicked.
    void doubleClickHistory(qint64 useId)
    {
        ASSERT_NO_FATAL_FAILURE(chooseHistoryRow(f, useId, 5));
        FlexGrid* list = ordertest::control<FlexGrid>(f->historyView(), "List2");
        list->doubleClickCell(list->Row(), 5);
        forms::flushUnloaded();
    }
};

// Customer 2 (130 points) uses 100 points; then a change of the lines leaves
// less to pay for than the discount: it shrinks to the items left, or goes
// with the last item line, the operator is told, and the order stored never
// comes below 0 nor spends points it did not take off.
TEST_F(OrderMoneyTest, APointDiscountNeverOutlivesTheItemsItDiscounted)
{
    struct Case {
        const char* name;
        std::function<void(OrderMoneyTest*)> compose; // lines before the points
        std::function<void(OrderMoneyTest*)> change;  // after them
        QString told;                                 // part of the notice
        QString usedShown;                            // Label15 after the change
        qint64 total, used;                           // USETAX, USEPOI2 stored
    } cases[] = {
        {"消去 of 餃子 under その他 at 30 yen",
         [](OrderMoneyTest* t) {
             t->addOther(30);
             t->addItem(Sides, Gyoza);
         },
         [](OrderMoneyTest* t) {
             t->choose(2);
             ordertest::control<QPushButton>(t->f->orderPad(), "Command5")->click();
         },
         "100ポイントから30ポイントに減らしました", "30", 0, 30},
        {"+1 wrapping その他 from 10 back to 1",
         [](OrderMoneyTest* t) {
             t->addOther(30);
             t->choose(1);
             for (int k = 0; k < 9; ++k)
                 ordertest::control<QPushButton>(t->f->orderPad(), "Command31")->click();
         },
         [](OrderMoneyTest* t) {
             t->choose(1);
             ordertest::control<QPushButton>(t->f->orderPad(), "Command31")->click();
         },
         "100ポイントから30ポイントに減らしました", "30", 0, 30},
        {"消去 of the only item line",
         [](OrderMoneyTest* t) { t->addItem(Sides, Gyoza); },
         [](OrderMoneyTest* t) {
             t->choose(1);
             ordertest::control<QPushButton>(t->f->orderPad(), "Command5")->click();
             ASSERT_TRUE(t->f->session().lines().isEmpty()); // no discount of nothing
             t->addItem(Sides, Rice);
         },
         "ポイント割引（100ポイント）を取り消しました", "0", 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        cust(2);
        ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->text(), "130");
        c.compose(this);
        pts(100);
        ASSERT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(), "100");
        msgbox::clearShown();

        c.change(this);
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_TRUE(msgbox::shown()[0].text.contains(c.told)) << msgbox::shown()[0].text.toStdString();
        EXPECT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(), c.usedShown);
        EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), QString::number(c.total));

        const qint64 before = rows();
        commit();
        ASSERT_EQ(rows(), before + 1);
        const qint64 id = lastUseId();
        EXPECT_EQ(use(id, "USENO"), 2);
        EXPECT_EQ(use(id, "USETAX"), c.total);
        EXPECT_EQ(use(id, "USEPOI2"), c.used);
        // The next case starts from customer 2's 130 points again.
        exec("USE.dat", "DELETE FROM USE WHERE USEID = " + QString::number(id));
    }
}

// The sharing screen opened for 600 yen (30 points, 15 and 15), then 餃子
// added: the order earns 48 now, so its 決定 is refused and said, and the
// commit gives all 48 points to the customer; no share row is stored.
TEST_F(OrderMoneyTest, ASharingOpenedBeforeALineWasAddedIsNotStored)
{
    cust(2);
    addItem(Sides, Chahan);
    ASSERT_EQ(f->session().points().earned, 30);
    ordertest::control<QPushButton>(f->pointsBox(), "Command34")->click();
    ASSERT_TRUE(FrmPointAD::loaded());
    FrmPointAD* share = FrmPointAD::instance();
    // Customer 1 picked for the second row on the touch pad: 15 and 15.
    share->Picture4[1]->click();
    ASSERT_TRUE(FrmKK::loaded());
    FrmKK* pad = FrmKK::instance();
    pad->Label1[1]->setText("1");
    pad->Command1->click();
    pad->List->clickCell(1, 1);
    pad->Command3->click();
    forms::flushUnloaded();
    ASSERT_EQ(share->Text1[0]->text(), "15");
    ASSERT_EQ(share->Text1[1]->text(), "15");

    addItem(Sides, Gyoza);
    ASSERT_EQ(f->session().points().earned, 48);
    msgbox::clearShown();
    share->Command2->click(); // 決定
    forms::flushUnloaded();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.contains("分配を反映出来ませんでした"));
    EXPECT_TRUE(msgbox::shown()[0].text.contains("48ポイント"));
    EXPECT_EQ(f->session().points().shareCount(), 1);

    const qint64 before = rows();
    commit();
    ASSERT_EQ(rows(), before + 1); // the order row alone, no share row
    const qint64 id = lastUseId();
    EXPECT_EQ(use(id, "USENO"), 2);
    EXPECT_EQ(use(id, "USEPOI"), 48);
}

// Points typed on the points pad that the order cannot take off are told,
// never dropped or cut silently: nothing to pay for takes none; more than
// the order's total takes the total (counting the points used before).
TEST_F(OrderMoneyTest, PointsTheOrderCannotTakeOffAreTold)
{
    cust(2); // 130 points
    pts(50); // nothing ordered yet
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"合計金額が0円の為、ポイントは利用出来ません。"});
    EXPECT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(), "");
    EXPECT_TRUE(f->session().lines().isEmpty());

    struct Case {
        const char* name;
        int before;         // points used before, 0 none
        int typed;
        QStringList told;
        QString usedShown;  // Label15 afterwards
        qint64 total, used; // USETAX, USEPOI2 stored
    } cases[] = {
        {"100 for 30 yen", 0, 100, {"ポイントの利用は合計金額（30円）までです。30ポイントを利用します。"}, "30", 0, 30},
        {"20 and then 50 for 30 yen", 20, 50,
         {"既存のポイント割引が存在します。ひとつ前の割引内容を削除してもいいですか？",
          "ポイントの利用は合計金額（30円）までです。30ポイントを利用します。"},
         "30", 0, 30},
        {"30 for 30 yen", 0, 30, {}, "30", 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        cust(2);
        addOther(30);
        if (c.before)
            pts(c.before);
        msgbox::clearShown();
        pts(c.typed);
        EXPECT_EQ(msgbox::shownTexts(), c.told);
        EXPECT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(), c.usedShown);
        EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), QString::number(c.total));

        const qint64 before = rows();
        commit();
        ASSERT_EQ(rows(), before + 1);
        const qint64 id = lastUseId();
        EXPECT_EQ(use(id, "USETAX"), c.total);
        EXPECT_EQ(use(id, "USEPOI2"), c.used);
        exec("USE.dat", "DELETE FROM USE WHERE USEID = " + QString::number(id));
    }
}

// The points pad (80 typed for customer 1's 110 points) or the sharing
// screen left open while another order or customer takes the screen: its
// answer is not checked against the customer shown now (customer 3, 65
// points) nor dropped unsaid; staff are told, and the order on screen stays
// as it was.
TEST_F(OrderMoneyTest, APadLeftOpenAcrossAnotherOrderTellsStaffAndChangesNothing)
{
    enum Pad { Points, Sharing };
    // What staff are told: by pad, for another order or another customer.
    const QString told[2][2] = {
        {"ポイントの入力中に別の注文に切り替わった為、入力したポイントは使用しませんでした。\r\n"
         "表示中の注文でポイントを使う場合は、もう一度ポイント利用から入力して下さい。",
         "ポイントの入力中に別の顧客に切り替わった為、入力したポイントは使用しませんでした。\r\n"
         "表示中の顧客のポイントを使う場合は、もう一度ポイント利用から入力して下さい。"},
        {"分配の画面を開いた後に別の注文に切り替わった為、ポイントの分配は反映しませんでした。\r\n"
         "表示中の注文で分配する場合は、もう一度分配して下さい。",
         "分配の画面を開いた後に別の顧客に切り替わった為、ポイントの分配は反映しませんでした。\r\n"
         "表示中の顧客で分配する場合は、もう一度分配して下さい。"},
    };
    struct Change {
        const char* name;
        std::function<void(OrderMoneyTest*)> run; // customer 3 on screen afterwards
        bool newOrder;                            // a new session, or the same one
    };
    const Change changes[] = {
        {"the call window's オーダー入力",
         [](OrderMoneyTest* t) {
             FrmCall* c = t->call("09023456789");
             ASSERT_NE(c, nullptr);
             tap(c->Command2);
             forms::flushUnloaded();
         },
         true},
        {"a logged call taken over in the history",
         [](OrderMoneyTest* t) {
             FrmCall* c = t->call("09023456789");
             ASSERT_NE(c, nullptr);
             tap(c->Command1); // logged only
             forms::flushUnloaded();
             t->doubleClickHistory(t->lastUseId());
         },
         true},
        {"the history showing a stored order's customer", [](OrderMoneyTest* t) { t->doubleClickHistory(2); }, false},
    };
    struct Case {
        std::string name;
        Pad pad;
        const Change& change;
    };
    std::vector<Case> cases;
    for (const Change& change : changes)
        for (Pad pad : {Points, Sharing})
            cases.push_back({std::string(pad == Points ? "points, " : "sharing, ") + change.name, pad, change});
    ordertest::listToday(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        cust(1);
        ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->text(), "110");
        addItem(Sides, Chahan);
        if (c.pad == Points) {
            ordertest::control<QPushButton>(f->pointsBox(), "Command36")->click();
            ASSERT_TRUE(FrmKK::loaded());
            FrmKK::instance()->Label1[1]->setText("80");
        } else {
            ordertest::control<QPushButton>(f->pointsBox(), "Command34")->click();
            ASSERT_TRUE(FrmPointAD::loaded());
        }
        const quint64 serial = f->session().serial();
        c.change.run(this); // 入力中の注文を破棄しますか？: はい
        ASSERT_EQ(f->session().customer().number, 3);
        ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->text(), "65");
        ASSERT_EQ(f->session().serial() != serial, c.change.newOrder);
        const qint64 amount = f->session().lines().amount();
        const int lines = f->session().lines().size();
        const order::OrderPoints points = f->session().points();

        msgbox::clearShown();
        if (c.pad == Points)
            FrmKK::instance()->Command1->click();
        else
            FrmPointAD::instance()->Command2->click();
        forms::flushUnloaded();
        EXPECT_EQ(msgbox::shownTexts(), QStringList{told[c.pad][c.change.newOrder ? 0 : 1]});
        EXPECT_FALSE(FrmKK::loaded() && FrmKK::instance()->isVisible());
        EXPECT_FALSE(FrmPointAD::loaded());
        EXPECT_EQ(f->session().lines().size(), lines);
        EXPECT_EQ(f->session().lines().amount(), amount);
        EXPECT_EQ(f->session().points(), points);
        EXPECT_EQ(usedShown(), "");
    }
}

// Customer 2 (130 points) uses 100; before 確定 the balance falls: another
// counter spends 60 of them (70 left), or this counter deletes (F1) the
// order that earned them (0 left). 確定 stores nothing and says what the
// balance is now, what the order uses and what to do, blaming no one; the
// points pad then takes any number up to the balance.
TEST_F(OrderMoneyTest, PointsNoLongerInTheBalanceAreToldWithWhatToDo)
{
    struct Case {
        const char* name;
        std::function<void(OrderMoneyTest*)> lower;
        QString told;
        QString balanceShown; // Text26 afterwards
    } cases[] = {
        {"another counter spends 60",
         [](OrderMoneyTest* t) {
             t->spendElsewhere(2, 60);
         },
         "ポイントを入力した後に顧客のポイントが減った為、注文は保存されていません。\r\n"
         "現在のポイントは70ポイント、この注文で使うポイントは100ポイントです。\r\n"
         "ポイント割引の行を消去してから、ポイント利用で70ポイント以下を使い直して、もう一度確定して下さい。",
         "70"},
        {"F1 on the order that earned them",
         [](OrderMoneyTest* t) {
             ordertest::listToday(t->f);
             pressOnHistoryRow(t->f, 5, Qt::Key_F1); // はい
         },
         "ポイントを入力した後に顧客のポイントが減った為、注文は保存されていません。\r\n"
         "現在のポイントは0ポイント、この注文で使うポイントは100ポイントです。\r\n"
         "ポイント割引の行を消去してから、もう一度確定して下さい。",
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        cust(2);
        addItem(Sides, Chahan);
        pts(100);
        ASSERT_EQ(usedShown(), "100");
        c.lower(this);
        msgbox::clearShown();
        const qint64 before = rows();
        commit();
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(msgbox::shownTexts(), QStringList{c.told});
        EXPECT_TRUE(f->session().isComposing());
        EXPECT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text26")->text(), c.balanceShown);
    }
}

// The points pad keeps a running total of the points the order uses:
// customer 2 (130 points) on チャーハン uses 30, then 20 more (the earlier
// discount line replaced: はい) for 50 in one line; the total, not the
// points typed alone, stays within the balance; いいえ keeps the line and
// the total it stood for. The order is stored with the total.
TEST_F(OrderMoneyTest, ThePointsPadAddsToThePointsUsedWithinTheBalance)
{
    const QString replace = "既存のポイント割引が存在します。ひとつ前の割引内容を削除してもいいですか？";
    const QString above = "現在のポイントよりも多い利用ポイント値が入力されています。正しいポイント数を入力して下さい。";
    cust(2);
    addItem(Sides, Chahan); // 600 yen
    struct Case {
        int typed;
        int answer;
        QStringList told;
        QString usedShown;
        QStringList lines;
    } cases[] = {
        {30, msgbox::Yes, {}, "30", {"チャーハン 600", "ポイント割引 -30"}},
        {20, msgbox::Yes, {replace}, "50", {"チャーハン 600", "ポイント割引 -50"}},
        {81, msgbox::Yes, {above}, "50", {"チャーハン 600", "ポイント割引 -50"}},
        {80, msgbox::No, {replace}, "50", {"チャーハン 600", "ポイント割引 -50"}},
        {80, msgbox::Yes, {replace}, "130", {"チャーハン 600", "ポイント割引 -130"}},
        {1, msgbox::Yes, {above}, "130", {"チャーハン 600", "ポイント割引 -130"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        msgbox::clearShown();
        if (c.told.contains(replace))
            msgbox::scriptAnswer(c.answer);
        pts(c.typed);
        EXPECT_EQ(msgbox::shownTexts(), c.told);
        EXPECT_EQ(usedShown(), c.usedShown);
        QStringList lines;
        for (const order::OrderLine& l : f->session().lines().lines())
            lines << l.name + " " + QString::number(l.amount());
        EXPECT_EQ(lines, c.lines);
        if (FrmKK::loaded())
            FrmKK::instance()->close();
        forms::flushUnloaded();
    }
    commit();
    EXPECT_EQ(use(lastUseId(), "USEPOI2"), 130);
    EXPECT_EQ(use(lastUseId(), "USETAX"), 470);
}

// With 70 points left of the 100 the order used, more points are refused
// (the pad adds to the 100); once the discount line is removed the pad
// takes the 70 and the order is stored with them.
TEST_F(OrderMoneyTest, AfterARefusedCommitTheDiscountLineGoesAndThePointsAreUsedAgain)
{
    cust(2);
    addItem(Sides, Chahan);
    pts(100);
    spendElsewhere(2, 60);
    commit();
    ASSERT_TRUE(f->session().isComposing());

    msgbox::clearShown();
    usePoints(f, 20);
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"現在のポイントよりも多い利用ポイント値が入力されています。正しいポイント数を入力して下さい。"});
    EXPECT_EQ(usedShown(), "100");
    FrmKK::instance()->close();
    forms::flushUnloaded();

    choose(2); // ポイント割引
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click();
    EXPECT_EQ(usedShown(), "0");
    msgbox::clearShown();
    usePoints(f, 70);
    EXPECT_TRUE(msgbox::shownTexts().isEmpty());
    EXPECT_EQ(usedShown(), "70");
    const qint64 before = rows();
    tap(ordertest::control<QPushButton>(f->orderPad(), "Command7")); // the staff chosen before
    forms::flushUnloaded();
    ASSERT_EQ(rows(), before + 1);
    EXPECT_EQ(use(lastUseId(), "USEPOI2"), 70);
    EXPECT_EQ(use(lastUseId(), "USETAX"), 530);
}

// A line re-edited and its item pressed again on the board shown (a side
// dish, category 3) keeps the menu number of that board: ライス 76, その他 82.
TEST_F(OrderMoneyTest, AReeditedLineKeepsTheMenuNumberOfItsBoard)
{
    addItem(Sides, Rice);
    addOther(500);
    ASSERT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->TextMatrix(1, ordergrid::ColMenuNumber), "76");
    ASSERT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->TextMatrix(2, ordergrid::ColMenuNumber), "82");

    // ライス pressed again, then 決定.
    ordertest::control<FlexGrid>(f->orderPad(), "MList1")->clickCell(1, 1);
    ordertest::control<FlexGrid>(f->orderPad(), "MList1")->doubleClickCell(1, 1);
    tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", Rice));
    ordertest::control<QPushButton>(f->menuPad(), "Command29")->click();
    // その他 pressed again and priced anew, then 決定.
    ordertest::control<FlexGrid>(f->orderPad(), "MList1")->clickCell(2, 1);
    ordertest::control<FlexGrid>(f->orderPad(), "MList1")->doubleClickCell(2, 1);
    tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", Other));
    typePrice(600);
    ordertest::control<QPushButton>(f->menuPad(), "Command29")->click();

    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->TextMatrix(1, ordergrid::ColMenuNumber), "76");
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->TextMatrix(2, ordergrid::ColMenuNumber), "82");
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->TextMatrix(2, ordergrid::ColUnitPrice), "600");
    commit();
    ASSERT_TRUE(f->session().isStored());
    const order::OrderLines& stored = f->desk().lastStored().record.lines;
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(1).menuNumber, 76);
    EXPECT_EQ(stored.at(2).menuNumber, 82);
}

} // namespace
