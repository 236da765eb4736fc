#include "platform/clock.h"

namespace clock_ {

namespace {
QDateTime& fixed()
{
    static QDateTime t;
    return t;
}
} // namespace

QDateTime now()
{
    return fixed().isValid() ? fixed() : QDateTime::currentDateTime();
}
QDate today()
{
    return now().date();
}
QTime time()
{
    return now().time();
}
void set(const QDateTime& t)
{
    fixed() = t;
}
void advance(qint64 msecs)
{
    if (fixed().isValid())
        fixed() = fixed().addMSecs(msecs);
}

} // namespace clock_
