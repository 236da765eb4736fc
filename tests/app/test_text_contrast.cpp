// Text stands out from every coloured background the screens give it (a
// contrast ratio of at least 4.5:1), the backgrounds keeping their colours:
// menu buttons in the shop's colours, the sex label, registration's captions
// pointed at and pressed, coloured grid rows (totals, the time cards'
// weekends), the calendars' weekends and days of the months before and
// after, and the selections (chosen rows, a calendar's month bar and chosen
// day, menus). (The call windows' own are in the call window's tests.)
#include "customer_panel/CustomerPanelBox.h"
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "order/MenuPad.h"
#include "platform/FlexGrid.h"
#include "platform/FlexList.h"
#include "platform/contrast.h"
#include "platform/ui.h"
#include "platform/fitstyle.h"
#include "reports/FrmNIPP1.h"
#include "reports/material_totals/FrmNI.h"
#include "shared/Module1.h"
#include "staff/FrmSHL.h"

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QToolButton>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QTableView>
#include <QPushButton>
#include <QTextCharFormat>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

class TextContrastTest : public fixture::SampleShopTest {
protected:
    void expectReadable(const QColor& text, const QColor& back, const std::string& what)
    {
        EXPECT_GE(contrast::ratio(text, back), contrast::kReadable)
            << what << ": " << text.name().toStdString() << " on " << back.name().toStdString();
    }
    void expectReadable(const QWidget* w, QPalette::ColorRole text, QPalette::ColorRole back, const std::string& what)
    {
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            expectReadable(w->palette().color(g, text), w->palette().color(g, back),
                           what + (g == QPalette::Active ? " (active)" : " (inactive)"));
    }
};

// Whatever colour a control is given, its text takes one that can be read
// on it; its own is kept where it can.
TEST_F(TextContrastTest, AControlsTextFollowsTheColourItIsGiven)
{
    QWidget window;
    auto* button = new QPushButton("醤油ラーメン", &window);
    auto* label = new QLabel("男性", &window);
    for (const QColor& back : {QColor(0, 0, 0), QColor(0, 0, 255), QColor(128, 0, 0), QColor(255, 128, 128),
                               QColor(255, 255, 128), QColor(224, 224, 224), QColor(0, 128, 0)}) {
        ui::setBackColor(button, back);
        ui::setBackColor(label, back);
        EXPECT_EQ(button->palette().color(QPalette::Button), back);
        EXPECT_EQ(ui::backColor(label), back);
        expectReadable(button, QPalette::ButtonText, QPalette::Button, "button on " + back.name().toStdString());
        expectReadable(label, QPalette::WindowText, QPalette::Window, "label on " + back.name().toStdString());
    }
    // Back to the face: black again, as designed.
    ui::setBackColor(button, ui::buttonFace());
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(Qt::black));
}

TEST_F(TextContrastTest, MenuButtonsInTheShopsColoursAndTheSexLabel)
{
    // The first category's first items in black, navy and dark red; a man.
    exec("SYSTEM.dat", "UPDATE MENU SET MENCOL = CASE MENID WHEN 0 THEN 0 WHEN 1 THEN 8388608 ELSE 128 END "
                       "WHERE MENGN = 0 AND MENID IN (0, 1, 2)");
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSTI2 = '1' WHERE CUSID = 1");
    FrmMain* m = FrmMain::instance();
    m->show();
    ordertest::control<QPushButton>(m->menuPad(), "Command1", 0)->click();
    for (int k = 0; k < 3; ++k) {
        const QPushButton* b = ordertest::control<QPushButton>(m->menuPad(), "Command2", k);
        EXPECT_NE(b->palette().color(QPalette::Button), ui::buttonFace()) << k;
        expectReadable(b, QPalette::ButtonText, QPalette::Button, "menu button " + std::to_string(k));
    }
    ordertest::showCustomerOnPad(m, 1);
    const QLabel* sex = ordertest::control<QLabel>(m->customerPanel(), "Label11", 0);
    ASSERT_EQ(sex->text(), "男性");
    EXPECT_EQ(ui::backColor(sex), QColor(0, 0, 255));
    expectReadable(sex, QPalette::WindowText, QPalette::Window, "男性");
}

// Registration's captions as the pointer passes over one and presses it.
TEST_F(TextContrastTest, RegistrationCaptionsPointedAtAndPressed)
{
    FrmURec* r = FrmURec::instance();
    r->show();
    const auto caption = [&](int i, const char* state) {
        QLabel* text = r->Label30[i];
        r->Picture1[i]->ensurePolished();
        text->ensurePolished();
        expectReadable(text->palette().color(QPalette::WindowText),
                       r->Picture1[i]->palette().color(QPalette::Window),
                       std::string(state) + " " + text->text().toStdString());
    };
    r->Label30_MouseMove(2);
    caption(2, "pointed at");
    caption(3, "idle");
    r->Label30_MouseDown(2);
    caption(2, "pressed");
}

// A grid cell in a colour shows its text readable there: the totals rows
// of the sales screens (white on their colours), the time cards' weekend
// and totals rows.
TEST_F(TextContrastTest, ColouredGridRowsAndTheTimeCards)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(2);
    const QColor backs[] = {QColor(255, 70, 70), QColor(255, 100, 100), QColor(0, 0, 255), QColor(128, 255, 128),
                            QColor(255, 255, 0), QColor(150, 150, 150)};
    for (const QColor& back : backs)
        for (const QColor& fore : {QColor(Qt::white), QColor(Qt::black), QColor(255, 0, 0), QColor()}) {
            grid.setCellBackColor(1, 1, back);
            grid.setCellForeColor(1, 1, fore);
            const QModelIndex cell = grid.model()->index(1, 1);
            expectReadable(cell.data(Qt::ForegroundRole).value<QBrush>().color(),
                           cell.data(Qt::BackgroundRole).value<QBrush>().color(),
                           "cell text " + (fore.isValid() ? fore.name().toStdString() : "of the grid"));
            EXPECT_EQ(grid.cellBackColor(1, 1), back);
        }

    Module1::gSettings.openHour = 9;
    FrmSHL* cards = FrmSHL::instance();
    cards->show();
    QApplication::processEvents();
    int coloured = 0;
    for (int r = 1; r < cards->List3->Rows(); ++r)
        for (int c = 1; c < cards->List3->Cols(); ++c) {
            const QModelIndex cell = cards->List3->model()->index(r, c);
            const QVariant back = cell.data(Qt::BackgroundRole);
            if (!back.isValid() || r < cards->List3->FixedRows())
                continue;
            ++coloured;
            const QVariant fore = cell.data(Qt::ForegroundRole);
            expectReadable(fore.isValid() ? fore.value<QBrush>().color() : QColor(Qt::black),
                           back.value<QBrush>().color(),
                           "time card row " + std::to_string(r) + " col " + std::to_string(c));
        }
    EXPECT_GT(coloured, 0);
}

TEST_F(TextContrastTest, TheDailyReportsCalendarWeekends)
{
    FrmNIPP1* report = FrmNIPP1::instance();
    const QColor days = report->MonthView1->palette().color(QPalette::Base);
    for (Qt::DayOfWeek d : {Qt::Saturday, Qt::Sunday}) {
        const QColor text = report->MonthView1->weekdayTextFormat(d).foreground().color();
        expectReadable(text, days, d == Qt::Saturday ? "Saturday" : "Sunday");
        EXPECT_GT(text.red(), 2 * std::max(text.green(), text.blue())); // still a red
    }
}

// A widget as it paints itself, at three times the screen's resolution, so
// that the strokes of even the smallest text have pixels wholly in its
// colour rather than only edges blended with the background.
constexpr int kScale = 3;

QImage picture(QWidget* w)
{
    QImage image(w->size() * kScale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::transparent);
    w->render(&image);
    return image;
}

// The colours a rectangle of the widget's picture is painted in (a margin
// inside, clear of grid lines and frames): the one most of it shows (the
// background) and the one that stands out most from that (the text's).
struct Painted {
    QColor back, text;
};

Painted paintedIn(const QImage& picture, const QRect& r)
{
    const QRect inside(r.topLeft() * kScale, r.size() * kScale);
    QHash<QRgb, int> count;
    for (int y = inside.top() + 2 * kScale; y <= inside.bottom() - 2 * kScale; ++y)
        for (int x = inside.left() + 2 * kScale; x <= inside.right() - 2 * kScale; ++x)
            ++count[picture.pixel(x, y)];
    QRgb back = 0;
    int most = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            back = it.key();
            most = it.value();
        }
    Painted p{QColor(back), QColor(back)};
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (contrast::ratio(QColor(it.key()), p.back) > contrast::ratio(p.text, p.back))
            p.text = QColor(it.key());
    return p;
}

Painted paintedIn(QWidget* w, const QRect& r)
{
    return paintedIn(picture(w), r);
}

std::string named(const Painted& p)
{
    return p.text.name().toStdString() + " on " + p.back.name().toStdString();
}

// The days of the months before and after the one shown can be picked, so
// they are as readable as the month's own, yet told from them at a glance:
// a grey, lighter than the month's days by at least the ratio that tells
// two looks of a control apart (3:1). Weekends of the month stay red. All
// as painted, on the report calendars and on a date box's pop-up calendar
// (under the program's style).
TEST_F(TextContrastTest, CalendarDaysOfTheMonthsAround)
{
    fitstyle::install();
    QDateEdit box;
    box.setCalendarPopup(true);
    box.calendarWidget()->ensurePolished();
    const std::pair<const char*, QCalendarWidget*> calendars[] = {
        {"daily report", FrmNIPP1::instance()->MonthView1}, {"material totals", FrmNI::instance()->View1},
        {"date box", box.calendarWidget()}};
    for (const auto& [name, calendar] : calendars) {
        SCOPED_TRACE(name);
        calendar->setFirstDayOfWeek(Qt::Sunday);
        calendar->setSelectedDate(QDate(2026, 12, 11));
        calendar->window()->show(); // a report, or the date box's pop-up
        QApplication::processEvents();
        auto* days = calendar->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        const QImage painted = picture(days->viewport());
        const QAbstractItemModel* m = days->model();
        // Row 0 holds the weekday names; 2026/12/01 is a Tuesday, so the
        // first week starts with November 29 and 30, and the last two
        // weeks end with January 1 to 9.
        std::map<QString, Painted> dates;
        for (int row = 1; row < m->rowCount(); ++row)
            for (int col = 0; col < m->columnCount(); ++col) {
                const int day = m->index(row, col).data().toInt();
                const bool around = (row == 1 && day > 7) || (row >= 5 && day < 15);
                const QString date = QString("%1/%2").arg(around ? (row == 1 ? 11 : 1) : 12).arg(day);
                if (date == "12/11")
                    continue; // the chosen day, in the selection's colours
                const Painted p = paintedIn(painted, days->visualRect(m->index(row, col)));
                dates[date] = p;
                EXPECT_GE(contrast::ratio(p.text, p.back), contrast::kReadable) << date.toStdString() << ": "
                                                                                 << named(p);
            }
        ASSERT_EQ(dates.size(), 41u);
        const QColor monthDay = dates["12/2"].text; // a Wednesday
        for (const char* date : {"11/29", "11/30", "1/1", "1/5", "1/9"}) {
            const QColor around = dates[date].text;
            EXPECT_GT(contrast::luminance(around), contrast::luminance(monthDay)) << date;
            EXPECT_GE(contrast::ratio(around, monthDay), 3.0)
                << date << " is " << around.name().toStdString() << ", the month's days "
                << monthDay.name().toStdString();
        }
        for (const char* date : {"12/6", "12/12"}) { // a Sunday and a Saturday
            const QColor red = dates[date].text;
            EXPECT_GT(red.red(), 2 * std::max(red.green(), red.blue())) << date << " " << red.name().toStdString();
        }
    }
}

// A selection shows its text readable, in its blue, whether its window is
// the active one or not: the order grid's and the day history's chosen
// rows, a list's, the calendars' month bar and chosen day, the menus'.
class SelectionContrastTest : public ordertest::OrderScreenTest {
protected:
    void SetUp() override
    {
        fitstyle::install(); // as the program starts
        ordertest::OrderScreenTest::SetUp();
    }
    // Checks what check() paints with the window active, then behind
    // another. The window system's own activations (of windows as they are
    // shown) are let through first; the activations made here take effect
    // at once, and no event runs between them and the painting.
    static void inBothStates(QWidget* window, const std::function<void()>& check)
    {
        QApplication::processEvents();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(window->isActiveWindow());
        {
            SCOPED_TRACE("active");
            check();
        }
        QWidget other;
        other.show();
        QApplication::processEvents();
        QApplication::setActiveWindow(&other);
        ASSERT_FALSE(window->isActiveWindow());
        SCOPED_TRACE("inactive");
        check();
    }
    static void expectSelection(const Painted& p, const std::string& what)
    {
        EXPECT_GE(contrast::ratio(p.text, p.back), contrast::kReadable) << what << ": " << named(p);
        EXPECT_GT(p.back.blue(), std::max(p.back.red(), p.back.green()) + 40) << what << ": " << named(p);
    }
};

TEST_F(SelectionContrastTest, ChosenRowsOfTheGridsAndLists)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USEADD, USETEL, USETAX,"
                    " USECLA, USEJUB, USEORD, USEPEP, USEDIM, USEPOI, USEPOI2, USEC2, USEC3, USEMEM) VALUES"
                    " (100, '2026/12/11', '09:05:30', '田中', '佐藤 花子', 1, 1, '広島市中区1-1', '0821110000', 1500,"
                    " '店頭', 0, 'ラーメン×2', 2, 0, 15, 0, 1, 1, '')");
    ordertest::listToday(f);
    addItem(ordertest::Ramen, 0);
    addItem(ordertest::Sides, 0);
    auto* order = ordertest::control<FlexGrid>(f->orderPad(), "MList1");
    choose(1);
    auto* history = ordertest::control<FlexGrid>(f->historyView(), "List2");
    ASSERT_EQ(history->Rows(), 2);
    history->clickCell(1, 1);

    FlexList list(f);
    list.setCols(1);
    list.setRows(3);
    list.setTextMatrix(1, 0, "佐藤 花子");
    list.setTextMatrix(2, 0, "青木 一郎");
    list.setGeometry(0, 0, 200, 120);
    list.show();
    list.clickCell(1, 0);

    inBothStates(f, [&] {
        for (const auto& [name, view, row, col] :
             {std::tuple<const char*, QTableView*, int, int>{"order grid", order, 1, 1},
              {"day history", history, 1, 1},
              {"list", &list, 0, 0}}) {
            const QModelIndex cell = view->model()->index(row, col);
            ASSERT_FALSE(cell.data().toString().isEmpty()) << name;
            ASSERT_TRUE(view->selectionModel()->isSelected(cell)) << name;
            expectSelection(paintedIn(view->viewport(), view->visualRect(cell)), name);
        }
    });
}

TEST_F(SelectionContrastTest, CalendarsMonthBarAndChosenDay)
{
    FrmNIPP1* report = FrmNIPP1::instance();
    report->show();
    QCalendarWidget* calendar = report->MonthView1;
    calendar->setSelectedDate(QDate(2026, 12, 11));
    QApplication::processEvents();
    auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(month, nullptr);
    ASSERT_NE(days, nullptr);
    // Reached by keyboard, as staff step through the days: the base style
    // lays its focus frame over the chosen day.
    days->setFocus(Qt::TabFocusReason);
    inBothStates(report, [&] {
        expectSelection(paintedIn(month->parentWidget(), month->geometry()), "month bar");
        // 2026/12/11 is the Friday of the second week.
        const QModelIndex chosen = days->model()->index(2, 5);
        ASSERT_EQ(chosen.data().toInt(), 11);
        expectSelection(paintedIn(days->viewport(), days->visualRect(chosen)), "chosen day");
    });
}

TEST_F(SelectionContrastTest, MenuEntryPointedAt)
{
    auto* menu = f->findChild<QMenu*>("menu");
    ASSERT_NE(menu, nullptr);
    menu->popup(f->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    QAction* entry = menu->actions().first();
    menu->setActiveAction(entry);
    expectSelection(paintedIn(menu, menu->actionGeometry(entry)), entry->text().toStdString());
    menu->hide();
}

} // namespace
