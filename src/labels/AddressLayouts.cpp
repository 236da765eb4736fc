#include "labels/AddressLayouts.h"

#include "shared/Numbers.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace labels {

// ---------------------------------------------------------------- the load

// The stored texts are read as UTF-8 bytes: the blanks, hyphens and
// slashes looked for are single bytes there, and the few full-width
// characters three bytes (EF BC 90 to 99 the digits ０ to ９, EF BC 8D －,
// E3 83 BC ー, E3 80 80 the full-width blank).
QByteArray PostalCell(QByteArrayView stored)
{
    char digits[8];
    int n = 0;
    bool seven = true;
    for (qsizetype i = 0; i < stored.size() && seven; ++i) {
        const auto b = quint8(stored[i]);
        char digit = 0;
        if (b == ' ' || b == '-')
            continue;
        if (b >= '0' && b <= '9') {
            digit = char(b);
        } else if (b == 0xEF && i + 2 < stored.size() && quint8(stored[i + 1]) == 0xBC) {
            const auto c = quint8(stored[i + 2]);
            i += 2;
            if (c == 0x8D)
                continue;
            if (c >= 0x90 && c <= 0x99)
                digit = char('0' + (c - 0x90));
        } else if (b == 0xE3 && i + 2 < stored.size()
                   && ((quint8(stored[i + 1]) == 0x83 && quint8(stored[i + 2]) == 0xBC)
                       || (quint8(stored[i + 1]) == 0x80 && quint8(stored[i + 2]) == 0x80))) {
            i += 2;
            continue;
        }
        // Anything else is kept as it is, which makes no seven digits.
        if (!digit || n == 7)
            seven = false;
        else
            digits[n++] = digit;
    }
    if (seven && n == 7) {
        QByteArray cell(8, '-');
        memcpy(cell.data(), digits, 3);
        memcpy(cell.data() + 4, digits + 3, 4);
        return cell;
    }
    qsizetype from = 0, to = stored.size();
    while (from < to && stored[from] == ' ')
        ++from;
    while (to > from && stored[to - 1] == ' ')
        --to;
    return stored.sliced(from, to - from).toByteArray();
}

std::pair<QByteArray, QByteArray> AddressCells(QByteArrayView address, QByteArrayView building,
                                               QByteArrayView room)
{
    if (address.isEmpty())
        return {};
    if (address.count('/') >= 3) {
        QByteArrayView pieces[4];
        qsizetype start = 0;
        for (int k = 0; k < 4; ++k) {
            const qsizetype slash = address.indexOf('/', start);
            const qsizetype end = slash < 0 ? address.size() : slash;
            pieces[k] = address.sliced(start, end - start);
            start = end + 1;
        }
        return {pieces[1].toByteArray().append(pieces[2]),
                pieces[3].toByteArray().append("  ").append(building).append(room)};
    }
    QByteArray line1 = address.toByteArray();
    line1.replace("/", "");
    return {line1, building.toByteArray().append(room)};
}

// ---------------------------------------------------------------- shared

bool AwaitsPrinting(const QString& flag)
{
    bool isNumber = false;
    const double v = flag.trimmed().toDouble(&isNumber);
    return !isNumber || v == 0;
}

QString PostalLine(const QString& postal)
{
    return postal.isEmpty() ? QString() : "〒" + postal;
}

std::pair<QString, QString> AddresseeLines(const QString& name, const QString& contact)
{
    QString addressee;
    if (!name.isEmpty())
        addressee = name + (contact.isEmpty() ? " 様" : " 御中");
    return {addressee, contact.isEmpty() ? QString() : contact + " 様"};
}

double CentimetersToPoints(double cm)
{
    return cm * 72 / 2.54;
}

void SetA4Page(xl::Worksheet& ws, const Margins& m)
{
    xl::PageSetup& page = ws.pageSetup();
    page.paper = QSizeF(); // A4
    page.landscape = false;
    page.leftMargin = CentimetersToPoints(m.left);
    page.rightMargin = CentimetersToPoints(m.right);
    page.topMargin = CentimetersToPoints(m.top);
    page.bottomMargin = CentimetersToPoints(m.bottom);
    page.headerMargin = CentimetersToPoints(m.header);
    page.footerMargin = CentimetersToPoints(m.footer);
}

// ---------------------------------------------------------------- label sheets

namespace {

constexpr int kSheetColumns = 28;
constexpr int kSheetRows = 42;
constexpr int kBlockRows = 7;
constexpr int kGroupColumns = 7;
constexpr int kLabelColumns[] = {2, 6, 9, 13, 16, 20, 23, 27};

} // namespace

const QVector<LabelStock>& LabelStocks()
{
    static const LabelGeometry a28175{30.5, 1.2, 9.75, 12.75};
    static const Margins m28175{2.2, 1, 2, 1, 1, 1};
    static const QVector<LabelStock> stocks{
        {"A-one12面28916", 12, {31.6, 1.2, 9.75, 12.75}, {1.93, 1, 2.1, 1, 1, 1}},
        {"A-one12面28175", 12, a28175, m28175},
        {"A-one12面28171", 12, {33.6, 0.79, 9.75, 12.75}, {1.7, 1, 2, 1, 1, 1}},
        {"A-one12面28172", 12, {33.6, 0.79, 9.75, 12.75}, {1.7, 1, 2, 1, 1, 1}},
        {"A-one12面28179", 12, {30.6, 0.63, 8.7, 12.75}, {2, 1, 2.3, 1, 1, 1}},
        {"A-one12面28180", 12, {30.6, 0.63, 8.7, 12.75}, {2, 1, 2.3, 1, 1, 1}},
        {"A-one10面28173", 10, {36.63, 0.6, 14, 14}, {0.7, 0, 2.3, 1, 1, 1}},
        {"A-one10面28178", 10, {33.02, 0.63, 20.5, 20.5}, {1, 0, 2.6, 1, 1, 1}},
        {"A-one10面28177", 10, {33.02, 0.63, 20.5, 20.5}, {1, 0, 2.6, 1, 1, 1}},
        {"PLUS10面LT500", 10, {31.76, 0, 24, 24}, {1.9, 0, 2.2, 1, 1, 1}},
        {"PLUS12面LT507", 12, {31.76, 0, 8.7, 13.4}, {1.9, 1, 2.1, 1, 1, 1}},
        {"PLUS12面LT502", 12, {30.5, 1.93, 8.6, 12.75}, {1.9, 1, 2.3, 1, 1, 1}},
        {"PLUS12面ML513", 12, {30.5, 1.35, 8.8, 12.75}, {2, 1, 2.2, 1, 1, 1}},
        {"ヒサゴGB861", 12, a28175, m28175},
        {"ヒサゴOP861", 12, a28175, m28175},
    };
    return stocks;
}

const LabelStock* FindLabelStock(const QString& name)
{
    for (const LabelStock& s : LabelStocks())
        if (s.name == name)
            return &s;
    return nullptr;
}

LabelGeometry RoundedGeometry(const LabelGeometry& g)
{
    const auto whole = [](double v) { return double(numbers::RoundHalfEven(v)); };
    return {whole(g.labelWidth), whole(g.gapWidth), whole(g.topSpacer), whole(g.bottomSpacer)};
}

void SetupLabelSheet(xl::Worksheet& ws, const LabelGeometry& g)
{
    for (int c = 1; c <= kSheetColumns; ++c) {
        const int place = (c - 1) % kGroupColumns; // 0 … 6 in its page group
        const double width = place == 1 || place == 5 ? g.labelWidth : place == 3 ? g.gapWidth : 5;
        ws.columns(c).setColumnWidth(width);
    }
    for (int r = 1; r <= kSheetRows; ++r) {
        xl::Range row = ws.rows(r);
        row.setRowHeight(22.5).setNumberFormat("@");
        switch ((r - 1) % kBlockRows) {
        case 0: row.setRowHeight(g.topSpacer); break;
        case 6: row.setRowHeight(g.bottomSpacer); break;
        case 1:
        case 2: row.setRowHeight(21); break;
        case 3: row.setHAlign(xl::HAlign::Right); break;
        case 4:
        case 5: row.setHAlign(xl::HAlign::Right).setBold().setFontSize(12); break;
        }
    }
}

int LabelCursor::column() const
{
    return kLabelColumns[m_columnIndex];
}

bool LabelCursor::advance()
{
    m_top += kBlockRows;
    if (m_top >= (m_kind == 10 ? 37 : 44)) {
        if (m_columnIndex == int(std::size(kLabelColumns)) - 1)
            return false;
        m_top = 2;
        ++m_columnIndex;
    }
    return true;
}

namespace {

// The smallest font a label line is printed in, points on the paper.
constexpr double kSmallestLabelFont = 7;

// The size of a font of `points` printed at dpi: a whole number of the
// printer's dots, the nearest (to hundredths of a dot first, as the paint
// engine rounds it).
double printedPoints(double points, int dpi)
{
    const double dots = std::floor(points * dpi / 72 * 100 + 0.5) / 100;
    return std::max(1.0, std::round(dots)) * 72 / dpi;
}

// A line of text as a sheet printed at `scale` on a printer of dpi prints
// it. Widths are sheet points; a line takes the larger of its width as
// printed and as the sheet's painter measures it when it places the line.
class PrintedLine {
public:
    PrintedLine(const xl::Worksheet& ws, const xl::Style& style, double scale, int dpi)
        : m_ws(ws), m_style(style), m_scale(scale), m_dpi(dpi)
    {
    }
    // Points on the paper of the sheet size.
    double paperSize(double size) const { return printedPoints(size * m_scale, m_dpi); }
    // The sheet size whose text is as wide as text of `size` takes.
    double measuredSize(double size, const QString& text) const
    {
        const double reference = xl::textPoints(m_ws, m_style, kReference, text);
        const double painter = reference > 0 ? xl::textPoints(m_ws, m_style, size, text) / reference * kReference : 0;
        return std::max(paperSize(size) / m_scale, painter);
    }
    double width(double size, const QString& text) const
    {
        return xl::textPoints(m_ws, m_style, kReference, text) * measuredSize(size, text) / kReference;
    }
    // The lines of text wrapped in a width at `size`, each no wider there.
    QStringList wrapped(double size, const QString& text, double width) const
    {
        const double atReference = width * kReference / measuredSize(size, text) * (1 - 1e-6);
        return xl::wrappedLines(m_ws, m_style, kReference, text, atReference);
    }
    // The sheet sizes a line of `size` may be printed in, largest first: its
    // own, half points down while they print at kSmallestLabelFont or more,
    // and the smallest that does. Just its own where that prints smaller.
    QVector<double> sizes(double size) const
    {
        QVector<double> out;
        for (double s = size; s > 0 && paperSize(s) >= kSmallestLabelFont - 1e-9; s = std::floor(s * 2 - 1) / 2)
            out << s;
        const double least = std::ceil(kSmallestLabelFont * m_dpi / 72 - 1e-9) * 72 / m_dpi / m_scale;
        if (least <= size && (out.isEmpty() || out.last() > least))
            out << least;
        if (out.isEmpty())
            out << size;
        return out;
    }

private:
    // Text is measured at a size whose every measure is whole units of the
    // measuring device, and scaled: its fonts are not hinted, so a text's
    // width grows with its size.
    static constexpr double kReference = 100;
    const xl::Worksheet& m_ws;
    const xl::Style& m_style;
    double m_scale;
    int m_dpi;
};

// The line in cell (row, column) kept inside columns first to last as the
// sheet prints at `scale` on a printer of dpi: a line that does not fit
// there is made smaller, in half points down to kSmallestLabelFont on the
// paper (PrintedLine::sizes); then it is wrapped in the columns (merged),
// its lines broken where they are measured, as large as the row's height
// allows the lines (the row made higher for them, up to `tallest` points,
// where that is more than its height). A line that still does not fit keeps
// the lines that do, the rest cut off. Gives whether the line is printed
// whole.
bool fitLine(xl::Worksheet& ws, int row, int column, int first, int last, double scale, int dpi, double tallest = 0)
{
    const xl::Cell* cell = ws.cell(row, column);
    if (!cell || cell->kind != xl::Cell::Kind::Text || cell->text.isEmpty())
        return true;
    const QString text = cell->text;
    const xl::Style style = cell->style;
    double room = -2 * xl::kCellPadX;
    for (int c = first; c <= last; ++c)
        room += ws.columnPoints(c);
    const double size = style.fontSize > 0 ? style.fontSize : ws.defaultFontSize;
    const PrintedLine printed(ws, style, scale, dpi);
    const QVector<double> sizes = printed.sizes(size);
    for (double s : sizes)
        if (printed.width(s, text) <= room) {
            if (s != size)
                ws.cells(row, column).setFontSize(s);
            return true;
        }

    const double own = ws.paintedRowHeight(row);
    const double most = std::max(own, tallest);
    const auto linesHeld = [&](double s, double rowHeight) {
        return 1 + int(std::floor((rowHeight - 2 * xl::kCellPadY - s) / (s * xl::kCellLineSpacing) + 1e-9));
    };
    // The lines are kept apart as they were measured, so that the painter
    // breaks them nowhere else.
    const auto wrapInLabel = [&](const QStringList& shownLines, double s) {
        const qsizetype lines = shownLines.size();
        if (lines > linesHeld(s, own)) {
            const double needed = s * (1 + xl::kCellLineSpacing * double(lines - 1)) + 2 * xl::kCellPadY;
            ws.rows(row).setRowHeight(std::min(most, std::ceil(needed / 0.75) * 0.75));
        }
        ws.cells(row, column).clearValue();
        ws.cells(row, first).setText(shownLines.join('\n'));
        ws.range(row, first, row, last).merge().setFontSize(s).setWrap().setVAlign(xl::VAlign::Center);
    };
    for (double s : sizes) {
        const QStringList lines = printed.wrapped(s, text, room);
        if (lines.size() <= linesHeld(s, most)) {
            wrapInLabel(lines, s);
            return true;
        }
    }
    const double least = sizes.last();
    const QStringList lines = printed.wrapped(least, text, room);
    wrapInLabel(lines.mid(0, std::max(1, linesHeld(least, most))), least);
    return false;
}

// The line in cell (row, column) of a label kept inside the label (fitLine):
// the label column and the narrow columns on either side of it. A
// left-aligned line may run on into the column at its right, a right-aligned
// one into the column at its left.
bool fitLabelLine(xl::Worksheet& ws, int row, int column, double scale, int dpi)
{
    const xl::Cell* cell = ws.cell(row, column);
    const bool right = cell && cell->style.hAlign == xl::HAlign::Right;
    return fitLine(ws, row, column, right ? column - 1 : column, right ? column : column + 1, scale, dpi);
}

} // namespace

bool WriteLabel(xl::Worksheet& ws, int top, int column, const AddressRow& row, double scale, int dpi)
{
    const auto [addressee, contact] = AddresseeLines(row.name, row.contact);
    ws.cells(top, column).setText(PostalLine(row.postal));
    ws.cells(top + 1, column).setText(row.address1);
    ws.cells(top + 2, column).setText(row.address2);
    if (!row.name.isEmpty())
        ws.cells(top + 3, column).setText(addressee);
    ws.cells(top + 4, column).setText(contact);
    bool whole = true;
    for (int r = top; r <= top + 4; ++r)
        whole = fitLabelLine(ws, r, column, scale, dpi) && whole;
    return whole;
}

double LabelPageScale(const xl::Worksheet& ws, int kind)
{
    const xl::PageSetup& page = ws.pageSetup();
    const int lastRow = kind == 10 ? 5 * kBlockRows : kSheetRows;
    // A page group and its blocks on one page.
    double width = 0, height = 0;
    for (int c = 1; c <= kGroupColumns; ++c)
        width += ws.columnPoints(c);
    for (int r = 1; r <= lastRow; ++r)
        height += ws.paintedRowHeight(r);
    const double a4w = 210 * 72 / 25.4, a4h = 297 * 72 / 25.4;
    const double fit = std::min({1.0, (a4w - page.leftMargin - page.rightMargin) / width,
                                 (a4h - page.topMargin - page.bottomMargin) / height});
    return std::max(10, int(std::floor(fit * 100 + 1e-9))) / 100.0;
}

void SetLabelPages(xl::Worksheet& ws, int kind, int lastColumn)
{
    xl::PageSetup& page = ws.pageSetup();
    const int lastRow = kind == 10 ? 5 * kBlockRows : kSheetRows;
    const int groups = std::clamp((lastColumn + kGroupColumns - 1) / kGroupColumns, 1, 4);
    page.printArea = xl::Area{1, 1, lastRow, groups * kGroupColumns};
    page.columnBreaks.clear();
    for (int g = 1; g < groups; ++g)
        page.columnBreaks << g * kGroupColumns + 1;
    page.scalePercent = int(std::lround(LabelPageScale(ws, kind) * 100));
}

// ---------------------------------------------------------------- envelopes

const EnvelopeGeometry kA4Envelope{15.13, 51.5, 74.25, 22.5, 14, 16, false};
const EnvelopeGeometry kLandscapeEnvelope{9.88, 43.25, 28.5, 14.25, 12, 13, true};

void SetupEnvelope(xl::Worksheet& ws, const EnvelopeGeometry& g)
{
    ws.columns("A:A").setColumnWidth(g.widthA);
    ws.columns("B:B").setColumnWidth(g.widthB);
    for (int r = 1; r <= 9; ++r) {
        xl::Range row = ws.rows(r);
        row.setRowHeight(g.rowHeight).setNumberFormat("@");
        if (r == 1)
            row.setRowHeight(g.firstRowHeight);
        if (r >= 4 && r <= 6)
            row.setHAlign(xl::HAlign::Right);
        if (r >= 2 && r <= 4)
            row.setFontSize(g.addressSize);
        if (r == 5 || r == 6)
            row.setBold().setFontSize(g.nameSize);
        if (r == 9) {
            // Kept for the postal barcode; nothing is written here.
            row.setFontSize(9).setHAlign(xl::HAlign::Center);
            if (g.barcodeRowTop)
                row.setVAlign(xl::VAlign::Top);
        }
    }
    SetA4Page(ws, {2, 1, 2.5, 1, 1, 1});
}

namespace {

// A line of an envelope or a card may take up to this many times its row's
// height: the rows below move down, still on the card.
constexpr double kCardRowGrowth = 3;

// The scale a card's sheet is printed at.
double pageScale(const xl::Worksheet& ws)
{
    return std::clamp(ws.pageSetup().scalePercent, 10, 400) / 100.0;
}

} // namespace

bool WriteEnvelope(xl::Worksheet& ws, const AddressRow& row, int dpi)
{
    const auto [addressee, contact] = AddresseeLines(row.name, row.contact);
    ws.cells(2, 2).setText(PostalLine(row.postal));
    ws.cells(3, 2).setText(row.address1);
    ws.cells(4, 2).setText(row.address2);
    ws.cells(5, 2).setText(addressee);
    ws.cells(6, 2).setText(contact);
    bool whole = true;
    for (int r = 2; r <= 6; ++r) {
        const bool right = ws.styleAt(r, 2).hAlign == xl::HAlign::Right;
        whole = fitLine(ws, r, 2, right ? 1 : 2, 2, pageScale(ws), dpi, kCardRowGrowth * ws.paintedRowHeight(r))
                && whole;
    }
    return whole;
}

// ---------------------------------------------------------------- postcards

const PostcardRows kGreetingPostcard{19, 13, 14, 15, 16, 19, false};
const PostcardRows kOfficialPostcard{16, 9, 10, 12, 13, 16, true};

void SetupPostcard(xl::Worksheet& ws, const PostcardRows& rows)
{
    static const double widths[] = {3.88, 3.88, 3.88, 2.88, 3, 3, 3, 3, 2.75, 2.75, 2.5};
    for (int c = 1; c <= 11; ++c)
        ws.columns(c).setColumnWidth(widths[c - 1]);
    for (int r = 1; r <= rows.last; ++r) {
        xl::Range row = ws.rows(r);
        row.setRowHeight(14.25).setNumberFormat("@");
        if (r == 1)
            row.setRowHeight(28.5).setHAlign(xl::HAlign::Center).setBold().setFontSize(14);
        if (r == rows.address1) {
            row.setHAlign(xl::HAlign::Left);
            if (!rows.official)
                row.setBold();
        }
        if (r == rows.address2) {
            row.setHAlign(xl::HAlign::Right);
            if (!rows.official)
                row.setFontSize(12);
        }
        if (r == rows.addressee) {
            row.setHAlign(xl::HAlign::Right).setBold();
            if (rows.official)
                row.setFontSize(12);
        }
        if (r == rows.contact) {
            row.setHAlign(xl::HAlign::Right).setFontSize(12);
            if (rows.official)
                row.setBold();
        }
        if (r == rows.barcode) // kept for the postal barcode; nothing is written here
            row.setFontSize(9).setHAlign(xl::HAlign::Center).setVAlign(xl::VAlign::Top);
    }
    SetA4Page(ws, {1, 1, 1.2, 1, 1, 1});
}

bool WritePostcard(xl::Worksheet& ws, const PostcardRows& rows, const AddressRow& row, int dpi)
{
    // The seven boxes E1 … K1 take characters 1, 2, 3, 5, 6, 7 and 8 of
    // "123-4567": the hyphen is skipped.
    static const int positions[] = {0, 1, 2, 4, 5, 6, 7};
    for (int k = 0; k < 7; ++k) {
        const int p = positions[k];
        ws.cells(1, 5 + k).setText(p < row.postal.size() ? QString(row.postal[p]) : QString());
    }
    const auto [addressee, contact] = AddresseeLines(row.name, row.contact);
    ws.cells(rows.address1, 1).setText(row.address1);
    ws.cells(rows.address2, 10).setText(row.address2);
    ws.cells(rows.addressee, 10).setText(addressee);
    ws.cells(rows.contact, 10).setText(contact);
    bool whole = fitLine(ws, rows.address1, 1, 1, 11, pageScale(ws), dpi,
                         kCardRowGrowth * ws.paintedRowHeight(rows.address1));
    for (int r : {rows.address2, rows.addressee, rows.contact})
        whole = fitLine(ws, r, 10, 1, 10, pageScale(ws), dpi, kCardRowGrowth * ws.paintedRowHeight(r)) && whole;
    return whole;
}

} // namespace labels
