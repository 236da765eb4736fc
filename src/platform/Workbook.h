// Workbooks: worksheets of cells with values and formats, merges, row
// heights, column widths, pictures, charts, an AutoFilter and the page
// set-up. A workbook is saved as .xlsx (libxlsxwriter); a worksheet is
// painted page by page with QPainter at the widths and heights it was given.
//
// Rows and columns are numbered from 1 (column 1 is A). Column widths are in
// characters of the standard font, as spreadsheet programs count them; row
// heights, font sizes, margins, picture and chart geometry are in points.
//
// Formats behave as a spreadsheet program's do: a format set on whole rows
// (or columns) changes the cells already there and is the starting format
// of every cell made there later; a format set on a range of cells changes
// only those cells. Setting a value never changes a cell's format, except
// that a date or time value gives a cell without a number format its
// date or time format.
#pragma once

#include "platform/PdfTextMap.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QString>
#include <QTime>
#include <QVector>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>

class QPainter;

namespace xl {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& what) : std::runtime_error(what.toStdString()) {}
};

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Center, Top };
// Grey is a thin line in 75 % grey.
enum class Line { None, Thin, Medium, Thick, Double, Dotted, Dashed, Hair, Grey };
enum class Edge { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// Number formats used across the program.
namespace fmt {
inline const QString General;                  // as typed
inline const QString Whole = "#,##0";          // 1,580
inline const QString Yen = "\"¥\"#,##0";       // ¥1,580
inline const QString Date = "yyyy/mm/dd";      // 2026/12/11
inline const QString Time = "h:mm:ss";         // 9:05:00
inline const QString DateTime = "yyyy/mm/dd h:mm:ss";
} // namespace fmt

struct Border {
    Line line = Line::None;
    QColor color; // invalid: automatic (black)
    bool operator==(const Border&) const = default;
};

struct Style {
    QString fontName; // "" the workbook's font
    double fontSize = 0; // 0 the workbook's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor fontColor; // invalid: automatic (black)
    QColor fill;      // invalid: none; else a solid fill
    QString numberFormat; // "" General
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    bool shrink = false;
    std::array<Border, 4> borders{}; // by Edge
    bool operator==(const Style&) const = default;
};

struct Cell {
    enum class Kind { Empty, Text, Number, Boolean, Formula };
    Kind kind = Kind::Empty;
    QString text;    // Text; a formula's text result
    double number = 0; // Number, Boolean (0/1); a formula's number result
    QString formula; // Formula, in the file's form: "=SUBTOTAL(9,H3:H5)"
    bool formulaGivesText = false;
    Style style;
};

// A rectangle of cells, 1-based and inclusive.
struct Area {
    int top = 1, left = 1, bottom = 1, right = 1;
    bool contains(int r, int c) const { return r >= top && r <= bottom && c >= left && c <= right; }
    bool operator==(const Area&) const = default;
};

// "A1" → (1, 1); "C7" → (7, 3). Throws Error for anything else.
std::pair<int, int> parseCell(const QString& ref);
// "A7:C7" or "B2" → the area. Throws Error for anything else.
Area parseArea(const QString& ref);
// Column number → letters: 1 "A", 27 "AA".
QString columnName(int column);
// (7, 3) → "C7".
QString cellName(int row, int column);

// Excel serial numbers of dates and times (days since 1899-12-30).
double serial(const QDate& d);
double serial(const QTime& t);
double serial(const QDateTime& dt);

// A number shown through a number format, as a spreadsheet program shows
// it: "#,##0", "0.00", "0%", literal texts ("\"¥\"#,##0", \x escapes),
// sections for positive;negative;zero, dates and times (yyyy yy m mm d dd
// aaa aaaa h hh mm ss; m after h or before s is minutes). "" or "General"
// shows whole numbers plainly and others with up to ten significant digits.
QString formatNumber(double value, const QString& format);

struct Picture {
    int row = 1, column = 1; // top-left cell
    QPointF offset;          // from that cell's corner
    QImage image;
    QSizeF size;             // empty: the image's own size at 96 dpi
    QSizeF shownSize() const;
};

struct ChartSeries {
    QString name;          // fixed name, or
    int nameRow = 0, nameColumn = 0; // the cell holding it
    Area categories{0, 0, 0, 0}; // empty (all 0): none
    Area values;
};

struct Chart {
    enum class Type { Column, Line, LineMarkers, Bar, Pie };
    Type type = Type::Column;
    QString title;
    QRectF geometry{0, 0, 360, 216}; // points from the sheet's top-left corner
    QVector<ChartSeries> series;
    QString categoryAxisTitle, valueAxisTitle;
    bool legend = true;
    // One series per column of the area: the first row names the series,
    // the first column holds the categories.
    void setSourceByColumns(const Area& source);
};

struct PageSetup {
    bool landscape = false;
    // Paper in millimetres (portrait). Width 0: A4. Height 0: roll paper,
    // one page as long as the content.
    QSizeF paper;
    double leftMargin = 54, rightMargin = 54, topMargin = 72, bottomMargin = 72;
    double headerMargin = 21.6, footerMargin = 21.6;
    // Header and footer: "&L", "&C", "&R" start the sections (centre when
    // none is named); "&P" page number, "&N" page count, "&D" date,
    // "&A" sheet name, "&&" an ampersand.
    QString header, footer;
    int scalePercent = 100;
    int fitToPagesWide = 0; // > 0: scaled down so the columns fit
    bool centerHorizontally = false;
    std::optional<Area> printArea;
    int titleRowFirst = 0, titleRowLast = 0; // rows repeated on every page
    QVector<int> rowBreaks; // a page starts at each of these rows
    QVector<int> columnBreaks; // and at each of these columns
};

class Worksheet;

// What a Worksheet hands out for a rectangle of cells, whole rows or whole
// columns. Every call changes the sheet and returns the range again.
class Range {
public:
    enum class Kind { Cells, Rows, Columns };
    Range(Worksheet& sheet, Kind kind, const Area& area) : m_sheet(&sheet), m_kind(kind), m_area(area) {}

    const Area& area() const { return m_area; }

    // Values, for every cell of the range (Cells only).
    Range& setText(const QString& text);
    Range& setNumber(double value);
    Range& setBoolean(bool value);
    Range& setDate(const QDate& value);
    Range& setTime(const QTime& value);
    Range& setDateTime(const QDateTime& value);
    // The text read as a spreadsheet program reads what is typed: "1,580"
    // a number shown "#,##0", "¥1,580" or "\1,580" a yen amount, "12%",
    // "2026/12/11" a date, "9:05" or "9:05:00" a time, "" empty;
    // anything else stays text, "=…" too (never a formula).
    Range& setTyped(const QString& text);
    // A formula with the result it gives now (shown when painted).
    Range& setFormula(const QString& formula, double result);
    Range& setFormulaText(const QString& formula, const QString& result);
    Range& clearValue();

    Range& merge();

    Range& setFontName(const QString& name);
    Range& setFontSize(double points);
    Range& setBold(bool on = true);
    Range& setItalic(bool on = true);
    Range& setUnderline(bool on = true);
    Range& setFontColor(const QColor& color);
    Range& setFill(const QColor& color); // invalid: no fill
    Range& setNumberFormat(const QString& format);
    Range& setHAlign(HAlign a);
    Range& setVAlign(VAlign a);
    Range& setWrap(bool on = true);
    Range& setShrinkToFit(bool on = true);
    // Every edge of every cell, inside lines included.
    Range& setBorders(Line line, const QColor& color = QColor());
    // One outer edge of the range.
    Range& setEdge(Edge edge, Line line, const QColor& color = QColor());

    Range& setRowHeight(double points);
    Range& setColumnWidth(double characters);

private:
    template <class F> Range& apply(F change);
    template <class F> Range& setValue(F write);
    Worksheet* m_sheet;
    Kind m_kind;
    Area m_area;
};

class Worksheet {
public:
    explicit Worksheet(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }

    Range cells(int row, int column) { return {*this, Range::Kind::Cells, {row, column, row, column}}; }
    Range range(int top, int left, int bottom, int right)
    {
        return {*this, Range::Kind::Cells, {top, left, bottom, right}};
    }
    Range range(const QString& ref) { return {*this, Range::Kind::Cells, parseArea(ref)}; }
    Range rows(int first, int last = 0) { return {*this, Range::Kind::Rows, {first, 1, last ? last : first, 1}}; }
    // columns("A:A"), columns("B:C").
    Range columns(const QString& ref);
    Range columns(int first, int last = 0)
    {
        return {*this, Range::Kind::Columns, {1, first, 1, last ? last : first}};
    }

    // The cell, or nullptr when nothing was ever set there.
    const Cell* cell(int row, int column) const;
    // Its format as a new cell there would have it.
    Style styleAt(int row, int column) const;
    // The text a cell shows (its value through its number format).
    QString shownText(int row, int column) const;

    // Explicit height, or nothing (the height fits the row's fonts).
    std::optional<double> rowHeight(int row) const;
    double columnWidth(int column) const; // characters
    double defaultColumnWidth() const { return m_defaultColumnWidth; }
    void setDefaultColumnWidth(double characters) { m_defaultColumnWidth = characters; }
    // The height the row is painted with.
    double paintedRowHeight(int row) const;
    // Column width in points, as painted.
    double columnPoints(int column) const;

    const QVector<Area>& merges() const { return m_merges; }
    // The merged area holding the cell, if any.
    std::optional<Area> mergeAt(int row, int column) const;

    void addPicture(const Picture& p) { m_pictures << p; }
    const QVector<Picture>& pictures() const { return m_pictures; }
    void addChart(const Chart& c) { m_charts << c; }
    const QVector<Chart>& charts() const { return m_charts; }
    void setAutoFilter(const Area& a) { m_autoFilter = a; }
    const std::optional<Area>& autoFilter() const { return m_autoFilter; }

    PageSetup& pageSetup() { return m_page; }
    const PageSetup& pageSetup() const { return m_page; }

    // The last row and column holding a value, a format, a merge, a
    // picture's anchor or an explicit row height; (0, 0) on an empty sheet.
    std::pair<int, int> usedExtent() const;

    // The workbook's standard font (set by the workbook).
    QString defaultFontName = "Noto Sans CJK JP";
    double defaultFontSize = 11;

private:
    friend class Range;
    Cell& touch(int row, int column);
    void addMerge(const Area& a);

    QString m_name;
    std::map<std::pair<int, int>, Cell> m_cells; // (row, column)
    std::map<int, Style> m_rowStyles;
    std::map<int, Style> m_columnStyles;
    std::map<int, double> m_rowHeights;
    std::map<int, double> m_columnWidths;
    double m_defaultColumnWidth = 8.38;
    QVector<Area> m_merges;
    QVector<Picture> m_pictures;
    QVector<Chart> m_charts;
    std::optional<Area> m_autoFilter;
    PageSetup m_page;
};

// How a painted cell lays its text out, for code that fits a text into a
// cell before painting: the padding the text keeps from the cell's edges and
// the distance of wrapped lines, in points and ems.
inline constexpr double kCellPadX = 1.5;
inline constexpr double kCellPadY = 0.75;
inline constexpr double kCellLineSpacing = 1.2;
// Width in points of text on one line in the font of style at size points
// (the sheet's font where the style names none), as a painted cell takes it.
double textPoints(const Worksheet& ws, const Style& style, double size, const QString& text);
// The lines a wrapped cell paints text in, width points wide.
QStringList wrappedLines(const Worksheet& ws, const Style& style, double size, const QString& text, double width);

class Workbook {
public:
    Workbook();
    // Adds a worksheet ("Sheet1", "Sheet2", … when no name is given).
    Worksheet& addWorksheet(const QString& name = QString());
    Worksheet& sheet(int index) { return m_sheets.at(size_t(index)); }
    const Worksheet& sheet(int index) const { return m_sheets.at(size_t(index)); }
    int sheetCount() const { return int(m_sheets.size()); }

    // Writes the workbook as .xlsx, replacing the file. Throws Error.
    void save(const QString& path) const;

private:
    // The same, the library's scratch parts in tmpdir (nullptr: the
    // system's temporary folder).
    void saveWith(const QString& path, const char* tmpdir) const;
    std::deque<Worksheet> m_sheets; // stable addresses
};

// A worksheet cut into printed pages.
class SheetPages {
public:
    explicit SheetPages(const Worksheet& sheet);
    int count() const { return int(m_pages.size()); }
    // Paper of a page in points, orientation applied.
    QSizeF paperSize() const { return m_paper; }
    // Paints page `index` with the paper's top-left corner at the painter's
    // origin; `unitsPerPoint` is the painter's device units per point.
    void paint(QPainter& painter, int index, double unitsPerPoint) const;
    // The texts the pages do not hold whole, each once: shrunk to the
    // smallest legible size they are still wider than their cell, wrapped
    // they have more lines than the row's height holds, or they run on
    // beyond the empty neighbours a long text may cover.
    QStringList cutTexts() const;
    // The characters of the texts the pages show that no installed font
    // draws (see pdftext::missingCharacters), in the sheet's order, each
    // text once.
    QList<pdftext::Missing> missingCharacters() const;
    // Every text the pages show, one a line.
    QString printedText() const;

private:
    struct Page {
        int firstRow, lastRow, firstColumn, lastColumn;
    };
    // Painted row heights, measured once.
    double rowHeight(int row) const;
    mutable std::map<int, double> m_rowHeights;
    const Worksheet& m_sheet;
    QSizeF m_paper;
    double m_scale = 1;
    Area m_area;
    QVector<Page> m_pages;
};

} // namespace xl
