#include "staff/WorkTime.h"

#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <stdexcept>

namespace worktime {

namespace {

struct HourMinuteParts {
    int hour;
    int minute;
};

HourMinuteParts parse(const QString& shown)
{
    const QStringList parts = shown.split(':');
    bool okH = false, okM = false;
    const int h = parts.value(0).trimmed().toInt(&okH);
    const int m = parts.size() >= 2 ? parts[1].trimmed().toInt(&okM) : 0;
    if (!okH || !okM || h < 0 || m < 0)
        throw std::invalid_argument(("not a time of day: " + shown).toStdString());
    return {h, m};
}

enum class Rounding { Up, Down };

// One stamp in hours on the shop's day: moved past midnight when its hour
// is below nightLimit, the minutes in half-hour steps.
double hours(const QString& shown, int nightLimit, Rounding rounding)
{
    const HourMinuteParts t = parse(shown);
    double h = t.hour;
    if (t.hour < nightLimit)
        h += 24;
    if (rounding == Rounding::Up) {
        if (t.minute >= 30)
            h += 1;
        else if (t.minute >= 1)
            h += 0.5;
    } else if (t.minute >= 30) {
        h += 0.5;
    }
    return h;
}

} // namespace

int BusinessDayHour(const QString& openHourSetting)
{
    if (openHourSetting.isEmpty())
        return 9;
    return numbers::ValInt(openHourSetting);
}

QString HourMinute(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    const QStringList parts = stored.split(':');
    if (parts.size() < 2)
        throw std::invalid_argument(("not a time of day: " + stored).toStdString());
    return parts[0] + ":" + parts[1];
}

std::optional<double> WorkHours(const QString& clockIn, const QString& breakStart, const QString& breakEnd,
                                const QString& clockOut, int openHour)
{
    if (clockIn.isEmpty() || clockOut.isEmpty())
        return std::nullopt;
    // Below 0 no hour is moved: the limits simply stay out of reach.
    const int inLimit = openHour - 2;
    const int stampLimit = openHour;
    double worked = hours(clockOut, stampLimit, Rounding::Down) - hours(clockIn, inLimit, Rounding::Up);
    if (!breakStart.isEmpty() && !breakEnd.isEmpty())
        worked -= hours(breakEnd, stampLimit, Rounding::Down) - hours(breakStart, stampLimit, Rounding::Up);
    return worked;
}

QString HoursText(double hours)
{
    if (hours <= 0)
        return "0";
    return numbers::NumberText(hours);
}

} // namespace worktime
