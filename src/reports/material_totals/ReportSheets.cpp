/*
 * Builds three printable workbooks of one worksheet each: a monthly sheet, a daily sheet and a
 * blank business daily form. The monthly sheet gives each day a column from C onward. It puts
 * three rows per hour band from row 4, fill-in rows 40 to 42, formula totals in rows 44 to 46, one
 * row per material from row 48, and expense and input rows after those. The daily sheet draws
 * fixed fill-in blocks above row 19, copies three screen lists from row 20 through putFigure, and
 * adds two cash blocks below. All rows and columns are fixed numbers, so moving a row means also
 * changing every formula text and range that names it.
 */
#include "reports/material_totals/ReportSheets.h"

#include "shared/Dates.h"

#include <QRegularExpression>

using dailyreport::Figures;
using xl::Edge;
using xl::HAlign;
using xl::Line;

namespace reportsheets {

namespace {

// Margins are given in points: 72 points per inch over 2.54 cm per inch gives about 28.35 points
// per centimetre.
constexpr double kPointsPerCm = 72 / 2.54;

// A text as a figure where it reads as a plain number, else as text; a
// name is never taken for a formula, a date or a time.
void putFigure(xl::Worksheet& ws, int row, int col, const QString& text)
{
    // Accepts optional blanks, an optional minus, digits and an optional fraction, so texts such
    // as "1,200", "+5" or ".5" are written as text; static, so the pattern is built once.
    static const QRegularExpression plainNumber(R"(^\s*-?\d+(\.\d+)?\s*$)");
    // An empty text leaves the cell untouched rather than writing an empty text cell.
    if (text.isEmpty())
        return;
    // Trimmed before conversion because the pattern allows blanks: " 12.5 " becomes the number
    // 12.5.
    if (plainNumber.match(text).hasMatch())
        ws.cells(row, col).setNumber(text.trimmed().toDouble());
    else
        ws.cells(row, col).setText(text);
}

// The landscape page of the monthly and daily sheets.
void landscapePage(xl::Worksheet& ws)
{
    xl::PageSetup& page = ws.pageSetup();
    page.landscape = true;
    page.leftMargin = 0;
    page.rightMargin = 0;
    page.topMargin = 0;
    // Only the bottom edge keeps a margin, 0.5 cm ≈ 14.2 points; header and footer sit 1 cm ≈ 28.3
    // points from the edge.
    page.bottomMargin = 0.5 * kPointsPerCm;
    page.headerMargin = 1 * kPointsPerCm;
    page.footerMargin = 1 * kPointsPerCm;
}

// Thin lines everywhere in a block, then the grey outline edges.
struct Outline {
    // Inclusive 1-based row and column bounds, as the range calls take them (row 1, column 2 is
    // B1).
    int top, left, bottom, right;
};
void outline(xl::Worksheet& ws, const Outline& o)
{
    // Each side is drawn over a one-row or one-column range along that side only, so cells inside
    // the block keep whatever lines the caller drew before.
    ws.range(o.top, o.left, o.top, o.right).setEdge(Edge::Top, Line::Grey);
    ws.range(o.top, o.left, o.bottom, o.left).setEdge(Edge::Left, Line::Grey);
    ws.range(o.top, o.right, o.bottom, o.right).setEdge(Edge::Right, Line::Grey);
    ws.range(o.bottom, o.left, o.bottom, o.right).setEdge(Edge::Bottom, Line::Grey);
}

} // namespace

// Seven names in a fixed order; DailySheet puts index i in G(5+i), and BusinessDailySheet
// alternates them over rows 20 and 21.
const QStringList& SupplierNames()
{
    static const QStringList names = {"製麺所", "精肉店", "青果店", "鮮魚店", "酒店", "乾物店", "米穀店"};
    return names;
}

// Day d sits in column d + 2, so day 1 asks for column 3, "C", and the formulas below are built
// from this letter.
QString DayColumnLetter(int column)
{
    return xl::columnName(column);
}

// ---------------------------------------------------------------- monthly

xl::Workbook MonthlySheet(const materialtotals::MonthTotals& month)
{
    const int days = month.days;
    const int n = int(month.materials.size());
    // Material k goes to row 47 + k, so m is the row after the last one; with 10 materials, rows
    // 48 to 57 are used, m is 58, the expenses run from 60 to 66, and the input table from 68 to
    // 75.
    const int m = 48 + n; // the first row after the materials

    xl::Workbook book;
    xl::Worksheet& ws = book.addWorksheet();
    ws.columns(1).setColumnWidth(2);
    ws.columns(2).setColumnWidth(9.25);
    // Every possible day column gets the narrow width even when the month has fewer days, so the
    // page layout does not change from month to month.
    ws.columns(3, 34).setColumnWidth(3.25); // C to AH, whatever the month's length

    ws.range("B1:D1").merge();
    ws.cells(1, 2).setText(month.month + "月報表");
    ws.rows(1).setHAlign(HAlign::Left).setFontSize(12);

    // Row 3 carries the day numbers as figures, day d in column d + 2.
    for (int d = 1; d <= days; ++d)
        ws.cells(3, d + 2).setNumber(d);

    const QStringList& labels = materialtotals::BandLabels();
    // Band b takes the three rows 4 + 3b to 6 + 3b: the band label beside the amount, then sheets,
    // then count; band 0 uses rows 4 to 6, band 1 rows 7 to 9.
    for (int b = 0; b < materialtotals::kBands; ++b) {
        ws.cells(4 + 3 * b, 2).setText(labels[b]);
        ws.cells(5 + 3 * b, 2).setText("枚数");
        ws.cells(6 + 3 * b, 2).setText("件数");
    }
    // Stops at the shorter of the month's days and the stored days, and of kBands and that day's
    // bands, so short data leaves cells empty instead of indexing past the end.
    for (int d = 1; d <= days && d <= month.bands.size(); ++d) {
        const QVector<Figures>& bands = month.bands[d - 1];
        for (int b = 0; b < materialtotals::kBands && b < bands.size(); ++b) {
            ws.cells(4 + 3 * b, d + 2).setNumber(double(bands[b].amount));
            ws.cells(5 + 3 * b, d + 2).setNumber(double(bands[b].sheets));
            ws.cells(6 + 3 * b, d + 2).setNumber(double(bands[b].count));
        }
    }

    // A day without a value (an empty optional) leaves its cell blank rather than writing 0.
    for (int k = 1; k <= n; ++k) {
        const auto& mat = month.materials[k - 1];
        ws.cells(47 + k, 2).setText(mat.name);
        for (int d = 1; d <= days && d <= mat.byDay.size(); ++d)
            if (mat.byDay[d - 1])
                ws.cells(47 + k, d + 2).setNumber(double(*mat.byDay[d - 1]));
    }

    // Rows 40 to 42 get labels only; their day cells are left blank for amounts typed in later,
    // which the sales formulas read.
    ws.cells(40, 2).setText("値引き");
    ws.cells(41, 2).setText("訂正");
    ws.cells(42, 2).setText("過不足");
    ws.cells(44, 2).setText("総売上");
    ws.cells(45, 2).setText("総枚数");
    ws.cells(46, 2).setText("総件数");

    // Each day's totals as formulas over its band rows, so an amount typed
    // into rows 40 to 42 changes them; the results are today's sums.
    for (int d = 1; d <= days; ++d) {
        const QString l = DayColumnLetter(d + 2);
        Figures sum;
        // The d ≤ bands.size() test comes before the indexing in the loop condition, so a day with
        // no stored bands sums to zero instead of reading outside the vector.
        for (int b = 0; d <= month.bands.size() && b < materialtotals::kBands && b < month.bands[d - 1].size(); ++b)
            sum += month.bands[d - 1][b];
        // For day 1 the results read "=C4+C7+…", "=C5+C8+…" and "=C6+C9+…", one term per band,
        // with no leading plus on the first term.
        QString sales = "=", sheets = "=", orders = "=";
        for (int b = 0; b < materialtotals::kBands; ++b) {
            const QString plus = b ? "+" : "";
            sales += plus + l + QString::number(4 + 3 * b);
            sheets += plus + l + QString::number(5 + 3 * b);
            orders += plus + l + QString::number(6 + 3 * b);
        }
        // Sales then add rows 40 and 41 and subtract row 42: "…+C40+C41-C42". The cached value is
        // the band sum alone, which matches because those rows are blank when the sheet is made.
        sales += "+" + l + "40+" + l + "41-" + l + "42";
        // setFormula is given the computed sum as the result to show until the formula is
        // recalculated.
        ws.cells(44, d + 2).setFormula(sales, double(sum.amount));
        ws.cells(45, d + 2).setFormula(sheets, double(sum.sheets));
        ws.cells(46, d + 2).setFormula(orders, double(sum.count));
    }

    // The seven expense labels fill rows m + 2 to m + 8, leaving rows m + 1 and m + 9 blank.
    const char* const expenses[] = {"原価", "人件費", "交通費", "家･駐･ｸﾗｰ", "電気", "ガス", "水道"};
    for (int i = 0; i < 7; ++i)
        ws.cells(m + 2 + i, 2).setText(expenses[i]);
    // The input table's header row is m + 10, with headings in C, D, F and G; its seven rows m +
    // 11 to m + 17 each get a label in B, 0 in C and "～" in E, between the two date columns.
    ws.cells(m + 10, 2).setText("入力用");
    const char* const inputs[] = {"家･駐･ｸﾗｰ", "電気1", "電気2", "ガス1", "ガス2", "水道1", "水道2"};
    for (int i = 0; i < 7; ++i)
        ws.cells(m + 11 + i, 2).setText(inputs[i]);
    ws.cells(m + 10, 3).setText("金額");
    ws.cells(m + 10, 4).setText("日付");
    ws.cells(m + 10, 6).setText("日付");
    ws.cells(m + 10, 7).setText("日割");
    for (int i = 0; i < 7; ++i) {
        ws.cells(m + 11 + i, 5).setText("～");
        ws.cells(m + 11 + i, 3).setNumber(0);
    }
    // Column A of the header row holds the number of the first input row, m + 11, written as a
    // figure.
    ws.cells(m + 10, 1).setNumber(m + 11);

    ws.range(m + 11, 5, m + 17, 5).setHAlign(HAlign::Center);
    // The grey grid spans B to G over the header and all seven input rows.
    ws.range(m + 10, 2, m + 17, 7).setBorders(Line::Grey);

    // Font 6 and height 9 apply from the day-number row to the last input row; rows 1 and 2 keep
    // the title's own size.
    ws.rows(3, m + 17).setFontSize(6).setRowHeight(9);
    landscapePage(ws);
    return book;
}

// ---------------------------------------------------------------- daily

QString DailySheetTitle(const QDate& day)
{
    return dates::LongDate(day) + "(" + dates::WeekdayName(day) + ")    ";
}

// Lays out the fixed fill-in blocks in rows 2 to 18, the three lists from row 20, and the cash
// blocks in rows 35 to 39 and 41 to 45.
xl::Workbook DailySheet(const QString& title, const GridRows& hours, const GridRows& menus, const GridRows& materials)
{
    xl::Workbook book;
    xl::Worksheet& ws = book.addWorksheet();
    // Widths of columns A to M in order, one per column, so the array must keep 13 entries for the
    // loop below.
    const double widths[] = {2, 12.13, 5, 4, 5, 5, 8.75, 16.13, 4.25, 2, 8.38, 4, 4.5};
    for (int c = 1; c <= 13; ++c)
        ws.columns(c).setColumnWidth(widths[c - 1]);

    // ---- the upper part, rows 2 to 18
    ws.range("B2:D2").merge();
    ws.cells(2, 2).setText(title);
    ws.rows(2).setHAlign(HAlign::Left);

    ws.range("B4:E4").merge();
    ws.cells(4, 2).setText("出勤者昼");
    ws.range("G4:H4").merge();
    ws.cells(4, 7).setText("納品");
    ws.range("K4:M4").merge();
    ws.cells(4, 11).setText("経費");
    const QStringList& suppliers = SupplierNames();
    // Supplier i goes in G(5 + i); value() yields an empty text past the list's end. L and M are
    // merged on each of rows 5 to 11 for the expense entries.
    for (int r = 5; r <= 11; ++r) {
        ws.cells(r, 7).setText(suppliers.value(r - 5));
        ws.range(r, 12, r, 13).merge();
    }
    // Row 10 is skipped because it carries the merged night-shift caption B10:E10.
    for (int r : {5, 6, 7, 8, 9, 11, 12, 13, 14, 15})
        ws.cells(r, 4).setText("～");
    ws.range("B10:E10").merge();
    ws.cells(10, 2).setText("出勤者　夜");
    ws.range("K13:M13").merge();
    ws.cells(13, 11).setText("点検");
    ws.cells(14, 11).setText("ガス");
    ws.range("L14:M14").merge();
    ws.cells(15, 7).setText("合計");
    ws.cells(15, 11).setText("電気");
    ws.range("L15:M15").merge();
    ws.cells(17, 2).setText("備考");
    ws.range("C17:M17").merge();
    ws.range("B18:M18").merge();
    ws.rows(4, 15).setHAlign(HAlign::Center);
    ws.rows(17).setHAlign(HAlign::Center);

    for (const char* ref : {"B2", "B4", "B10", "B17", "G4", "K4", "K13"})
        ws.range(ref).setBold();

    // Each block: thin lines everywhere, its caption row and outline grey.
    struct Block {
        Outline area;
        // A caption row gets a grey line under its whole width; 0 means the block has none, as
        // with the remarks.
        int captionRow; // 0: none
    };
    // Areas are {top, left, bottom, right}; the staff block is rows 4 to 15, columns B to E.
    const Block blocks[] = {
        {{4, 2, 15, 5}, 4},   // staff
        {{4, 7, 15, 8}, 4},   // deliveries
        {{4, 11, 11, 13}, 4}, // expenses
        {{13, 11, 15, 13}, 13}, // checks
        {{17, 2, 18, 13}, 0},   // remarks
    };
    // For each block, thin lines are drawn over the whole area, then the caption underline, then
    // the grey outline, in that order.
    for (const Block& b : blocks) {
        ws.range(b.area.top, b.area.left, b.area.bottom, b.area.right).setBorders(Line::Thin);
        if (b.captionRow)
            ws.range(b.captionRow, b.area.left, b.captionRow, b.area.right).setEdge(Edge::Bottom, Line::Grey);
        outline(ws, b.area);
    }
    // Separates the day staff above row 10 from the night staff inside the same block.
    ws.range("B10:E10").setEdge(Edge::Top, Line::Grey); // the night shift

    // ---- the three lists from row 20
    auto copyList = [&ws](const GridRows& rows, int firstCol, int cols, int lastRow, bool trim) {
        // List row i goes to row 20 + i, so the captions (row 0) land on row 20 and data starts at
        // row 21. Short rows yield empty texts, which putFigure leaves unwritten, while the row
        // still gets its borders.
        for (int i = 0; i < rows.size(); ++i) {
            const int r = 20 + i;
            for (int c = 0; c < cols; ++c) {
                const QString text = rows[i].value(c);
                putFigure(ws, r, firstCol + c, trim ? text.trimmed() : text);
            }
            ws.range(r, firstCol, r, firstCol + cols - 1).setBorders(Line::Thin);
        }
        // With an empty list, lastRow is 19; taking the maximum with 20 keeps a one-row outline
        // instead of an inverted range.
        const Outline o{20, firstCol, std::max(20, lastRow), firstCol + cols - 1};
        outline(ws, o);
        ws.range(20, o.left, 20, o.right).setEdge(Edge::Bottom, Line::Grey); // under the captions
    };
    // The hour list fills B to E with its texts as they stand; the menus (G to I) and materials (K
    // to M) are trimmed before being read as figures.
    copyList(hours, 2, 4, 20 + int(hours.size()) - 1, false);
    // The line sits above row 33 across B to E whatever the hour list's length.
    ws.range(33, 2, 33, 5).setEdge(Edge::Top, Line::Grey); // above 合計
    copyList(menus, 7, 3, 20 + int(menus.size()) - 1, true);
    copyList(materials, 11, 3, 20 + int(materials.size()) - 1, true);

    // ---- the cash block of the day and of the night
    for (int top : {35, 41}) {
        // Each cash block spans five rows from top: a merged bold caption in B:C, then four labels
        // in B, for rows 35 to 39 and 41 to 45.
        ws.range(top, 2, top, 3).merge();
        ws.cells(top, 2).setText(top == 35 ? "昼" : "夜");
        ws.range(top, 2, top, 3).setBold();
        const char* const labels[] = {"レシート", "伝票", "現金", "過不足"};
        for (int i = 0; i < 4; ++i)
            ws.cells(top + 1 + i, 2).setText(labels[i]);
        ws.range(top, 2, top + 4, 3).setBorders(Line::Thin);
        ws.range(top, 2, top, 3).setEdge(Edge::Bottom, Line::Grey);
        outline(ws, {top, 2, top + 4, 3});
    }

    landscapePage(ws);
    return book;
}

// ---------------------------------------------------------------- business daily report

xl::Workbook BusinessDailySheet(const QDate& today)
{
    xl::Workbook book;
    xl::Worksheet& ws = book.addWorksheet();

    // Portrait page: 1 cm ≈ 28.3 points at the sides, 0.5 cm at top and bottom, and 1.3 cm ≈ 36.9
    // points for header and footer.
    xl::PageSetup& page = ws.pageSetup();
    page.landscape = false; // A4 portrait
    page.leftMargin = 1.0 * kPointsPerCm;
    page.rightMargin = 1.0 * kPointsPerCm;
    page.topMargin = 0.5 * kPointsPerCm;
    page.bottomMargin = 0.5 * kPointsPerCm;
    page.headerMargin = 1.3 * kPointsPerCm;
    page.footerMargin = 1.3 * kPointsPerCm;

    ws.columns(1).setColumnWidth(11.63);
    ws.columns(2, 9).setColumnWidth(9.75);
    // Row 35 is set after the range so it ends at 10.5 while rows 1 to 37 otherwise keep 23.5.
    ws.rows(1, 37).setRowHeight(23.5);
    ws.rows(35).setRowHeight(10.5);

    for (const char* ref : {"A1:I1", "B2:I2", "C3:E3", "F3:I3", "C27:I27", "C28:I28", "B29:I29", "A30:I30",
                            "A31:I31", "A32:I32", "A33:I33", "A34:I34", "A4:A12", "A13:A15", "A18:A19", "A20:A21",
                            "A22:A24", "A25:A26", "A27:A28", "H36:H37", "I36:I37"})
        ws.range(ref).merge();

    // The yen sign of the printed forms (the amounts' "¥" too); C20 keeps
    // its full-width one.
    const QString yen = "¥";
    // Row 20 takes suppliers 0, 2, 4 and 6 in B, D, F and H; row 21 takes 1, 3 and 5 in B, D and
    // F, with H21 holding the total.
    const QStringList& s = SupplierNames();
    const struct {
        const char* ref;
        QString text;
    } texts[] = {
        {"A1", "業　務　日　報"},
        {"A2", "日付"},
        {"B2", dates::DateText(today) + "(" + dates::WeekdayName(today) + ")"},
        {"A3", "売上合計"}, {"B3", "売上　" + yen}, {"F3", "値引前　" + yen},
        {"A4", "時間別"}, {"C4", "売上"}, {"D4", "件数"}, {"E4", "枚数"},
        {"G4", "売上"}, {"H4", "件数"}, {"I4", "枚数"},
        {"B5", "11:00～"}, {"F5", "17:00～"},
        {"B6", "12:00～"}, {"F6", "18:00～"},
        {"B7", "13:00～"}, {"F7", "19:00～"},
        {"B8", "14:00～"}, {"F8", "20:00～"},
        {"F9", "21:00～"},
        {"B10", "訂正"}, {"F10", "訂正"},
        {"B12", "合計"}, {"C12", "円"}, {"D12", "円"}, {"E12", "枚"},
        {"F12", "合計"}, {"G12", "円"}, {"H12", "円"}, {"I12", "枚"},
        {"B13", "レシート"}, {"F13", "レシート"},
        {"B14", "伝票"}, {"F14", "伝票"},
        {"B15", "現金"}, {"F15", "現金"},
        {"B16", "過不足"}, {"F16", "過不足"},
        {"A17", "入金"},
        {"A18", yen},
        {"B19", "割引券"}, {"C19", yen}, {"D19", "ﾎﾟｲﾝﾄｶｰﾄﾞ"}, {"E19", yen},
        {"F19", "社割"}, {"G19", yen}, {"H19", "合計"}, {"I19", yen},
        {"A20", "納品"}, {"B20", s.value(0)}, {"C20", "￥"}, {"D20", s.value(2)}, {"E20", yen},
        {"F20", s.value(4)}, {"G20", yen}, {"H20", s.value(6)}, {"I20", yen},
        {"B21", s.value(1)}, {"C21", yen}, {"D21", s.value(3)}, {"E21", yen},
        {"F21", s.value(5)}, {"G21", yen}, {"H21", "合計"}, {"I21", yen},
        {"A22", "出勤者"}, {"B22", "昼･氏名"}, {"C22", "時間"}, {"F22", "夜･氏名"}, {"G22", "時間"},
        {"A25", "経費"}, {"C25", yen}, {"E25", yen}, {"G25", yen}, {"I25", yen},
        {"C26", yen}, {"E26", yen}, {"G26", yen}, {"I26", yen},
        {"A27", "点検"}, {"B27", "ガス"},
        {"B28", "電気"},
        {"A29", "備考"},
        {"A36", "つり銭=60,000"},
    };
    // Each text is written into the range its reference names; for merged areas the reference is
    // the area's top-left cell.
    for (const auto& t : texts)
        ws.range(t.ref).setText(t.text);

    // Font 11 covers the body from row 2; the title in A1 alone is 16 and bold.
    ws.range("A2:I37").setFontSize(11);
    ws.range("A1").setFontSize(16).setBold();
    ws.range("B2").setBold();

    ws.range("A1:I29").setHAlign(HAlign::Center);
    // Applied after the centring of A1:I29, so the unit cells of row 12 end right-aligned and the
    // yen cells left-aligned.
    for (const char* ref : {"C12", "D12", "E12", "G12", "H12", "I12"})
        ws.range(ref).setHAlign(HAlign::Right);
    for (const char* ref : {"B3", "F3", "C19", "E19", "G19", "I19", "C20", "E20", "G20", "I20", "C21", "E21", "G21",
                            "I21", "C25", "E25", "G25", "I25", "C26", "E26", "G26", "I26"})
        ws.range(ref).setHAlign(HAlign::Left);

    // The frame: every cell ruled, then the block edges; double lines under
    // the title, under the cash row and between the pairs of the lower blocks.
    ws.range("A1:I34").setBorders(Line::Grey);
    // The cells holding the change-fund note's figures, H36:I37, lie outside the main frame, so
    // they get a grey grid of their own.
    ws.range("H36:I37").setBorders(Line::Grey);
    const struct {
        const char* ref;
        Edge edge;
        Line line;
    } edges[] = {
        {"A1:I1", Edge::Top, Line::Grey},       {"A34:I34", Edge::Bottom, Line::Grey},
        {"A1:A34", Edge::Left, Line::Grey},     {"I1:I34", Edge::Right, Line::Grey},
        {"A2:A29", Edge::Right, Line::Grey},    {"A17:I17", Edge::Top, Line::Grey},
        {"A20:I20", Edge::Top, Line::Grey},     {"A22:I22", Edge::Top, Line::Grey},
        {"A25:I25", Edge::Top, Line::Grey},     {"A27:I27", Edge::Top, Line::Grey},
        {"A29:I29", Edge::Top, Line::Grey},     {"A29", Edge::Bottom, Line::Grey},
        {"B22:C22", Edge::Bottom, Line::Grey},  {"F22:G22", Edge::Bottom, Line::Grey},
        {"A1:I1", Edge::Bottom, Line::Double},  {"B15:I15", Edge::Bottom, Line::Double},
        {"C19:C26", Edge::Right, Line::Double}, {"G19:G26", Edge::Right, Line::Double},
        {"B27:B28", Edge::Right, Line::Double}, {"F20:F24", Edge::Left, Line::Grey},
        {"F19", Edge::Left, Line::Double},      {"F25:F26", Edge::Left, Line::Double},
    };
    // Edges are applied in table order, after the grey grid of every cell, so the double lines in
    // the table come after the grid lines on the same edges.
    for (const auto& e : edges)
        ws.range(e.ref).setEdge(e.edge, e.line);
    return book;
}

} // namespace reportsheets
