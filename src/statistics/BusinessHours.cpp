#include "statistics/BusinessHours.h"

#include "shared/Trim.h"

#include <stdexcept>

namespace statistics {

QStringList HourTexts(const QString& openHour)
{
    bool ok = false;
    const int open = Module1::Trim(openHour).toInt(&ok);
    if (!ok || open < 0 || open > 23)
        throw std::invalid_argument("the opening hour is not a whole number from 0 to 23: " + openHour.toStdString());
    QStringList hours;
    for (int i = 1; i <= 24; ++i)
        hours << QString::number((open - 1 + i) % 24);
    return hours;
}

} // namespace statistics
