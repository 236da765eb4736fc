/*
 * Lays out an order's receipt and kitchen or delivery slips, and sample versions of both, on a
 * spreadsheet-like worksheet, then prints each sheet on roll paper or saves it to a scratch
 * workbook and opens it. PrintDocuments walks the document list that RunDocuments builds and
 * prints only the indexes in `due`. For each one it wraps the caller's per-index callbacks into a
 * DocumentProgress and hands a layout lambda to runDocument. runDocument builds the workbook, sets
 * up the page, checks for cut text and missing glyphs, prints, and reports the outcome through the
 * callbacks or its return value. Failures that are not reported through a callback are gathered in
 * PrintFailures, which turns them into one notice.
 */
#include "printing/OrderDocuments.h"

#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/scratchbook.h"
#include "shared/Dates.h"
#include "shared/Amounts.h"
#include "shared/Trim.h"
#include <QStringList>
#include "shared/Numbers.h"

#include <QDesktopServices>
#include <QImageReader>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace printing {

using Module1::Trim;
using xl::HAlign;

namespace {

// The separator line: 35 dashes, printed through printLine above and below the totals of the
// receipts.
const QString kRule = QString(35, '-');
// Why a document was not printed, when the printer does not say.
const QString kPrintError = "印刷中にエラーが発生しました。";

// A print line: cells A to C of row r merged, the text in A, the whole
// row aligned.
void printLine(xl::Worksheet& ws, int r, const QString& text, HAlign align)
{
    // Merging A:C comes first, so the text written into A spans the whole paper width.
    ws.range(r, 1, r, 3).merge();
    ws.cells(r, 1).setText(text);
    ws.rows(r).setHAlign(align);
}

// The amount of a cell as the order screen shows it, in yen; a text that
// is no number prints as it stands. A number is never broken over lines:
// too wide for its cell, it is printed smaller.
void writeYen(xl::Range cell, const QString& amount, const QString& suffix = QString())
{
    // Wrapping is turned off before shrink-to-fit is set, so a long amount shrinks and never
    // breaks over lines.
    cell.setWrap(false).setShrinkToFit();
    try {
        // StrictNumber throws on text that is not a number, which routes such text to the catch
        // branch.
        const double v = numbers::StrictNumber(amount);
        // With no suffix the cell stays numeric and the Yen number format does the display. With a
        // suffix the value is rounded half-to-even to whole yen and written as text, because a
        // format cannot carry the trailing text.
        if (suffix.isEmpty())
            cell.setNumber(v).setNumberFormat(xl::fmt::Yen);
        else
            cell.setText(amounts::Yen(numbers::RoundHalfEven(v)) + suffix);
    } catch (const std::exception&) {
        cell.setText(amount + suffix);
    }
}

// A whole number grouped in thousands ("#,##0"), shrunk to fit its cell; a
// text that is no number prints as it stands.
void writeWhole(xl::Range cell, const QString& value)
{
    cell.setWrap(false).setShrinkToFit();
    try {
        cell.setNumber(numbers::StrictNumber(value)).setNumberFormat(xl::fmt::Whole);
    } catch (const std::exception&) {
        cell.setText(value);
    }
}

// The staff row: the caption and the name in one line across the paper,
// right-aligned, smaller where a long name needs it.
void staffRow(xl::Worksheet& ws, int r, const QString& staff)
{
    ws.range(r, 1, r, 3).merge();
    ws.cells(r, 1).setText("担当：" + staff).setHAlign(HAlign::Right).setShrinkToFit();
}

// The row height that holds this many lines of a size, in whole
// three-quarter points as row heights go.
double heightForLines(double size, qsizetype lines)
{
    // The first line costs one font size, and each further line costs the font size times the cell
    // line spacing; padding is added above and below. For example, two lines of 9 pt are
    // 9*(1+spacing) plus twice kCellPadY.
    const double needed = size * (1 + xl::kCellLineSpacing * double(lines - 1)) + 2 * xl::kCellPadY;
    // Rounds up to the next multiple of 0.75 pt. For example, a need of 21.1 pt becomes
    // ceil(28.13)=29 steps, which is 21.75 pt.
    return std::ceil(needed / 0.75) * 0.75;
}

// A print line that wraps over as many lines as its text needs, the row
// made high enough for them.
void wrappedLine(xl::Worksheet& ws, int r, const QString& text, HAlign align)
{
    printLine(ws, r, text, align);
    ws.range(r, 1, r, 3).setWrap();
    const xl::Style st = ws.styleAt(r, 1);
    const double size = st.fontSize > 0 ? st.fontSize : ws.defaultFontSize;
    // The usable width is the three merged columns minus the horizontal padding on both sides,
    // which matches the area the wrapped text is measured against.
    const double width = ws.columnPoints(1) + ws.columnPoints(2) + ws.columnPoints(3) - 2 * xl::kCellPadX;
    const double needed = heightForLines(size, xl::wrappedLines(ws, st, size, text, width).size());
    // The row only ever grows here, so a height the caller set beforehand, such as the address
    // row's, is kept when it is already enough.
    if (needed > ws.paintedRowHeight(r))
        ws.rows(r).setRowHeight(needed);
}

// Picks a row height from a table of (minimum length, height) pairs: the last pair whose minimum
// is at most `length` wins, or `none` if no pair matches. The tables are listed in ascending
// order, so the last match is the tallest that applies. For example, length 30 with
// {1,13,26,39,52} matches 1, 13 and 26 and returns 43.5.
double lastHeightThatHolds(int length, std::initializer_list<std::pair<int, double>> table, double none)
{
    double h = none;
    for (const auto& [min, height] : table)
        if (length >= min)
            h = height;
    return h;
}

// An order line's row height: the table's, or higher where the text wrapped
// in column A at `size` points needs more lines than that holds.
double orderRowHeight(const xl::Worksheet& ws, const QString& text, double size, double tableHeight)
{
    // A bare style that carries only the font size, so that wrappedLines measures the order text
    // at `size` rather than at the cell's current style.
    xl::Style st;
    st.fontSize = size;
    // Only column A is measured, because order texts wrap inside A while B and C hold the quantity
    // and the amount.
    const double width = ws.columnPoints(1) - 2 * xl::kCellPadX;
    return std::max(tableHeight, heightForLines(size, xl::wrappedLines(ws, st, size, text, width).size()));
}

// The logo, scaled down to fit its row and the paper when it is larger.
void insertLogo(xl::Worksheet& ws, const QString& path, double rowHeight)
{
    // A file that cannot be read is logged and no picture is added. The row the caller merged and
    // heightened stays empty.
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        logging::failure(path + ": " + reader.errorString());
        return;
    }
    xl::Picture pic{1, 1, {}, image, {}};
    const QSizeF natural = pic.shownSize();
    const double room = ws.columnPoints(1) + ws.columnPoints(2) + ws.columnPoints(3);
    // The scale factor never goes above 1, so small logos keep their natural size. For example, a
    // 200×100 pt image with 150 pt of room and a 70 pt row gives min(1, 0.75, 0.7)=0.7, which is
    // 140×70 pt.
    const double f = std::min({1.0, room / natural.width(), rowHeight / natural.height()});
    pic.size = natural * f;
    // Centres the picture horizontally across A:C: (150-140)/2 = 5 pt in the example above.
    pic.offset = QPointF((room - pic.size.width()) / 2, 0);
    ws.addPicture(pic);
}

// Sets widths of columns A, B and C in the worksheet's column-width units; the receipt and slip
// layouts each pass their own triple.
void setColumns(xl::Worksheet& ws, double a, double b, double c)
{
    ws.columns("A:A").setColumnWidth(a);
    ws.columns("B:B").setColumnWidth(b);
    ws.columns("C:C").setColumnWidth(c);
}

// Appends two change rows after row `r` and leaves `r` on the second of them. Both rows are always
// formatted and consume rows, even when changeLines returns empty texts.
void changeTableRows(xl::Worksheet& ws, int& r, const QString& total)
{
    std::pair<QString, QString> texts;
    try {
        texts = changeLines(numbers::StrictNumber(total));
    } catch (const std::exception&) {
        // A total that is no number leaves both lines empty.
    }
    // The first row holds the change from the next note up, if any, and the second row holds the
    // change from the larger notes.
    for (const QString& text : {texts.first, texts.second}) {
        ++r;
        ws.range(r, 1, r, 3).merge();
        ws.rows(r).setFontSize(11);
        ws.cells(r, 1).setHAlign(HAlign::Right);
        if (!text.isEmpty())
            ws.cells(r, 1).setText(text);
        ws.range(r, 1, r, 3).setShrinkToFit();
    }
}

} // namespace

// Builds the change-table texts for a total `t`: the change returned from each note larger than
// the total. For example, t=1500 gives a first line for ¥2,000 (change 500) and a second line for
// ¥10,000 and ¥5,000 (8500 and 3500). Totals below 1 or above 10000 give two empty texts.
std::pair<QString, QString> changeLines(double t)
{
    // The change is rounded to whole yen with llround before formatting.
    auto f = [&](double note) { return amounts::Yen(qint64(std::llround(note - t))); };
    QString first, second;
    // The first line covers only totals from 1001 to 4000, offering the ¥2,000, ¥3,000 or ¥4,000
    // note just above the total.
    if (t >= 1001 && t <= 2000)
        first = "¥2,000=" + f(2000);
    else if (t >= 2001 && t <= 3000)
        first = "¥3,000=" + f(3000);
    else if (t >= 3001 && t <= 4000)
        first = "¥4,000=" + f(4000);
    // The ¥1,000 note is offered only when the total fits in it. The ¥5,000 note is offered up to
    // 5000, and the ¥10,000 note up to 10000.
    if (t >= 1 && t <= 1000)
        second = "¥10,000=" + f(10000) + "  ¥5,000=" + f(5000) + "    ¥1,000=" + f(1000);
    else if (t >= 1001 && t <= 5000)
        second = "¥10,000=" + f(10000) + "  ¥5,000=" + f(5000);
    else if (t >= 5001 && t <= 10000)
        second = "¥10,000=" + f(10000);
    return {first, second};
}

// Reads a numeric setting and turns any text that StrictNumber rejects into 0.
double settingNumber(const QString& text)
{
    try {
        return numbers::StrictNumber(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// ---------------------------------------------------------------- receipt

void layoutReceipt(xl::Worksheet& ws, const PrintedOrder& o, const ReceiptSettings& s, const QDate& today,
                   const QString& printTime)
{
    // The amounts' column holds ¥9,999,999 at the legible size, and with
    // the middle one a staff name of eight characters.
    setColumns(ws, 23.13, 2.63, 8);
    // `r` is the next free row; each block below advances it past the rows it used, so a block
    // left out leaves no gap.
    int r = 1;
    if (!s.logoPath.isEmpty()) {
        ws.range(r, 1, r, 3).merge();
        ws.rows(r).setRowHeight(70);
        insertLogo(ws, s.logoPath, 70);
        r += 1;
    }
    // The row after the title is left blank, which is why the step is 2.
    if (!s.title.isEmpty()) {
        printLine(ws, r, s.title, HAlign::Center);
        ws.rows(r).setFontSize(16).setRowHeight(18.75);
        r += 2;
    }
    // Empty header lines take no row.
    for (const QString& h : s.headers)
        if (!h.isEmpty())
            printLine(ws, r++, h, HAlign::Left);
    r += 1;
    printLine(ws, r, dates::LongDateWithWeekday(today) + "    " + printTime, HAlign::Left);
    r += 2;

    // Each order line takes one row: the wrapped text in A, the quantity in B and the amount in C.
    for (const OrderLine& line : o.lines) {
        ws.cells(r, 1).setText(line.text);
        // An empty text matches no table entry, so h stays 0 and the row keeps its default height.
        const double h = lastHeightThatHolds(int(line.text.size()), {{1, 21}, {13, 32.25}, {26, 43.5}, {39, 54.75}, {52, 66}}, 0);
        if (h > 0)
            ws.rows(r).setRowHeight(orderRowHeight(ws, line.text, 9, h));
        ws.rows(r).setFontSize(9);
        ws.cells(r, 1).setWrap();
        ws.cells(r, 2).setHAlign(HAlign::Center);
        ws.cells(r, 3).setHAlign(HAlign::Right);
        ws.cells(r, 2).setTyped(line.quantity).setShrinkToFit();
        writeYen(ws.cells(r, 3), line.amount);
        r += 1;
    }

    ws.rows(r).setHAlign(HAlign::Left);
    printLine(ws, r++, kRule, HAlign::Left);

    ws.cells(r, 1).setHAlign(HAlign::Right);
    ws.cells(r, 2).setHAlign(HAlign::Center);
    ws.cells(r, 3).setHAlign(HAlign::Right);
    ws.cells(r, 1).setText("合計");
    // setTyped is used for the item count, while amounts go through writeYen, which applies the
    // number format.
    ws.cells(r, 2).setTyped(o.itemCount).setShrinkToFit();
    writeYen(ws.cells(r, 3), o.total);
    r += 1;

    ws.cells(r, 1).setHAlign(HAlign::Right);
    ws.cells(r, 3).setHAlign(HAlign::Right);
    ws.cells(r, 1).setText("(内消費税");
    // The tax is passed with a closing suffix, so writeYen rounds it and writes it as text,
    // closing the bracket opened in column A.
    writeYen(ws.cells(r, 3), o.tax, ")");
    ws.rows(r).setFontSize(9);
    r += 1;

    printLine(ws, r++, kRule, HAlign::Left);
    for (const QString& f : s.footers)
        if (!f.isEmpty())
            printLine(ws, r++, f, HAlign::Left);
    r += 1;

    ws.cells(r, 1).setHAlign(HAlign::Right);
    ws.cells(r, 3).setHAlign(HAlign::Left);
    ws.cells(r, 1).setText("伝票No：");
    // numbers::Val turns the slip number into a number, so column C shows it as a number.
    ws.cells(r, 3).setNumber(numbers::Val(o.slipNumber)).setShrinkToFit();
    r += 1;
    staffRow(ws, r, o.staff);
    r += 2;

    // orderType indexes this table; values outside 0 to 3 print an empty, still bold, line.
    static const char* const kTypes[] = {"店頭", "持帰", "出前", "社員"};
    printLine(ws, r, o.orderType >= 0 && o.orderType <= 3 ? QString::fromUtf8(kTypes[o.orderType]) : QString(),
              HAlign::Right);
    ws.rows(r).setBold();

    // The points block appears only when it is switched on and the order has a non-blank customer
    // name.
    if (s.pointsBlock && !Trim(o.customerName).isEmpty()) {
        // Skipping five rows leaves one blank row after the order type and puts the three point
        // rows at r-3 to r-1, with `r` itself left blank.
        r += 5;
        const QString labels[] = {"今回の所得ポイント", "今回の使用ポイント", "累計ポイント"};
        for (int i = 0; i < 3; ++i) {
            const int row = r - 3 + i;
            ws.range(row, 1, row, 2).merge();
            ws.cells(row, 1).setText(labels[i]);
            ws.rows(row).setFontSize(11);
        }
        ws.cells(r - 3, 3).setTyped(o.pointsEarned).setShrinkToFit();
        ws.cells(r - 2, 3).setTyped(o.pointsUsed).setShrinkToFit();
        ws.cells(r - 1, 3).setNumber(numbers::Val(o.pointsBalance)).setShrinkToFit();
        if (o.birthdayPointsIncluded) {
            // Wider than the paper in one line: wrapped over the row.
            r += 1;
            // A fixed 30 pt height holds the two lines this sentence wraps to.
            ws.range(r, 1, r, 3).merge().setWrap();
            ws.cells(r, 1).setText("上記ポイントには誕生日ポイントが含まれております。");
            ws.rows(r).setRowHeight(30);
        }
    }

    // The change table starts on the row after `r`, because changeTableRows increments before each
    // row.
    if (s.changeTable)
        changeTableRows(ws, r, o.total);
}

// ---------------------------------------------------------------- slip

void layoutSlip(xl::Worksheet& ws, const PrintedOrder& o, bool deliveryCopy, bool changeTable, const QDate& today,
                const QString& printTime)
{
    // The amounts' column holds 9,999,999 at the legible size.
    setColumns(ws, 26.38, 2.6, 6);

    // Rows 1 to 3 have fixed roles on every slip: the date, the order type or delivery heading,
    // and the customer.
    printLine(ws, 1, dates::LongDateWithWeekday(today), HAlign::Center);
    ws.rows(1).setFontSize(16).setRowHeight(18.75);

    // Row 2: the order type, or the delivery heading across the row.
    static const char* const kTypes[] = {"店頭", "店頭持帰", "出前", "社員"};
    // The delivery copy shows a white-on-black heading over the whole row. A delivery order's
    // ordinary copy shows the same style over B:C only.
    if (deliveryCopy) {
        printLine(ws, 2, "配達用", HAlign::Center);
        ws.rows(2).setFontSize(16).setBold().setFontColor(Qt::white);
        ws.range(2, 1, 2, 3).setFill(Qt::black);
    } else if (o.orderType == 2) {
        ws.range(2, 2, 2, 3).merge();
        ws.cells(2, 2).setText("出前");
        ws.rows(2).setHAlign(HAlign::Right).setFontSize(16).setBold().setFontColor(Qt::white);
        ws.range(2, 2, 2, 3).setFill(Qt::black);
    } else if (o.orderType >= 0 && o.orderType <= 3) {
        printLine(ws, 2, QString::fromUtf8(kTypes[o.orderType]), HAlign::Right);
        ws.rows(2).setFontSize(16);
    } else {
        ws.rows(2).setHAlign(HAlign::Right).setFontSize(16);
    }
    ws.rows(2).setRowHeight(18.75);

    // A blank name falls back to a generic honorific line. Otherwise the honorific suffix is
    // appended to the name as it stands, untrimmed.
    printLine(ws, 3, Trim(o.customerName).isEmpty() ? QString("上様") : o.customerName + "様", HAlign::Left);
    ws.rows(3).setFontSize(14).setRowHeight(21);
    ws.range(3, 1, 3, 3).setShrinkToFit();
    int r = 4;

    // The address and phone rows appear only for order types 1 and 2. The delivery memo appears
    // only on the delivery copy.
    if (o.orderType == 1 || o.orderType == 2) {
        ws.rows(r).setFontSize(14);
        // The height is chosen from the combined length of address, building and room. wrappedLine
        // below may still raise it when the measured text needs more lines.
        const int length = int(o.address.size() + o.building.size() + o.room.size());
        const double h = lastHeightThatHolds(length, {{16, 34.5}, {36, 51.75}, {52, 69.5}}, 0);
        if (h > 0)
            ws.rows(r).setRowHeight(h);
        // The first three characters of the trimmed address are dropped before printing.
        wrappedLine(ws, r, Trim(o.address).mid(3) + " " + o.building + o.room, HAlign::Left);
        ++r;
        printLine(ws, r, o.phone, HAlign::Left);
        ws.rows(r).setFontSize(14);
        ++r;
        if (deliveryCopy && !o.deliveryMemo.isEmpty()) {
            ws.rows(r).setFontSize(12).setBold().setRowHeight(28);
            wrappedLine(ws, r, Trim(o.deliveryMemo), HAlign::Left);
            ++r;
        }
    }
    // The time row starts after one blank row, whichever blocks above were printed.
    ++r; // a blank row before the time
    // Only the first two colon-separated parts are printed; a missing part prints as empty because
    // QStringList::value returns an empty string.
    const QStringList hm = printTime.split(':');
    printLine(ws, r, hm.value(0) + " : " + hm.value(1), HAlign::Left);
    ws.rows(r).setFontSize(24);
    r += 2;

    // The order block.
    const int first = r;
    // Counts the continuation rows of lines split on '*', which the padding below adds to the rows
    // already used.
    int extra = 0;
    for (const OrderLine& line : o.lines) {
        // A '*' in the text splits an order line over several rows; without one, split returns the
        // whole text as one part.
        const QStringList parts = line.text.split('*');
        if (parts.size() == 1) {
            ws.cells(r, 1).setText(line.text);
            ws.cells(r, 2).setTyped(line.quantity);
            ws.cells(r, 3).setTyped(line.amount);
            ws.rows(r).setRowHeight(orderRowHeight(
                ws, line.text, 14,
                lastHeightThatHolds(int(line.text.size()),
                                    {{0, 22}, {13, 38.75}, {26, 56.75}, {39, 74.75}, {52, 92.75}, {65, 110.75}}, 22)));
            // A plain line takes its row plus one blank row.
            r += 2;
            continue;
        }
        // The quantity and amount go on the first part's row only; later parts count as extra
        // rows.
        for (int k = 0; k < parts.size(); ++k) {
            ws.cells(r, 1).setText(parts[k]);
            ws.rows(r).setRowHeight(orderRowHeight(
                ws, parts[k], 14,
                lastHeightThatHolds(int(parts[k].size()), {{0, 22}, {13, 38.75}, {26, 56.75}, {39, 74.75}, {65, 92.75}},
                                    22)));
            if (k == 0) {
                ws.cells(r, 2).setTyped(line.quantity);
                ws.cells(r, 3).setTyped(line.amount);
            } else {
                ++extra;
            }
            ++r;
        }
        // One blank row follows each split line as well.
        ++r;
    }
    // Rows used so far are 2n+extra. The block is padded until the total row falls 15 rows after
    // `first` when fewer were used.
    const int n = int(o.lines.size());
    // For example, 3 lines with 1 extra row: 2*3+1+1=8 < 15. lineRow formats the current row, then
    // k runs from 8 to 15, adding 8 rows, so `r` ends at first+15, where the total goes.
    if (2 * n + 1 + extra < 15) {
        auto lineRow = [&](int row, bool shrink) {
            ws.cells(row, 1).setFontSize(14).setWrap();
            if (shrink)
                ws.cells(row, 3).setShrinkToFit();
            ws.cells(row, 2).setHAlign(HAlign::Center);
            ws.cells(row, 3).setHAlign(HAlign::Right);
        };
        lineRow(r, true);
        // Padding rows only get the column formats, without the amount shrink of the first row.
        for (int k = 2 * n + 1 + extra; k <= 15; ++k)
            lineRow(++r, false);
    }

    // Texts wrap; quantities and amounts are never broken over lines.
    ws.range(first, 1, r, 1).setFontSize(14).setWrap();
    // These formats are applied after the loop to the whole block, including the row that becomes
    // the total row.
    ws.range(first, 2, r, 2).setFontSize(12).setShrinkToFit();
    ws.range(first, 3, r, 3).setFontSize(10).setShrinkToFit();
    ws.range(first, 1, r, 3).setVAlign(xl::VAlign::Center);
    ws.range(first, 2, r, 2).setHAlign(HAlign::Center);
    ws.range(first, 3, r, 3).setHAlign(HAlign::Right);

    // Total and tax.
    ws.rows(r).setShrinkToFit();
    ws.cells(r, 1).setHAlign(HAlign::Right);
    ws.cells(r, 2).setHAlign(HAlign::Center);
    ws.cells(r, 3).setHAlign(HAlign::Right);
    ws.cells(r, 1).setText("合計");
    ws.cells(r, 2).setTyped(o.itemCount);
    // A total of up to five characters, such as "12000", prints at 10 pt; a longer one, such as
    // "123456", prints at 9 pt.
    ws.rows(r).setFontSize(o.total.size() <= 5 ? 10 : 9);
    ws.cells(r, 3).setTyped(o.total);
    ++r;
    ws.rows(r).setFontSize(10);
    ws.cells(r, 1).setHAlign(HAlign::Right);
    ws.cells(r, 3).setHAlign(HAlign::Right);
    ws.cells(r, 1).setText("内消費税");
    // The tax is a whole number grouped in thousands, unlike the total, which is written with
    // setTyped.
    writeWhole(ws.cells(r, 3), o.tax);

    // The table frame, with a double line above the total.
    ws.range(first, 1, r, 3).setBorders(xl::Line::Thin);
    for (xl::Edge e : {xl::Edge::Top, xl::Edge::Left, xl::Edge::Right, xl::Edge::Bottom})
        ws.range(first, 1, r, 3).setEdge(e, xl::Line::Grey);
    // Only the bottom edge of this range matters: it falls on row r-2, just above the total row,
    // which is r-1 after the increment above.
    ws.range(r - 9, 1, r - 2, 3).setEdge(xl::Edge::Bottom, xl::Line::Double);

    // The empty box.
    ++r;
    // The box spans rows r+1 to r+3 over B:C: row r's bottom edge is its top, and row r+3's bottom
    // edge is its bottom.
    ws.range(r, 2, r, 3).setEdge(xl::Edge::Bottom, xl::Line::Grey);
    ws.range(r + 3, 2, r + 3, 3).setEdge(xl::Edge::Bottom, xl::Line::Grey);
    ws.range(r + 1, 2, r + 3, 2).setEdge(xl::Edge::Left, xl::Line::Grey);
    ws.range(r + 1, 3, r + 3, 3).setEdge(xl::Edge::Right, xl::Line::Grey);
    // Skipping five rows leaves one blank row between the box and the slip number.
    r += 5;

    ws.cells(r, 2).setHAlign(HAlign::Right);
    ws.cells(r, 3).setHAlign(HAlign::Left);
    ws.cells(r, 2).setText("伝票No：");
    ws.cells(r, 3).setNumber(numbers::Val(o.slipNumber)).setShrinkToFit();
    ++r;
    staffRow(ws, r, o.staff);

    // The change table follows one blank row, unlike the receipt's, which follows `r` directly.
    if (changeTable) {
        ++r;
        changeTableRows(ws, r, o.total);
    }
}

// ---------------------------------------------------------------- samples

qint64 sampleTax(const QString& taxRate)
{
    // The tax included in the sample total of 3000 at the given rate, as computed by
    // amounts::IncludedTax.
    return amounts::IncludedTax(QStringLiteral("3000"), taxRate);
}

namespace {

// Ten sample items, each with quantity 1 at ¥300, which add up to the sample total of ¥3,000; `r`
// is left on the row after the last item.
void sampleItems(xl::Worksheet& ws, int& r, bool amountsRight)
{
    for (int i = 1; i <= 10; ++i, ++r) {
        ws.cells(r, 1).setText("商品名" + QString::number(i));
        ws.cells(r, 2).setNumber(1).setHAlign(HAlign::Center);
        ws.cells(r, 3).setText("¥300");
        if (amountsRight)
            ws.cells(r, 3).setHAlign(HAlign::Right);
    }
}

} // namespace

// `boxes` holds the receipt settings by position: 0 is the logo path, 1 the title, 2 to 6 the
// headers and 7 to 9 the footers. QStringList::value gives an empty string for a missing index, so
// a short list just leaves those parts out.
void layoutSampleReceipt(xl::Worksheet& ws, const QStringList& boxes, const QString& taxRate, const QDate& today,
                         const QString& printTime)
{
    setColumns(ws, 23.13, 2.63, 8);
    int r = 1;
    if (!boxes.value(0).isEmpty()) {
        ws.range(r, 1, r, 3).merge();
        ws.rows(r).setRowHeight(55);
        insertLogo(ws, boxes.value(0), 55);
        ++r;
    }
    if (!boxes.value(1).isEmpty()) {
        printLine(ws, r, boxes.value(1), HAlign::Center);
        ws.rows(r).setFontSize(16).setRowHeight(25.75);
        r += 2;
    }
    for (int i = 2; i <= 6; ++i)
        if (!boxes.value(i).isEmpty())
            printLine(ws, r++, boxes.value(i), HAlign::Left);
    ++r;
    printLine(ws, r, dates::LongDateWithWeekday(today) + "    " + printTime, HAlign::Left);
    r += 2;
    sampleItems(ws, r, false);
    printLine(ws, r++, kRule, HAlign::Left);
    ws.cells(r, 1).setText("合計").setHAlign(HAlign::Center);
    ws.cells(r, 2).setNumber(10).setHAlign(HAlign::Center);
    ws.cells(r, 3).setText("¥3,000");
    ++r;
    ws.cells(r, 1).setText("(内消費税").setHAlign(HAlign::Right);
    // The tax is printed as a plain number with no thousands grouping.
    ws.cells(r, 3).setText("¥" + QString::number(sampleTax(taxRate)) + ")");
    ++r;
    printLine(ws, r++, kRule, HAlign::Left);
    for (int i = 7; i <= 9; ++i)
        if (!boxes.value(i).isEmpty())
            printLine(ws, r++, boxes.value(i), HAlign::Left);
    ++r;
    ws.cells(r, 1).setText("担当：").setHAlign(HAlign::Right);
    ws.cells(r, 3).setText("テスト").setHAlign(HAlign::Left);
    ++r;
    ws.cells(r, 1).setText("伝票No：").setHAlign(HAlign::Right);
    ws.cells(r, 3).setText("000707").setHAlign(HAlign::Left).setShrinkToFit();
    r += 2;
    ws.range(r, 1, r, 3).merge();
    ws.cells(r, 1).setText("¥10,000=¥7,600  ¥5,000=2,600").setHAlign(HAlign::Right);
}

// Every row is fixed: the items fill rows 8 to 17, the total and tax rows 18 and 19, and the slip
// details rows 21, 22 and 24.
void layoutSampleStoreCopy(xl::Worksheet& ws, const QString& taxRate, const QDate& today, const QString& printTime)
{
    setColumns(ws, 26.38, 2.6, 6);
    printLine(ws, 1, "-伝票控え-", HAlign::Center);
    ws.rows(1).setFontSize(16).setRowHeight(18.75);
    printLine(ws, 2, "○○様", HAlign::Left);
    ws.rows(2).setFontSize(14).setRowHeight(15);
    wrappedLine(ws, 3, "東京都中央区日本橋二丁目3番4号 サンプルビル101", HAlign::Left);
    printLine(ws, 4, "03-1234-5678", HAlign::Left);
    printLine(ws, 6, dates::LongDateWithWeekday(today) + "    " + printTime, HAlign::Left);
    int r = 8;
    sampleItems(ws, r, true);
    ws.cells(18, 1).setText("合計").setHAlign(HAlign::Right);
    ws.cells(18, 2).setNumber(10).setHAlign(HAlign::Center);
    ws.cells(18, 3).setText("¥3,000").setHAlign(HAlign::Right);
    ws.cells(19, 1).setText("(内消費税").setHAlign(HAlign::Right);
    ws.cells(19, 3).setText("¥" + QString::number(sampleTax(taxRate)) + ")");
    ws.cells(21, 1).setText("担当：").setHAlign(HAlign::Right);
    ws.cells(21, 3).setText("テスト").setHAlign(HAlign::Left);
    ws.cells(22, 1).setText("伝票No：").setHAlign(HAlign::Right);
    ws.cells(22, 3).setText("000707").setHAlign(HAlign::Left).setShrinkToFit();
    ws.range(24, 1, 24, 3).merge();
    ws.cells(24, 1).setText("釣銭 ¥10,000=¥7,600  ¥5,000=2,600").setHAlign(HAlign::Right);

    // The frame spans the items and the total and tax rows; the double line under row 17 separates
    // the items from the total.
    ws.range("A8:C19").setBorders(xl::Line::Thin);
    for (xl::Edge e : {xl::Edge::Top, xl::Edge::Left, xl::Edge::Right, xl::Edge::Bottom})
        ws.range("A8:C19").setEdge(e, xl::Line::Grey);
    ws.range("A17:C17").setEdge(xl::Edge::Bottom, xl::Line::Double);
}

// ---------------------------------------------------------------- frame


QString runDocument(const QString& title, double bottomMarginCm, int output, bool keepScratch,
                    const std::function<void(xl::Worksheet&)>& layout, const DocumentProgress& progress)
{
    // Stays empty when the document printed, or when its failure was handed to progress.ended.
    QString notPrinted;
    xl::Workbook book;
    xl::Worksheet& ws = book.addWorksheet();
    try {
        // A layout that throws is logged, and the partly built sheet still goes through page setup
        // and output.
        layout(ws);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    // Points per centimetre (about 28.35), used to convert the margins.
    const double cm = 72 / 2.54;
    xl::PageSetup& page = ws.pageSetup();
    page.landscape = false;
    page.paper = QSizeF(80, 0); // receipt roll
    page.leftMargin = page.rightMargin = page.topMargin = 0;
    page.bottomMargin = bottomMarginCm * cm;
    page.headerMargin = page.footerMargin = 1 * cm;

    // Output 1 prints. The checks before printing only log and post message boxes; they never stop
    // the print.
    if (output == 1) {
        try {
            // Told before the paper comes out, without holding the counter.
            const xl::SheetPages pages(ws);
            const QStringList cut = pages.cutTexts();
            if (!cut.isEmpty()) {
                logging::failure(title + " does not hold: " + cut.join(" / "));
                msgbox::post(printer::cutNotice(title, cut), msgbox::Style::Exclamation);
            }
            const QList<pdftext::Missing> missing = pages.missingCharacters();
            if (!missing.isEmpty()) {
                QStringList named;
                for (const pdftext::Missing& m : missing)
                    named << QString("U+%1 in %2").arg(QString::number(m.character, 16).toUpper(), m.text);
                logging::failure(title + " has characters no font draws: " + named.join(" / "));
                msgbox::post(printer::missingNotice(title, missing), msgbox::Style::Exclamation);
            }
        } catch (const std::exception& e) {
            logging::failure(e);
        }
        try {
            // printSheet receives every progress callback; its printer::Error may carry a reason,
            // and an empty reason falls back to kPrintError.
            printer::printSheet(ws, title, progress.handing, progress.reservedFile, progress.jobTitle, progress.ended,
                                progress.waitNotice, progress.context, progress.caption, progress.taken);
        } catch (const printer::Error& e) {
            logging::failure(e);
            notPrinted = e.reason().isEmpty() ? kPrintError : e.reason();
        } catch (const std::exception& e) {
            logging::failure(e);
            notPrinted = kPrintError;
        }
        // Told before the scratch workbook is written: the paper is out.
        if (progress.ended) {
            // With an ended callback, a failure goes through that callback and the return value is
            // cleared, so the caller's PrintFailures::add receives an empty reason and records
            // nothing.
            if (!notPrinted.isEmpty())
                progress.ended({QString(), notPrinted, std::nullopt});
            notPrinted.clear();
        } else if (notPrinted.isEmpty() && progress.printed) {
            progress.printed();
        }
    }
    // The printed document's copy is written while the counter goes on.
    if (output == 1 && keepScratch)
        scratchbook::saveLater(std::make_shared<const xl::Workbook>(std::move(book)));
    // Output 0 saves the scratch workbook and opens it. The move into saveLater happens only for
    // output 1, so `book` is still whole here.
    if (output == 0) {
        try {
            scratchbook::save(book);
            QDesktopServices::openUrl(QUrl::fromLocalFile(scratchbook::path()));
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    // Nothing to hand over: its end is now.
    if (output != 1 && progress.ended)
        progress.ended({});
    // Returns an empty string for output 0 and for any output without a failure to return.
    return notPrinted;
}

// An empty reason is ignored, so callers can pass runDocument's result unchecked.
void PrintFailures::add(const QString& document, const QString& reason)
{
    if (!reason.isEmpty())
        mFailures.push_back({document, reason});
}

// Prefixes each document name, for example with an order's identity, when merging another set of
// failures.
void PrintFailures::addAll(const PrintFailures& other, const QString& prefix)
{
    for (const auto& [document, reason] : other.mFailures)
        mFailures.append({prefix + document, reason});
}

// Builds one notice, beginning with a fixed heading line, with one bullet per distinct (document,
// reason) pair, in order of first appearance. For example, two slips that failed with the same
// reason give one bullet with a count of 2.
QString PrintFailures::notice() const
{
    if (mFailures.isEmpty())
        return QString();
    QStringList lines{"注文は登録されましたが、次の書類は印刷されていません。"};
    for (int i = 0; i < mFailures.size(); ++i) {
        // A pair that already appeared at an earlier index was counted there, so it is skipped.
        if (mFailures.indexOf(mFailures[i]) < i)
            continue;
        const auto count = mFailures.count(mFailures[i]);
        lines << QString("・%1%2：%3")
                     .arg(mFailures[i].first, count > 1 ? QString("（%1枚）").arg(count) : QString(),
                          mFailures[i].second);
    }
    return lines.join('\n');
}

// The slip numbers are joined into one sentence. An empty `documents` falls back to naming both
// the slips and the receipt, and `recorded` adds a sentence about notice at the next start.
QString PrinterWaitNotice(const QStringList& slips, const QString& documents, bool recorded)
{
    return QString("プリンタが応答しない為、伝票No %1 の%2は、まだ印刷されていません。\n"
                   "プリンタが応答したら印刷します。%3")
        .arg(slips.join("、"), documents.isEmpty() ? QString("伝票とレシート") : documents,
             recorded ? "その前にプログラムを終了した場合は、次の起動時にお知らせします。" : "");
}

// Builds the list of documents to print in order: the store slips first, then possibly a
// delivery-order slip, and always the receipt last.
QVector<Document> RunDocuments(const PrintedOrder& order, const Module1::Settings& settings)
{
    QVector<Document> documents;
    // A slipCopies of 0 gives a receipt only; a negative count runs the loop zero times.
    const qint64 n = settings.slipCopies;
    if (n != 0) {
        qint64 i = 1;
        for (; i <= n; ++i)
            documents.append(Document::StoreSlip);
        // After the loop `i` is n+1, so for a delivery order in edition mode 0 the extra slip is
        // the delivery copy only when n is 2. For example, n=2 gives two store slips, the delivery
        // slip and the receipt, while n=1 gives two store slips and the receipt.
        if (Module1::kEditionMode == 0 && order.orderType == 2)
            documents.append(i == 3 ? Document::DeliverySlip : Document::StoreSlip);
    }
    documents.append(Document::Receipt);
    return documents;
}

// Copies the receipt options out of the settings: five header lines and three footer lines, in
// order.
ReceiptSettings ReceiptSettingsOf(const Module1::Settings& settings)
{
    ReceiptSettings r;
    r.logoPath = settings.receiptLogoPath;
    r.title = settings.receiptTitle;
    r.headers = {settings.receiptHeader1, settings.receiptHeader2, settings.receiptHeader3, settings.receiptHeader4,
                 settings.receiptHeader5};
    r.footers = {settings.receiptFooter1, settings.receiptFooter2, settings.receiptFooter3};
    r.changeTable = settings.changeTableOn;
    r.pointsBlock = settings.pointsOnReceipt;
    return r;
}

OrderRun PrintDocuments(const PrintedOrder& order, const Module1::Settings& settings, const QDate& today,
                        const QString& printTime, const QVector<Document>& documents, const QVector<int>& due,
                        const RunProgress& progress)
{
    return PrintDocuments(order, ReceiptSettingsOf(settings), today, printTime, documents, due, progress);
}

// Prints the documents whose indexes are in `due`, reporting each through the per-index callbacks
// of `progress`. The failures of the run are returned in `run.failures`.
OrderRun PrintDocuments(const PrintedOrder& order, const ReceiptSettings& r, const QDate& today,
                        const QString& printTime, const QVector<Document>& documents, const QVector<int>& due,
                        const RunProgress& progress)
{
    OrderRun run;
    // Taken from the whole list, not just from the due indexes.
    run.deliveryCopy = documents.contains(Document::DeliverySlip);
    for (int i = 0; i < documents.size(); ++i) {
        // Indexes not in `due` are skipped entirely, with no callback.
        if (!due.contains(i))
            continue;
        // An order's documents are recorded until they print: none is left
        // waiting in memory for the print system to name its default
        // printer (the print service makes an order's run only once it
        // has: printer::afterDefaultKnown).
        if (Module1::kReportOutput == 1 && !printer::defaultKnown()) {
            // Reported through ended when there is one. Otherwise the failure is recorded and
            // failed is called, so each skipped document is reported once.
            const QString name = documents[i] == Document::Receipt ? "レシート" : "伝票";
            logging::failure(name + " of slip " + order.slipNumber
                             + " not printed: the print system has not yet named its default printer");
            if (progress.ended) {
                progress.ended(i, {QString(), "プリンタが応答しません。", std::nullopt});
                continue;
            }
            run.failures.add(name, "プリンタが応答しません。");
            if (progress.failed)
                progress.failed(i);
            continue;
        }
        // Each callback is wrapped so the document's index goes with it. handing, ended and taken
        // copy the caller's function into the lambda.
        DocumentProgress told;
        if (progress.handing)
            // (Told later, once the document's hand-over begins.)
            told.handing = [handing = progress.handing, i](const QString& file) { handing(i, file); };
        if (progress.printed)
            told.printed = [&] { progress.printed(i); };
        if (progress.reservedFile)
            told.reservedFile = progress.reservedFile(i);
        if (progress.jobTitle)
            told.jobTitle = progress.jobTitle(i);
        if (progress.ended)
            told.ended = [ended = progress.ended, i](const printer::Ending& e) { ended(i, e); };
        told.waitNotice = progress.waitNotice;
        told.context = progress.context;
        if (progress.taken)
            told.taken = [taken = progress.taken, i](const QString& job) { taken(i, job); };
        // Told by its order among other orders' documents.
        told.caption = QString("伝票No %1 の%2")
                           .arg(order.slipNumber, documents[i] == Document::Receipt ? "レシート" : "伝票");
        // Empty after a successful print, and also after a failure handed to ended.
        QString notPrinted;
        // The receipt has a 0.5 cm bottom margin and the slips 1 cm. Only the receipt keeps its
        // workbook for the scratch copy.
        if (documents[i] == Document::Receipt) {
            // The scratch workbook keeps the run's last document, the
            // receipt: the slips need not be written there first.
            notPrinted = runDocument("レシート", 0.5, Module1::kReportOutput, true,
                                     [&](xl::Worksheet& ws) { layoutReceipt(ws, order, r, today, printTime); }, told);
            run.failures.add("レシート", notPrinted);
        } else {
            // Each slip reads the change-table switch from the receipt settings.
            const bool deliveryCopy = documents[i] == Document::DeliverySlip;
            notPrinted = runDocument("伝票", 1, Module1::kReportOutput, false, [&](xl::Worksheet& ws) {
                layoutSlip(ws, order, deliveryCopy, r.changeTable, today, printTime);
            }, told);
            run.failures.add("伝票", notPrinted);
        }
        // failed is called only for a failure returned here; one passed to ended was cleared
        // inside runDocument.
        if (!notPrinted.isEmpty() && progress.failed)
            progress.failed(i);
    }
    return run;
}

} // namespace printing
