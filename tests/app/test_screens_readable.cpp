// Every landed screen, rendered offscreen at the program's font with sample
// data: no label, button, frame title or grid cell text is cut, elided or
// wider than its control. A new screen joins by one line in kScreens.
#include "fixtures/Installation.h"
#include "order/OrderScreen.h"
#include "platform/FlexGrid.h"
#include "platform/appfont.h"
#include "platform/db.h"
#include "platform/fitstyle.h"
#include "platform/windowfit.h"
#include <QStringList>

#include "customer_panel/FrmCallBack.h"
#include "customer_panel/FrmCheck.h"
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "customers/FrmADD2.h"
#include "customers/FrmAria.h"
#include "customers/FrmN3.h"
#include "customers/FrmN3REC.h"
#include "customers/FrmRH.h"
#include "customers/frmRireki.h"
#include "labels/FrmLabelP.h"
#include "labels/product/FrmLP.h"
#include "labels/product/FrmLPSet.h"
#include "reports/FrmNIPP1.h"
#include "reports/material_totals/FrmNI.h"
#include "statistics/FrmTotal.h"
#include "statistics/FrmTotal11.h"
#include "statistics/FrmTotal2.h"
#include "statistics/Frmnip1.h"
#include "customers/FrmURec.h"
#include "staff/FrmSHT.h"
#include "staff/FrmSHL.h"
#include "menus/FrmMatCk.h"
#include "customers/FrmBill.h"
#include "customers/FrmADD.h"
#include "keyboard/FrmKeyB.h"
#include "menus/FrmDell.h"
#include "menus/FrmMENRec.h"
#include "order/FrmACCT.h"
#include "order/FrmCash.h"
#include "order/FrmDE.h"
#include "order/FrmJUB.h"
#include "order/FrmMain.h"
#include "order/FrmOC.h"
#include "order/FrmOrd.h"
#include "order/FrmTen.h"
#include "order/frmFlexNote.h"
#include "staff/FrmACCREC.h"
#include "shared/Dialog1.h"
#include "order/FrmCall.h"
#include "startup/FrmEnd.h"
#include "startup/FrmPasw.h"
#include "startup/FrmPawChange.h"
#include "startup/FrmSet.h"
#include "startup/FrmSetting.h"
#include "startup/FrmStart.h"
#include "order/FrmUp.h"
#include "startup/FrmVersion.h"
#include "startup/frmPath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>


namespace {

struct Screen {
    const char* name;
    std::function<QWidget*(const QString& folder)> open;
};

// A month of use by one customer, so that the history shows full dates and times.
void addUsage(const QString& folder)
{
    fixture::execSql(folder + "/USE.dat",
                     "INSERT INTO USE (USEID, USENO, USEDAY, USETI, DID, USEPEP, USETAX, USEPOI, USEPOI2, USEORD, USEC3,"
                     " USENAM) VALUES (9001, 7, '2026/12/11', '11:45:30', 123, 12, 123456, 1234, 1234,"
                     " '醤油ラーメン/1/750*餃子/2/300', 1, '山田 太郎'),"
                     " (9002, 7, '2026/11/28', '21:05:09', 88, 2, 1500, 15, 0, '味噌ラーメン/1/800', 1, '山田 太郎')");
}

const Screen kScreens[] = {
    {"FrmStart", [](const QString&) -> QWidget* { return FrmStart::instance(); }},
    {"FrmSet", [](const QString&) -> QWidget* { return FrmSet::instance(); }},
    {"FrmSetting", [](const QString&) -> QWidget* { return FrmSetting::instance(); }},
    {"frmPath", [](const QString&) -> QWidget* { return frmPath::instance(); }},
    {"FrmPasw", [](const QString&) -> QWidget* { return FrmPasw::instance(); }},
    {"FrmPawChange", [](const QString&) -> QWidget* { return FrmPawChange::instance(); }},
    {"FrmEnd", [](const QString&) -> QWidget* { return FrmEnd::instance(); }},
    {"FrmVersion", [](const QString&) -> QWidget* { return FrmVersion::instance(); }},
    {"Dialog1", [](const QString&) -> QWidget* { return Dialog1::instance(); }},
    {"FrmUp", [](const QString&) -> QWidget* { return FrmUp::instance(); }},
    {"FrmCall", [](const QString&) -> QWidget* { return new FrmCall; }},
    {"FrmMENRec",
     [](const QString&) -> QWidget* {
         FrmMENRec* f = FrmMENRec::instance();
         f->Command1[0]->click();
         return f;
     }},
    {"FrmDell", [](const QString&) -> QWidget* { return FrmDell::instance(); }},
    {"FrmRH",
     [](const QString& folder) -> QWidget* {
         addUsage(folder);
         FrmRH::instance()->ShowCustomerHistory(7);
         return FrmRH::instance();
     }},
    {"FrmACCREC", [](const QString&) -> QWidget* { return FrmACCREC::instance(); }},
    {"FrmKeyB", [](const QString&) -> QWidget* { return FrmKeyB::instance(); }},
    {"FrmMain", [](const QString&) -> QWidget* { return FrmMain::instance(); }},
    {"FrmTen", [](const QString&) -> QWidget* { return FrmTen::instance(); }},
    {"FrmCash", [](const QString&) -> QWidget* { return FrmCash::instance(); }},
    {"FrmDE", [](const QString&) -> QWidget* { return FrmDE::instance(); }},
    {"FrmOrd", [](const QString&) -> QWidget* { return FrmOrd::instance(); }},
    {"FrmJUB", [](const QString&) -> QWidget* { return FrmJUB::instance(); }},
    {"FrmACCT", [](const QString&) -> QWidget* { return FrmACCT::instance(); }},
    {"FrmOC", [](const QString&) -> QWidget* { return FrmOC::instance(); }},
    {"frmFlexNote", [](const QString&) -> QWidget* { return frmFlexNote::instance(); }},
    {"FrmPointAD", [](const QString&) -> QWidget* { return FrmPointAD::instance(); }},
    {"FrmCheck", [](const QString&) -> QWidget* { return FrmCheck::instance(); }},
    {"FrmKK", [](const QString&) -> QWidget* { return FrmKK::instance(); }},
    {"FrmCallBack", [](const QString&) -> QWidget* { return FrmCallBack::instance(); }},
    {"FrmADD", [](const QString&) -> QWidget* { return FrmADD::instance(); }},
    {"FrmBill", [](const QString&) -> QWidget* { return FrmBill::instance(); }},
    {"FrmMatCk", [](const QString&) -> QWidget* { return FrmMatCk::instance(); }},
    {"FrmSHL", [](const QString&) -> QWidget* { return FrmSHL::instance(); }},
    {"FrmSHT", [](const QString&) -> QWidget* { return FrmSHT::instance(); }},
    {"FrmURec", [](const QString&) -> QWidget* { return FrmURec::instance(); }},
    {"FrmNIPP1", [](const QString&) -> QWidget* { return FrmNIPP1::instance(); }},
    {"FrmNI", [](const QString&) -> QWidget* { return FrmNI::instance(); }},
    {"FrmTotal11", [](const QString&) -> QWidget* { return FrmTotal11::instance(); }},
    {"FrmTotal2", [](const QString&) -> QWidget* { return FrmTotal2::instance(); }},
    {"Frmnip1", [](const QString&) -> QWidget* { return Frmnip1::instance(); }},
    {"FrmTotal", [](const QString&) -> QWidget* { return FrmTotal::instance(); }},
    {"FrmADD2", [](const QString&) -> QWidget* { return FrmADD2::instance(); }},
    {"FrmAria", [](const QString&) -> QWidget* { return FrmAria::instance(); }},
    {"FrmN3", [](const QString&) -> QWidget* { return FrmN3::instance(); }},
    {"FrmN3REC", [](const QString&) -> QWidget* { return FrmN3REC::instance(); }},
    {"frmRireki", [](const QString&) -> QWidget* { return frmRireki::instance(); }},
    {"FrmLabelP", [](const QString&) -> QWidget* { return FrmLabelP::instance(); }},
    {"FrmLP", [](const QString&) -> QWidget* { return FrmLP::instance(); }},
    {"FrmLPSet", [](const QString&) -> QWidget* { return FrmLPSet::instance(); }},
};

QString where(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

// The lines of a text as drawn (a "&" marks a mnemonic in button texts).
QStringList lines(const QString& text, bool mnemonic)
{
    QString t = text;
    if (mnemonic)
        t.replace("&&", "\x01").remove('&').replace('\x01', '&');
    return t.split('\n');
}

int widest(const QFontMetrics& fm, const QStringList& ls)
{
    int w = 0;
    for (const QString& l : ls)
        w = qMax(w, fm.horizontalAdvance(l));
    return w;
}

// The height the ink of the lines takes: the line spacing between lines,
// the glyphs' own height on the last (the font's leading may be clipped).
int inkHeight(const QFontMetrics& fm, const QStringList& ls)
{
    int ink = 0;
    for (const QString& l : ls)
        ink = qMax(ink, fm.tightBoundingRect(l.isEmpty() ? QString("M") : l).height());
    return int(ls.size() - 1) * fm.lineSpacing() + ink;
}

// Texts that do not fit their control, one line each.
QStringList cutTexts(QWidget* form)
{
    QStringList cut;
    const auto report = [&](const QWidget* w, const QString& text, const QSize& need, const QSize& room) {
        cut << QString("%1 \"%2\": needs %3x%4, has %5x%6")
                   .arg(where(w), QString(text).replace('\n', "\\n"))
                   .arg(need.width())
                   .arg(need.height())
                   .arg(room.width())
                   .arg(room.height());
    };
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(form) || w->width() <= 1 || w->height() <= 1)
            continue;
        const QFontMetrics fm(w->font());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull())
                continue;
            const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            if (l->wordWrap()) {
                const int h = l->heightForWidth(l->width());
                if (h > l->height())
                    report(l, l->text(), {room.width(), h}, l->size());
                continue;
            }
            const QStringList ls = lines(l->text(), false);
            const QSize need(widest(fm, ls), inkHeight(fm, ls));
            if (need.width() > room.width() || need.height() > room.height())
                report(l, l->text(), need, room.size());
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            // Captions may wrap or shrink a little (see fitstyle); they must show whole.
            if (!fitstyle::captionFits(b))
                report(b, b->text(), b->sizeHint(), b->size());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            const QStringList ls = lines(b->text(), true);
            const QSize need(b->sizeHint().width(), inkHeight(fm, ls));
            if (need.width() > b->width() || need.height() > b->height())
                report(b, b->text(), need, b->size());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty())
                continue;
            const int need = fm.horizontalAdvance(g->title()) + 12; // the frame line on both sides
            if (need > g->width())
                report(g, g->title(), {need, fm.height()}, g->size());
        } else if (auto* t = qobject_cast<FlexGrid*>(w)) {
            // Cells that cannot wrap must fit their column; the first rows
            // hold the headers and the first rows of data.
            for (int r = 0; r < qMin(t->Rows(), 40); ++r) {
                if (t->isRowHidden(r) || t->rowHeight(r) <= 1)
                    continue;
                for (int c = 0; c < t->Cols(); ++c) {
                    const QString text = t->TextMatrix(r, c);
                    if (text.isEmpty() || t->isColumnHidden(c) || t->columnWidth(c) <= 1)
                        continue;
                    if (t->wordWrap() && text.contains(QRegularExpression("\\s")))
                        continue;
                    const QVariant font = t->cellData(r, c, Qt::FontRole);
                    const QFontMetrics cfm(font.isValid() ? font.value<QFont>() : t->font());
                    const QSize need(cfm.horizontalAdvance(text) + 8, inkHeight(cfm, {text}));
                    // A merged cell has the room of every column and row it spans.
                    QSize room(0, 0);
                    for (int k = c; k < c + t->columnSpan(r, c) && k < t->Cols(); ++k)
                        room.rwidth() += t->columnWidth(k);
                    for (int k = r; k < r + t->rowSpan(r, c) && k < t->Rows(); ++k)
                        room.rheight() += t->rowHeight(k);
                    if (need.width() > room.width() || need.height() > room.height())
                        report(t, QString("[%1,%2] %3").arg(r).arg(c).arg(text), need, room);
                }
            }
        }
    }
    return cut;
}

class ScreensReadableTest : public fixture::SampleShopTest,
                            public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override
    {
        m_font = QApplication::font();
        appfont::apply();
        fixture::SampleShopTest::SetUp();
    }
    void TearDown() override
    {
        fixture::SampleShopTest::TearDown();
        QApplication::setFont(m_font);
    }
    QFont m_font;
};

TEST_P(ScreensReadableTest, EveryTextShowsWhole)
{
    QWidget* form = GetParam().open(folder());
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::processEvents();
    const QStringList cut = cutTexts(form);
    EXPECT_TRUE(cut.isEmpty()) << GetParam().name << ":\n  " << cut.join("\n  ").toStdString();
    if (!qEnvironmentVariableIsEmpty("TARVONI_SCREENSHOTS"))
        form->grab().save(qEnvironmentVariable("TARVONI_SCREENSHOTS") + "/" + GetParam().name + ".png");
}

INSTANTIATE_TEST_SUITE_P(AllScreens, ScreensReadableTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

// ---- the counter's screen

// The counter's touch panel, 1024x768, under a window manager that draws a
// title bar and borders around every window.
const QRect kCounterScreen(0, 0, 1024, 768);
const QMargins kCounterFrame(1, 24, 1, 4);

// Windows fitted as the program fits them, to the counter's screen, for the
// life of the object.
struct CounterScreen {
    CounterScreen()
    {
        windowfit::assume(kCounterScreen, kCounterFrame);
        windowfit::install();
    }
    ~CounterScreen()
    {
        windowfit::uninstall();
        windowfit::assume(QRect(), QMargins());
    }
};

class CounterScreenTest : public ScreensReadableTest {
    CounterScreen m_screen;
};

// A window opens with its whole frame on the screen. Where it is smaller
// than its form, the window lays its controls out anew, or they scroll at
// the places the form gives them.
TEST_P(CounterScreenTest, EveryWindowOpensOnTheScreenAndScrolledControlsKeepTheirPlaces)
{
    QWidget* form = GetParam().open(folder());
    ASSERT_NE(form, nullptr);
    QHash<QWidget*, QPoint> designed;
    for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        designed.insert(w, w->pos());
    form->show();
    QApplication::processEvents();

    const QRect frame(form->pos(), form->size().grownBy(kCounterFrame));
    EXPECT_TRUE(kCounterScreen.contains(frame))
        << GetParam().name << ": frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height();

    // Controls that scroll keep the places their form gives them.
    if (const auto* area = form->findChild<QScrollArea*>("ScrolledControls", Qt::FindDirectChildrenOnly)) {
        for (auto it = designed.cbegin(); it != designed.cend(); ++it)
            if (it.key()->parentWidget() == area->widget())
                EXPECT_EQ(it.key()->pos(), it.value() - QPoint(0, area->y()))
                    << GetParam().name << ": " << where(it.key()).toStdString();
    }
}

// At the counter's screen every screen shows all its controls and their
// texts whole without scroll bars: a window made smaller than its form
// loses only empty margin.
TEST_P(CounterScreenTest, EveryScreenShowsWholeWithoutScrolling)
{
    QWidget* form = GetParam().open(folder());
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::processEvents();

    EXPECT_EQ(form->findChild<QScrollArea*>("ScrolledControls", Qt::FindDirectChildrenOnly), nullptr)
        << GetParam().name << " scrolls its controls in a window of " << form->width() << "x" << form->height();
    const QStringList cut = cutTexts(form);
    EXPECT_TRUE(cut.isEmpty()) << GetParam().name << ":\n  " << cut.join("\n  ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(AllScreens, CounterScreenTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

class CounterWindowsTest : public fixture::SampleShopTest {
    CounterScreen m_screen;
};

// The main menu gives the order screen a size of its own once it shows: the
// screen stays on the screen and shows every control at its place without
// scroll bars, its lowest buttons too; only the empty margin below them is
// cut.
TEST_F(CounterWindowsTest, TheOrderScreenOpenedFromTheMainMenuShowsItsControlsWithoutScrolling)
{
    FrmStart* menu = FrmStart::instance();
    menu->show();
    menu->Command1[0]->click();
    FrmMain* order = FrmMain::instance();
    ASSERT_TRUE(order->isVisible());
    const QRect frame(order->pos(), order->size().grownBy(kCounterFrame));
    EXPECT_TRUE(kCounterScreen.contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();

    EXPECT_EQ(order->findChild<QScrollArea*>("ScrolledControls", Qt::FindDirectChildrenOnly), nullptr);
    const auto* bar = ordertest::control<QMenuBar>(order, "MenuBar");
    EXPECT_EQ(bar->parentWidget(), order);
    EXPECT_EQ(ordertest::control<QWidget>(order, "Client")->parentWidget(), order);
    EXPECT_EQ(ordertest::control<QWidget>(order, "Client")->pos(), QPoint(0, bar->height()));
    for (const char* name : {"Command7", "Command5"}) {
        const auto* button = ordertest::control<QPushButton>(order->orderPad(), name);
        const QRect at(button->mapTo(order, QPoint(0, 0)), button->size());
        EXPECT_TRUE(order->rect().contains(at))
            << name << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << " in "
            << order->width() << "x" << order->height();
    }
}

// The memo opens well below its cell; for a cell low on the screen it stays
// on the screen.
TEST_F(CounterWindowsTest, TheMemoOfACellLowOnTheScreenOpensOnTheScreen)
{
    QWidget host;
    host.setGeometry(100, 450, 600, 260);
    auto* grid = new FlexGrid(&host);
    grid->setGeometry(10, 10, 560, 220);
    grid->setRows(8);
    grid->setCols(3);
    host.show();
    frmFlexNote* note = frmFlexNote::instance();
    note->ShowNote(grid, 6, 1);
    EXPECT_TRUE(note->isVisible());
    const QRect frame(note->pos(), note->size()); // the memo has no frame
    EXPECT_TRUE(kCounterScreen.contains(frame))
        << "memo at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
}

// ---- the report calendars

// The calendars of the daily report and of the material totals show all
// seven weekdays, 日 to 土, in their places at the program's font: every day
// column lies whole within the calendar, and a past Friday can be picked.
class ReportCalendarTest : public ScreensReadableTest {};

const Screen kCalendarScreens[] = {
    {"FrmNIPP1", [](const QString&) -> QWidget* { return FrmNIPP1::instance(); }},
    {"FrmNI", [](const QString&) -> QWidget* { return FrmNI::instance(); }},
};

TEST_P(ReportCalendarTest, ShowsEveryWeekdayAndAPastFridayCanBePicked)
{
    QWidget* form = GetParam().open(folder());
    form->show();
    QApplication::processEvents();
    auto* calendar = form->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_GE(calendar->width(), calendar->minimumSizeHint().width());

    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    const QRect shown = days->viewport()->rect();
    const QStringList names{"日", "月", "火", "水", "木", "金", "土"};
    for (int column = 0; column < 7; ++column) {
        const QModelIndex header = days->model()->index(0, column);
        EXPECT_EQ(header.data().toString(), names[column]);
        EXPECT_TRUE(shown.contains(days->visualRect(header)))
            << names[column].toStdString() << " column at " << days->visualRect(header).x() << "+"
            << days->visualRect(header).width() << ", calendar " << shown.width() << " wide";
    }

    // Friday 2026/12/04, a week before the test's day: row 1, column 金.
    const QModelIndex friday = days->model()->index(1, 5);
    ASSERT_EQ(friday.data().toInt(), 4);
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(friday).center());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 4));
}

INSTANTIATE_TEST_SUITE_P(ReportScreens, ReportCalendarTest, ::testing::ValuesIn(kCalendarScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

} // namespace
