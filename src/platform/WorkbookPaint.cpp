// A worksheet cut into pages and painted with QPainter: fills, text with
// its alignment, wrapping, shrinking and overflow into empty neighbours,
// borders, pictures, header and footer.
#include "platform/Workbook.h"

#include "platform/PdfTextMap.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace xl {

namespace {

// Measurements are taken on a 720 dpi image: ten units a point.
constexpr double kMeasure = 10;
// One static image, built on the first call, at a resolution where font metrics come out at
// kMeasure units a point; every measurement divides by kMeasure to get points.
QPaintDevice* measureDevice()
{
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(28346);
        i.setDotsPerMeterY(28346);
        return i;
    }();
    return &img;
}

// Cell padding, points.
constexpr double kPadX = kCellPadX;
constexpr double kPadY = kCellPadY;
// Shrinking to fit stops at this size on the paper (points), the smallest
// that reads well; what still does not fit is cut at the cell's edge.
constexpr double kLegiblePoints = 8;
// A CJK font's em box: ascent and descent in ems; lines 1.2 ems apart.
constexpr double kAscent = 0.88;
constexpr double kLineSpacing = kCellLineSpacing;

// The sheet's default family stands in for an empty name, with a fixed CJK family as second
// choice. Measuring and painting both take their fonts from here, so they see the same font.
QFont fontOf(const Style& s, const Worksheet& ws, double sizePoints)
{
    QFont f;
    f.setFamilies({s.fontName.isEmpty() ? ws.defaultFontName : s.fontName, "Noto Sans CJK JP"});
    f.setPointSizeF(sizePoints);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    return pdftext::printedFont(f);
}

// A size of 0 or less means the sheet's default size.
double sizeOf(const Style& s, const Worksheet& ws)
{
    return s.fontSize > 0 ? s.fontSize : ws.defaultFontSize;
}

// Height a row takes for text of this size over this many lines.
double fittedHeight(double size, int lines)
{
    // Rounds up to a whole multiple of 0.75 pt after adding 0.3 pt; e.g. 11 pt on one line: 13.2 +
    // 0.3 = 13.5, /0.75 = 18, so 13.5 pt; on two lines: 26.7/0.75 = 35.6 → 36, so 27 pt.
    return std::ceil((size * kLineSpacing * lines + 0.3) / 0.75) * 0.75;
}

double textWidth(const QString& text, const QFont& font)
{
    // A document measures the same texts in the same fonts again and again
    // (checked for what does not fit, then painted): each is measured once.
    thread_local QHash<std::pair<QString, QString>, double> measured;
    // font.key() tells family, size and attributes apart, so the same text at another size is a
    // separate entry.
    const std::pair<QString, QString> key(font.key(), text);
    if (const auto found = measured.constFind(key); found != measured.cend())
        return *found;
    // The cache is per thread and is emptied whole once it passes 4096 entries, which bounds its
    // memory.
    if (measured.size() > 4096)
        measured.clear();
    // Advance in measuring-device units, divided back into points.
    const double width = QFontMetricsF(font, measureDevice()).horizontalAdvance(text) / kMeasure;
    measured.insert(key, width);
    return width;
}

// Lines of a wrapped text in a width (points).
QStringList wrapLines(const QString& text, const QFont& font, double width)
{
    QStringList out;
    // Each hard line break starts a paragraph wrapped on its own; an empty paragraph still gives
    // one empty line, so blank lines count toward the row's height.
    for (const QString& para : text.split('\n')) {
        if (para.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(para, font, measureDevice());
        QTextOption opt;
        // Breaks at word boundaries where it can, else inside a word, so text without spaces still
        // wraps.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // Width in device units, kept at least 1 so each line gets a positive width.
            line.setLineWidth(std::max(1.0, width * kMeasure));
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine l = layout.lineAt(i);
            // Each line is taken from the paragraph by its start and length.
            out << para.mid(l.textStart(), l.textLength());
        }
    }
    return out;
}

bool isNumberCell(const Cell* c)
{
    // Formulas count as numbers unless they are marked as giving text.
    return c && (c->kind == Cell::Kind::Number || (c->kind == Cell::Kind::Formula && !c->formulaGivesText));
}

HAlign effectiveAlign(const Cell* c)
{
    // An explicit alignment wins; a missing cell aligns left.
    if (!c || c->style.hAlign != HAlign::General)
        return c ? c->style.hAlign : HAlign::Left;
    // General alignment: numbers right, booleans centred, everything else left.
    if (isNumberCell(c))
        return HAlign::Right;
    if (c->kind == Cell::Kind::Boolean)
        return HAlign::Center;
    return HAlign::Left;
}

// The header or footer text of one section, fields filled in.
QString fillFields(QString s, int page, int pages, const QString& sheetName)
{
    // A literal && is first parked as U+0001, so its second ampersand cannot start a field; e.g.
    // "&&P" ends as "&P", not "&" followed by the page number.
    s.replace("&&", QString(QChar(0x1)));
    s.replace("&P", QString::number(page));
    s.replace("&N", QString::number(pages));
    // &D is the date on which the band is painted.
    s.replace("&D", QDate::currentDate().toString("yyyy/MM/dd"));
    s.replace("&A", sheetName);
    s.replace(QChar(0x1), "&");
    return s;
}

// A text laid out in a box of the sheet (points) as a cell paints it on a
// page printed at `scale`: its size (shrunk to fit, not below the legible
// size on the paper) and its lines, and whether the box holds them whole.
struct FittedText {
    double size;
    QStringList lines;
    bool whole;
};

// Wrapped text breaks at the inner width; unwrapped text keeps its hard breaks, and with shrink
// its size falls so the widest line fits. whole then tests every line's width and, for several
// lines, the block's height against the box.
FittedText fitText(const Worksheet& ws, const Style& st, const QString& text, const QSizeF& box, double scale)
{
    double size = sizeOf(st, ws);
    // Inner width after padding on both sides, never below 1 pt.
    const double availW = std::max(1.0, box.width() - 2 * kPadX);
    QStringList lines;
    if (st.wrap) {
        lines = wrapLines(text, fontOf(st, ws, size), availW);
    } else {
        lines = text.split('\n');
        // The size falls by availW/widest, a little under, but not below the size that prints at
        // kLegiblePoints unless the style's own size is already smaller. E.g. 11 pt, widest 150
        // pt, 95 pt of room, scale 1: 11×95/150×0.98 ≈ 6.8, raised to min(11, 8) = 8 pt. At scale
        // 0.5 the floor is min(11, 16) = 11, so nothing shrinks.
        if (st.shrink) {
            double widest = 0;
            for (const QString& l : lines)
                widest = std::max(widest, textWidth(l, fontOf(st, ws, size)));
            // (A little under the exact fit: fonts are sized in whole
            // units of the device.)
            if (widest > availW)
                size = std::max(size * availW / widest * 0.98, std::min(size, kLegiblePoints / scale));
        }
    }
    // The tolerance of 0.2 % plus 0.05 pt keeps rounding from flagging text that fits exactly.
    bool whole = true;
    const QFont f = fontOf(st, ws, size);
    for (const QString& l : lines)
        whole = whole && textWidth(l, f) <= availW * 1.002 + 0.05;
    // Wrapped lines that the row's height does not hold are lost.
    if (lines.size() > 1 && size + (lines.size() - 1) * size * kLineSpacing > box.height() + 0.05)
        whole = false;
    return {size, lines, whole};
}

} // namespace

// Uses the same cached measurement and font choice as painting, so a caller's own fitting agrees
// with the page.
double textPoints(const Worksheet& ws, const Style& style, double size, const QString& text)
{
    return textWidth(text, fontOf(style, ws, size));
}

QStringList wrappedLines(const Worksheet& ws, const Style& style, double size, const QString& text, double width)
{
    return wrapLines(text, fontOf(style, ws, size), width);
}

double Worksheet::paintedRowHeight(int row) const
{
    // An explicit height wins outright, even where the text would need more.
    if (const auto h = rowHeight(row))
        return *h;
    // Fitted to the largest font of the row and to wrapped text.
    double size = defaultFontSize;
    // A row format can only raise the base size above the sheet's default, never lower it.
    if (const auto it = m_rowStyles.find(row); it != m_rowStyles.end())
        size = std::max(size, sizeOf(it->second, *this));
    double height = fittedHeight(size, 1);
    // Cells are keyed by (row, column), so starting at (row, 0) and stopping at the next row walks
    // just this row's cells, in column order.
    for (auto it = m_cells.lower_bound({row, 0}); it != m_cells.end() && it->first.first == row; ++it) {
        const Cell& c = it->second;
        const double s = sizeOf(c.style, *this);
        int lines = 1;
        // Only wrapped, non-empty cells outside merges add lines; a merged cell's text never makes
        // the row taller.
        if (c.style.wrap && c.kind != Cell::Kind::Empty && !mergeAt(row, it->first.second)) {
            const QString text = shownText(row, it->first.second);
            // Wrapped at the column's inner width in the cell's own font; e.g. three lines at 11
            // pt give fittedHeight(11, 3) = 40.5 pt.
            lines = int(wrapLines(text, fontOf(c.style, *this, s), columnPoints(it->first.second) - 2 * kPadX).size());
        }
        height = std::max(height, fittedHeight(s, std::max(1, lines)));
    }
    // Fitted heights never exceed 409.5 pt; explicit heights return earlier and are not capped
    // here.
    return std::min(height, 409.5);
}

double SheetPages::rowHeight(int row) const
{
    // Stored in a mutable map per SheetPages, because pagination, cutTexts and painting ask for
    // the same rows again and again, and fitting a wrapped row measures its text.
    auto it = m_rowHeights.find(row);
    if (it == m_rowHeights.end())
        it = m_rowHeights.emplace(row, m_sheet.paintedRowHeight(row)).first;
    return it->second;
}

SheetPages::SheetPages(const Worksheet& sheet) : m_sheet(sheet)
{
    const PageSetup& ps = sheet.pageSetup();
    // Points per millimetre; with no width given the paper is 210 × 297 mm.
    const double mm = 72 / 25.4;
    QSizeF paper = ps.paper.width() > 0 ? QSizeF(ps.paper.width() * mm, ps.paper.height() * mm)
                                        : QSizeF(210 * mm, 297 * mm);
    // Roll paper has a width but no height. It is never turned for landscape, and its length is
    // set below from the content.
    const bool roll = ps.paper.width() > 0 && ps.paper.height() <= 0;
    if (ps.landscape && !roll)
        paper.transpose();

    // A print area is used as given; otherwise the pages cover the used extent, at least A1, so an
    // empty sheet still gets one page.
    if (ps.printArea) {
        m_area = *ps.printArea;
    } else {
        const auto [rows, cols] = sheet.usedExtent();
        m_area = {1, 1, std::max(rows, 1), std::max(cols, 1)};
    }

    double totalWidth = 0;
    for (int c = m_area.left; c <= m_area.right; ++c)
        totalWidth += sheet.columnPoints(c);
    double totalHeight = 0;
    for (int r = m_area.top; r <= m_area.bottom; ++r)
        totalHeight += rowHeight(r);

    const double printableW = std::max(1.0, paper.width() - ps.leftMargin - ps.rightMargin);
    // The set scale is clamped to 10–400 %, and fitting to width can only lower it; e.g. 900 pt of
    // columns on 480 pt of printable width, one page wide: 480/900 ≈ 0.53.
    m_scale = std::clamp(ps.scalePercent, 10, 400) / 100.0;
    if (ps.fitToPagesWide > 0 && totalWidth * m_scale > printableW * ps.fitToPagesWide)
        m_scale = printableW * ps.fitToPagesWide / totalWidth;

    // Roll paper is the margins plus the whole scaled area, so only forced breaks start a new page
    // down the sheet.
    if (roll)
        paper.setHeight(ps.topMargin + ps.bottomMargin + totalHeight * m_scale);
    m_paper = paper;
    // Printable height in sheet points (divided by the scale), so unscaled row heights can be
    // added up against it.
    const double printableH = std::max(1.0, (paper.height() - ps.topMargin - ps.bottomMargin) / m_scale);

    double titleHeight = 0;
    // A titleRowLast below titleRowFirst counts as that one row.
    if (ps.titleRowFirst > 0)
        for (int r = ps.titleRowFirst; r <= std::max(ps.titleRowLast, ps.titleRowFirst); ++r)
            titleHeight += rowHeight(r);

    // Rows down the pages, then columns across.
    QVector<QPair<int, int>> rowRuns;
    int start = m_area.top;
    double used = 0;
    // A row that does not fit starts a new page, but each page takes at least one row, even a row
    // taller than the page.
    for (int r = m_area.top; r <= m_area.bottom; ++r) {
        const double h = rowHeight(r);
        const bool forced = r > start && ps.rowBreaks.contains(r);
        // The first run keeps the title rows in place, so only later pages lose room to the
        // repeated titles.
        const double room = printableH - (rowRuns.isEmpty() ? 0 : titleHeight);
        // Breaks are honoured only after a run's first row, so a break on the area's first row
        // adds no empty page.
        if (r > start && (forced || (!roll && used + h > room + 0.01))) {
            rowRuns << qMakePair(start, r - 1);
            start = r;
            used = 0;
        }
        used += h;
    }
    rowRuns << qMakePair(start, m_area.bottom);

    QVector<QPair<int, int>> colRuns;
    start = m_area.left;
    used = 0;
    for (int c = m_area.left; c <= m_area.right; ++c) {
        const double w = m_sheet.columnPoints(c);
        const bool forced = c > start && ps.columnBreaks.contains(c);
        // Columns split by printable width in sheet points in the same way; roll paper gets no
        // exception across.
        if (c > start && (forced || used + w > printableW / m_scale + 0.01)) {
            colRuns << qMakePair(start, c - 1);
            start = c;
            used = 0;
        }
        used += w;
    }
    colRuns << qMakePair(start, m_area.right);

    // Pages run down every row run of one column band before moving to the next band.
    for (const auto& cr : colRuns)
        for (const auto& rr : rowRuns)
            m_pages.push_back({rr.first, rr.second, cr.first, cr.second});
}

QString SheetPages::printedText() const
{
    QStringList texts;
    // The print area's non-empty cells in row order, then header and footer as written, their &
    // codes not filled in.
    for (int r = m_area.top; r <= m_area.bottom; ++r)
        for (int c = m_area.left; c <= m_area.right; ++c)
            if (const Cell* cell = m_sheet.cell(r, c); cell && cell->kind != Cell::Kind::Empty)
                texts << m_sheet.shownText(r, c);
    texts << m_sheet.pageSetup().header << m_sheet.pageSetup().footer;
    return texts.join('\n');
}

QStringList SheetPages::cutTexts() const
{
    const Worksheet& ws = m_sheet;
    QStringList cut;
    // Each text is reported once, in the order it is first met.
    auto note = [&](const QString& text) {
        if (!cut.contains(text))
            cut << text;
    };
    for (const Page& page : m_pages) {
        // Widths and heights are summed only over the part on this page, so a merge cut by a page
        // break is judged by the box this page shows.
        auto columnsWidth = [&](int c1, int c2) {
            double w = 0;
            for (int c = std::max(c1, page.firstColumn); c <= std::min(c2, page.lastColumn); ++c)
                w += ws.columnPoints(c);
            return w;
        };
        auto rowsHeight = [&](int r1, int r2) {
            double h = 0;
            for (int r = std::max(r1, page.firstRow); r <= std::min(r2, page.lastRow); ++r)
                h += rowHeight(r);
            return h;
        };
        auto isEmptyCell = [&](int r, int c) {
            const Cell* cell = ws.cell(r, c);
            return (!cell || cell->kind == Cell::Kind::Empty) && !ws.mergeAt(r, c);
        };
        for (int r = page.firstRow; r <= page.lastRow; ++r)
            for (int c = page.firstColumn; c <= page.lastColumn; ++c) {
                const auto merge = ws.mergeAt(r, c);
                // A merged area is checked once a page, from its first cell there; its value lives
                // in its top-left cell.
                if (merge && (r != std::max(merge->top, page.firstRow) || c != std::max(merge->left, page.firstColumn)))
                    continue;
                const int top = merge ? merge->top : r, left = merge ? merge->left : c;
                const Cell* cell = ws.cell(top, left);
                if (!cell || cell->kind == Cell::Kind::Empty)
                    continue;
                const QString text = ws.shownText(top, left);
                if (text.isEmpty())
                    continue;
                const QSizeF box = merge ? QSizeF(columnsWidth(merge->left, merge->right), rowsHeight(merge->top, merge->bottom))
                                         : QSizeF(columnsWidth(c, c), rowsHeight(r, r));
                const Style& st = cell->style;
                // Merged, wrapped and shrunk text is judged by fitText at this page's scale, the
                // same fit the painter makes.
                if (merge || st.wrap || st.shrink) {
                    if (!fitText(ws, st, text, box, m_scale).whole)
                        note(text);
                    continue;
                }
                // Text wider than its cell runs on over empty neighbours.
                const HAlign align = effectiveAlign(cell);
                double need = 0;
                for (const QString& l : text.split('\n'))
                    need = std::max(need, textWidth(l, fontOf(st, ws, sizeOf(st, ws))));
                // need is how far the widest line runs past the cell's inner width; above zero it
                // must borrow neighbours.
                need += 2 * kPadX - box.width();
                // Left text runs right, right text runs left, centred text runs both ways and
                // counts half of each neighbour. E.g. left text 50 pt over its cell, then empty 48
                // pt columns: 50 − 48 = 2, then −46, so it is not noted.
                const bool right = align == HAlign::Left || align == HAlign::Center;
                const bool leftward = align == HAlign::Right || align == HAlign::Center;
                const double share = align == HAlign::Center ? 2 : 1;
                for (int rc = c + 1; right && need > 0 && rc <= page.lastColumn && isEmptyCell(r, rc); ++rc)
                    need -= ws.columnPoints(rc) / share;
                for (int lc = c - 1; leftward && need > 0 && lc >= page.firstColumn && isEmptyCell(r, lc); --lc)
                    need -= ws.columnPoints(lc) / share;
                // An overrun still above 0.05 pt, once a filled neighbour or the page edge stops
                // the run, counts as cut.
                if (need > 0.05)
                    note(text);
            }
    }
    return cut;
}

QList<pdftext::Missing> SheetPages::missingCharacters() const
{
    QList<pdftext::Missing> missing;
    QStringList seen;
    // Texts are checked once by their text alone; the same text in another font is not checked
    // again.
    auto check = [&](const QString& text, const Style& style) {
        if (text.isEmpty() || seen.contains(text))
            return;
        seen << text;
        missing << pdftext::missingCharacters(text, fontOf(style, m_sheet, sizeOf(style, m_sheet)));
    };
    for (int r = m_area.top; r <= m_area.bottom; ++r)
        for (int c = m_area.left; c <= m_area.right; ++c)
            if (const Cell* cell = m_sheet.cell(r, c); cell && cell->kind != Cell::Kind::Empty)
                check(m_sheet.shownText(r, c), cell->style);
    // Header and footer are checked raw, & codes included, in a default Style, that is the sheet's
    // default font.
    check(m_sheet.pageSetup().header, Style());
    check(m_sheet.pageSetup().footer, Style());
    return missing;
}

void SheetPages::paint(QPainter& p, int index, double k) const
{
    // An index outside the pages paints nothing.
    if (index < 0 || index >= m_pages.size())
        return;
    const Page& page = m_pages[index];
    const Worksheet& ws = m_sheet;
    const PageSetup& ps = ws.pageSetup();
    const double s = m_scale;

    // Rows on the page (title rows first), and their tops in sheet points.
    QVector<int> rows;
    // Title rows are added only on pages that start below the first title row, so the page holding
    // them in place does not show them twice.
    if (ps.titleRowFirst > 0 && page.firstRow > ps.titleRowFirst)
        for (int r = ps.titleRowFirst; r <= std::max(ps.titleRowLast, ps.titleRowFirst); ++r)
            rows << r;
    for (int r = page.firstRow; r <= page.lastRow; ++r)
        rows << r;
    // Positions in sheet points from the content's top-left corner, keyed by row and column
    // number, so title and body rows share one map.
    QMap<int, double> top, height, left, width;
    double y = 0;
    for (int r : rows) {
        top[r] = y;
        height[r] = rowHeight(r);
        y += height[r];
    }
    double x = 0;
    for (int c = page.firstColumn; c <= page.lastColumn; ++c) {
        left[c] = x;
        width[c] = ws.columnPoints(c);
        x += width[c];
    }
    const double contentW = x, contentH = y;
    // Centring spreads the spare printable width evenly; content wider than that stays at the left
    // margin.
    double originX = ps.leftMargin;
    if (ps.centerHorizontally)
        originX += std::max(0.0, (m_paper.width() - ps.leftMargin - ps.rightMargin - contentW * s) / 2);
    const double originY = ps.topMargin;

    // Sheet points on the page → device units.
    auto X = [&](double sx) { return (originX + sx * s) * k; };
    // X and Y map sheet points to the device: scaled about the margin origin, then multiplied by
    // k.
    auto Y = [&](double sy) { return (originY + sy * s) * k; };
    // Bounds only the rows and columns of the area that are on this page, so a merge split by a
    // page break gives the part shown here.
    auto rectOf = [&](int r1, int c1, int r2, int c2) {
        double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
        for (int r = r1; r <= r2; ++r)
            if (top.contains(r)) {
                y1 = std::min(y1, top[r]);
                y2 = std::max(y2, top[r] + height[r]);
            }
        for (int c = c1; c <= c2; ++c)
            if (left.contains(c)) {
                x1 = std::min(x1, left[c]);
                x2 = std::max(x2, left[c] + width[c]);
            }
        return QRectF(QPointF(x1, y1), QPointF(x2, y2));
    };
    auto toDevice = [&](const QRectF& r) { return QRectF(QPointF(X(r.left()), Y(r.top())), QPointF(X(r.right()), Y(r.bottom()))); };

    // deviceFont sizes fonts by the device's logical dpi, so size×s×k×72/dpi makes text of size
    // sheet points print at size×s points on paper; without a device, 72 dpi is assumed.
    const QPaintDevice* dev = p.device();
    const double deviceDpi = dev ? dev->logicalDpiY() : 72;
    // A font of `size` points on the page, whatever the device's own dpi.
    auto deviceFont = [&](const Style& st, double size) { return fontOf(st, ws, size * s * k * 72 / deviceDpi); };

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The clip keeps 2 points of slack around the content, so lines on the outer edges keep their
    // full width.
    p.setClipRect(QRectF(QPointF(X(0), Y(0)), QPointF(X(contentW), Y(contentH))).adjusted(-2 * k, -2 * k, 2 * k, 2 * k));

    auto isEmptyCell = [&](int r, int c) {
        const Cell* cell = ws.cell(r, c);
        return (!cell || cell->kind == Cell::Kind::Empty) && !ws.mergeAt(r, c);
    };

    // Text of one cell (or merged area) in the rectangle `box` (sheet
    // points), clipped to `clip`.
    auto paintText = [&](const Cell& cell, const QString& text, const QRectF& box, const QRectF& clip, HAlign align) {
        if (text.isEmpty())
            return;
        const Style& st = cell.style;
        // Fitted at the page's scale, so shrinking and wrapping match what cutTexts reports.
        const FittedText fitted = fitText(ws, st, text, box.size(), s);
        const double size = fitted.size;
        const QStringList& lines = fitted.lines;
        const QFont f = deviceFont(st, size);
        const QFontMetricsF fm(f, p.device());
        const double lineH = size * kLineSpacing;
        const double blockH = size + (lines.size() - 1) * lineH;
        // Top keeps kPadY from the top, bottom keeps kPadY from the bottom, centre ignores the
        // padding.
        double emTop = box.top() + kPadY;
        if (st.vAlign == VAlign::Center)
            emTop = box.top() + (box.height() - blockH) / 2;
        else if (st.vAlign == VAlign::Bottom)
            emTop = box.bottom() - kPadY - blockH;
        p.save();
        // The clip holds the text to its box, or to the empty neighbours it may run over, within
        // the page's clip.
        p.setClipRect(toDevice(clip), Qt::IntersectClip);
        p.setFont(f);
        p.setPen(st.fontColor.isValid() ? st.fontColor : QColor(Qt::black));
        for (int i = 0; i < lines.size(); ++i) {
            // Measured in the device font and brought back to sheet points, so alignment works in
            // the units of box.
            const double w = fm.horizontalAdvance(lines[i]) / k / s; // sheet points
            double lx = box.left() + kPadX;
            if (align == HAlign::Right)
                lx = box.right() - kPadX - w;
            else if (align == HAlign::Center)
                lx = box.left() + (box.width() - w) / 2;
            // The baseline lies kAscent ems below the line's em top.
            const double baseline = emTop + i * lineH + size * kAscent;
            p.drawText(QPointF(X(lx), Y(baseline)), lines[i]);
        }
        p.restore();
    };

    // Fills and text.
    for (int r : rows)
        for (int c = page.firstColumn; c <= page.lastColumn; ++c) {
            const auto merge = ws.mergeAt(r, c);
            if (merge) {
                // Painted once, from its first cell on the page.
                const int firstRow = *std::find_if(rows.begin(), rows.end(), [&](int rr) { return rr >= merge->top; });
                if (r != firstRow || c != std::max(merge->left, page.firstColumn))
                    continue;
                // The box spans only the merge's rows and columns on this page; fill and text come
                // from the top-left cell.
                const QRectF box = rectOf(merge->top, merge->left, merge->bottom, merge->right);
                const Style st = ws.styleAt(merge->top, merge->left);
                if (st.fill.isValid())
                    p.fillRect(toDevice(box), st.fill);
                if (const Cell* cell = ws.cell(merge->top, merge->left))
                    paintText(*cell, ws.shownText(merge->top, merge->left), box, box, effectiveAlign(cell));
                continue;
            }
            const Cell* cell = ws.cell(r, c);
            const QRectF box = rectOf(r, c, r, c);
            // The fill comes from styleAt, so it is painted even where no cell exists.
            const Style st = ws.styleAt(r, c);
            if (st.fill.isValid())
                p.fillRect(toDevice(box), st.fill);
            if (!cell || cell->kind == Cell::Kind::Empty)
                continue;
            const QString text = ws.shownText(r, c);
            const HAlign align = effectiveAlign(cell);
            QRectF clip = box;
            // Only plain text overflows; wrapped and shrunk text stays in its own box.
            if (!st.wrap && !st.shrink) {
                // Text wider than its cell runs on over empty neighbours.
                double need = textWidth(text, fontOf(st, ws, sizeOf(st, ws))) + 2 * kPadX - box.width();
                int lc = c, rc = c;
                // Each pass grows at most one neighbour a side, centred text counting half of each
                // width; it stops once need is met or neither side can grow.
                while (need > 0) {
                    const bool right = align == HAlign::Left || align == HAlign::Center;
                    const bool leftward = align == HAlign::Right || align == HAlign::Center;
                    bool grew = false;
                    if (right && rc + 1 <= page.lastColumn && isEmptyCell(r, rc + 1)) {
                        ++rc;
                        need -= width[rc] / (align == HAlign::Center ? 2 : 1);
                        grew = true;
                    }
                    if (leftward && lc - 1 >= page.firstColumn && isEmptyCell(r, lc - 1)) {
                        --lc;
                        need -= width[lc] / (align == HAlign::Center ? 2 : 1);
                        grew = true;
                    }
                    if (!grew)
                        break;
                }
                // The text is still placed in its own box; only the clip widens over the borrowed
                // columns.
                clip = rectOf(r, lc, r, rc);
            }
            paintText(*cell, text, box, clip, align);
        }

    // Borders: each cell's own edge, or its neighbour's where it has none.
    auto edgeOf = [&](int r, int c, Edge e) {
        // With no line of its own, an edge takes the facing edge of an existing neighbour cell's
        // style, so a border set on either side of a shared edge is drawn; neighbours before row
        // or column 1 are skipped.
        Border b = ws.styleAt(r, c).borders[size_t(e)];
        if (b.line == Line::None) {
            int nr = r, nc = c;
            Edge o = e;
            switch (e) {
            case Edge::Left:
                nc = c - 1;
                o = Edge::Right;
                break;
            case Edge::Right:
                nc = c + 1;
                o = Edge::Left;
                break;
            case Edge::Top:
                nr = r - 1;
                o = Edge::Bottom;
                break;
            case Edge::Bottom:
                nr = r + 1;
                o = Edge::Top;
                break;
            }
            if (nr >= 1 && nc >= 1)
                if (const Cell* n = ws.cell(nr, nc))
                    b = n->style.borders[size_t(o)];
        }
        return b;
    };
    auto drawLine = [&](QPointF a, QPointF b, const Border& border, bool horizontal) {
        if (border.line == Line::None)
            return;
        QColor colour = border.color.isValid() ? border.color : QColor(Qt::black);
        // An uncoloured Grey line gets its fixed grey instead of black.
        if (border.line == Line::Grey && !border.color.isValid())
            colour = QColor(0x40, 0x40, 0x40);
        // Widths in points before scaling: thin, grey, dotted and dashed 0.75, medium 1.5, thick
        // 2.25, hair 0.4.
        double w = 0.75;
        Qt::PenStyle style = Qt::SolidLine;
        switch (border.line) {
        case Line::Medium:
            w = 1.5;
            break;
        case Line::Thick:
            w = 2.25;
            break;
        case Line::Hair:
            w = 0.4;
            break;
        case Line::Dotted:
            style = Qt::DotLine;
            break;
        case Line::Dashed:
            style = Qt::DashLine;
            break;
        default:
            break;
        }
        // Flat caps stop each line exactly at the cell corners.
        QPen pen(colour, w * s * k, style, Qt::FlatCap);
        p.setPen(pen);
        // A double line is two 0.6 pt lines, 0.9 pt either side of the edge, set off across the
        // line's direction.
        if (border.line == Line::Double) {
            pen.setWidthF(0.6 * s * k);
            p.setPen(pen);
            const QPointF off = horizontal ? QPointF(0, 0.9) : QPointF(0.9, 0);
            for (double sign : {-1.0, 1.0}) {
                const QPointF d = off * sign;
                p.drawLine(QPointF(X(a.x() + d.x()), Y(a.y() + d.y())), QPointF(X(b.x() + d.x()), Y(b.y() + d.y())));
            }
            return;
        }
        p.drawLine(QPointF(X(a.x()), Y(a.y())), QPointF(X(b.x()), Y(b.y())));
    };
    // Each on-page cell draws all four edges, so shared edges are drawn from both sides; edges
    // inside a merge are skipped.
    for (int r : rows)
        for (int c = page.firstColumn; c <= page.lastColumn; ++c) {
            const QRectF box = rectOf(r, c, r, c);
            const auto merge = ws.mergeAt(r, c);
            auto inside = [&](int rr, int cc) { return merge && merge->contains(rr, cc); };
            if (!inside(r - 1, c))
                drawLine(box.topLeft(), box.topRight(), edgeOf(r, c, Edge::Top), true);
            if (!inside(r + 1, c))
                drawLine(box.bottomLeft(), box.bottomRight(), edgeOf(r, c, Edge::Bottom), true);
            if (!inside(r, c - 1))
                drawLine(box.topLeft(), box.bottomLeft(), edgeOf(r, c, Edge::Left), false);
            if (!inside(r, c + 1))
                drawLine(box.topRight(), box.bottomRight(), edgeOf(r, c, Edge::Right), false);
        }

    // Pictures, placed from their anchor cell's corner.
    auto sheetX = [&](int c) {
        // sheetX and sheetY measure from the page's first column or row, negative before it, so a
        // picture anchored on an earlier page still shows its part here.
        double v = 0;
        for (int i = page.firstColumn; i < c; ++i)
            v += ws.columnPoints(i);
        for (int i = c; i < page.firstColumn; ++i)
            v -= ws.columnPoints(i);
        return v;
    };
    auto sheetY = [&](int r) {
        double v = 0;
        for (int i = page.firstRow; i < r; ++i)
            v += rowHeight(i);
        for (int i = r; i < page.firstRow; ++i)
            v -= rowHeight(i);
        return v;
    };
    // When title rows head the page the body starts below them, and pictures move down by that
    // height.
    const double titleOffset = rows.isEmpty() || rows.first() == page.firstRow ? 0 : top.value(page.firstRow);
    for (const Picture& pic : ws.pictures()) {
        if (pic.image.isNull())
            continue;
        const QSizeF size = pic.shownSize();
        const QRectF at(QPointF(sheetX(pic.column) + pic.offset.x(), titleOffset + sheetY(pic.row) + pic.offset.y()),
                        size);
        // Only pictures wholly outside are skipped; partial ones are cut by the content clip.
        if (at.bottom() < titleOffset || at.top() > contentH || at.right() < 0 || at.left() > contentW)
            continue;
        p.drawImage(toDevice(at), pic.image);
    }
    // Restoring drops the content clip, so header and footer in the margins are drawn whole.
    p.restore();

    // Header and footer.
    auto paintBand = [&](const QString& spec, bool header) {
        if (spec.isEmpty())
            return;
        // Sections 0, 1 and 2 are left, centre and right; text before any code goes to the centre,
        // and a repeated code appends to its section.
        QString sect[3];
        int cur = 1;
        for (int i = 0; i < spec.size(); ++i) {
            // Only &L, &C and &R switch sections here; other & codes are left for fillFields.
            if (spec[i] == '&' && i + 1 < spec.size() && QString("LCR").contains(spec[i + 1])) {
                cur = int(QString("LCR").indexOf(spec[i + 1]));
                ++i;
                continue;
            }
            sect[cur] += spec[i];
        }
        Style st;
        // Header and footer use the sheet's default font and size, unaffected by the page scale.
        const QFont f = fontOf(st, ws, ws.defaultFontSize * k * 72 / deviceDpi);
        p.save();
        p.setFont(f);
        p.setPen(Qt::black);
        const double size = ws.defaultFontSize;
        // The header's baseline is one ascent below headerMargin; the footer's descent rests
        // footerMargin above the paper's bottom. E.g. 11 pt: 21.6 + 9.68 = 31.28 pt from the top.
        const double baseline = header ? ps.headerMargin + size * kAscent : m_paper.height() - ps.footerMargin - size * (1 - kAscent);
        const QFontMetricsF fm(f, p.device());
        for (int i = 0; i < 3; ++i) {
            // Page numbers are 1-based; &N is this sheet's page count.
            const QString t = fillFields(sect[i], index + 1, count(), ws.name());
            if (t.isEmpty())
                continue;
            const double w = fm.horizontalAdvance(t) / k;
            double lx = ps.leftMargin;
            if (i == 1)
                lx = (m_paper.width() - w) / 2;
            else if (i == 2)
                lx = m_paper.width() - ps.rightMargin - w;
            p.drawText(QPointF(lx * k, baseline * k), t);
        }
        p.restore();
    };
    paintBand(ps.header, true);
    paintBand(ps.footer, false);
}

} // namespace xl
