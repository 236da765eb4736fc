/*
 * Reads and writes time cards (table Data) and schedule times (table YO) of a time-card file,
 * opening a new connection in each function. Clock-in, stamps and corrections open the file shared
 * and do their check and write inside one transaction, so the check sees the state the write
 * changes. A card holds clock-in TIN, break start TTOUT, break end TTIN and clock-out TOUT.
 * stampDay picks the card's day for both the card view and the stamp, so the two agree.
 */
#include "staff/TimeCards.h"

#include "platform/db.h"
#include "shared/FieldText.h"
#include "shared/TableIds.h"
#include "shared/Trim.h"
#include <QStringList>
#include <optional>

using namespace Module1;

namespace staff {

namespace {

QString dayText(const QDate& d)
{
    // Zero-padded, so comparing the texts orders them by day, which the BETWEEN query relies on.
    return d.toString("yyyy/MM/dd");
}

QString stampDay(db::Database& d, qint64 code, const QDateTime& now, int businessDayHour)
{
    const QString today = dayText(now.date());
    // A card already dated today always wins.
    if (d.scalar("SELECT TID FROM Data WHERE TDAY = ? AND TNO = ? LIMIT 1", {today, code}).isValid())
        return today;
    // With businessDayHour 5 and no card today: at 06:00 the stamp goes to today; at 02:30 the
    // previous day's card is checked below.
    if (now.time().hour() >= businessDayHour)
        return today;
    const QString previous = dayText(now.date().addDays(-1));
    db::Recordset rs(d, "SELECT TIN, TOUT FROM Data WHERE TDAY = ? AND TNO = ? ORDER BY TID LIMIT 1",
                     {previous, code});
    // Only the previous day's first card by TID is checked; it is chosen when it has a clock-in
    // and no clock-out, as with a night shift still open.
    if (!rs.EOF_() && !FieldText(rs, "TIN").isEmpty() && FieldText(rs, "TOUT").isEmpty())
        return previous;
    return today;
}

QVector<TimeCard> readCards(db::Database& d, const QString& sql, const db::Params& params)
{
    db::Recordset rs(d, sql, params);
    QVector<TimeCard> cards;
    for (; !rs.EOF_(); rs.MoveNext())
        cards << TimeCard{rs.value("TID").toLongLong(), rs.value("TNO").toLongLong(), FieldText(rs, "TNAME"),
                          FieldText(rs, "TDAY"),         FieldText(rs, "TIN"),         FieldText(rs, "TTOUT"),
                          FieldText(rs, "TTIN"),         FieldText(rs, "TOUT")};
    return cards;
}

// A corrected time as it is stored: the time, or the empty text.
QVariant storedTime(const std::optional<QTime>& t)
{
    // A missing time is stored as empty text, which the stamp checks read as not stamped.
    return t ? QVariant(*t) : QVariant(QString());
}

void writeTimes(db::Recordset& rs, const CardTimes& times)
{
    rs.setValue("TIN", storedTime(times.clockIn));
    rs.setValue("TTOUT", storedTime(times.breakStart));
    rs.setValue("TTIN", storedTime(times.breakEnd));
    rs.setValue("TOUT", storedTime(times.clockOut));
}

// Adds a card under the next key; runs inside the caller's write transaction.
void addCard(db::Database& d, qint64 code, const QString& name, const QString& day, const CardTimes& times)
{
    // The key is taken on the same connection and within the same transaction as the insert.
    const qint64 key = NextTableId(d, "Data", "TID");
    // The filter matches no row; the set is opened only so a row can be added.
    auto rs = db::Recordset::table(d, "Data", "WHERE 0");
    rs.AddNew();
    rs.setValue("TID", key);
    rs.setValue("TNAME", name);
    rs.setValue("TNO", code);
    rs.setValue("TDAY", day);
    writeTimes(rs, times);
    rs.Update();
}

} // namespace

QString StampDay(const QString& tcFile, qint64 code, const QDateTime& now, int businessDayHour)
{
    db::Database d(tcFile, db::Mode::ReadOnly);
    return stampDay(d, code, now, businessDayHour);
}

QVector<TimeCard> CardsToStamp(const QString& tcFile, qint64 code, const QDateTime& now, int businessDayHour)
{
    db::Database d(tcFile, db::Mode::ReadOnly);
    // stampDay runs on this same connection, so the day decision and the card read see the same
    // file state.
    return readCards(d, "SELECT * FROM Data WHERE TNO = ? AND TDAY = ? ORDER BY TID",
                     {code, stampDay(d, code, now, businessDayHour)});
}

QVector<TimeCard> CardsBetween(const QString& tcFile, const QString& firstDay, const QString& lastDay)
{
    db::Database d(tcFile, db::Mode::ReadOnly);
    // Both days are included, for example from the first to the last day of a month.
    return readCards(d, "SELECT * FROM Data WHERE TDAY BETWEEN ? AND ? ORDER BY TID", {firstDay, lastDay});
}

QStringList ScheduleTimes(const QString& tcFile, qint64 scheduleNo, const QString& month)
{
    db::Database d(tcFile, db::Mode::ReadOnly);
    // The month is matched in the loop, comparing YDATE text exactly.
    db::Recordset rs(d, "SELECT * FROM YO WHERE YNO = ?", {scheduleNo});
    QStringList times;
    for (; !rs.EOF_(); rs.MoveNext())
        if (FieldText(rs, "YDATE") == month)
            times << FieldText(rs, "YTIME");
    return times;
}

ClockInResult ClockIn(const QString& tcFile, qint64 code, const QString& name, const QDateTime& now)
{
    db::Database d(tcFile, db::Mode::Shared);
    db::Transaction tx(d);
    const QString today = dayText(now.date());
    // Clock-in always uses the calendar date, never stampDay; a day that already has a card is
    // refused and nothing is written.
    if (d.scalar("SELECT TID FROM Data WHERE TDAY = ? AND TNO = ? LIMIT 1", {today, code}).isValid())
        return ClockInResult::AlreadyClockedIn;
    CardTimes times;
    times.clockIn = now.time();
    // The name is stored trimmed.
    addCard(d, code, Trim(name), today, times);
    tx.commit();
    return ClockInResult::Stored;
}

StampResult StampCard(const QString& tcFile, qint64 code, Stamp stamp, const QDateTime& now, int businessDayHour)
{
    db::Database d(tcFile, db::Mode::Shared);
    db::Transaction tx(d);
    // When a day has several cards, the first by TID is the one stamped.
    auto rs = db::Recordset::table(d, "Data", "WHERE TDAY = ? AND TNO = ? ORDER BY TID",
                                   {stampDay(d, code, now, businessDayHour), code});
    if (rs.EOF_())
        return StampResult::NoCard;
    // A stamp counts as present when its text is not empty.
    const bool onBreak = !FieldText(rs, "TTOUT").isEmpty();
    const bool back = !FieldText(rs, "TTIN").isEmpty();
    const bool left = !FieldText(rs, "TOUT").isEmpty();
    const char* field = nullptr;
    switch (stamp) {
    case Stamp::BreakStart:
        // A break can start only once per card and never after clock-out.
        if (onBreak || left)
            return StampResult::BreakRefused;
        field = "TTOUT";
        break;
    case Stamp::BreakEnd:
        // Clock-out is checked first, so a clocked-out card reports that even with no break
        // started.
        if (left)
            return StampResult::AlreadyClockedOut;
        if (!onBreak)
            return StampResult::NoBreakStarted;
        field = "TTIN";
        break;
    case Stamp::ClockOut:
        if (left)
            return StampResult::AlreadyClockedOut;
        // Clock-out is allowed with no break at all or after the break ended, never in the middle
        // of one.
        if (onBreak && !back)
            return StampResult::BreakNotEnded;
        field = "TOUT";
        break;
    }
    // Every refusal returns before this point, so nothing is written then.
    rs.Edit();
    rs.setValue(field, now.time());
    rs.Update();
    tx.commit();
    return StampResult::Stored;
}

CorrectionResult SaveCorrection(const QString& tcFile, qint64 code, const QString& name, const QString& day,
                                const CardTimes& times)
{
    db::Database d(tcFile, db::Mode::Shared);
    db::Transaction tx(d);
    auto rs = db::Recordset::table(d, "Data", "WHERE TDAY = ? AND TNO = ? ORDER BY TID", {day, code});
    // The day's first card gets all four times, empty ones included, and keeps its stored name;
    // with no card, a new one is added under the given name.
    const bool overwrite = !rs.EOF_();
    if (overwrite) {
        rs.Edit();
        writeTimes(rs, times);
        rs.Update();
    } else {
        addCard(d, code, name, day, times);
    }
    tx.commit();
    return overwrite ? CorrectionResult::Overwritten : CorrectionResult::Added;
}

} // namespace staff
