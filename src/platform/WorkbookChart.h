// A worksheet chart drawn on screen: the same series, categories and type
// that the saved workbook gets, read from the worksheet's cells.
#pragma once

class QChart;

namespace xl {
class Worksheet;
struct Chart;

// A new chart (the caller owns it). Categories over several columns are
// joined with a blank; cells that hold no number plot as 0.
QChart* toQChart(const Worksheet& sheet, const Chart& chart);

} // namespace xl
