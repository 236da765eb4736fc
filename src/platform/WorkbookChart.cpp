/*
 * Turns a worksheet Chart into the ChartData the screen draws. toChartData copies the title,
 * legend and type, then labels each point from the first series' category area and reads every
 * series' values cell by cell. A series is named by a cell's shown text when one is given, else by
 * its fixed name.
 */
#include "platform/WorkbookChart.h"

#include "platform/Workbook.h"

namespace xl {

namespace {

QString seriesName(const Worksheet& sheet, const ChartSeries& s)
{
    // Both row and column must be positive to read the name from the sheet; a 0 in either falls
    // back to the fixed name.
    if (s.nameRow > 0 && s.nameColumn > 0)
        return sheet.shownText(s.nameRow, s.nameColumn);
    return s.name;
}

double numberAt(const Worksheet& sheet, int r, int c)
{
    const Cell* cell = sheet.cell(r, c);
    // Formula cells give their stored number result; empty, text and boolean cells all plot as 0.
    return cell && (cell->kind == Cell::Kind::Number || cell->kind == Cell::Kind::Formula) ? cell->number : 0;
}

ChartData::Type shownType(Chart::Type type)
{
    switch (type) {
    case Chart::Type::Line:
        return ChartData::Type::Lines;
    case Chart::Type::LineMarkers:
        return ChartData::Type::LineMarkers;
    // Column, Bar and Pie all land here.
    default:
        return ChartData::Type::Bars;
    }
}

} // namespace

ChartData toChartData(const Worksheet& sheet, const Chart& chart)
{
    ChartData data;
    data.title = chart.title;
    data.legend = chart.legend;
    data.type = shownType(chart.type);
    if (chart.series.isEmpty())
        return data;

    const Area cat = chart.series.first().categories;
    const Area first = chart.series.first().values;
    // The first series' value rows set the number of points; e.g. values H3:H5 give 3 categories,
    // whatever the length of the other series.
    const int points = first.bottom - first.top + 1;
    for (int i = 0; i < points; ++i) {
        QStringList parts;
        // A category top of 0 marks no category area, so each point is labelled by its 1-based
        // index.
        if (cat.top > 0)
            for (int c = cat.left; c <= cat.right; ++c)
                parts << sheet.shownText(cat.top + i, c);
        data.categories << (parts.isEmpty() ? QString::number(i + 1) : parts.join(' '));
    }
    for (const ChartSeries& s : chart.series) {
        ChartData::Series series{seriesName(sheet, s), {}};
        for (int r = s.values.top; r <= s.values.bottom; ++r)
            for (int c = s.values.left; c <= s.values.right; ++c)
                series.values << numberAt(sheet, r, c);
        data.series << std::move(series);
    }
    return data;
}

} // namespace xl
