/*
 * Tests the exact decimal point arithmetic with halves rounded to even, then the 分配 window that
 * splits an order's earned points among customers picked on the touch pad, and finally the USE
 * rows that 確定 stores. The tests follow the screen's own call order: open the window with the
 * points box's Command34, pick rows through FrmKK (its 選択, the typed number, 検索開始, a list cell,
 * Command3), press 決定 (Command2), then flush the unloaded forms. PointSharingTest starts from
 * customer 12 holding an order's 100 points. SharingCommitTest and SharingDifferenceTest set other
 * rates and compare the form, the point list and the stored rows.
 */
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "fixtures/Installation.h"
#include "order/FrmACCT.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include <QStringList>
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <QTest>
#include <vector>


namespace {

TEST(PointArithmetic, IsExactDecimalWithHalvesToEven)
{
    struct Earned {
        qint64 amount;
        const char* rate;
        qint64 points;
    };
    const Earned earned[] = {{150, "0.07", 10}, {1250, "0.25", 312}, {1254, "0.25", 314}, {50, "0.01", 0},
                             {150, "0.1", 15},  {-100, "0.25", -25}, {1000, "", 0}};
    for (const Earned& e : earned)
        EXPECT_EQ(points::EarnedPoints(e.amount, numbers::Decimal::fromText(e.rate)), e.points) << e.amount << " at " << e.rate;

    // 100 / 3 = 33.33 gives 33; 5 / 2 = 2.5 rounds to the even 2; 7 / 2 = 3.5 rounds to the even
    // 4.
    EXPECT_EQ(points::EvenShare("100", 3), 33);
    EXPECT_EQ(points::EvenShare("5", 2), 2);
    EXPECT_EQ(points::EvenShare("7", 2), 4);
    // Thousands separators and the 円 suffix are ignored and the trailing zero is dropped. Text
    // with no number reads as 0.
    EXPECT_EQ(numbers::DecimalText(numbers::DecimalUnits("1,200.50円")), "1200.5");
    EXPECT_EQ(numbers::DecimalText(numbers::DecimalUnits("abc")), "0");
    EXPECT_EQ(numbers::DecimalText(numbers::DecimalUnits("-0.25")), "-0.25");
}

// Fixture with three customers and a one-line order for customer 12 worth 1000 at a rate of 0.1,
// so 100 points, all given to customer 12.
class PointSharingTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK) VALUES"
                           " (12, '山田', 'ヤマダ'), (20, '佐藤', 'サトウ'), (31, '鈴木', 'スズキ')");
        Module1::gSettings.pointRate = numbers::Decimal::fromText("0.1");
        ordertest::nameFirstCategory();
        main = FrmMain::instance();
        // The order's own customer with all of the order's 100 points.
        ordertest::showCustomerOnPad(main, 12);
        ordertest::addMenuLine(main, "ラーメン", 1000);
        // Recipients hold points scaled by points::kScale, so the 100 points are stored as 100 *
        // kScale.
        ASSERT_EQ(main->session().points().recipients,
                  (QVector<order::PointRecipient>{{12, "山田", 100 * points::kScale}}));
        // Clears what setup showed, so each test sees only its own messages.
        msgbox::clearShown();
    }

    // The order screen's 分配 for a single customer.
    FrmPointAD* openForm()
    {
        ordertest::control<QPushButton>(main->pointsBox(), "Command34")->setEnabled(true); // the order has lines
        ordertest::control<QPushButton>(main->pointsBox(), "Command34")->click();
        EXPECT_TRUE(FrmPointAD::loaded());
        FrmPointAD* f = FrmPointAD::instance();
        // The window opens from the point list: one row with the order's customer and all 100
        // points.
        EXPECT_EQ(f->Label2[0]->text(), "12");
        EXPECT_EQ(f->Label3[0]->text(), "山田");
        EXPECT_EQ(f->Text1[0]->text(), "100");
        return f;
    }

    // A customer picked for a row on the touch pad: the row's 選択 opens
    // the pad, the number is searched and the one customer found is taken.
    void pick(int row, const QString& no, const QString& name)
    {
        // Picture4 is the row's 選択 button, which opens the pad.
        FrmPointAD::instance()->Picture4[row]->click();
        ASSERT_TRUE(FrmKK::loaded());
        FrmKK* pad = FrmKK::instance();
        pad->Label1[1]->setText(no);
        pad->Command1->click();
        // Column 1 of the first result row is the name, which proves the number found the intended
        // customer.
        ASSERT_EQ(pad->List->TextMatrix(1, 1), name);
        pad->List->clickCell(1, 1);
        pad->Command3->click();
        // Taking the customer closes the pad.
        EXPECT_FALSE(FrmKK::loaded());
        forms::flushUnloaded();
    }

    // The ID, name and points cells of one Point_List row; row 0 is the heading.
    QStringList pointListRow(int r) const
    {
        return {ordertest::control<FlexGrid>(main->pointsBox(), "Point_List")->TextMatrix(r, 0), ordertest::control<FlexGrid>(main->pointsBox(), "Point_List")->TextMatrix(r, 1),
                ordertest::control<FlexGrid>(main->pointsBox(), "Point_List")->TextMatrix(r, 2)};
    }

    FrmMain* main = nullptr;
};

TEST_F(PointSharingTest, SharesTheOrdersPointsAmongThreeCustomers)
{
    FrmPointAD* f = openForm();
    EXPECT_EQ(f->windowTitle(), "ポイントの分配");
    EXPECT_FALSE(f->Command1->isVisible());
    EXPECT_FALSE(f->Command3->isVisible());
    EXPECT_EQ(f->Label5->text(), "0");
    const int oneRowHeight = f->height();

    // A second customer splits the 100 evenly, 50 and 50, and the window grows to show another
    // row.
    pick(1, "20", "佐藤");
    EXPECT_EQ(f->Text1[0]->text(), "50");
    EXPECT_EQ(f->Text1[1]->text(), "50");
    EXPECT_EQ(f->Label5->text(), "0");
    EXPECT_GT(f->height(), oneRowHeight);

    // Three ways gives 33.33, so 33 each; the 1 left over shows as the difference in Label5.
    pick(2, "31", "鈴木");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f->Text1[i]->text(), "33");
    EXPECT_EQ(f->Label5->text(), "1");
    EXPECT_EQ(f->mShareCount, 3);

    // The leftover point goes to the first row by hand.
    f->Picture1[0]->click();
    EXPECT_EQ(f->Text1[0]->text(), "34");
    EXPECT_EQ(f->Label5->text(), "0");

    // 決定 copies the rows into Point_List below its heading row and closes the window. Label2(1)
    // still totals 100.
    f->Command2->click();
    EXPECT_EQ(main->session().points().shareCount(), 3);
    ASSERT_EQ(ordertest::control<FlexGrid>(main->pointsBox(), "Point_List")->Rows(), 4);
    EXPECT_EQ(pointListRow(0), (QStringList{"ID", "名前", "発生Pt"}));
    EXPECT_EQ(pointListRow(1), (QStringList{"12", "山田", "34"}));
    EXPECT_EQ(pointListRow(2), (QStringList{"20", "佐藤", "33"}));
    EXPECT_EQ(pointListRow(3), (QStringList{"31", "鈴木", "33"}));
    EXPECT_EQ(ordertest::control<QLabel>(main->pointsBox(), "Label2", 1)->text(), "100");
    EXPECT_FALSE(FrmPointAD::loaded());
}

// The rows the form shows whole: every row is either wholly within the form
// or wholly below its bottom edge, no sliver of a row shows.
int wholeRowsShown(const FrmPointAD* f)
{
    int shown = 0;
    for (int i = 0; i < FrmPointAD::kRows; ++i) {
        QRect row;
        for (const QWidget* w : std::initializer_list<const QWidget*>{f->Label2[i], f->Label3[i], f->Text1[i], f->Picture1[i],
                                                                       f->Picture3[i], f->Picture2[i], f->Picture4[i]})
            row |= w->geometry();
        if (row.bottom() < f->height())
            ++shown;
        else
            EXPECT_GE(row.top(), f->height()) << "a sliver of row " << i << " shows";
    }
    return shown;
}

// The form is as high as the rows in use and one empty row below them,
// each shown whole, and shows nothing of the row after.
TEST_F(PointSharingTest, TheFormShowsTheRowsInUseAndOneEmptyRowWhole)
{
    FrmPointAD* f = openForm();
    // With one row in use, two rows show: the row in use and one empty row.
    EXPECT_EQ(wholeRowsShown(f), 2);
    pick(1, "20", "佐藤");
    EXPECT_EQ(wholeRowsShown(f), 3);
    pick(2, "31", "鈴木");
    EXPECT_EQ(wholeRowsShown(f), 4);

    // Up to nine rows in use; all ten show for ten.
    QVector<FrmPointAD::Share> shares;
    // Fills n rows through Open. Up to nine rows in use the form shows n + 1 rows; with all ten in
    // use it shows ten, as there is no eleventh row.
    for (int n = 1; n <= FrmPointAD::kRows; ++n) {
        shares << FrmPointAD::Share{QString::number(n), "山田", "1"};
        f->Open(QString::number(n), shares);
        EXPECT_EQ(wholeRowsShown(f), qMin(n + 1, int(FrmPointAD::kRows))) << n << " rows in use";
    }
}

TEST_F(PointSharingTest, ClosingWithoutDecidingKeepsTheListAndItsCount)
{
    FrmPointAD* f = openForm();
    pick(1, "20", "佐藤");
    ASSERT_EQ(f->mShareCount, 2);

    // Closing without 決定 leaves the session at one share and Point_List at customer 12's 100.
    f->close();
    EXPECT_EQ(main->session().points().shareCount(), 1);
    EXPECT_EQ(ordertest::control<FlexGrid>(main->pointsBox(), "Point_List")->Rows(), 2);
    EXPECT_EQ(pointListRow(1), (QStringList{"12", "山田", "100"}));
    EXPECT_FALSE(FrmPointAD::loaded());

    // Reopened, the form starts again from the point list.
    f = openForm();
    // A reopened window no longer has the 佐藤 row picked before.
    EXPECT_EQ(f->Label2[1]->text(), "");
    EXPECT_EQ(f->Text1[0]->text(), "100");
}

TEST_F(PointSharingTest, RowButtonsKeepPointsAtOneAndNeedACustomer)
{
    FrmPointAD* f = openForm();
    f->Text1[0]->setText("1");
    // Picture3 is -1; it will not take a row below 1. The difference is then 100 − 1 = 99.
    f->Picture3[0]->click();
    EXPECT_EQ(f->Text1[0]->text(), "1");
    EXPECT_EQ(f->Label5->text(), "99");

    // A row without a customer number is left alone by +1 and -1.
    f->Text1[4]->setText("5");
    f->Picture1[4]->click();
    f->Picture3[4]->click();
    // With no customer number in row 4, +1 and −1 do nothing. The 5 typed there still counts: 100
    // − 1 − 5 = 94.
    EXPECT_EQ(f->Text1[4]->text(), "5");
    EXPECT_EQ(f->Label5->text(), "94");

    // Emptying a row recomputes the difference; the order's own customer
    // stays in the first row.
    f->Picture2[4]->click();
    EXPECT_EQ(f->Text1[4]->text(), "");
    EXPECT_EQ(f->Label5->text(), "99");
    f->Picture2[0]->click();
    EXPECT_EQ(f->Label2[0]->text(), "12");
    EXPECT_EQ(f->Text1[0]->text(), "1");
}

TEST_F(PointSharingTest, TheDifferenceRoundsEachStepAndLagsOneKey)
{
    FrmPointAD* f = openForm();
    f->Text1[0]->setText("2.5");
    f->Text1[1]->setText("0.5");
    f->Text1[2]->setText("abc");
    f->Command3->click();
    // The sum is rounded half to even after each row. 2.5 becomes 2, 2 + 0.5 = 2.5 becomes 2, and
    // "abc" reads as 0, so 100 − 2 = 98.
    EXPECT_EQ(f->Label5->text(), "98"); // 2.5 -> 2, 2 + 0.5 -> 2

    f->Text1[0]->setText("10");
    f->Text1[1]->clear();
    f->Text1[2]->clear();
    // The difference is taken from the text before the key lands: the box shows 100, but the
    // difference uses 10, giving 100 − 10 = 90.
    QTest::keyClick(f->Text1[0], Qt::Key_0);
    EXPECT_EQ(f->Text1[0]->text(), "100");
    EXPECT_EQ(f->Label5->text(), "90");
}

// Points typed into a row are the row's points: for the difference (one
// key behind), for +1 and for 決定.
TEST_F(PointSharingTest, PointsTypedIntoARowAreTheRowsPoints)
{
    FrmPointAD* f = openForm();
    pick(1, "20", "佐藤");
    ASSERT_EQ(f->Text1[1]->text(), "50");

    f->Text1[1]->selectAll();
    QTest::keyClicks(f->Text1[1], "40");
    EXPECT_EQ(f->Text1[1]->text(), "40");
    EXPECT_EQ(f->Label5->text(), "46"); // 50 and 4, before the last key
    // +1 starts from the typed 40, giving 41. The difference is then 100 − 50 − 41 = 9.
    f->Picture1[1]->click();
    EXPECT_EQ(f->Text1[1]->text(), "41");
    EXPECT_EQ(f->Label5->text(), "9");

    msgbox::clearShown();
    // Answers はい to the question 決定 asks, so the rows are taken with the difference of 9.
    msgbox::scriptAnswer(msgbox::Yes);
    f->Command2->click();
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"分配するポイントの合計（91）が獲得ポイント（100）と9ポイント違います。このまま決定しますか？"});
    EXPECT_FALSE(FrmPointAD::loaded());
    EXPECT_EQ(pointListRow(1), (QStringList{"12", "山田", "50"}));
    EXPECT_EQ(pointListRow(2), (QStringList{"20", "佐藤", "41"}));
}

TEST_F(PointSharingTest, DecideDropsIncompleteRows)
{
    FrmPointAD* f = openForm();
    pick(1, "20", "佐藤");
    // Row 1 keeps a customer with no points, and row 2 has a number but no name. 決定 drops both
    // rows and keeps only customer 12 with 50.
    f->Text1[1]->clear();           // a customer without points
    f->Label2[2]->setText("31");    // points without a name
    f->Text1[2]->setText("7");
    f->Command2->click();
    EXPECT_EQ(main->session().points().shareCount(), 1);
    ASSERT_EQ(ordertest::control<FlexGrid>(main->pointsBox(), "Point_List")->Rows(), 2);
    EXPECT_EQ(pointListRow(1), (QStringList{"12", "山田", "50"}));

    // A sharing that names nobody gives the points to nobody else: the
    // order's customer keeps them.
    f = openForm();
    // Command1 is hidden but is clicked directly. The window then names nobody, so 決定 leaves
    // customer 12 as the only recipient and shows the message checked below.
    f->Command1->click();
    f->Command2->click();
    EXPECT_EQ(main->session().points().shareCount(), 1);
    EXPECT_EQ(ordertest::control<FlexGrid>(main->pointsBox(), "Point_List")->Rows(), 2);
    EXPECT_EQ(main->session().points().recipients.value(0).customerNo, 12);
    ASSERT_FALSE(msgbox::shownTexts().isEmpty());
    EXPECT_TRUE(msgbox::shownTexts().last().startsWith("ポイントの分配先に表示中の顧客が含まれていない為"));
}

TEST_F(PointSharingTest, PickOpensTheTouchPadForTheRow)
{
    FrmPointAD* f = openForm();
    f->Picture4[3]->click();
    ASSERT_TRUE(FrmKK::loaded());
    EXPECT_EQ(FrmKK::instance()->purpose(), FrmKK::Purpose::ShareCustomer);
    EXPECT_TRUE(FrmKK::instance()->isVisible());
    // The pad opens as a child of the sharing window.
    EXPECT_EQ(FrmKK::instance()->parentWidget(), f);
}


// ---------------------------------------------------------------- from 分配 to the stored rows

class SharingCommitTest : public ordertest::CommitScreenTest {
protected:
    void SetUp() override
    {
        CommitScreenTest::SetUp();
        Module1::gSettings.pointRate = numbers::Decimal::fromText("0.16"); // 120 points of a 醤油ラーメン
    }
public:
    // The touch pad's customer for a row of the sharing form, by number.
    void pick(int row, int no)
    {
        FrmPointAD::instance()->Picture4[row]->click();
        ASSERT_TRUE(FrmKK::loaded());
        FrmKK* pad = FrmKK::instance();
        pad->Label1[1]->setText(QString::number(no));
        pad->Command1->click();
        ASSERT_EQ(pad->List->TextMatrix(1, 0), QString::number(no));
        pad->List->clickCell(1, 1);
        pad->Command3->click();
        forms::flushUnloaded();
    }
    // The rows in use as "number:points", in order.
    static QStringList formRows(const FrmPointAD* s)
    {
        QStringList rows;
        for (int i = 0; i < FrmPointAD::kRows; ++i)
            if (!s->Label2[i]->text().isEmpty() || !s->Text1[i]->text().isEmpty())
                rows << s->Label2[i]->text() + ":" + s->Text1[i]->text();
        return rows;
    }
    // Number and points cells of each Point_List row below the heading.
    QStringList pointList() const
    {
        QStringList rows;
        for (int r = 1; r < ordertest::control<FlexGrid>(f->pointsBox(), "Point_List")->Rows(); ++r)
            rows << ordertest::control<FlexGrid>(f->pointsBox(), "Point_List")->TextMatrix(r, 0) + ":" + ordertest::control<FlexGrid>(f->pointsBox(), "Point_List")->TextMatrix(r, 2);
        return rows;
    }
    // The stored order's own row and then its share rows, as
    // "number:points".
    QStringList storedRows(qint64 after) const
    {
        QStringList rows;
        const qint64 order = q("USE.dat", "SELECT MIN(USEID) FROM USE WHERE USEID > ? AND USEC2 <> 2", {after}).toLongLong();
        rows << q("USE.dat", "SELECT USENO || ':' || USEPOI FROM USE WHERE USEID = ?", {order}).toString();
        const QVariant slip = q("USE.dat", "SELECT DID FROM USE WHERE USEID = ?", {order});
        const qint64 shares = q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USEID > ? AND USEC2 = 2", {after}).toLongLong();
        for (qint64 k = 0; k < shares; ++k)
            rows << q("USE.dat", "SELECT USENO || ':' || USEPOI FROM USE WHERE USEID > ? AND USEC2 = 2 AND DID = ?"
                                 " ORDER BY USEID LIMIT 1 OFFSET ?",
                      {after, slip, k})
                        .toString();
        return rows;
    }
};

TEST_F(SharingCommitTest, TheCommitStoresTheSharesTheFormShowedAtDecide)
{
    using Steps = void (*)(SharingCommitTest*, FrmPointAD*);
    struct Case {
        const char* name;
        Steps steps;
        QStringList shown; // "number:points" of the rows at 決定, the order's customer first
    };
    // The forms reach the rows below at 120 points. Removing the only recipient gives all 120 back
    // to customer 1. Replacing the recipient, or picking into row 4 below an empty row, still
    // splits 60 and 60 with customer 3 in row 1.
    const Case cases[] = {
        {"a recipient added, then removed",
         [](SharingCommitTest* t, FrmPointAD* s) {
             t->pick(1, 2);
             s->Picture2[1]->click();
         },
         {"1:120"}},
        {"two added, the first removed",
         [](SharingCommitTest* t, FrmPointAD* s) {
             t->pick(1, 2);
             t->pick(2, 3);
             s->Picture2[1]->click();
         },
         {"1:60", "3:60"}},
        {"a recipient added, then replaced",
         [](SharingCommitTest* t, FrmPointAD*) {
             t->pick(1, 2);
             t->pick(1, 3);
         },
         {"1:60", "3:60"}},
        {"a pick below an empty row takes the next row",
         [](SharingCommitTest* t, FrmPointAD*) { t->pick(4, 3); },
         {"1:60", "3:60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new order, so the cases do not add to each other's points.
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // a new order
        addItem(ordertest::Ramen, 0);
        ordertest::showCustomerOnPad(f, 1);
        const qint64 earned = f->session().points().earned;
        ASSERT_EQ(earned, 120);

        ordertest::control<QPushButton>(f->pointsBox(), "Command34")->click();
        ASSERT_TRUE(FrmPointAD::loaded());
        FrmPointAD* s = FrmPointAD::instance();
        c.steps(this, s);
        EXPECT_EQ(formRows(s), c.shown);
        // Every case ends with the shares adding up to the points earned.
        EXPECT_EQ(s->Label5->text(), "0");
        s->Command2->click();
        forms::flushUnloaded();
        EXPECT_EQ(pointList(), c.shown);

        // The highest USEID before 確定, so storedRows reads only the rows this commit adds.
        const qint64 before = q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong();
        ordertest::control<QPushButton>(f->orderPad(), "Command7")->click(); // 確定
        ASSERT_TRUE(FrmACCT::loaded());
        // The accounting window's first button is pressed to finish 確定.
        FrmACCT::instance()->Command1[0]->click();
        forms::flushUnloaded();
        EXPECT_EQ(storedRows(before), c.shown);
    }
}


// ---------------------------------------------------------------- 決定 with a difference

// The sample shop at 5 %: 決定 with rows that add up to other points than
// the order earns says by how much and asks; いいえ keeps the window and its
// rows, はい takes the rows as they are.
class SharingDifferenceTest : public SharingCommitTest {
protected:
    void SetUp() override
    {
        SharingCommitTest::SetUp();
        Module1::gSettings.pointRate = numbers::Decimal::fromText("0.05");
        // The new order is started only after the rate is set, so it earns at 5 %.
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // a new order under these rules
        msgbox::clearShown();
    }
};

TEST_F(SharingDifferenceTest, DecideAsksBeforeTakingRowsThatDifferFromThePointsEarned)
{
    enum { Gyoza = 0, Rice = 1, Chahan = 2 };
    using Steps = void (*)(SharingDifferenceTest*, FrmPointAD*);
    struct Case {
        const char* name;
        std::vector<int> sides; // the side dishes ordered
        Steps steps;
        QStringList rows;       // "number:points" at 決定, customer 2 first
        const char* asked;      // empty: 決定 asks nothing
    };
    // At 5 %: 25 split two ways is 12.5, which rounds to 12 each and leaves 24. 30 split four ways
    // is 7.5, which rounds to 8 each and makes 32. Five presses of +1 on 30 give 35. 30 split two
    // ways is exactly 15 each, so 決定 asks nothing.
    const Case cases[] = {
        {"an even split of 25", {Gyoza, Rice}, [](SharingDifferenceTest* t, FrmPointAD*) { t->pick(1, 1); },
         {"2:12", "1:12"},
         "分配するポイントの合計（24）が獲得ポイント（25）と1ポイント違います。このまま決定しますか？"},
        {"30 split four ways", {Chahan},
         [](SharingDifferenceTest* t, FrmPointAD*) {
             t->pick(1, 1);
             t->pick(2, 3);
             t->pick(3, 4);
         },
         {"2:8", "1:8", "3:8", "4:8"},
         "分配するポイントの合計（32）が獲得ポイント（30）と2ポイント違います。このまま決定しますか？"},
        {"+1 pressed five times", {Chahan},
         [](SharingDifferenceTest*, FrmPointAD* s) {
             for (int k = 0; k < 5; ++k)
                 s->Picture1[0]->click();
         },
         {"2:35"}, "分配するポイントの合計（35）が獲得ポイント（30）と5ポイント違います。このまま決定しますか？"},
        {"an even split of 30", {Chahan}, [](SharingDifferenceTest* t, FrmPointAD*) { t->pick(1, 1); },
         {"2:15", "1:15"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // a new order
        ordertest::showCustomer(f, 2);
        for (int side : c.sides)
            addItem(ordertest::Sides, side);
        ordertest::control<QPushButton>(f->pointsBox(), "Command34")->click();
        ASSERT_TRUE(FrmPointAD::loaded());
        FrmPointAD* s = FrmPointAD::instance();
        c.steps(this, s);
        ASSERT_EQ(formRows(s), c.rows);
        msgbox::clearShown();

        // A non-empty question is first answered いいえ. The window must then stay open with its
        // rows, and the session must still hold one share.
        if (*c.asked) {
            msgbox::scriptAnswer(msgbox::No);
            s->Command2->click();
            forms::flushUnloaded();
            ASSERT_EQ(msgbox::shown().size(), 1);
            EXPECT_EQ(msgbox::shown()[0].text, c.asked);
            EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::YesNoQuestion);
            ASSERT_TRUE(FrmPointAD::loaded());
            EXPECT_TRUE(s->isVisible());
            EXPECT_EQ(formRows(s), c.rows);
            EXPECT_EQ(f->session().points().shareCount(), 1);
            msgbox::clearShown();
            // The next 決定 is answered はい.
            msgbox::scriptAnswer(msgbox::Yes);
        }
        s->Command2->click();
        forms::flushUnloaded();
        // Since the clear above, exactly the expected question has been shown, or no message at
        // all when the rows add up.
        EXPECT_EQ(msgbox::shownTexts(), *c.asked ? QStringList{c.asked} : QStringList{});
        EXPECT_FALSE(FrmPointAD::loaded());
        EXPECT_EQ(pointList(), c.rows);

        const qint64 before = q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong();
        ordertest::control<QPushButton>(f->orderPad(), "Command7")->click(); // 確定
        ASSERT_TRUE(FrmACCT::loaded());
        FrmACCT::instance()->Command1[0]->click();
        forms::flushUnloaded();
        EXPECT_EQ(storedRows(before), c.rows);
    }
}

} // namespace
