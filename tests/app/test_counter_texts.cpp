// The screens staff edit and read most, at the program's font with the
// sample shop's values (and the longest a box is meant to hold): every
// value shows whole in its box, no caption runs under a control above it,
// and a grid's columns stay inside the grid.
#include "customer_panel/FrmCallBack.h"
#include "fixtures/Installation.h"
#include "menus/FrmMENRec.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/FlexGrid.h"
#include "platform/appfont.h"
#include "platform/fitstyle.h"
#include "staff/FrmACCREC.h"
#include "startup/FrmSet.h"
#include "statistics/FrmTotal2.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

namespace {

// The program's font for the life of a test, the previous one after it.
struct ProgramFont {
    QFont previous = QApplication::font();
    ProgramFont() { appfont::apply(); }
    ~ProgramFont() { QApplication::setFont(previous); }
};

class CounterTextsTest : public fixture::SampleShopTest {
protected:
    static void show(QWidget* form)
    {
        form->show();
        QApplication::processEvents();
    }
    ProgramFont m_font;
};

// A box's value, when it does not show whole or is drawn below a legible
// size, as a line of the failure; empty when it is fine.
std::string cutValue(const QLineEdit* box, const QString& name)
{
    const QFont f = box->font();
    const int need = QFontMetrics(f).horizontalAdvance(box->text());
    const int room = fitstyle::textRoom(box);
    const int stretch = f.stretch() == QFont::AnyStretch ? 100 : f.stretch();
    if (need <= room && f.pointSizeF() >= fitstyle::kMinPointSize && stretch >= fitstyle::kMinStretch)
        return {};
    return QString("%1 \"%2\": needs %3 px, has %4 (%5 pt, %6 %)\n")
        .arg(name, box->text())
        .arg(need)
        .arg(room)
        .arg(f.pointSizeF())
        .arg(stretch)
        .toStdString();
}

TEST_F(CounterTextsTest, SearchKindsAreNotCoveredByTheKeyboardButton)
{
    FrmCallBack* f = FrmCallBack::instance();
    show(f);
    for (QRadioButton* o : f->Option1) {
        SCOPED_TRACE(o->text().toStdString());
        // The caption with its mark, as wide as the option draws it.
        const QRect drawn(o->pos(), QSize(o->sizeHint().width(), o->height()));
        EXPECT_LE(drawn.width(), o->width());
        EXPECT_FALSE(drawn.intersects(f->Bt1->geometry()));
        EXPECT_GE(o->font().pointSizeF(), fitstyle::kMinPointSize);
    }
}

TEST_F(CounterTextsTest, RankingColumnsStayInsideTheirGrids)
{
    FrmTotal2* f = FrmTotal2::instance();
    show(f);
    // The sample's day of orders.
    f->DTP3->setDate(QDate::currentDate().addDays(-1));
    f->DTP4->setDate(QDate::currentDate().addDays(1));
    ASSERT_TRUE(f->MenuRanking());
    ASSERT_GT(f->TList2->Rows(), 3);
    for (FlexGrid* g : {f->TList2, f->AList}) {
        SCOPED_TRACE(g->objectName().toStdString());
        // With a vertical scroll bar, as a long ranking shows it.
        const int room = g->width() - 2 * g->frameWidth() - g->verticalScrollBar()->sizeHint().width();
        int columns = 0;
        for (int c = 0; c < g->Cols(); ++c)
            columns += g->columnWidth(c);
        EXPECT_LE(columns, room);
        for (int r = 0; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c) {
                const QString text = g->TextMatrix(r, c);
                if (!text.isEmpty())
                    EXPECT_LE(QFontMetrics(g->font()).horizontalAdvance(text) + 8, g->columnWidth(c))
                        << r << "," << c << " " << text.toStdString();
            }
    }
}

TEST_F(CounterTextsTest, SettingsShowAFullReceiptLineAndTheirCaptions)
{
    FrmSet* f = FrmSet::instance();
    show(f);
    std::string cut;
    for (int i = 2; i <= 9; ++i) {
        // 21 full-width characters, the longest line a receipt takes.
        f->Text1[i]->setText(QString("仙台市青葉区一番町２丁目４－１０　本店").left(20) + "店");
        cut += cutValue(f->Text1[i], f->Text1[i]->objectName());
    }
    EXPECT_EQ(cut, "");
    // The password button's caption on one line.
    QStyleOptionButton opt;
    opt.initFrom(f->Command4);
    const QRect room = f->Command4->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, f->Command4);
    EXPECT_LE(QFontMetrics(f->Command4->font()).horizontalAdvance(f->Command4->text()), room.width());
    EXPECT_GE(f->Command4->font().pointSizeF(), fitstyle::kMinPointSize);
}

TEST_F(CounterTextsTest, MenuNamesStaffAndCustomerMailShowWhole)
{
    std::string cut;
    FrmMENRec* menus = FrmMENRec::instance();
    show(menus);
    for (int k = 0; k < 5; ++k) {
        menus->Command1[k]->click();
        QApplication::processEvents();
        for (QLineEdit* t : menus->Text3)
            cut += cutValue(t, menus->Command1[k]->text() + " " + t->objectName());
    }
    // A name typed in shows whole as it grows.
    menus->Text3[7]->setText("ノンアルコールビール");
    cut += cutValue(menus->Text3[7], "Text3(7)");

    FrmACCREC* staff = FrmACCREC::instance();
    show(staff);
    for (int i = 0; i < FrmACCREC::kRows; ++i) {
        cut += cutValue(staff->Combo1[i]->lineEdit(), staff->Combo1[i]->objectName());
        cut += cutValue(staff->Text4[i], staff->Text4[i]->objectName());
    }

    FrmMain* order = FrmMain::instance();
    show(order);
    ordertest::control<QLineEdit>(order, "Text22")->setText("0222111234");
    ordertest::control<QPushButton>(order, "Command19")->click();
    ASSERT_FALSE(ordertest::control<QLineEdit>(order->customerPanel(), "Text11")->text().isEmpty());
    cut += cutValue(ordertest::control<QLineEdit>(order->customerPanel(), "Text11"), "Text11");
    EXPECT_EQ(cut, "");
}

} // namespace
