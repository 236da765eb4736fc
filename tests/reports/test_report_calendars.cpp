// The calendars of the daily report and of the material totals show all
// seven weekdays, 日 to 土, in their places at the program's font: every day
// column lies whole within the calendar, and a past Friday can be picked.
#include "fixtures/Installation.h"
#include "platform/appfont.h"
#include "reports/FrmNIPP1.h"
#include "reports/material_totals/FrmNI.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Calendar {
    const char* name;
    std::function<QCalendarWidget*()> open;
};

const Calendar kCalendars[] = {
    {"DailyReport",
     [] {
         FrmNIPP1::instance()->show();
         return FrmNIPP1::instance()->MonthView1;
     }},
    {"MaterialTotals",
     [] {
         FrmNI::instance()->show();
         return FrmNI::instance()->View1;
     }},
};

class ReportCalendarTest : public fixture::SampleShopTest, public ::testing::WithParamInterface<Calendar> {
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

TEST_P(ReportCalendarTest, ShowsEveryWeekdayAndAPastFridayCanBePicked)
{
    QCalendarWidget* calendar = GetParam().open();
    QApplication::processEvents();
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

INSTANTIATE_TEST_SUITE_P(ReportScreens, ReportCalendarTest, ::testing::ValuesIn(kCalendars),
                         [](const ::testing::TestParamInfo<Calendar>& info) { return std::string(info.param.name); });

} // namespace
