// Tab and Shift+Tab on the order screen move on from every single-purpose
// control: the memo box takes no tab characters, the order grid is left
// both ways.
#include "customer_panel/CustomerPanelBox.h"
#include "order/OrderPad.h"
#include "order/OrderScreen.h"

#include <QApplication>
#include <QTest>

using namespace ordertest;

namespace {

class TabMovesTest : public OrderScreenTest {};

TEST_F(TabMovesTest, TabAndShiftTabLeaveTheMemoBoxAndTheOrderGrid)
{
    addItem(Sides, 0);
    addItem(Sides, 1);
    f->activateWindow();
    // Focus only settles inside the active window, so the test waits for activation before any
    // focus assertion can mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    struct Case {
        QWidget* control;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        {ordertest::control<controls::MemoBox>(f->customerPanel(), "Text12"), Qt::Key_Tab, Qt::NoModifier},
        {ordertest::control<controls::MemoBox>(f->customerPanel(), "Text12"), Qt::Key_Backtab, Qt::ShiftModifier},
        {ordertest::control<FlexGrid>(f->orderPad(), "MList1"), Qt::Key_Tab, Qt::NoModifier},
        {ordertest::control<FlexGrid>(f->orderPad(), "MList1"), Qt::Key_Backtab, Qt::ShiftModifier},
    };
    // The memo text is set once and rechecked after every key, so a Tab the memo box swallowed as
    // a character would show as changed text.
    ordertest::control<controls::MemoBox>(f->customerPanel(), "Text12")->setText("裏口から");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString() + (c.key == Qt::Key_Tab ? " Tab" : " Shift+Tab"));
        // Each case sets focus itself rather than relying on where the previous key left it; the
        // assertion stops early because, without focus, the later inequality would pass trivially.
        c.control->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), c.control);
        // Qt reports Shift+Tab as Key_Backtab with Shift held, so both are sent together.
        QTest::keyClick(c.control, c.key, c.mods);
        EXPECT_NE(QApplication::focusWidget(), c.control);
        EXPECT_EQ(ordertest::control<controls::MemoBox>(f->customerPanel(), "Text12")->text(), "裏口から");
    }
}

} // namespace
