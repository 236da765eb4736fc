/*
 * Formats and parses dates and times by scanning characters, whatever the locale. Weekday names
 * come from the weekdays table by Qt's day number, 1 to 7. ParseDate and ParseTime share the
 * digits scanner, which advances one position through the text, and each checks its separators in
 * turn before range checks reject days or times that do not exist. DateText and TimeText pad their
 * fields through twoDigits.
 */
#include "shared/Dates.h"

#include "platform/weekdays.h"

namespace dates {

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Reads from minDigits to maxDigits digits at pos; -1 when fewer are there.
int digits(QStringView text, qsizetype& pos, int minDigits, int maxDigits)
{
    int value = 0, n = 0;
    // Reads at most maxDigits, so in "12345/1/1" the year reads 1234 and the '5' left at pos then
    // fails the separator test.
    while (n < maxDigits && pos < text.size() && isDigit(text[pos])) {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++n;
    }
    return n >= minDigits ? value : -1;
}

void twoDigits(QString& out, int v)
{
    out += QChar(u'0' + v / 10);
    out += QChar(u'0' + v % 10);
}

} // namespace

QString WeekdayChar(int dayOfWeek)
{
    return weekdays::Char(dayOfWeek);
}

QString WeekdayName(int dayOfWeek)
{
    return weekdays::Name(dayOfWeek);
}

QString WeekdayChar(const QDate& d)
{
    return d.isValid() ? WeekdayChar(d.dayOfWeek()) : QString();
}

QString WeekdayName(const QDate& d)
{
    return d.isValid() ? WeekdayName(d.dayOfWeek()) : QString();
}

QString LongDate(const QDate& d)
{
    return QString::number(d.year()) + u'年' + QString::number(d.month()) + u'月' + QString::number(d.day()) + u'日';
}

QString LongDateWithWeekday(const QDate& d)
{
    return LongDate(d) + u'(' + WeekdayName(d) + u')';
}

std::optional<QDate> ParseDate(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    const int y = digits(text, pos, 4, 4);
    // The year must be exactly four digits and followed by something, else there is no separator
    // to read.
    if (y < 0 || pos >= text.size())
        return std::nullopt;
    const QChar separator = text[pos];
    if (separator != u'/' && separator != u'-')
        return std::nullopt;
    ++pos;
    const int m = digits(text, pos, 1, 2);
    if (m < 0 || pos >= text.size() || text[pos] != separator)
        return std::nullopt;
    ++pos;
    const int d = digits(text, pos, 1, 2);
    // Only the "/" form must end after the day; after a "-" form's day any remaining text is
    // ignored.
    if (d < 0 || (separator == u'/' && pos != text.size()))
        return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> ParseTime(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    const int h = digits(text, pos, 1, 2);
    if (h < 0 || pos >= text.size() || text[pos] != u':')
        return std::nullopt;
    ++pos;
    // Minutes and seconds need exactly two digits, so "9:5:00" fails while "9:05:00" passes.
    const int m = digits(text, pos, 2, 2);
    if (m < 0 || pos >= text.size() || text[pos] != u':')
        return std::nullopt;
    ++pos;
    const int s = digits(text, pos, 2, 2);
    if (s < 0 || pos != text.size() || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return QTime(h, m, s);
}

QString DateText(const QDate& d)
{
    QString out;
    out.reserve(10);
    // rightJustified pads a short year, so year 999 is written "0999".
    out += QString::number(d.year()).rightJustified(4, u'0');
    out += u'/';
    twoDigits(out, d.month());
    out += u'/';
    twoDigits(out, d.day());
    return out;
}

QString TimeText(const QTime& t)
{
    QString out;
    out.reserve(8);
    // The hour is left unpadded, giving "9:05:00", the same form ParseTime accepts.
    out += QString::number(t.hour());
    out += u':';
    twoDigits(out, t.minute());
    out += u':';
    twoDigits(out, t.second());
    return out;
}

} // namespace dates
