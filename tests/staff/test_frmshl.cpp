// The time-card administration: the month grid and its layout, the cards
// with their work hours and totals, moving month by month, and the
// correction of one day's card.
#include "fixtures/Installation.h"
#include "fixtures/XlsxReader.h"
#include "platform/desktop.h"
#include "platform/FlexGrid.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
#include "staff/FrmSHL.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

// The sample staff in the order of their names, and the first column of each.
constexpr int kSasaki = 3, kChiba = 9, kOnodera = 15, kTakahashi = 21;

// Each test starts with no time cards and a shop day that opens at 9. TearDown clears the desktop
// open hook so an export test cannot leave it set for later tests.
class TimeCardAdminTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        fixture::SampleShopTest::SetUp();
        exec("TC.dat", "DELETE FROM Data");
        gSettings.openHour = 9;
    }
    void TearDown() override
    {
        desktop::setOpenHook({});
        fixture::SampleShopTest::TearDown();
    }
    static FrmSHL* screen() { return FrmSHL::instance(); }
    static FlexGrid* grid() { return FrmSHL::instance()->List3; }
    // Text of one cell of the month grid, List3, by grid row and column.
    static QString cell(int r, int c) { return grid()->TextMatrix(r, c); }
    // Fixes the clock at noon of the given day, then unloads and reloads the form. The tests
    // expect the month shown after this to be the month holding that day.
    static void openAt(const QDate& day)
    {
        clock_::set(QDateTime(day, QTime(12, 0)));
        FrmSHL::unload();
        forms::flushUnloaded();
        screen();
    }
    // Inserts one card: tid is its key, code goes to TNO, and the times are text. TNAME is always
    // 'x'.
    void addCard(int tid, int code, const QString& day, const QString& in, const QString& bs, const QString& be,
                 const QString& out) const
    {
        exec("TC.dat", QString("INSERT INTO Data (TID, TNO, TNAME, TDAY, TIN, TTOUT, TTIN, TOUT)"
                               " VALUES (%1, %2, 'x', '%3', '%4', '%5', '%6', '%7')")
                           .arg(tid).arg(code).arg(day, in, bs, be, out));
    }
    // Selects the cell before the double click, so the current cell and the clicked cell agree.
    static void doubleClick(int r, int c)
    {
        grid()->setCurrentCell(r, c);
        grid()->doubleClickCell(r, c);
    }
    // Fills the eight combos of the correction frame as hour and minute pairs for TIN, TTOUT, TTIN
    // and TOUT, the order the saved fields confirm below.
    static void setTimes(const QStringList& eight)
    {
        for (int i = 0; i < 8; ++i)
            screen()->Combo1[i]->setEditText(eight[i]);
    }
    // One stored field of the card for an employee code and day, read as text.
    QString stored(const QString& field, int code, const QString& day) const
    {
        return q("TC.dat", "SELECT " + field + " FROM Data WHERE TNO = ? AND TDAY = ?", {code, day}).toString();
    }
};

TEST_F(TimeCardAdminTest, MonthLayoutFollowsTheMonth)
{
    // One month case: a day inside it, its day count, the weekday caption expected on the 1st, and
    // the date of its first Saturday.
    struct Month {
        QDate day;
        int days;
        const char* firstWeekday;
        int firstSaturday;
    };
    const Month months[] = {
        {QDate(2028, 2, 10), 29, "火", 5}, // leap year
        {QDate(2026, 2, 27), 28, "日", 7},
        {QDate(2026, 12, 11), 31, "火", 5},
        {QDate(2026, 11, 30), 30, "日", 7},
    };
    for (const Month& m : months) {
        SCOPED_TRACE(m.day.toString().toStdString());
        openAt(m.day);
        FrmSHL* f = screen();
        const QString month = m.day.toString("yyyy/MM");
        EXPECT_EQ(f->shownMonth(), month);
        EXPECT_EQ(f->dayCount(), m.days);
        EXPECT_EQ(f->Label8->text(), month + "のタイムカード全てを表示しています。");
        // The grid keeps 35 rows whatever the month: three heading rows, day rows 3 to 33 and the
        // totals row 34. Its 3 + 6 × 4 columns are three leading columns plus six for each of the
        // four sample staff.
        ASSERT_EQ(grid()->Rows(), 35);
        ASSERT_EQ(grid()->Cols(), 3 + 6 * 4);
        EXPECT_EQ(cell(3, 0), month + "/01");
        EXPECT_EQ(cell(3, 1), "01");
        EXPECT_EQ(cell(3, 2), m.firstWeekday);
        // Day d sits in row d + 2, so day 29 of a leap February is row 31.
        EXPECT_EQ(cell(m.days + 2, 0), month + QString("/%1").arg(m.days));
        // Rows after the month's last day have zero height. In February 2026 that is rows 31 to
        // 33.
        for (int r = 3; r <= 33; ++r)
            EXPECT_EQ(grid()->rowHeight(r) == 0, r > m.days + 2) << r;
        EXPECT_EQ(grid()->rowHeight(1), 0);
        EXPECT_GT(grid()->rowHeight(34), 0);
        // A first Saturday on the 5th is row 7 and its Sunday row 8. The weekend colours also fill
        // the employee columns, but not the spacer at offset 5.
        const int sat = m.firstSaturday + 2, sun = sat + 1;
        EXPECT_EQ(cell(sat, 2), "土");
        EXPECT_EQ(grid()->cellBackColor(sat, 1), QColor(0, 0, 255));
        EXPECT_EQ(grid()->cellBackColor(sat, kChiba + 2), QColor(0, 0, 255));
        EXPECT_EQ(grid()->cellForeColor(sat, 1), QColor(Qt::white));
        EXPECT_EQ(grid()->cellBackColor(sun, 1), QColor(255, 100, 100));
        EXPECT_EQ(grid()->cellBackColor(sat, kChiba + 5), QColor(150, 150, 150)); // spacer stays grey
        EXPECT_EQ(grid()->cellBackColor(34, 1), QColor(255, 70, 70));
        // Two rows after a Saturday is a Monday, which must not keep the Saturday colour.
        EXPECT_NE(grid()->cellBackColor(sat + 2, 1), QColor(0, 0, 255));
    }
    // The full-date column has zero width; only day number and weekday show.
    EXPECT_EQ(grid()->ColWidth(0), 0);
    EXPECT_EQ(grid()->ColWidth(kSasaki), 600);
    EXPECT_EQ(grid()->ColWidth(kSasaki + 5), 90); // 100 twips in whole pixels
    // Employees by name, with their codes in the hidden row 1; no columns
    // for empty staff slots.
    const std::pair<int, const char*> staff[] = {
        {kSasaki, "佐々木　翔"}, {kChiba, "千葉　大輔"}, {kOnodera, "小野寺　美咲"}, {kTakahashi, "高橋　健一"}};
    // The codes in name order are 2, 4, 3, 1, not sorted, so the hidden row 1 must carry the code
    // of each column.
    const char* codes[] = {"2", "4", "3", "1"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(cell(0, staff[k].first), staff[k].second);
        EXPECT_EQ(cell(1, staff[k].first), codes[k]);
        EXPECT_EQ(cell(2, staff[k].first), "出勤");
        EXPECT_EQ(cell(2, staff[k].first + 4), "勤務");
    }
    // Only four staff have names, so the count is four and there are no columns for empty slots.
    EXPECT_EQ(screen()->employeeCount(), 4);
}

TEST_F(TimeCardAdminTest, CardsShowTheirTimesWorkHoursAndTheMonthsTotals)
{
    // Code 1 on the 1st: in 9:05:30, a break from 12:10 to 12:50, out 18:20. The grid is expected
    // to show 9:05 without seconds or a leading zero, and 8.5 hours.
    addCard(1, 1, "2026/12/01", "09:05:30", "12:10:00", "12:50:00", "18:20:00");
    // Two cards for code 1 on the 2nd. The grid is expected to show this card's in time with the
    // later card's 18:00 out, giving 9 hours, and a month total of 8.5 + 9 = 17.5.
    addCard(2, 1, "2026/12/02", "09:00:00", "", "", "17:30:00");
    addCard(3, 2, "2026/12/01", "10:00:00", "", "", "");           // still at work
    // Code 4 on the 31st, with out 17:00 earlier than in 18:00, is expected to show 0 hours in row
    // 33.
    addCard(4, 4, "2026/12/31", "18:00:00", "", "", "17:00:00");   // out before in
    addCard(5, 3, "2026/11/30", "09:00:00", "", "", "18:00:00");   // another month
    addCard(6, 7, "2026/12/01", "09:00:00", "", "", "18:00:00");   // nobody's code
    addCard(7, 1, "2026/12/02", "", "", "", "18:00:00");           // a later card of the day
    openAt(QDate(2026, 12, 11));
    EXPECT_EQ(cell(3, kTakahashi), "9:05");
    EXPECT_EQ(cell(3, kTakahashi + 1), "12:10");
    EXPECT_EQ(cell(3, kTakahashi + 2), "12:50");
    EXPECT_EQ(cell(3, kTakahashi + 3), "18:20");
    EXPECT_EQ(cell(3, kTakahashi + 4), "8.5");
    EXPECT_EQ(cell(4, kTakahashi), "9:00");
    EXPECT_EQ(cell(4, kTakahashi + 3), "18:00");
    EXPECT_EQ(cell(4, kTakahashi + 4), "9");
    EXPECT_EQ(cell(3, kSasaki), "10:00");
    // An open card shows its in time but no work hours. The month total for that person is still
    // 0.
    EXPECT_EQ(cell(3, kSasaki + 4), "");
    EXPECT_EQ(cell(33, kChiba + 4), "0");
    EXPECT_EQ(cell(34, kTakahashi + 4), "17.5");
    EXPECT_EQ(cell(34, kSasaki + 4), "0");
    EXPECT_EQ(cell(34, kOnodera + 4), "0");
    // Every other cell of day 1 stays empty. The November card and the card of code 7, which has
    // no staff column, show nowhere.
    for (int c = kSasaki; c <= kTakahashi + 5; ++c) {
        if (c != kTakahashi && c != kTakahashi + 1 && c != kTakahashi + 2 && c != kTakahashi + 3
            && c != kTakahashi + 4 && c != kSasaki) {
            EXPECT_EQ(cell(3, c), "") << c;
        }
    }

    // The month before: its one card; the month before that: nothing at all.
    screen()->Command2[5]->click();
    EXPECT_EQ(screen()->shownMonth(), "2026/11");
    // The 30 November card, 9:00 to 18:00, is in row 32 and counts 9 hours.
    EXPECT_EQ(cell(32, kOnodera + 4), "9");
    EXPECT_EQ(cell(3, kTakahashi), "");
    EXPECT_EQ(cell(34, kTakahashi + 4), "0");
    // November has 30 days, so row 33 is hidden.
    EXPECT_EQ(grid()->rowHeight(33), 0);
    screen()->Command2[5]->click();
    EXPECT_EQ(cell(32, kOnodera + 4), "");
    // A month with no card at all leaves the totals empty instead of 0.
    EXPECT_EQ(cell(34, kOnodera + 4), "");
    EXPECT_EQ(screen()->Label8->text(), "2026/10のタイムカード全てを表示しています。");
    EXPECT_EQ(grid()->rowHeight(33), grid()->rowHeight(3)); // October has a 31st
}

TEST_F(TimeCardAdminTest, MonthButtonsCrossTheYearAndRestartTheHourLists)
{
    gSettings.openHour = 17;
    openAt(QDate(2026, 12, 11));
    EXPECT_EQ(screen()->Command2[4]->text(), "後月を表示");
    EXPECT_EQ(screen()->Command2[5]->text(), "前月を表示");
    // From the opening the hour lists start an hour before the shop's day.
    QComboBox* hours = screen()->Combo1[0];
    // From the first load the 24 hour entries start at 16, one before opening. Index 8 is
    // therefore 16 + 8 = 24, which wraps to 0.
    ASSERT_EQ(hours->count(), 24);
    EXPECT_EQ(hours->itemText(0), "16");
    EXPECT_EQ(hours->itemText(8), "0");
    // The last combo is a minute list, 00 to 59, with two digits.
    EXPECT_EQ(screen()->Combo1[7]->count(), 60);
    EXPECT_EQ(screen()->Combo1[7]->itemText(5), "05");
    // After a month move the hour lists restart at the opening hour itself, 17, and end at 16.
    screen()->Command2[4]->click();
    EXPECT_EQ(screen()->shownMonth(), "2027/01");
    // 1 January 2027 is a Friday.
    EXPECT_EQ(cell(3, 2), "金");
    EXPECT_EQ(hours->itemText(0), "17");
    EXPECT_EQ(hours->itemText(23), "16");
    screen()->Command2[5]->click();
    screen()->Command2[5]->click();
    screen()->Command2[5]->click();
    EXPECT_EQ(screen()->shownMonth(), "2026/10");
    // Nine more steps back from October reach January. One more step crosses into the December of
    // the year before.
    for (int m = 0; m < 9; ++m)
        screen()->Command2[5]->click();
    EXPECT_EQ(screen()->shownMonth(), "2026/01");
    screen()->Command2[5]->click();
    EXPECT_EQ(screen()->shownMonth(), "2025/12");
    // Weekend colours of the earlier month do not linger.
    EXPECT_EQ(cell(8, 2), "土");
    EXPECT_EQ(grid()->cellBackColor(8, 1), QColor(0, 0, 255));
    EXPECT_EQ(grid()->cellBackColor(9, 1), QColor(255, 100, 100));
    EXPECT_EQ(grid()->cellBackColor(10, 1), QColor(Qt::white));

    gSettings.openHour = 0;
    openAt(QDate(2026, 12, 11));
    // Opening hour 0: the lists start at 23.
    EXPECT_EQ(screen()->Combo1[0]->itemText(0), "23");
}

TEST_F(TimeCardAdminTest, OnlyADayOfAnEmployeeOpensTheCorrection)
{
    // A card for code 1 on the 5th, which is row 7.
    addCard(1, 1, "2026/11/05", "09:05:30", "", "", "18:00:00");
    openAt(QDate(2026, 11, 20));
    FrmSHL* f = screen();
    EXPECT_FALSE(f->Frame4->isVisible());
    // None of these cells is a day of an employee, so a double click must leave the frame hidden
    // and chosenCode at 0.
    const std::pair<int, int> nothing[] = {
        {0, kTakahashi}, {1, kTakahashi}, {2, kTakahashi}, {34, kTakahashi}, // name, code, captions, totals
        {33, kTakahashi},                                                    // November has no 31st
        {7, 1},          {7, 2},          {7, kTakahashi + 5},               // day, weekday, spacer
    };
    f->show();
    for (const auto& [r, c] : nothing) {
        doubleClick(r, c);
        EXPECT_FALSE(f->Frame4->isVisible()) << r << "," << c;
        EXPECT_EQ(f->chosenCode(), 0);
    }
    // The work-hours column finds its employee four columns to the left.
    doubleClick(7, kTakahashi + 4);
    EXPECT_TRUE(f->Frame4->isVisible());
    EXPECT_EQ(f->Frame4->title(), "タイムカード修正");
    // The caption joins the name and the date with an ideographic space.
    EXPECT_EQ(f->Label2->text(), "高橋　健一\u30002026/11/05のタイムカード");
    EXPECT_EQ(f->chosenCode(), 1);
    EXPECT_EQ(f->chosenDate(), "2026/11/05");
    // Each time splits into hour and minute: the hour has no leading zero, seconds are dropped,
    // and empty break times stay empty.
    const QStringList shown = {"9", "05", "", "", "", "", "18", "00"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(f->Combo1[i]->currentText(), shown[i]) << i;
    // The back button stores nothing.
    f->Combo1[0]->setEditText("8");
    f->Command5->click();
    EXPECT_FALSE(f->Frame4->isVisible());
    EXPECT_EQ(f->Label2->text(), "");
    EXPECT_EQ(f->Combo1[0]->currentText(), "");
    EXPECT_EQ(stored("TIN", 1, "2026/11/05"), "09:05:30");
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(TimeCardAdminTest, CorrectionAddsANewCardOrOverwritesTheTimesOfTheDaysCard)
{
    openAt(QDate(2026, 12, 11));
    // Row 9 is the 7th. Any column in an employee's block chooses that employee.
    doubleClick(9, kChiba + 2); // 2026/12/07, no card
    for (QComboBox* c : screen()->Combo1)
        EXPECT_EQ(c->currentText(), "");
    // In 17:00 and out 2:10 with no break is a night shift of 9 h 10 min, which the grid is
    // expected to show as 9.
    setTimes({"17", "00", "", "", "", "", "2", "10"});
    screen()->Command4->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"タイムカードの新規保存が完了しました。"});
    EXPECT_EQ(msgbox::shown()[0].title, "新規保存");
    EXPECT_FALSE(screen()->Frame4->isVisible());
    // In an empty table the new card gets TID 1, and its name comes from the staff table.
    EXPECT_EQ(q("TC.dat", "SELECT COUNT(*) FROM Data").toInt(), 1);
    EXPECT_EQ(q("TC.dat", "SELECT TID FROM Data").toInt(), 1);
    EXPECT_EQ(stored("TNAME", 4, "2026/12/07"), "千葉　大輔");
    EXPECT_EQ(stored("TIN", 4, "2026/12/07"), "17:00:00");
    EXPECT_EQ(stored("TTOUT", 4, "2026/12/07"), "");
    EXPECT_EQ(stored("TOUT", 4, "2026/12/07"), "02:10:00");
    // The grid shows the month again: a night shift past midnight.
    EXPECT_EQ(cell(9, kChiba), "17:00");
    EXPECT_EQ(cell(9, kChiba + 4), "9");
    EXPECT_EQ(cell(34, kChiba + 4), "9");

    // Renaming the stored card lets the check below prove that an overwrite keeps TID, TNAME, TNO
    // and TDAY and replaces only the times.
    exec("TC.dat", "UPDATE Data SET TNAME = '旧姓'");
    msgbox::clearShown();
    doubleClick(9, kChiba + 3);
    setTimes({"17", "30", "21", "00", "21", "45", "", ""});
    screen()->Command4->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"タイムカードの上書き保存が完了しました。"});
    EXPECT_EQ(msgbox::shown()[0].title, "上書き保存");
    EXPECT_EQ(q("TC.dat", "SELECT COUNT(*) FROM Data").toInt(), 1);
    EXPECT_EQ(q("TC.dat", "SELECT TID || TNAME || TNO || TDAY FROM Data").toString(), "1旧姓42026/12/07");
    EXPECT_EQ(stored("TIN", 4, "2026/12/07"), "17:30:00");
    EXPECT_EQ(stored("TTOUT", 4, "2026/12/07"), "21:00:00");
    EXPECT_EQ(stored("TTIN", 4, "2026/12/07"), "21:45:00");
    EXPECT_EQ(stored("TOUT", 4, "2026/12/07"), "");
    // The emptied clock-out leaves the day without work hours.
    EXPECT_EQ(cell(9, kChiba + 3), "");
    EXPECT_EQ(cell(9, kChiba + 4), "");
    EXPECT_EQ(cell(34, kChiba + 4), "0");
}

TEST_F(TimeCardAdminTest, IncompleteOrWrongTimesAreRefusedAndTheFrameStays)
{
    struct Case {
        QStringList eight;
        QString message;
    };
    // Each case fills the eight combos and expects a single input error. An hour without its
    // minute, or a minute without its hour, is incomplete; 24, minute 60 and non-digits are wrong.
    const Case cases[] = {
        {{"9", "", "", "", "", "", "", ""}, "出勤時間に不足があります。"},
        {{"", "", "", "10", "", "", "", ""}, "外出時間に不足があります。"},
        {{"9", "00", "12", "00", "13", "", "18", ""}, "復帰時間に不足があります。"}, // the first refusal only
        {{"9", "00", "", "", "", "", "", "30"}, "退社時間に不足があります。"},
        {{"24", "00", "", "", "", "", "", ""}, "出勤時間が正しくありません。"},
        {{"9", "60", "", "", "", "", "", ""}, "出勤時間が正しくありません。"},
        {{"9", "00", "", "", "", "", "x", "00"}, "退社時間が正しくありません。"},
    };
    openAt(QDate(2026, 12, 11));
    screen()->show();
    // Row 5 is the 3rd, with no card for this employee.
    doubleClick(5, kSasaki);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        msgbox::clearShown();
        setTimes(c.eight);
        screen()->Command4->click();
        EXPECT_EQ(msgbox::shownTexts(), QStringList{c.message});
        EXPECT_EQ(msgbox::shown()[0].title, "入力エラー");
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
        EXPECT_TRUE(screen()->Frame4->isVisible());
    }
    // No refused case stored a card.
    EXPECT_EQ(q("TC.dat", "SELECT COUNT(*) FROM Data").toInt(), 0);
}

TEST_F(TimeCardAdminTest, AFailedCorrectionKeepsTheFrameWithWhatWasTyped)
{
    addCard(1, 2, "2026/12/03", "10:00:00", "", "", "22:00:00");
    openAt(QDate(2026, 12, 11));
    screen()->show();
    doubleClick(5, kSasaki);
    setTimes({"10", "30", "", "", "", "", "22", "00"});
    // Every write throws, so this save fails. The hook is cleared at once so the retry below can
    // write.
    db::setWriteHook([](const QString&) { throw db::Error("locked"); });
    screen()->Command4->click();
    db::setWriteHook({});
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"システムエラーの為、タイムカードの記録が行われませんでした。"});
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    EXPECT_TRUE(screen()->Frame4->isVisible());
    // The typed minute stays in the frame for the retry.
    EXPECT_EQ(screen()->Combo1[1]->currentText(), "30");
    EXPECT_EQ(stored("TIN", 2, "2026/12/03"), "10:00:00");
    // Saving again stores it.
    msgbox::clearShown();
    screen()->Command4->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"タイムカードの上書き保存が完了しました。"});
    EXPECT_EQ(stored("TIN", 2, "2026/12/03"), "10:30:00");
    EXPECT_EQ(cell(5, kSasaki), "10:30");
}

TEST_F(TimeCardAdminTest, KeysMoveAlongTheTimeLists)
{
    openAt(QDate(2026, 12, 11));
    FrmSHL* f = screen();
    f->show();
    doubleClick(5, kSasaki);
    f->Combo1[0]->setFocus();
    // Return and Right move to the next combo and Left to the one before. Left on the first combo
    // stays where it is, as Return does on the last.
    const std::pair<Qt::Key, int> walk[] = {{Qt::Key_Return, 1}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1},
                                            {Qt::Key_Left, 0},   {Qt::Key_Left, 0}};
    for (const auto& [key, to] : walk) {
        QTest::keyClick(f->focusWidget(), key);
        EXPECT_EQ(f->focusWidget(), f->Combo1[to]) << to;
    }
    f->Combo1[7]->setFocus();
    QTest::keyClick(f->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->Combo1[7]);
}

TEST_F(TimeCardAdminTest, AMalformedCardStopsTheLoadWithItsMessage)
{
    addCard(1, 1, "2026/12/01", "09:00:00", "", "", "18:00:00");
    // TIN '0900' lacks the colons of the stored hh:mm:ss form, and it is expected to stop the load
    // at this card.
    addCard(2, 2, "2026/12/02", "0900", "", "", "18:00:00");
    openAt(QDate(2026, 12, 11));
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"システムエラー TLoad"});
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_EQ(cell(3, kTakahashi + 4), "9"); // cards before it stay shown
}

TEST_F(TimeCardAdminTest, ExportWritesTypedNamesAsTextNeverAsNumbersOrFormulas)
{
    // Names as staff typed them: one that a spreadsheet would take for a
    // formula, one behind an ideographic space, one that looks like a
    // number with a leading zero.
    exec("SYSTEM.dat", "UPDATE ACC SET ACCNAM = '=HYPERLI' WHERE ACCNAM = '佐々木　翔'");
    exec("SYSTEM.dat", "UPDATE ACC SET ACCNAM = '　=1+2' WHERE ACCNAM = '高橋　健一'");
    exec("SYSTEM.dat", "UPDATE ACC SET ACCNAM = '0120' WHERE ACCNAM = '千葉　大輔'");
    openAt(QDate(2026, 12, 11));
    QStringList opened;
    // Records the path instead of launching a program, and reports the file as opened.
    desktop::setOpenHook([&](const QString& path) {
        opened << path;
        return desktop::Opened::Yes;
    });
    screen()->Command7->click();
    ASSERT_EQ(opened.size(), 1);
    const fixture::XlsxReader book(opened[0]);
    ASSERT_TRUE(book.ok());
    QStringList names;
    // Sheet columns C, I, O and U are columns 3, 9, 15 and 21, the first column of each staff
    // block.
    for (const QString& ref : {QString("C1"), QString("I1"), QString("O1"), QString("U1")}) {
        const std::optional<fixture::XlsxReader::Cell> c = book.cell(ref);
        ASSERT_TRUE(c) << ref.toStdString();
        // Each name must be a shared string with no formula, so a leading '=' or a leading zero
        // stays text.
        EXPECT_TRUE(c->formula.isEmpty()) << ref.toStdString() << ": " << c->formula.toStdString();
        EXPECT_EQ(c->type, "s") << ref.toStdString();
        names << book.text(ref);
    }
    EXPECT_TRUE(names.contains("=HYPERLI")) << names.join('|').toStdString();
    EXPECT_TRUE(names.contains("　=1+2")) << names.join('|').toStdString();
    EXPECT_TRUE(names.contains("0120")) << names.join('|').toStdString();
}

// A staff name stored with control characters (typed before they were
// refused) reaches the export: every part of the file is XML a spreadsheet
// program reads, and the name comes without the characters.
TEST_F(TimeCardAdminTest, StoredNamesWithControlCharactersExportAsAReadableFile)
{
    // SQLite's char(1, 7, 27) builds three control characters, placed inside the stored name.
    exec("SYSTEM.dat", "UPDATE ACC SET ACCNAM = '佐々木' || char(1, 7, 27) || '翔' WHERE ACCNAM = '佐々木　翔'");
    openAt(QDate(2026, 12, 11));
    QStringList opened;
    desktop::setOpenHook([&](const QString& path) {
        opened << path;
        return desktop::Opened::Yes;
    });
    screen()->Command7->click();
    ASSERT_EQ(opened.size(), 1);
    const fixture::XlsxReader book(opened[0]);
    ASSERT_TRUE(book.ok());
    // Joins any reported part problems into one string, so a failure prints them all and success
    // compares equal to an empty string.
    EXPECT_EQ(book.partProblems().join('\n').toStdString(), "");
    EXPECT_EQ(book.text("C1"), "佐々木翔");
}

TEST_F(TimeCardAdminTest, ExportWritesTheMonthToAWorkbookAndOpensIt)
{
    addCard(1, 1, "2026/12/01", "09:05:30", "12:10:00", "12:50:00", "18:20:00");
    // Code 4 works 17:00 to 2:10 across midnight on the 31st. Its times land in sheet row 34 and
    // its hours in column M.
    addCard(2, 4, "2026/12/31", "17:00:00", "", "", "02:10:00");
    openAt(QDate(2026, 12, 11));
    QStringList opened;
    bool opens = true;
    desktop::setOpenHook([&](const QString& path) {
        opened << path;
        // The busy label must be visible while the file is handed to the desktop, and hidden again
        // afterwards.
        EXPECT_FALSE(screen()->Label10->isHidden());
        return opens ? desktop::Opened::Yes : desktop::Opened::Refused;
    });
    EXPECT_EQ(screen()->Command7->text(), "エクセル出力");
    screen()->Command7->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_TRUE(screen()->Label10->isHidden());
    EXPECT_TRUE(opened[0].endsWith(".xlsx"));
    EXPECT_TRUE(QFileInfo(opened[0]).isFile());

    const fixture::XlsxReader book(opened[0]);
    ASSERT_TRUE(book.ok());
    // Names, codes and captions in the first three rows; grid column c is
    // sheet column c (the hidden dates are left out).
    EXPECT_EQ(book.text("C1"), "佐々木　翔");
    EXPECT_EQ(book.text("U1"), "高橋　健一");
    EXPECT_EQ(book.text("C2"), "2");
    EXPECT_EQ(book.text("U2"), "1");
    EXPECT_EQ(book.text("C3"), "出勤");
    EXPECT_EQ(book.text("Y3"), "勤務");
    // Day numbers and weekdays down the first two columns, every day of the month.
    EXPECT_EQ(book.text("A4"), "1");
    EXPECT_EQ(book.text("B4"), "火");
    EXPECT_EQ(book.text("A34"), "31");
    // Times as times of day, hours as numbers.
    EXPECT_DOUBLE_EQ(book.text("U4").toDouble(), (9 * 60 + 5) / 1440.0);
    EXPECT_TRUE(book.style("U4").numberFormat.contains("h:mm")) << book.style("U4").numberFormat.toStdString();
    EXPECT_DOUBLE_EQ(book.text("X4").toDouble(), (18 * 60 + 20) / 1440.0);
    EXPECT_EQ(book.text("Y4"), "8.5");
    EXPECT_DOUBLE_EQ(book.text("L34").toDouble(), (2 * 60 + 10) / 1440.0);
    EXPECT_EQ(book.text("M34"), "9");
    // 34 rows and 6n + 2 columns: nothing right of Z, not the totals.
    EXPECT_EQ(book.text("Z3"), "");
    EXPECT_FALSE(book.cell("AA3"));
    EXPECT_FALSE(book.cell("Y35"));
    EXPECT_FALSE(book.cell("A35"));

    // The desktop does not open it: the export says where it was saved.
    opens = false;
    screen()->Command7->click();
    ASSERT_EQ(opened.size(), 2);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.startsWith(opened[1] + " に保存しました。")) << msgbox::shown()[0].text.toStdString();
    EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Information);
    EXPECT_TRUE(QFileInfo(opened[1]).isFile());
    EXPECT_TRUE(screen()->Label10->isHidden());
    // Removes both exported files the test left on disk.
    for (const QString& path : opened)
        QFile::remove(path);
}

} // namespace
