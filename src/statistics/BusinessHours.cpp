/*
 * Lists the 24 hours of the business day, starting at the opening hour.
 */
#include "statistics/BusinessHours.h"

#include <stdexcept>
#include <string>

namespace statistics {

QStringList HourTexts(std::optional<int> openHour)
{
    if (!openHour || *openHour < 0 || *openHour > 23)
        throw std::invalid_argument("the opening hour is not a whole number from 0 to 23: "
                                    + (openHour ? std::to_string(*openHour) : std::string("none")));
    const int open = *openHour;
    QStringList hours;
    // (open - 1 + i) % 24 for i from 1 to 24: an opening hour of 9 gives 9 through 23, then 0
    // through 8.
    for (int i = 1; i <= 24; ++i)
        hours << QString::number((open - 1 + i) % 24);
    return hours;
}

} // namespace statistics
