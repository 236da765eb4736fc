// The time-card store without widgets: clock-in, the order of the stamps on
// a card, the night shift's card, the month's cards, the corrections, and
// failures that leave the file as it was.
#include "fixtures/Installation.h"
#include "platform/db.h"
#include "staff/TimeCards.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The hour the shop's day starts, given to every stamping call. Before it, a stamp can still go to
// the previous day's open card: 8:59 on kDay stamps the card of 2026/12/10, while 9:00 stamps
// kDay's.
constexpr int kBusinessHour = 9;
const QDate kDay(2026, 12, 11);

// Seconds are zero, so at(kDay, 13, 15) is stored as "13:15:00". A one-digit hour gets no leading
// zero, as in "8:55:00".
QDateTime at(const QDate& day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute));
}

class TimeCardsTest : public fixture::InstallationTest {
protected:
    QString tcFile() const { return file("TC.dat"); }
    // A card: TID, TNO, TDAY and the four times ('' or NULL for none).
    void card(int id, int code, const QString& day, const QString& in, const QString& breakStart = "",
              const QString& breakEnd = "", const QString& out = "") const
    {
        // Cards written here get the name 'n' plus the code, so the expectations can tell them
        // from cards that ClockIn or SaveCorrection wrote with the name they were given. Empty
        // times go in as empty texts, not NULL.
        exec("TC.dat", QString("INSERT INTO Data VALUES (%1, %2, 'n%2', '%3', '%4', '%5', '%6', '%7')")
                           .arg(id)
                           .arg(code)
                           .arg(day, in, breakStart, breakEnd, out));
    }
    // TID|TNO|TNAME|TDAY|TIN|TTOUT|TTIN|TOUT of every card, by key.
    QStringList cards() const
    {
        QStringList out;
        // The range "0000/00/00" to "9999/99/99" takes in every zero-padded yyyy/MM/dd day, so
        // every card in the file is listed.
        for (const staff::TimeCard& c : staff::CardsBetween(tcFile(), "0000/00/00", "9999/99/99"))
            out << QStringList({QString::number(c.id), QString::number(c.code), c.name, c.day, c.clockIn,
                                c.breakStart, c.breakEnd, c.clockOut})
                       .join('|');
        return out;
    }
    // The hash covers the whole file rather than the rows, so equal hashes before and after a
    // failed call show that nothing at all reached the disk.
    QByteArray fileHash() const
    {
        QFile f(tcFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
};

TEST_F(TimeCardsTest, ClockInMakesOneCardADayUnderTheNextKey)
{
    card(7, 2, "2026/12/10", "9:00:00", "", "", "18:00:00");
    // The name is stored trimmed, and the card takes key 8, one past the highest key 7. A second
    // clock-in of code 3 on the same day stores nothing, while code 2 gets key 9.
    EXPECT_EQ(staff::ClockIn(tcFile(), 3, "  高橋 健一 ", at(kDay, 8, 55)), staff::ClockInResult::Stored);
    EXPECT_EQ(staff::ClockIn(tcFile(), 3, "高橋 健一", at(kDay, 9, 30)), staff::ClockInResult::AlreadyClockedIn);
    EXPECT_EQ(staff::ClockIn(tcFile(), 2, "佐々木", at(kDay, 9, 1)), staff::ClockInResult::Stored);
    EXPECT_EQ(cards(), QStringList({"7|2|n2|2026/12/10|9:00:00|||18:00:00", "8|3|高橋 健一|2026/12/11|8:55:00|||",
                                    "9|2|佐々木|2026/12/11|9:01:00|||"}));
    // Empty times are stored as empty texts.
    EXPECT_EQ(q("TC.dat", "SELECT TOUT FROM Data WHERE TID = 8").toString(), "");
    // toString() gives "" for NULL as well, so only isNull tells an empty text from no value.
    EXPECT_FALSE(q("TC.dat", "SELECT TOUT FROM Data WHERE TID = 8").isNull());
}

TEST_F(TimeCardsTest, AStampIsStoredOnlyInItsOrder)
{
    using staff::Stamp;
    using staff::StampResult;
    struct Case {
        const char* name;
        const char* breakStart;
        const char* breakEnd;
        const char* out;
        Stamp stamp;
        StampResult result;
        // This is an index into a card split on '|'. Index 0 falls on TID, which no stamp writes,
        // so 0 marks a case where the card must stay exactly as it was.
        int column; // TTOUT 5, TTIN 6, TOUT 7 of the card when stored
    } cases[] = {
        {"break start", "", "", "", Stamp::BreakStart, StampResult::Stored, 5},
        {"second break start", "12:00:00", "", "", Stamp::BreakStart, StampResult::BreakRefused, 0},
        {"break start after leaving", "", "", "17:00:00", Stamp::BreakStart, StampResult::BreakRefused, 0},
        {"break end", "12:00:00", "", "", Stamp::BreakEnd, StampResult::Stored, 6},
        {"break end again", "12:00:00", "12:30:00", "", Stamp::BreakEnd, StampResult::Stored, 6},
        {"break end without break", "", "", "", Stamp::BreakEnd, StampResult::NoBreakStarted, 0},
        {"break end after leaving", "12:00:00", "", "17:00:00", Stamp::BreakEnd, StampResult::AlreadyClockedOut, 0},
        {"clock-out", "", "", "", Stamp::ClockOut, StampResult::Stored, 7},
        {"clock-out after a break", "12:00:00", "12:30:00", "", Stamp::ClockOut, StampResult::Stored, 7},
        {"clock-out during a break", "12:00:00", "", "", Stamp::ClockOut, StampResult::BreakNotEnded, 0},
        {"second clock-out", "", "", "17:00:00", Stamp::ClockOut, StampResult::AlreadyClockedOut, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("TC.dat", "DELETE FROM Data");
        card(1, 3, "2026/12/11", "9:00:00", c.breakStart, c.breakEnd, c.out);
        // A second, blank card of the same day: the stamp must go to card 1, the lower key, and
        // leave this one unchanged.
        card(2, 3, "2026/12/11", "", "", "", ""); // a later card of the day is not stamped
        const QStringList before = cards();
        // At 13:15, with the day starting at 9, the stamp belongs to kDay. The expected list is
        // the old one with only the stamped column of card 1 set to 13:15:00, so "break end again"
        // shows that a second break end overwrites 12:30:00.
        EXPECT_EQ(staff::StampCard(tcFile(), 3, c.stamp, at(kDay, 13, 15), kBusinessHour), c.result);
        QStringList expected = before;
        if (c.column) {
            QStringList first = expected[0].split('|');
            first[c.column] = "13:15:00";
            expected[0] = first.join('|');
        }
        EXPECT_EQ(cards(), expected);
    }
    exec("TC.dat", "DELETE FROM Data");
    EXPECT_EQ(staff::StampCard(tcFile(), 3, staff::Stamp::ClockOut, at(kDay, 18), kBusinessHour),
              StampResult::NoCard);
    EXPECT_TRUE(cards().isEmpty());
}

TEST_F(TimeCardsTest, ANightShiftStampsItsCardOfTheDayBefore)
{
    const QDate before = kDay.addDays(-1);
    struct Case {
        const char* name;
        QDateTime now;
        const char* previousOut; // the previous day's clock-out
        bool todayCard;
        const char* day;
    } cases[] = {
        {"after midnight, still in", at(kDay, 2), "", false, "2026/12/10"},
        {"just before the business hour", at(kDay, 8, 59), "", false, "2026/12/10"},
        {"at the business hour", at(kDay, 9), "", false, "2026/12/11"},
        {"after midnight, gone home", at(kDay, 2), "23:00:00", false, "2026/12/11"},
        {"after midnight with a card of today", at(kDay, 2), "", true, "2026/12/11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("TC.dat", "DELETE FROM Data");
        card(1, 3, before.toString("yyyy/MM/dd"), "18:00:00", "", "", c.previousOut);
        if (c.todayCard)
            card(2, 3, "2026/12/11", "1:00:00");
        // StampDay names the day a stamp at now goes to, and CardsToStamp lists that day's cards
        // of code 3.
        EXPECT_EQ(staff::StampDay(tcFile(), 3, c.now, kBusinessHour), c.day);
        const QVector<staff::TimeCard> shown = staff::CardsToStamp(tcFile(), 3, c.now, kBusinessHour);
        // The previous day's card is always there, so a case stamping 2026/12/10 shows one card. A
        // case stamping kDay shows one only when a card of today was added.
        const bool previous = QString(c.day) == "2026/12/10";
        ASSERT_EQ(shown.size(), previous || c.todayCard ? 1 : 0);
        if (!shown.isEmpty()) {
            EXPECT_EQ(shown[0].day, c.day);
        }
    }
    // The night shift's clock-out lands on the card it clocked in on.
    exec("TC.dat", "DELETE FROM Data");
    card(1, 3, "2026/12/10", "18:00:00");
    // At 2:30, before the business hour, the 2026/12/10 card is still open, so the clock-out is
    // written on it as 2:30:00 and no card of kDay is made.
    EXPECT_EQ(staff::StampCard(tcFile(), 3, staff::Stamp::ClockOut, at(kDay, 2, 30), kBusinessHour),
              staff::StampResult::Stored);
    EXPECT_EQ(cards(), QStringList{"1|3|n3|2026/12/10|18:00:00|||2:30:00"});
}

TEST_F(TimeCardsTest, TheMonthAndTheScheduleAreReadByDay)
{
    card(1, 3, "2026/11/30", "9:00:00");
    card(4, 3, "2026/12/31", "9:00:00");
    card(2, 2, "2026/12/01", "10:00:00");
    card(3, 3, "2026/12/15", "9:05:30");
    card(5, 3, "2027/01/01", "9:00:00");
    QStringList month;
    for (const staff::TimeCard& c : staff::CardsBetween(tcFile(), "2026/12/01", "2026/12/31"))
        month << QString::number(c.id) + ":" + c.clockIn;
    // The range includes both its ends, 2026/12/01 and 2026/12/31, and leaves out 2026/11/30 and
    // 2027/01/01. Clock-in times come back as stored, seconds included, as in 9:05:30.
    EXPECT_EQ(month, QStringList({"2:10:00:00", "3:9:05:30", "4:9:00:00"}));

    // Each YO row holds a code, a yyyy/MM month and a time. Only code 7's rows of 2026/12 come
    // back, 9:00 before 13:00, an order that a plain text sort would reverse.
    exec("TC.dat", "INSERT INTO YO VALUES (7, '2026/12', '9:00'), (7, '2026/11', '8:00'),"
                   " (8, '2026/12', '10:00'), (7, '2026/12', '13:00')");
    EXPECT_EQ(staff::ScheduleTimes(tcFile(), 7, "2026/12"), QStringList({"9:00", "13:00"}));
}

TEST_F(TimeCardsTest, ACorrectionOverwritesTheFirstCardOfTheDayOrAddsOne)
{
    card(5, 3, "2026/12/03", "10:00:00", "12:00:00");
    card(6, 3, "2026/12/03", "11:00:00");
    staff::CardTimes times;
    times.clockIn = QTime(9, 30);
    times.clockOut = QTime(22, 0);
    // 2026/12/03 has cards 5 and 6, and only card 5, the lower key, is rewritten. All four of its
    // times are replaced, so its 12:00:00 break start becomes empty because times leaves the break
    // unset. It keeps its stored name n3.
    EXPECT_EQ(staff::SaveCorrection(tcFile(), 3, "高橋", "2026/12/03", times), staff::CorrectionResult::Overwritten);
    // No card exists on 2026/12/04, so one is added under the next key, 7, with the name given.
    EXPECT_EQ(staff::SaveCorrection(tcFile(), 3, "高橋", "2026/12/04", times), staff::CorrectionResult::Added);
    EXPECT_EQ(cards(), QStringList({"5|3|n3|2026/12/03|9:30:00|||22:00:00", "6|3|n3|2026/12/03|11:00:00|||",
                                    "7|3|高橋|2026/12/04|9:30:00|||22:00:00"}));
}

TEST_F(TimeCardsTest, AFailedWriteLeavesTheFileAsItWas)
{
    card(1, 3, "2026/12/11", "9:00:00");
    const QByteArray before = fileHash();
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    EXPECT_THROW(staff::ClockIn(tcFile(), 2, "佐々木", at(kDay, 9)), db::Error);
    EXPECT_THROW(staff::StampCard(tcFile(), 3, staff::Stamp::ClockOut, at(kDay, 18), kBusinessHour), db::Error);
    staff::CardTimes times;
    times.clockIn = QTime(8, 0);
    // 2026/12/11 has card 1, so this correction takes the overwrite path; the next one, on a day
    // without a card, takes the add path.
    EXPECT_THROW(staff::SaveCorrection(tcFile(), 3, "高橋", "2026/12/11", times), db::Error);
    EXPECT_THROW(staff::SaveCorrection(tcFile(), 2, "佐々木", "2026/12/12", times), db::Error);
    db::setWriteHook({});
    EXPECT_EQ(fileHash(), before);
    EXPECT_EQ(cards(), QStringList{"1|3|n3|2026/12/11|9:00:00|||"});
}

} // namespace
