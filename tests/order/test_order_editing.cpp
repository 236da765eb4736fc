// Editing the order lines: quantity, delete, re-edit; totals follow.
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include <QStringList>
#include "shared/Numbers.h"

using namespace ordertest;

using OrderEditing = OrderScreenTest;

TEST_F(OrderEditing, QuantityRunsFromOneToTenAndWrapsToOne)
{
    addItem(Sides, 0); // 餃子 350
    addItem(Drinks, 0); // 生ビール 550
    choose(1);
    for (int expected = 2; expected <= 10; ++expected) {
        ordertest::control<QPushButton>(f->orderPad(), "Command31")->click();
        // ASSERT stops the loop at the first step that goes wrong, so one bad step doesn't set off
        // a run of later failures.
        ASSERT_EQ(cell(1, 3), QString::number(expected));
        ASSERT_EQ(cell(1, 4), QString::number(350 * expected));
    }
    // At quantity 10 the totals are 3,500 + 550 = 4,050 in Text19 and 10 + 1 = 11 in Text4. Text3
    // is 4,050 / 11 rounded down, 368.
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "4,050");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text4")->text(), "11");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text3")->text(), "368");
    // The click after 10 wraps the chosen line back to 1, not to 11.
    ordertest::control<QPushButton>(f->orderPad(), "Command31")->click();
    EXPECT_EQ(cell(1, 3), "1");
    EXPECT_EQ(cell(1, 4), "350");
    // Back at one, the totals are 350 + 550 = 900 over a quantity count of 2.
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "900");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text4")->text(), "2");
    EXPECT_EQ(cell(2, 3), "1");
}

TEST_F(OrderEditing, QuantityWithoutChoiceRaisesTheLastLineAndNothingOnAnEmptyGrid)
{
    // The count is read before the click, so any beep from clicking on an empty grid would show as
    // a difference.
    const int beeps = ui::beepCount();
    ordertest::control<QPushButton>(f->orderPad(), "Command31")->click();
    EXPECT_EQ(ui::beepCount(), beeps);
    addItem(Sides, 0);
    addItem(Sides, 1);
    // With nothing chosen, the click goes to the last line, row 2, and row 1 stays at 1.
    ordertest::control<QPushButton>(f->orderPad(), "Command31")->click();
    EXPECT_EQ(cell(2, 3), "2");
    EXPECT_EQ(cell(1, 3), "1");
}

TEST_F(OrderEditing, DeletingLinesRenumbersAndKeepsTotals)
{
    for (int k = 0; k < 5; ++k) // 餃子 350, ライス 150, チャーハン 600, 半チャーハン 350, 唐揚げ 450
        addItem(Sides, k);
    // Deleting チャーハン 600 leaves 350 + 150 + 350 + 450 = 1,300 over four lines. Text3 is again the
    // total / 11 rounded down, 118.
    choose(3);
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click();
    EXPECT_EQ(names(), (QStringList{"餃子", "ライス", "半チャーハン", "唐揚げ"}));
    EXPECT_EQ(numbers(), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(FrmMain::instance()->session().chosenLine(), 2); // the line above is chosen next
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "1,300");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text4")->text(), "4");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text3")->text(), "118");
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click();
    EXPECT_EQ(names(), (QStringList{"餃子", "半チャーハン", "唐揚げ"}));

    // Line 1 with lines left: the order can still be committed.
    choose(1);
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click();
    EXPECT_EQ(names(), (QStringList{"半チャーハン", "唐揚げ"}));
    EXPECT_EQ(numbers(), (QStringList{"1", "2"}));
    EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());

    // New lines continue the numbering.
    addItem(Drinks, 3);
    EXPECT_EQ(numbers(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "1,050");
}

TEST_F(OrderEditing, DeletingTheOnlyLineEmptiesTheOrder)
{
    addItem(Sides, 0);
    choose(1);
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click();
    EXPECT_EQ(lines(), 0);
    // With the last line gone, every total reads "0".
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "0");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text4")->text(), "0");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text3")->text(), "0");
    EXPECT_FALSE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
    // The choice is gone with the line: the quantity button does nothing.
    ordertest::control<QPushButton>(f->orderPad(), "Command31")->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    // With no lines and no choice, delete shows no message and leaves the chosen line at 0. This
    // differs from the case below, where a line exists.
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click();
    EXPECT_EQ(FrmMain::instance()->session().chosenLine(), 0);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(OrderEditing, DeleteWithoutChoiceAsksForOne)
{
    addItem(Sides, 0);
    // No line has been chosen, so delete refuses with the message and the only line stays.
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "消去する内容を選択してから、消去ボタンをクリックしてください。");
    EXPECT_EQ(lines(), 1);
}

TEST_F(OrderEditing, DeletingThePointDiscountLineGivesThePointsBack)
{
    addItem(Sides, 2); // チャーハン 600
    // 100 points of customer 1 (found by the phone search) used: the
    // points part of the screen writes the discount line.
    control<QLineEdit>(f, "Text22")->setText("0222111234");
    // The phone search fills the customer panel. Using points needs a shown customer.
    control<QPushButton>(f, "Command19")->click();
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    ASSERT_NO_FATAL_FAILURE(ordertest::usePoints(f, 100));
    ASSERT_EQ(names(), (QStringList{"チャーハン", "ポイント割引"}));
    addItem(Drinks, 3); // ウーロン茶 250

    // Deleting a line above the discount leaves the points alone.
    choose(1);
    // With チャーハン gone, the remaining lines are the discount and ウーロン茶, giving 250 − 100 = 150. The
    // 100 used points stay on Label15.
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click();
    EXPECT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(), "100");
    EXPECT_TRUE(f->session().hasPointDiscount());
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "150");

    choose(1);
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click();
    EXPECT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label15")->text(), "0");
    EXPECT_FALSE(f->session().hasPointDiscount());
    EXPECT_EQ(names(), QStringList{"ウーロン茶"});
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "250");
}

TEST_F(OrderEditing, ReeditingANoodleLineRestoresItsCompositionAndOverwritesIt)
{
    addItem(Sides, 0);
    category(Ramen);
    item(4); // 担々麺 900
    modifier(1);
    category(Toppings);
    item(2); // メンマ 100
    add();
    choose(2);
    // Quantity 2 of the 1,000 noodle line plus 餃子 gives 2 × 1,000 + 350 = 2,350.
    ordertest::control<QPushButton>(f->orderPad(), "Command31")->click(); // quantity 2
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "2,350");

    // Re-editing restores the composition and the unit price 900 + 100 = 1,000, sets editRow to 2,
    // and disables Command7 until the line is added again.
    reedit(2);
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label3")->text(), "担々麺>細麺*メンマ");
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "1000");
    EXPECT_FALSE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
    EXPECT_EQ(f->session().editRow(), 2);

    item(3); // ネギ増し 100 on top
    // Add overwrites row 2 instead of appending. The unit price becomes 1,100, the quantity resets
    // to 1, and the total is 350 + 1,100 = 1,450.
    add();
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(cell(2, 0), "2");
    EXPECT_EQ(cell(2, 1), "担々麺>細麺*メンマ*ネギ増し");
    EXPECT_EQ(cell(2, 2), "1100");
    EXPECT_EQ(cell(2, 3), "1"); // back to one
    EXPECT_EQ(cell(2, 4), "1100");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "1,450");
    EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
}

TEST_F(OrderEditing, ReeditingAPlainLineKeepsItsName)
{
    addItem(Sides, 0);
    addItem(Drinks, 1); // 瓶ビール 650
    // Sides is the shown category while a Drinks line is re-edited, so the name and price must
    // come from the line itself.
    category(Sides);
    reedit(2);
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label3")->text(), "瓶ビール");
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "650");
    add();
    EXPECT_EQ(names(), (QStringList{"餃子", "瓶ビール"}));
    EXPECT_EQ(cell(2, 2), "650");

    // Also while a noodle-choice category is shown.
    category(Ramen);
    // With a noodle category shown, re-editing and adding a plain line must change nothing and
    // raise no message.
    reedit(1);
    add();
    EXPECT_EQ(names(), (QStringList{"餃子", "瓶ビール"}));
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(OrderEditing, DeleteDuringReeditKeepsTheEditedLine)
{
    for (int k = 0; k < 3; ++k)
        addItem(Sides, k); // 餃子, ライス, チャーハン
    reedit(3);
    choose(1);
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click(); // the line under re-edit moves up to row 2
    add();
    EXPECT_EQ(names(), (QStringList{"ライス", "チャーハン"}));
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "750");

    reedit(2);
    ordertest::control<QPushButton>(f->orderPad(), "Command5")->click(); // deletes the line being re-edited
    EXPECT_EQ(names(), QStringList{"ライス"});
    // The row under re-edit is gone, so add appends the pending チャーハン and numbers it 2.
    add(); // the pending line comes back as a new line
    EXPECT_EQ(names(), (QStringList{"ライス", "チャーハン"}));
    EXPECT_EQ(numbers(), (QStringList{"1", "2"}));
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "750");
}

// The points pad needs the shop's settings as the main menu loads them.
using OrderEditingWithPoints = CommitScreenTest;

TEST_F(OrderEditingWithPoints, ReeditingThePointDiscountLineClearsThePendingLine)
{
    // The sample shop's day is the test's day: customer 2 has 130 points.
    exec("USE.dat", "UPDATE USE SET USEDAY = '" + testNow().date().toString("yyyy/MM/dd") + "'");
    // Customer 2's points become usable only after the USEDAY update above matches the test's day.
    showCustomer(f, 2);
    addItem(Sides, 2);
    usePoints(f, 100);
    ASSERT_TRUE(f->session().hasPointDiscount());
    // A Drinks category is shown first, so the later check of Command2 proves the screen went back
    // to the first category.
    tap(control<QPushButton>(f->menuPad(), "Command1", Drinks));
    FlexGrid* lines = control<FlexGrid>(f->orderPad(), "MList1");
    // Row 2 is the point discount line. Clicking and double-clicking it leaves nothing pending and
    // no selected row.
    lines->clickCell(2, 1);
    lines->doubleClickCell(2, 1);
    EXPECT_TRUE(ordertest::control<QLabel>(f->menuPad(), "Label3")->text().isEmpty());
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "0");
    EXPECT_EQ(f->session().selectedRow(), 0);
    EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled()); // nothing taken back
    EXPECT_EQ(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0)->text(), "醤油ラーメン"); // first category shown
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(OrderEditing, LinesOfASavedOrderCannotBeReeditedIntoASecondCommit)
{
    addItem(Sides, 0);
    ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(f, "高橋　健一"));
    ASSERT_TRUE(f->session().isStored());
    // The session is stored after the commit, so re-edit sets no edit row. Add then leaves the
    // single line as it is, and Command7 stays disabled.
    reedit(1);
    EXPECT_EQ(f->session().editRow(), 0);
    add();
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(cell(1, 1), "餃子");
    EXPECT_FALSE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
}
