#include "staff/WorkTime.h"

#include <QStringList>
#include <optional>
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

// One stamp in hours on the shop's day, the minutes in half-hour steps.
double hours(const HourMinuteParts& t, bool nextDay, Rounding rounding)
{
    double h = t.hour + (nextDay ? 24 : 0);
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

int BusinessDayHour(std::optional<int> openHourSetting)
{
    return openHourSetting.value_or(9);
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
    // The stamps in the order they are made; a missing break time is skipped.
    struct Stamp {
        const QString& shown;
        Rounding rounding;
        HourMinuteParts time{};
        bool nextDay = false;
    };
    Stamp stamps[] = {{clockIn, Rounding::Up}, {breakStart, Rounding::Up}, {breakEnd, Rounding::Down},
                      {clockOut, Rounding::Down}};
    const Stamp* previous = nullptr;
    for (Stamp& s : stamps) {
        if (s.shown.isEmpty())
            continue;
        s.time = parse(s.shown);
        s.nextDay = previous && previous->nextDay;
        // A stamp earlier on the clock than the one before it was made after
        // midnight, when it still falls in the night before the next shop's
        // day opens.
        if (previous && !s.nextDay && s.time.hour < openHour
            && s.time.hour * 60 + s.time.minute < previous->time.hour * 60 + previous->time.minute)
            s.nextDay = true;
        previous = &s;
    }
    const auto at = [](const Stamp& s) { return hours(s.time, s.nextDay, s.rounding); };
    double worked = at(stamps[3]) - at(stamps[0]);
    if (!breakStart.isEmpty() && !breakEnd.isEmpty())
        worked -= at(stamps[2]) - at(stamps[1]);
    return worked;
}

QString HoursText(double hours)
{
    if (hours <= 0)
        return "0";
    return numbers::NumberText(hours);
}

} // namespace worktime
