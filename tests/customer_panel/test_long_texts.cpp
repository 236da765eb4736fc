// A name, reading, address, building or mail longer than its place shows its
// start, and the whole text on the tooltip: the order screen's customer
// panel, the call window and the point-sharing window.
#include "customer_panel/CustomerPanelBox.h"
#include "customer_panel/FrmPointAD.h"
#include "fixtures/Installation.h"
#include "order/FrmCall.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// The tooltip shown when the pointer rests on the widget ("" for none).
QString tipOf(QWidget* w)
{
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
    QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Whether the box shows its text's first character at its left: a line
// edit scrolls its text to keep its cursor in view.
bool showsStart(QLineEdit* box)
{
    return box->cursorPosition() == 0;
}

class LongTextsTest : public fixture::SampleShopTest {
protected:
    const QString longName = "長谷川・フォンシュタウフェンベルク・アレクサンドラ・エリザベート";
    const QString longKana = "ﾊｾｶﾞﾜﾌｫﾝｼｭﾀｳﾌｪﾝﾍﾞﾙｸｱﾚｸｻﾝﾄﾞﾗｴﾘｻﾞﾍﾞｰﾄﾊｾｶﾞﾜﾌｫﾝｼｭﾀｳﾌｪﾝﾍﾞﾙｸ";
    const QString longAddress = "宮城県仙台市青葉区一番町四丁目一番二十五号東二番丁スクエア北側通用口";
    const QString longBuilding = "グランドメゾン一番町パークサイドレジデンス東棟";
    const QString longMail = "alexandra.elisabeth.hasegawa-von-stauffenberg@example.co.jp";
};

TEST_F(LongTextsTest, TheCustomerPanelShowsTheStartAndTheWholeOnTheTooltip)
{
    FrmMain* m = FrmMain::instance();
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    CustomerPanelBox* panel = m->customerPanel();
    struct Case {
        QLineEdit* box;
        QString text;
    };
    const Case cases[] = {
        {ordertest::control<QLineEdit>(panel, "Text17"), longName},
        {ordertest::control<QLineEdit>(panel, "Text16"), longKana},
        {ordertest::control<QLineEdit>(panel, "Text33"), longAddress},
        {ordertest::control<QLineEdit>(panel, "Text18"), longBuilding},
        {ordertest::control<QLineEdit>(panel, "Text11"), longMail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        const QString ownTip = c.box->toolTip();
        c.box->setText(c.text);
        QApplication::processEvents();
        EXPECT_TRUE(showsStart(c.box));
        EXPECT_EQ(tipOf(c.box), c.text);
        // A text that fits: the box's own tooltip, if any.
        c.box->setText(c.text.left(2));
        EXPECT_EQ(tipOf(c.box), ownTip);
    }
}

TEST_F(LongTextsTest, TheCallWindowAndTheSharingWindowShowTheWholeOnTheTooltip)
{
    customerpanel::Caller caller;
    caller.number = "0222111234";
    customerpanel::Customer c;
    c.id = "1";
    c.name = longName;
    c.address = longAddress;
    c.building = longBuilding;
    caller.customer = c;
    FrmCall* call = FrmCall::OpenCall(caller, FrmMain::instance(), &FrmMain::callTaker);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(call));
    EXPECT_EQ(tipOf(call->Label2), longName);
    EXPECT_EQ(tipOf(call->Label3), longAddress + longBuilding);
    // Shown from the start: the labels are aligned to their left.
    for (const QLabel* l : {call->Label2, call->Label3})
        EXPECT_TRUE(l->alignment() & Qt::AlignLeft) << l->objectName().toStdString();

    FrmPointAD* share = FrmPointAD::instance();
    share->Open("100", {{"1", longName, "50"}, {"2", "佐藤", "50"}});
    share->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(share));
    EXPECT_EQ(tipOf(share->Label3[0]), longName);
    EXPECT_EQ(tipOf(share->Label3[1]), "");
}

} // namespace
