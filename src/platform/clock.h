// Today and now. Tests set the time; the program reads it only from here.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace clock_ {

QDateTime now();
QDate today();
QTime time();
// Fixes the time for tests; an invalid value returns to the system clock.
void set(const QDateTime& t);
void advance(qint64 msecs);

} // namespace clock_
