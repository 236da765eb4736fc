#include "platform/clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace clock_ {

namespace {
// The time tests set; read by the serial port's thread too.
QMutex& guard()
{
    static QMutex m;
    return m;
}
QDateTime& fixed()
{
    static QDateTime t;
    return t;
}
} // namespace

QDateTime now()
{
    QMutexLocker lock(&guard());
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
    QMutexLocker lock(&guard());
    fixed() = t;
}
void advance(qint64 msecs)
{
    QMutexLocker lock(&guard());
    if (fixed().isValid())
        fixed() = fixed().addMSecs(msecs);
}

} // namespace clock_
