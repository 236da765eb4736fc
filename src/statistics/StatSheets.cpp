/*
 * Turns engine sums and cell texts into whole-number totals, and builds a column chart from a
 * rectangular sheet area. Header row and category columns come from the area's edges.
 */
#include "statistics/StatSheets.h"

#include "shared/Numbers.h"


namespace statistics {

qint64 wholeSum(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
        return numbers::RoundHalfEven(v.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toLongLong();
    default:
        // Any other type is read from its text.
        return numbers::ValWhole(v.toString());
    }
}

qint64 addCell(qint64 s, const QString& text)
{
    return numbers::RoundHalfEven(double(s) + numbers::Val(text));
}

xl::Chart chartOf(const xl::Area& source, int categoryCols, xl::Chart::Type type)
{
    xl::Chart chart;
    chart.type = type;
    chart.geometry = QRectF(250, 210, 600, 330);
    if (source.bottom <= source.top)
        return chart;
    for (int c = source.left + categoryCols; c <= source.right; ++c) {
        xl::ChartSeries s;
        s.nameRow = source.top;
        s.nameColumn = c;
        // For example, with left 0, top 0 and categoryCols 2, columns 0 and 1 label rows 1 to
        // bottom, and column 2 starts the first series.
        s.categories = {source.top + 1, source.left, source.bottom, source.left + categoryCols - 1};
        s.values = {source.top + 1, c, source.bottom, c};
        chart.series << s;
    }
    return chart;
}


} // namespace statistics
