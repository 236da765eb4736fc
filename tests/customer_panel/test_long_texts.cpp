// A name, reading, address, building, mail or delivery memo longer than its
// place shows its start, and the whole text on the tooltip: the order
// screen's customer panel, the call window and the point-sharing window. The
// call window cuts a long text after a whole character and ends it with "…".
#include "customer_panel/CustomerPanelBox.h"
#include "customer_panel/FrmPointAD.h"
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"
#include "order/FrmCall.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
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

// What the label draws of its text, without the background under it.
QImage ink(QLabel* l)
{
    QImage image(l->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    l->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// What a plain label of the same place, font and colours draws of text.
QImage inkOf(const QLabel* like, const QString& text)
{
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(like->font());
    plain.setPalette(like->palette());
    plain.setAlignment(like->alignment());
    plain.resize(like->size());
    plain.setText(text);
    return ink(&plain);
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

// Registration opened by 詳細 shows the start of the customer's long texts,
// each whole on its tooltip, and its boxes still take typing.
TEST_F(LongTextsTest, RegistrationShowsTheStartAndTheWholeOnTheTooltip)
{
    // Registration's boxes are wider than the panel's.
    const QString longerKana = longKana + longKana;
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSNAM = '" + longName + "', CUSNAK = '" + longerKana + "', CUSADD = '"
                           + longAddress + "', CUSBIL = '" + longBuilding + "', CUSMAD = '" + longMail
                           + "' WHERE CUSID = 1");
    FrmMain* m = FrmMain::instance();
    m->show();
    ordertest::showCustomerOnPad(m, 1);
    ordertest::control<QPushButton>(m->customerPanel(), "Command23")->click();
    FrmURec* r = FrmURec::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
    struct Case {
        QLineEdit* box;
        QString text;
    };
    const Case cases[] = {{r->Text17, longName},
                          {r->Text16, longerKana},
                          {r->Text33, longAddress},
                          {r->Text18, longBuilding},
                          {r->Text11, longMail}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        ASSERT_EQ(c.box->text(), c.text);
        EXPECT_TRUE(showsStart(c.box));
        EXPECT_EQ(tipOf(c.box), c.text);
    }
    r->Text11->setFocus();
    r->Text11->end(false);
    QTest::keyClicks(r->Text11, "x");
    EXPECT_EQ(r->Text11->text(), longMail + "x");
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
    FrmCall* call = FrmCall::OpenCall(caller, {}, &FrmMain::callTaker);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(call));
    EXPECT_EQ(tipOf(call->Label2), longName);
    EXPECT_EQ(tipOf(call->Label3), longAddress + longBuilding);
    // Shown from the start: the labels are aligned to their left.
    for (const QLabel* l : {call->Label2, call->Label3})
        EXPECT_TRUE(l->alignment() & Qt::AlignLeft) << l->objectName().toStdString();

    // The characters that fit whole, then "…": no character is cut in two.
    for (QLabel* l : {call->Label2, call->Label3}) {
        SCOPED_TRACE(l->objectName().toStdString());
        const QString whole = l->text();
        const QString shown = l->fontMetrics().elidedText(whole, Qt::ElideRight, l->contentsRect().width());
        ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_TRUE(ink(l) == inkOf(l, shown));
    }
    // A name that fits is drawn whole.
    c.name = "山田太郎";
    caller.customer = c;
    call->Fill(caller);
    EXPECT_TRUE(ink(call->Label2) == inkOf(call->Label2, "山田太郎"));

    FrmPointAD* share = FrmPointAD::instance();
    share->Open("100", {{"1", longName, "50"}, {"2", "佐藤", "50"}});
    share->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(share));
    EXPECT_EQ(tipOf(share->Label3[0]), longName);
    EXPECT_EQ(tipOf(share->Label3[1]), "");
}

// The memo and the delivery memo, one line high, show the first line of a
// memo that wraps, and the whole memo on the tooltip; staff still type into
// them, and the line they type in shows.
TEST_F(LongTextsTest, TheMemosShowTheirFirstLineAndTheWholeOnTheTooltip)
{
    FrmMain* m = FrmMain::instance();
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    const QString longMemo = "裏口の階段を上がって二階の右側の扉、チャイムが鳴らないので扉を叩いて下さい";
    for (const char* name : {"Text27", "Text12"}) {
        SCOPED_TRACE(name);
        auto* memo = ordertest::control<QPlainTextEdit>(m->customerPanel(), name);
        const QString ownTip = memo->toolTip();
        customerpanel::Customer c;
        c.id = "1";
        c.name = "山田";
        c.memo = c.deliveryMemo = longMemo;
        m->customerPanel()->showCustomer(c);
        QApplication::processEvents();
        EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
        EXPECT_EQ(memo->textCursor().position(), 0);
        // Pointed at: the viewport takes the event and passes it on.
        EXPECT_EQ(tipOf(memo->viewport()), longMemo);

        // Clicked into, the first line stays in sight.
        memo->setFocus();
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, "!");
        EXPECT_EQ(memo->toPlainText(), longMemo + "!");
        EXPECT_GT(memo->verticalScrollBar()->value(), 0);
        c.memo = c.deliveryMemo = "裏口";
        m->customerPanel()->showCustomer(c);
        QApplication::processEvents();
        EXPECT_EQ(tipOf(memo->viewport()), ownTip);
    }
}

} // namespace
