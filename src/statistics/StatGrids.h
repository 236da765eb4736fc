// The widgets the statistics screens share: their period pickers and tab
// pages, the result grids' headers, colours and column totals, the hour
// columns of the business day, and the chart pictures.
#pragma once

#include "platform/FlexGrid.h"

#include <QColor>
#include <QDateEdit>
#include <QFrame>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <initializer_list>
#include <span>

class QLabel;
class QPushButton;
class QTabBar;

namespace xl {
class Worksheet;
}
class ChartView;

namespace statistics {

// A date picker with its calendar, showing "yyyy/MM/dd".
QDateEdit* datePicker(QWidget* parent, const QString& name, const QRect& r);
// A tab page: a framed panel that paints its own background.
QFrame* page(QWidget* parent, const QString& name);
// A tab strip with these tabs at the top left of a rectangle (its height
// its own).
QTabBar* tabStrip(QWidget* parent, const QString& name, const QStringList& captions, const QRect& r);
// The page of a tab left (disabled and hidden) and of a tab chosen
// (enabled, shown, in front); an index outside the pages does nothing.
void leavePage(std::span<QFrame* const> pages, int index);
void enterPage(std::span<QFrame* const> pages, int index);
// Every page onto the area below the tab strip, left; the first chosen.
void stackPages(std::span<QFrame* const> pages, const QTabBar* tabs, int width, int height);
// The period row at the top of a statistics page: the "from" picker, "～",
// the "to" picker, the run button 集計, the export button and the busy
// label below the pickers, each by its name.
struct PeriodNames {
    const char *from, *tilde, *to, *run, *exporter, *busy, *busyText;
};
struct PeriodControls {
    QDateEdit* from;
    QLabel* tilde;
    QDateEdit* to;
    QPushButton* run;
    QPushButton* exporter;
    QLabel* busy;
};
PeriodControls periodRow(QWidget* page, const PeriodNames& names);
// A chart picture.
ChartView* chartPicture(QWidget* parent, const QString& name, const QRect& r);

// Cells firstCol..lastCol of a row in a back colour with white text.
void colourRow(FlexGrid* grid, int row, int firstCol, int lastCol, const QColor& back);
// Rows r1..r2 of a column in a back colour with white text.
void colourColumn(FlexGrid* grid, int col, int r1, int r2, const QColor& back);
// One header row and these columns (texts and widths in twips); the data
// rows are dropped.
void setHeader(FlexGrid* grid, const QStringList& texts, const QList<int>& widths);
// One line per row in a compact font, so the design widths hold the figures.
void compact(FlexGrid* grid);
void rightAlign(FlexGrid* grid, std::initializer_list<int> cols);
// Lets the staff type over the data cells of a filled grid (a figure
// corrected before an export); the caption row stays as it is.
void editableFigures(FlexGrid* grid);

// The sum of a grid column's numbers over rows r1..r2, each cell read as
// the leading number of its text and each addition rounded half to even.
qint64 columnSum(const FlexGrid* grid, int col, int r1, int r2);
// The same across a row, columns c1..c2.
qint64 rowSum(const FlexGrid* grid, int row, int c1, int c2);

// Grid cell (r, c) into sheet cell (r + 1, c), rows 0 to lastRow and
// columns 1 to lastCol (column 0 is never copied): the header row and the
// text column as texts, the other cells read as typed.
void copyToSheet(const FlexGrid* grid, xl::Worksheet& ws, int lastRow, int lastCol, int textColumn);

// The 24 hours of the business day from the opening hour of the settings
// ("9" … "23", "0" … "8"). Throws std::invalid_argument when the opening
// hour is not a whole number from 0 to 23.
QStringList businessHours();
// Appends one column per hour: the column counter starts at 2, so they are
// columns 2 to 25 of a grid that had two columns, each 450 twips wide and
// headed by its hour. hourOfColumn gets each column's hour at the column's
// index (27 entries).
void appendHourColumns(FlexGrid* grid, const QStringList& hours, QVector<QString>& hourOfColumn);

// Grids of 24 hour columns: the first and last hour column, and the
// column that holds each row's total.
constexpr int kFirstHourCol = 2;
constexpr int kLastHourCol = 25;
constexpr int kHourTotalCol = 26;

} // namespace statistics
