// The hours of the business day, as the statistics' and the daily report's
// hour columns list them.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace statistics {

// The 24 hours of the business day from the opening hour, as plain whole
// numbers ("9", "10", … "23", "0", … "8"). Throws std::invalid_argument when
// there is no opening hour or it is not from 0 to 23.
QStringList HourTexts(std::optional<int> openHour);

} // namespace statistics
