// The time cards of TC.dat (table Data: one card per employee and day, with
// clock-in, break start, break end and clock-out) and the schedule table YO,
// as the time clock and the time-card month view read and write them. A
// card's key is the highest plus one, read and used inside the write
// transaction that adds the card. Every outside value is a bound parameter;
// every failure is reported as db::Error and leaves the file as it was.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <optional>

namespace staff {

// One stored card, its times as FieldText reads them ("H:mm:ss", empty when
// not stamped).
struct TimeCard {
    qint64 id = 0;      // TID
    qint64 code = 0;    // TNO, the employee code
    QString name;       // TNAME
    QString day;        // TDAY "yyyy/MM/dd"
    QString clockIn;    // TIN
    QString breakStart; // TTOUT
    QString breakEnd;   // TTIN
    QString clockOut;   // TOUT
};

// The day ("yyyy/MM/dd") of the card that a break or clock-out stamped at
// now goes to: today's card; with none, before the business-day hour, the
// previous day's first card while it is clocked in and not clocked out (the
// night shift).
QString StampDay(const QString& tcFile, qint64 code, const QDateTime& now, int businessDayHour);

// The cards of an employee on the day a break or clock-out stamped at now
// goes to (see StampDay), in key order.
QVector<TimeCard> CardsToStamp(const QString& tcFile, qint64 code, const QDateTime& now, int businessDayHour);

// Every card of the days first to last ("yyyy/MM/dd", both included), in
// key order.
QVector<TimeCard> CardsBetween(const QString& tcFile, const QString& firstDay, const QString& lastDay);

// The schedule times (YTIME) of a schedule number for the month
// ("yyyy/MM"), in stored order.
QStringList ScheduleTimes(const QString& tcFile, qint64 scheduleNo, const QString& month);

enum class ClockInResult { Stored, AlreadyClockedIn };
// Clocks the employee in at now: a new card of now's day with the name
// (without surrounding blanks) and the clock-in time, unless the employee
// has a card of that day already. The check, the key and the card are one
// write transaction, so two stations clocking in together make one card.
ClockInResult ClockIn(const QString& tcFile, qint64 code, const QString& name, const QDateTime& now);

enum class Stamp { BreakStart, BreakEnd, ClockOut };
enum class StampResult {
    Stored,
    NoCard,           // no card on the day the stamp goes to
    BreakRefused,     // break start: already clocked out or on a break
    AlreadyClockedOut,// break end or clock-out after clock-out
    NoBreakStarted,   // break end without a break start
    BreakNotEnded,    // clock-out during a break
};
// Stamps a break start, break end or clock-out at now on the first card of
// the day StampDay gives, when the card's stamps allow it; the check and
// the write are one write transaction.
StampResult StampCard(const QString& tcFile, qint64 code, Stamp stamp, const QDateTime& now, int businessDayHour);

// The four times of a corrected card; nothing is no time.
struct CardTimes {
    std::optional<QTime> clockIn, breakStart, breakEnd, clockOut;
};
enum class CorrectionResult { Overwritten, Added };
// Writes the four times into the employee's first card of day, or, with no
// card that day, adds one (a new key, the employee's code and name, the
// day) in the same write transaction.
CorrectionResult SaveCorrection(const QString& tcFile, qint64 code, const QString& name, const QString& day,
                                const CardTimes& times);

} // namespace staff
