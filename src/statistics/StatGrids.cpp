/*
 * Builds the pieces the statistics screens share on top of the controls and grid wrappers. Tab
 * pages are stacked in one rectangle under their strip, and a tab switch leaves one page, disabled
 * and hidden, and enters another, enabled, shown and raised. The period row is laid out in twips
 * through ui::twRect. Grid helpers set headers, colours and alignment, total cells through
 * addCell, and copy cells into a worksheet. Hour columns follow the business day from the opening
 * hour in the settings, starting at kFirstHourCol.
 */
#include "statistics/StatGrids.h"

#include "platform/ChartView.h"
#include "platform/Workbook.h"
#include "platform/controls.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "statistics/BusinessHours.h"
#include "statistics/StatSheets.h"

#include <QHeaderView>
#include <QTabBar>

namespace statistics {

QDateEdit* datePicker(QWidget* parent, const QString& name, const QRect& r)
{
    auto* d = controls::place(new QDateEdit(parent), name, r);
    d->setCalendarPopup(true);
    d->setDisplayFormat("yyyy/MM/dd");
    return d;
}

QFrame* page(QWidget* parent, const QString& name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    return f;
}

QTabBar* tabStrip(QWidget* parent, const QString& name, const QStringList& captions, const QRect& r)
{
    auto* t = new QTabBar(parent);
    t->setObjectName(name);
    for (const QString& c : captions)
        t->addTab(c);
    t->setDrawBase(false);
    // Only the strip's own size-hint height is used; the rectangle's height is ignored.
    t->setGeometry(r.left(), r.top(), r.width(), t->sizeHint().height());
    return t;
}

void leavePage(std::span<QFrame* const> pages, int index)
{
    if (index < 0 || index >= int(pages.size()))
        return;
    // The page is disabled as well as hidden.
    pages[size_t(index)]->setEnabled(false);
    pages[size_t(index)]->hide();
}

void enterPage(std::span<QFrame* const> pages, int index)
{
    if (index < 0 || index >= int(pages.size()))
        return;
    pages[size_t(index)]->setEnabled(true);
    pages[size_t(index)]->show();
    // Raising puts it above its siblings, which all share the same rectangle.
    pages[size_t(index)]->raise();
}

void stackPages(std::span<QFrame* const> pages, const QTabBar* tabs, int width, int height)
{
    const QRect tab = tabs->geometry();
    for (int k = 0; k < int(pages.size()); ++k) {
        // QRect::bottom() is the last row inside the strip, so +1 places each page directly under
        // it.
        pages[size_t(k)]->setGeometry(tab.left(), tab.bottom() + 1, width, height);
        // Every page is left first and page 0 entered afterwards, so only the first page shows
        // once the loop ends.
        leavePage(pages, k);
    }
    enterPage(pages, 0);
}

PeriodControls periodRow(QWidget* page, const PeriodNames& n)
{
    using controls::button;
    using controls::label;
    PeriodControls p;
    p.from = datePicker(page, n.from, ui::twRect(240, 360, 1845, 315));
    p.tilde = label(page, n.tilde, "～", ui::twRect(2100, 390, 330, 315));
    p.tilde->setAlignment(Qt::AlignCenter);
    p.to = datePicker(page, n.to, ui::twRect(2430, 360, 1845, 315));
    p.run = button(page, n.run, "集計", ui::twRect(4440, 240, 1215, 855));
    p.exporter = button(page, n.exporter, "エクセル\n出力", ui::twRect(5760, 240, 1215, 855));
    // busyText is read as UTF-8 bytes.
    p.busy = label(page, n.busy, QString::fromUtf8(n.busyText), ui::twRect(240, 840, 1815, 315));
    return p;
}

ChartView* chartPicture(QWidget* parent, const QString& name, const QRect& r)
{
    return controls::place(new ChartView(parent), name, r);
}

void colourRow(FlexGrid* grid, int row, int firstCol, int lastCol, const QColor& back)
{
    for (int c = firstCol; c <= lastCol; ++c) {
        grid->setCellBackColor(row, c, back);
        grid->setCellForeColor(row, c, kWhite);
    }
}

void colourColumn(FlexGrid* grid, int col, int r1, int r2, const QColor& back)
{
    for (int r = r1; r <= r2; ++r) {
        grid->setCellBackColor(r, col, back);
        grid->setCellForeColor(r, col, kWhite);
    }
}

void setHeader(FlexGrid* grid, const QStringList& texts, const QList<int>& widths)
{
    // Setting one row drops every data row; widths needs at least as many entries as texts, since
    // it is indexed per column.
    grid->setCols(int(texts.size()));
    grid->setRows(1);
    grid->setFixedRows(1);
    for (int c = 0; c < texts.size(); ++c) {
        grid->setTextMatrix(0, c, texts[c]);
        grid->setColWidth(c, widths[c]);
    }
}

void compact(FlexGrid* grid)
{
    QFont font = grid->font();
    font.setPointSize(9);
    grid->setFont(font);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(ui::tw(300));
}

void rightAlign(FlexGrid* grid, std::initializer_list<int> cols)
{
    for (int c : cols)
        grid->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

void editableFigures(FlexGrid* grid)
{
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    // Only the caption row 0 is locked; every data cell stays editable.
    for (int c = 0; c < grid->Cols(); ++c)
        grid->setCellEditable(0, c, false);
}

qint64 columnSum(const FlexGrid* grid, int col, int r1, int r2)
{
    // An empty range (r1 > r2) gives 0.
    qint64 s = 0;
    for (int r = r1; r <= r2; ++r)
        s = addCell(s, grid->TextMatrix(r, col));
    return s;
}

qint64 rowSum(const FlexGrid* grid, int row, int c1, int c2)
{
    qint64 s = 0;
    for (int c = c1; c <= c2; ++c)
        s = addCell(s, grid->TextMatrix(row, c));
    return s;
}

void copyToSheet(const FlexGrid* grid, xl::Worksheet& ws, int lastRow, int lastCol, int textColumn)
{
    // Sheet rows are 1-based, so grid row r goes to row r + 1; the column number is kept.
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 1; c <= lastCol; ++c) {
            const QString text = grid->TextMatrix(r, c);
            // The header row and the text column stay texts; any other cell is written typed.
            if (r == 0 || c == textColumn)
                ws.cells(r + 1, c).setText(text);
            else
                ws.cells(r + 1, c).setTyped(text);
        }
}

QStringList businessHours()
{
    // HourTexts throws when the opening hour in the settings is no whole number from 0 to 23.
    return HourTexts(Module1::gSettings.openHour);
}

void appendHourColumns(FlexGrid* grid, const QStringList& hours, QVector<QString>& hourOfColumn)
{
    // 27 entries, so the index runs up to kHourTotalCol (26); entries 0, 1 and 26 stay empty.
    hourOfColumn = QVector<QString>(kHourTotalCol + 1);
    // The counter starts at 2 whatever the grid's width, so the headers only line up with the
    // appended columns on a grid of two columns.
    int col = kFirstHourCol;
    for (const QString& h : hours) {
        // One column is added per hour, so the grid grows by the number of hours given.
        grid->setCols(grid->Cols() + 1);
        grid->setColWidth(col, 450);
        grid->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        grid->setTextMatrix(0, col, h);
        hourOfColumn[col] = h;
        ++col;
    }
}

} // namespace statistics
