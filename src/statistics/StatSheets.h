// What the statistics screens share that needs no widget: the colours of
// their result grids, whole-number sums, and the spreadsheet side of their
// exports (grid texts into sheet cells, the chart of a grid's figures, the
// scratch workbook the chart runs leave behind).
#pragma once

#include "platform/Workbook.h"

#include <QColor>
#include <QString>
#include <QVariant>

namespace statistics {

// Grid colours: Saturday and Sunday rows, the "合計" rows of the lists and
// of the period views, always with white text.
inline const QColor kSaturday(0, 100, 255);
inline const QColor kSunday(255, 0, 255);
inline const QColor kListTotal(255, 0, 200);
inline const QColor kViewTotal(255, 0, 0);
inline const QColor kWhite(255, 255, 255);

// What staff are told when an export's workbook is not handed to them;
// spreadsheet::failureText adds the file and the cause of a failed save.
inline const QString kExportFailed = QStringLiteral("システムエラーの為、エクセル出力を行う事が出来ませんでした。");

// A SUM or COUNT as the engine gives it: whole numbers exactly; a
// fractional value rounded half to even; NULL (no values) 0.
qint64 wholeSum(const QVariant& v);

// s + the leading number of a cell text, rounded half to even: one step of
// a column total.
qint64 addCell(qint64 s, const QString& text);


// A chart of the source area plotted by columns at the export's place
// (250, 210, 600 × 330 points): the first categoryCols columns label the
// categories, each further column is a series named by its header cell.
// Without data rows it has no series.
xl::Chart chartOf(const xl::Area& source, int categoryCols, xl::Chart::Type type);


} // namespace statistics
