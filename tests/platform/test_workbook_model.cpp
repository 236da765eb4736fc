// The workbook layer's model: number formats, typed values, the format rules
// of rows and cells.
#include "platform/Workbook.h"

#include <gtest/gtest.h>

namespace {

// Each case runs formatNumber on one value and format text. An empty format or "General" shows the
// plain number. Quoted or backslash-escaped text is copied as it stands. A percent format
// multiplies by 100 before rounding, so 0.125 with "0%" gives 13%. Sections split by ";" choose
// the text for negatives and zero. The fraction of a value is the time of day: 0.5 plus 5/1440
// shows as 12:05.
TEST(WorkbookFormats, NumbersShowAsTheirFormatSays)
{
    struct Case {
        double v;
        const char* format;
        const char* shown;
    } cases[] = {
        {1580, "", "1580"},
        {0.5, "General", "0.5"},
        {1580, "#,##0", "1,580"},
        {1234567, "#,##0", "1,234,567"},
        {-1580, "#,##0", "-1,580"},
        {0, "#,##0", "0"},
        {1580, "\"¥\"#,##0", "¥1,580"},
        {1580, "\\\\#,##0", "\\1,580"},
        {1580.456, "0.00", "1580.46"},
        {0.125, "0%", "13%"},
        {0.125, "0.0%", "12.5%"},
        {-5, "#,##0;(#,##0)", "(5)"},
        {0, "#,##0;-#,##0;\"-\"", "-"},
        {46367, "yyyy/mm/dd", "2026/12/11"},
        {46367, "yyyy\"年\"m\"月\"d\"日\"(aaaa)", "2026年12月11日(金曜日)"},
        {46367, "m/d(aaa)", "12/11(金)"},
        {46367.5 + 5.0 / 1440, "h:mm", "12:05"},
        {0.25 + 9.0 / 86400, "hh:mm:ss", "06:00:09"},
        {46367.75, "yyyy/mm/dd h:mm", "2026/12/11 18:00"},
    };
    // The format and value streamed after the check name the failing case in its message.
    for (const Case& c : cases)
        EXPECT_EQ(xl::formatNumber(c.v, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown))
            << c.format << " " << c.v;
}

// Each typed text goes through setTyped, then its cell kind and shown text are checked. Amounts,
// percentages, dates and times become Number cells, with a backslash currency shown as ¥ and a
// one-digit month padded. A leading "=", a misplaced comma or an impossible date stays Text, and
// empty input leaves an Empty cell.
TEST(WorkbookFormats, TypedTextsBecomeWhatASpreadsheetMakesOfThem)
{
    struct Case {
        const char* typed;
        xl::Cell::Kind kind;
        const char* shown;
    } cases[] = {
        {"1580", xl::Cell::Kind::Number, "1580"},
        {"1,580", xl::Cell::Kind::Number, "1,580"},
        {"¥1,580", xl::Cell::Kind::Number, "¥1,580"},
        {"\\1,580", xl::Cell::Kind::Number, "¥1,580"},
        {"-12", xl::Cell::Kind::Number, "-12"},
        {"12%", xl::Cell::Kind::Number, "12%"},
        {"2026/12/11", xl::Cell::Kind::Number, "2026/12/11"},
        {"2026/1/5", xl::Cell::Kind::Number, "2026/01/05"},
        {"9:05", xl::Cell::Kind::Number, "9:05"},
        {"9:05:07", xl::Cell::Kind::Number, "9:05:07"},
        // What staff typed never becomes a formula.
        {"=SUM(A1:A3)", xl::Cell::Kind::Text, "=SUM(A1:A3)"},
        {"=HYPERLI", xl::Cell::Kind::Text, "=HYPERLI"},
        {"\u3000=1+2", xl::Cell::Kind::Text, "\u3000=1+2"},
        {"ラーメン", xl::Cell::Kind::Text, "ラーメン"},
        {"1,58", xl::Cell::Kind::Text, "1,58"},
        {"2026/13/40", xl::Cell::Kind::Text, "2026/13/40"},
        {"", xl::Cell::Kind::Empty, ""},
    };
    // A fresh workbook for each case keeps one case's cell from being read by the next.
    for (const Case& c : cases) {
        xl::Workbook wb;
        xl::Worksheet& ws = wb.addWorksheet();
        ws.cells(1, 1).setTyped(QString::fromUtf8(c.typed));
        // The assertion ends the case before the next lines dereference a missing cell.
        ASSERT_NE(ws.cell(1, 1), nullptr);
        EXPECT_EQ(ws.cell(1, 1)->kind, c.kind) << c.typed;
        EXPECT_EQ(ws.shownText(1, 1), QString::fromUtf8(c.shown)) << c.typed;
    }
}

// A row format set through rows() reaches cells written before it and after it. It does not
// override a cell's own setting: cell (2,1) keeps its bold and takes 16 points, while cell (2,2)
// keeps its own 9.
TEST(WorkbookModel, RowFormatsReachCellsBeforeAndAfter)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    ws.cells(2, 1).setText("before").setBold();
    ws.rows(2).setFontSize(16).setHAlign(xl::HAlign::Right);
    ws.cells(2, 3).setText("after");
    ws.cells(2, 2).setFontSize(9); // a cell's own format wins over the row's
    EXPECT_EQ(ws.cell(2, 1)->style.fontSize, 16);
    EXPECT_TRUE(ws.cell(2, 1)->style.bold);
    EXPECT_EQ(ws.cell(2, 3)->style.fontSize, 16);
    EXPECT_EQ(ws.cell(2, 3)->style.hAlign, xl::HAlign::Right);
    EXPECT_EQ(ws.cell(2, 2)->style.fontSize, 9);
    // Row 3 has no stored cell, so styleAt reports the sheet default, a font size of 0.
    EXPECT_EQ(ws.styleAt(3, 1).fontSize, 0) << "other rows keep the default";
    // A row fits its largest font unless its height was set.
    EXPECT_GT(ws.paintedRowHeight(2), ws.paintedRowHeight(3));
    // A height set on the row replaces the one fitted to its largest font.
    ws.rows(2).setRowHeight(30);
    EXPECT_EQ(ws.paintedRowHeight(2), 30);
}

// After the merge only the top-left text is shown, and mergeAt on any covered cell returns the
// whole area.
TEST(WorkbookModel, MergesKeepTheFirstValueAndEdgesAreShared)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    ws.cells(1, 1).setText("A");
    ws.cells(1, 2).setText("B");
    ws.range("A1:C1").merge();
    EXPECT_EQ(ws.shownText(1, 1), "A");
    EXPECT_EQ(ws.shownText(1, 2), "");
    ASSERT_TRUE(ws.mergeAt(1, 3));
    EXPECT_EQ(*ws.mergeAt(1, 3), (xl::Area{1, 1, 1, 3}));

    // Thin borders go on all of A2:C4 first. The later double bottom edge of A2:C3 then replaces
    // only the line between rows 3 and 4, so row 2 keeps a thin bottom.
    ws.range("A2:C4").setBorders(xl::Line::Thin);
    ws.range("A2:C3").setEdge(xl::Edge::Bottom, xl::Line::Double);
    EXPECT_EQ(ws.cell(3, 2)->style.borders[int(xl::Edge::Bottom)].line, xl::Line::Double);
    EXPECT_EQ(ws.cell(4, 2)->style.borders[int(xl::Edge::Top)].line, xl::Line::Double)
        << "the row below shares the line";
    EXPECT_EQ(ws.cell(2, 2)->style.borders[int(xl::Edge::Bottom)].line, xl::Line::Thin);
    // The pair is the last used row, then the last used column: 4 and 3 here.
    EXPECT_EQ(ws.usedExtent(), std::make_pair(4, 3));
}

} // namespace
