// A worksheet chart drawn on screen: the same series, categories and type
// that the saved workbook gets, read from the worksheet's cells.
#pragma once

#include "platform/ChartView.h"

namespace xl {
class Worksheet;
struct Chart;

// The chart's data as the screen draws it. Categories over several columns
// are joined with a blank; cells that hold no number plot as 0; line charts
// stay lines (with their markers), every other type is drawn as bars.
ChartData toChartData(const Worksheet& sheet, const Chart& chart);

} // namespace xl
