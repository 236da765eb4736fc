// The daily report's printed layouts, for the narrow roll of the register
// printer: the day or period report over the rows of print (ReportNIP) and
// the delivery persons' slips over DELI (ReportDeli). ReportDay, the per-day
// breakdown's layout, is kept with them; nothing prints it.
#pragma once

#include "platform/DataReport.h"

namespace dailyreport {

const datareport::Design& ReportNIP();
const datareport::Design& ReportDeli();
const datareport::Design& ReportDay();

} // namespace dailyreport
