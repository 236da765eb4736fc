// The menu-by-hour screen, driven directly (no screen opens it): its load,
// the menu lines per hour with their totals, the period menu totals with
// their charts, the exports and the day sales sheet opened back, failures.
#include "fixtures/XlsxReader.h"
#include "platform/ChartView.h"
#include "platform/FlexGrid.h"
#include "platform/Workbook.h"
#include "platform/desktop.h"
#include "platform/msgbox.h"
#include "platform/spreadsheet.h"
#include "platform/ui.h"
#include "statistics/Frmnip1.h"
#include "statistics/RankingFixture.h"
#include "statistics/StatSheets.h"
#include "platform/scratchbook.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using stattest::hourCol;

// The fore colour expected on every highlighted total cell.
const QColor kWhite(255, 255, 255);

// RankingDataTest supplies five order lines and an opening hour of 9; ExportsTest saves exports
// under docs/ and records each opened file in `opened`.
class MenuByHourTest : public stattest::ExportsTest<stattest::RankingDataTest> {
protected:
    void SetUp() override
    {
        ExportsTest::SetUp();
        f = Frmnip1::instance();
        f->show();
    }
    // The default period 11/28–12/5 holds all five order lines.
    void count(const QDate& a = kFrom, const QDate& b = kTo)
    {
        f->TabStrip1->setCurrentIndex(0);
        f->DTP1->setDate(a);
        f->DTP2->setDate(b);
        f->Command5->click();
    }
    // Fills TList2 and both charts from the orders in the chosen period.
    void total(const QDate& a = kFrom, const QDate& b = kTo)
    {
        f->TabStrip1->setCurrentIndex(1);
        f->DTP3->setDate(a);
        f->DTP4->setDate(b);
        f->Command3->click();
    }
    // Column 0 is skipped by default, so a row's cells begin with its caption.
    static QStringList row(const FlexGrid* g, int r, int firstCol = 1)
    {
        QStringList cells;
        for (int c = firstCol; c < g->Cols(); ++c)
            cells << g->TextMatrix(r, c);
        return cells;
    }
    static void expectColours(const FlexGrid* g, int r, int c, const QColor& back)
    {
        EXPECT_EQ(g->cellBackColor(r, c), back) << "row " << r << " col " << c;
        EXPECT_EQ(g->cellForeColor(r, c), kWhite) << "row " << r << " col " << c;
    }

    static inline const QDate kFrom{2026, 11, 28};
    static inline const QDate kTo{2026, 12, 5};
    static inline const QString kInstructions = "\n集計したい期間をカレンダーから選択して下さい。\n\n"
                                                "表示内容の期間でよろしければ、[集計]をクリックすると、集計を開始します。";
    Frmnip1* f = nullptr;
};

TEST_F(MenuByHourTest, LoadsWithTodayTheHourColumnsAndTheInstructions)
{
    EXPECT_EQ(f->windowTitle(), "メニュー・時間別集計");
    EXPECT_EQ(f->geometry().topLeft(), QPoint(50 / 15, 200 / 15));
    EXPECT_EQ(f->TabStrip1->tabText(0), "時間別（メニュー）");
    EXPECT_EQ(f->TabStrip3->tabText(1), "線グラフ");
    for (QDateEdit* p : {f->DTP1, f->DTP2, f->DTP3, f->DTP4})
        EXPECT_EQ(p->date(), testNow().date());
    EXPECT_FALSE(f->Label5->isVisible());
    EXPECT_FALSE(f->Label26->isVisible());
    EXPECT_EQ(f->Label1->text(), kInstructions);
    EXPECT_TRUE(f->Frame2[0]->isEnabled());
    EXPECT_FALSE(f->Frame2[1]->isEnabled());
    EXPECT_TRUE(f->Frame4[0]->isEnabledTo(f->Frame2[1]));
    EXPECT_FALSE(f->Frame4[1]->isEnabledTo(f->Frame2[1]));
    // Column 1 holds the menu, columns 2 to 25 hold the hours from 9 round to 8, and column 26 has
    // no caption until a count is made.
    ASSERT_EQ(f->List->Cols(), 27);
    EXPECT_EQ(f->List->TextMatrix(0, 2), "9");
    EXPECT_EQ(f->List->TextMatrix(0, 25), "8");
    EXPECT_EQ(f->List->TextMatrix(0, 26), "");
    EXPECT_NEAR(f->List->ColWidth(1), 2300, 15);
    EXPECT_EQ(row(f->TList2, 0, 0), QStringList({"", "オーダー", "個数", "金額"}));
    // The amount column has zero width, so it is hidden on screen.
    EXPECT_EQ(f->TList2->ColWidth(3), 0);
}

TEST_F(MenuByHourTest, CountsEachMenusLinesPerHourWithTotals)
{
    count();
    FlexGrid* g = f->List;
    ASSERT_EQ(g->Cols(), 27);
    // Rows: the header, three menus and the 合計 row.
    ASSERT_EQ(g->Rows(), 5);
    EXPECT_EQ(g->TextMatrix(0, 26), "合計");
    EXPECT_EQ(g->TextMatrix(1, 1), "ラーメン");
    EXPECT_EQ(g->TextMatrix(2, 1), "炒飯");
    EXPECT_EQ(g->TextMatrix(3, 1), "餃子");
    // Every order type counts; 12:59:30 is hour 12, 13:00:00 hour 13; the
    // lines after midnight count in the hour on the day they were taken.
    EXPECT_EQ(g->TextMatrix(1, hourCol(12)), "1");
    EXPECT_EQ(g->TextMatrix(1, hourCol(23)), "1");
    EXPECT_EQ(g->TextMatrix(2, hourCol(12)), "1");
    EXPECT_EQ(g->TextMatrix(2, hourCol(13)), "1");
    EXPECT_EQ(g->TextMatrix(3, hourCol(0)), "1");
    // A menu cell with no lines stays empty, while the 合計 row writes "0".
    EXPECT_EQ(g->TextMatrix(3, hourCol(12)), ""); // no lines: empty
    EXPECT_EQ(row(g, 1).last(), "2");
    EXPECT_EQ(row(g, 3).last(), "1");
    EXPECT_EQ(g->TextMatrix(4, 1), "合計");
    EXPECT_EQ(g->TextMatrix(4, hourCol(12)), "2");
    EXPECT_EQ(g->TextMatrix(4, hourCol(10)), "0");
    // The count is of lines, not quantities: five lines, although their quantities add up to 11.
    EXPECT_EQ(g->TextMatrix(4, 26), "5");
    for (int c = 1; c <= 26; ++c)
        expectColours(g, 4, c, QColor(255, 0, 0));
    for (int r = 1; r <= 4; ++r)
        expectColours(g, r, 26, QColor(255, 0, 0));
    // mLastRow and mLastCol point at the 合計 row and the 合計 column.
    EXPECT_EQ(f->mLastRow, 4);
    EXPECT_EQ(f->mLastCol, 26);
    EXPECT_TRUE(f->mHourList.isEmpty());

    // A period without lines: captions and a 合計 row of zeros.
    count(QDate(2026, 12, 6), QDate(2026, 12, 10));
    ASSERT_EQ(g->Rows(), 2);
    // The 24 hour cells and the 合計 column give 25 zeros after the caption.
    EXPECT_EQ(row(g, 1), QStringList({"合計"}) + QStringList(25, "0"));
    EXPECT_EQ(g->TextMatrix(0, 26), "合計");
}

TEST_F(MenuByHourTest, PeriodTotalsOfShopOrdersWithBothCharts)
{
    total();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_FALSE(f->Label26->isVisible());
    FlexGrid* g = f->TList2;
    // Only lines of order type 0.
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(row(g, 1), QStringList({"ラーメン", "1", "800"}));
    EXPECT_EQ(row(g, 2), QStringList({"炒飯", "4", "2800"}));
    EXPECT_EQ(row(g, 3), QStringList({"合計", "5", "3600"}));
    for (int c = 1; c <= 3; ++c)
        expectColours(g, 3, c, QColor(255, 0, 200));
    EXPECT_EQ(f->mTotalsLastRow, 3);
    // TList2 takes typing, which lets a corrected figure reach the export.
    EXPECT_NE(g->editTriggers(), QAbstractItemView::NoEditTriggers);

    const ChartData& bars = f->Picture1->data();
    EXPECT_EQ(bars.type, ChartData::Type::Bars);
    ASSERT_EQ(bars.series.size(), 1);
    ASSERT_EQ(bars.series[0].values.size(), 2);
    // There is one value per menu, and 炒飯's quantity 4 sits at index 1.
    EXPECT_EQ(bars.series[0].values[1], 4);
    const ChartData& line = f->Picture4->data();
    EXPECT_EQ(line.type, ChartData::Type::LineMarkers);
    ASSERT_EQ(line.series.size(), 1);
    EXPECT_EQ(line.series[0].values.size(), 2);
    // The line chart is written to the scratch workbook, which is not opened on the desktop.
    fixture::XlsxReader scratch(scratchbook::path());
    ASSERT_TRUE(scratch.ok());
    EXPECT_TRUE(scratch.member("xl/charts/chart1.xml").contains("lineChart"));
    EXPECT_TRUE(opened.isEmpty());

    total(QDate(2026, 12, 6), QDate(2026, 12, 10));
    ASSERT_EQ(g->Rows(), 2);
    EXPECT_EQ(row(g, 1), QStringList({"合計", "0", "0"}));
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(MenuByHourTest, ExportsCopyEachGridAsItStands)
{
    count();
    total();
    // ラーメン's quantity is changed from 1 to 6, and the export shows 6 in B2.
    f->TList2->setTextMatrix(1, 2, "6"); // corrected in place before the export
    f->Command4->click();
    f->TabStrip1->setCurrentIndex(0);
    f->Command6->click();
    ASSERT_EQ(opened.size(), 2);
    // mExportMode is back at 0 after both exports.
    EXPECT_EQ(f->mExportMode, 0);
    {
        fixture::XlsxReader x(opened[0]);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.text("A1"), "オーダー");
        EXPECT_EQ(x.text("B2"), "6");
        EXPECT_EQ(x.text("A4"), "合計");
        EXPECT_EQ(x.text("C2"), ""); // the amount stays out
        const QString chart = x.member("xl/charts/chart1.xml");
        EXPECT_TRUE(chart.contains("lineChart"));
        // The chart's categories are the two menu rows only; the 合計 row 4 is left out.
        EXPECT_TRUE(chart.contains("$A$2:$A$3"));
    }
    fixture::XlsxReader x(opened[1]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text("A2"), "ラーメン");
    // In the hour export, B to Y hold the hours 9 to 8 and Z holds the total; the total is stored
    // as a number.
    EXPECT_EQ(x.text("B1"), "9");
    EXPECT_EQ(x.text("Y1"), "8");
    EXPECT_EQ(x.text("Z1"), "合計");
    EXPECT_EQ(x.text("Z5"), "5");
    EXPECT_EQ(x.cell("Z5")->type, "n");
}

// Menu names stored with control characters (typed before they were
// refused) reach the exports, the chart's categories and the day sales
// sheet: every part of every file is XML a spreadsheet program reads, and
// the names come without the characters.
TEST_F(MenuByHourTest, StoredNamesWithControlCharactersExportAsReadableFiles)
{
    // char(1, 7, 27) puts three control characters into the middle of the stored name.
    exec("USE.dat", "UPDATE ORD SET ORDMEN = 'ラー' || char(1, 7, 27) || 'メン' WHERE ORDMEN = 'ラーメン'");
    count();
    total();
    {
        fixture::XlsxReader scratch(scratchbook::path());
        ASSERT_TRUE(scratch.ok());
        // The scratch workbook written by total() is checked before any export.
        EXPECT_EQ(scratch.partProblems().join('\n').toStdString(), "");
    }
    f->Command4->click();
    f->TabStrip1->setCurrentIndex(0);
    f->Command6->click();
    // The day sales sheet is the third opened file, built from the count just made.
    f->BuildDaySalesSheet();
    ASSERT_EQ(opened.size(), 3);
    for (const QString& file : opened) {
        SCOPED_TRACE(file.toStdString());
        fixture::XlsxReader x(file);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.partProblems().join('\n').toStdString(), "");
    }
    fixture::XlsxReader totals(opened[0]);
    EXPECT_EQ(totals.text("A2"), "ラーメン");
    EXPECT_TRUE(totals.member("xl/charts/chart1.xml").contains("<c:v>ラーメン</c:v>"));
    EXPECT_EQ(fixture::XlsxReader(opened[1]).text("A2"), "ラーメン");
    EXPECT_EQ(fixture::XlsxReader(opened[2]).text("B6"), "ラーメン");
}

TEST_F(MenuByHourTest, DaySalesSheetListsTheHoursWithOrders)
{
    // Before any count there is nothing to build the workbook from, so xl::Error is thrown.
    EXPECT_THROW(f->DaySalesWorkbook(), xl::Error);
    count();
    f->BuildDaySalesSheet();
    ASSERT_EQ(opened.size(), 1);
    fixture::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text("A1"), "全日売上計算表");
    // The 5 is the count of order lines.
    EXPECT_EQ(x.text("B3"), "オーダー：5件");
    EXPECT_EQ(x.style("B3").hAlign, "right");
    EXPECT_EQ(x.style("A1").hAlign, "center");
    EXPECT_TRUE(x.merges().contains("A1:C1"));
    EXPECT_TRUE(x.merges().contains("B4:C4"));
    EXPECT_EQ(x.text("A5"), "");
    // Hour 12: its label shares a row with its first menu; its total under a line.
    const QStringList expected[] = {
        {"12:00", "ラーメン", "1"}, {"", "炒飯", "1"}, {"", "", "2"}, {"13:00", "炒飯", "1"}, {"", "", "1"},
        {"23:00", "ラーメン", "1"}, {"", "", "1"}, {"0:00", "餃子", "1"},  {"", "", "1"},
    };
    // Rows 6 to 14 list only the hours that have orders: 12, 13, 23 and 0. Each hour ends in a row
    // that holds only its total.
    for (int i = 0; i < 9; ++i) {
        const QString r = QString::number(6 + i);
        EXPECT_EQ(QStringList({x.text("A" + r), x.text("B" + r), x.text("C" + r)}), expected[i]) << "row " << r.toStdString();
    }
    EXPECT_EQ(x.text("A15"), "");
    // A6 and B11 open the blocks of hours 12 and 23 with a double line, and C8, hour 12's total,
    // sits under a thin line.
    EXPECT_EQ(x.style("A6").top, "double");
    EXPECT_EQ(x.style("C8").top, "thin");
    EXPECT_EQ(x.style("B11").top, "double");
    EXPECT_TRUE(x.style("B6").shrink);
    EXPECT_NEAR(x.columnWidth(2), 19.75, 0.1);
}

TEST_F(MenuByHourTest, FailuresLeaveTheGridsAsTheyWere)
{
    count();
    total();
    // Renaming the table makes the queries fail while the file stays readable.
    exec("USE.dat", "ALTER TABLE ORD RENAME TO ORD_OLD");
    count();
    // A failed count shows its error in Label1 instead of a box and keeps the previous grid, 合計
    // row included.
    EXPECT_EQ(f->Label1->text(), "システムエラーの為出力作業を完了させる事が出来ませんでした。");
    EXPECT_EQ(f->List->TextMatrix(4, 1), "合計");
    EXPECT_TRUE(msgbox::shown().isEmpty());

    total();
    // A failed total shows a single Critical box and keeps TList2's earlier rows.
    ASSERT_EQ(msgbox::shown().size(), 1); // no chart message after it
    EXPECT_EQ(msgbox::shown()[0].text, "システムエラー　（Mat-01)");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    EXPECT_EQ(f->TList2->TextMatrix(3, 1), "合計");

    // With the table back, a count succeeds and Label1 returns to the instructions.
    exec("USE.dat", "ALTER TABLE ORD_OLD RENAME TO ORD");
    count();
    EXPECT_EQ(f->Label1->text(), kInstructions);
}

TEST_F(MenuByHourTest, AnExportBeforeItsGridIsFilledSaysTheChartFailed)
{
    // On the totals tab, exporting before any total gives the chart failure message and opens
    // nothing.
    f->TabStrip1->setCurrentIndex(1);
    f->Command4->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList({"システムエラーの為、グラフの所得が行われませんでした。E2"}));
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
