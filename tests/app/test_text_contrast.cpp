// Text stands out from every coloured background the screens give it (a
// contrast ratio of at least 4.5:1), the backgrounds keeping their colours:
// menu buttons in the shop's colours, the sex label, registration's captions
// pointed at and pressed, coloured grid rows (totals, the time cards'
// weekends) and the calendars' weekends and days of the months before and
// after. (The call windows' own are in the call window's tests.)
#include "customer_panel/CustomerPanelBox.h"
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "order/MenuPad.h"
#include "platform/FlexGrid.h"
#include "platform/contrast.h"
#include "platform/ui.h"
#include "platform/fitstyle.h"
#include "reports/FrmNIPP1.h"
#include "reports/material_totals/FrmNI.h"
#include "shared/Module1.h"
#include "staff/FrmSHL.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QTableView>
#include <QPushButton>
#include <QTextCharFormat>
#include <gtest/gtest.h>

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
    m->ShowCustomerById(1);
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

// The days of the months before and after the one shown, which can be
// picked, are as readable as the month's own: every day cell of the report
// calendars and of a date box's pop-up calendar (under the program's style).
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
        calendar->setSelectedDate(QDate(2026, 12, 11));
        auto* days = calendar->findChild<QTableView*>();
        ASSERT_NE(days, nullptr) << name;
        const QAbstractItemModel* m = days->model();
        int around = 0;
        // Row 0 holds the weekday names; 2026/12/01 is a Tuesday, so the
        // first week starts with two November days.
        for (int row = 1; row < m->rowCount(); ++row)
            for (int col = 0; col < m->columnCount(); ++col) {
                const QModelIndex cell = m->index(row, col);
                const int day = cell.data().toInt();
                around += (row == 1 && day > 7) || (row >= 5 && day < 15);
                expectReadable(cell.data(Qt::ForegroundRole).value<QColor>(),
                               cell.data(Qt::BackgroundRole).value<QColor>(),
                               std::string(name) + " day " + std::to_string(day));
            }
        EXPECT_GE(around, 2 + 7) << name; // November 29, 30 and January 1 to 9 at least
    }
}

} // namespace
