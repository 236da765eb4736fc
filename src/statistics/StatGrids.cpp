#include "statistics/StatGrids.h"

#include "platform/Workbook.h"
#include "platform/controls.h"
#include "platform/ui.h"
#include "reports/DailyTotals.h"
#include "shared/Module1.h"
#include "statistics/StatSheets.h"

#include <QChart>
#include <QChartView>
#include <QHeaderView>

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

void leavePage(QFrame* page)
{
    page->setEnabled(false);
    page->hide();
}

void enterPage(QFrame* page)
{
    page->setEnabled(true);
    page->show();
    page->raise();
}

QChartView* chartPicture(QWidget* parent, const QString& name, const QRect& r)
{
    auto* v = controls::place(new QChartView(parent), name, r);
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

void showChart(QChartView* view, QChart* chart)
{
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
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

qint64 columnSum(const FlexGrid* grid, int col, int r1, int r2)
{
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
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 1; c <= lastCol; ++c) {
            const QString text = grid->TextMatrix(r, c);
            if (r == 0 || c == textColumn)
                ws.cells(r + 1, c).setText(text);
            else
                putTyped(ws, r + 1, c, text);
        }
}

QStringList businessHours()
{
    return dailyreport::HourTexts(Module1::gSettings.openHour);
}

void appendHourColumns(FlexGrid* grid, const QStringList& hours, QVector<QString>& hourOfColumn)
{
    hourOfColumn = QVector<QString>(kHourTotalCol + 1);
    int col = kFirstHourCol;
    for (const QString& h : hours) {
        grid->setCols(grid->Cols() + 1);
        grid->setColWidth(col, 450);
        grid->setTextMatrix(0, col, h);
        hourOfColumn[col] = h;
        ++col;
    }
}

} // namespace statistics
