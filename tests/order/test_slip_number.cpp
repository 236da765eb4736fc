/*
 * Tests AllocateSlipNumber, which takes the next slip number from row ID 1 of the DID table in
 * SYSTEM.dat, whose DDAY holds the day last used and DID the last number given. Each test first
 * sets that row directly with setCounter, then allocates through one or more shared-mode
 * connections. Allocation must run inside a write transaction: a commit keeps the number, a
 * rollback hands it out again, and connections taking turns or writing at once each get a distinct
 * number in sequence.
 */
#include "fixtures/Installation.h"
#include "order/SlipNumber.h"

#include <QSet>
#include <atomic>
#include <thread>

namespace {

class SlipNumberTest : public fixture::InstallationTest {
protected:
    QString systemFile() const { return file("SYSTEM.dat"); }
    // The day is text in yyyy/MM/dd form, the same form DDAY is later checked against.
    void setCounter(const QString& day, int last)
    {
        exec("SYSTEM.dat", QString("UPDATE DID SET DDAY = '%1', DID = %2 WHERE ID = 1").arg(day).arg(last));
    }
    // Commits before returning, so each call leaves the counter advanced for the next call or
    // connection.
    qint64 allocate(db::Database& d, const QDate& day)
    {
        db::Transaction tx(d);
        const qint64 n = AllocateSlipNumber(d, day);
        tx.commit();
        return n;
    }
};

TEST_F(SlipNumberTest, CountsOnWithinTheDayAndStartsAgainOnANewDay)
{
    // The number carries on only when the full stored date equals today: 57 on 2026/12/11 gives
    // 58, while any other date, even the same month and day a year earlier, gives 1.
    struct Case {
        const char* storedDay;
        int storedLast;
        QDate today;
        qint64 expected;
    } cases[] = {
        {"2026/12/11", 57, QDate(2026, 12, 11), 58},
        {"2026/12/10", 57, QDate(2026, 12, 11), 1},
        {"2025/12/11", 3, QDate(2026, 12, 11), 1}, // same month and day, other year
        {"2026/12/11", 0, QDate(2026, 12, 11), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedDay);
        setCounter(c.storedDay, c.storedLast);
        db::Database d(systemFile(), db::Mode::Shared);
        EXPECT_EQ(allocate(d, c.today), c.expected);
        EXPECT_EQ(q("SYSTEM.dat", "SELECT DID FROM DID WHERE ID = 1").toLongLong(), c.expected);
        EXPECT_EQ(q("SYSTEM.dat", "SELECT DDAY FROM DID WHERE ID = 1").toString(), c.today.toString("yyyy/MM/dd"));
    }
}

TEST_F(SlipNumberTest, ARunPastMidnightStartsTheNewDayAtOne)
{
    setCounter("2026/12/11", 41);
    db::Database d(systemFile(), db::Mode::Shared);
    EXPECT_EQ(allocate(d, QDate(2026, 12, 11)), 42);
    EXPECT_EQ(allocate(d, QDate(2026, 12, 12)), 1);
    EXPECT_EQ(allocate(d, QDate(2026, 12, 12)), 2);
}

TEST_F(SlipNumberTest, RefusesToRunOutsideAWriteTransaction)
{
    setCounter("2026/12/11", 5);
    db::Database d(systemFile(), db::Mode::Shared);
    // Without a transaction the call throws, and DID stays at 5.
    EXPECT_THROW(AllocateSlipNumber(d, QDate(2026, 12, 11)), db::Error);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT DID FROM DID WHERE ID = 1").toInt(), 5);
}

TEST_F(SlipNumberTest, ARolledBackTransactionGivesTheNumberBack)
{
    setCounter("2026/12/11", 5);
    db::Database d(systemFile(), db::Mode::Shared);
    {
        db::Transaction tx(d);
        EXPECT_EQ(AllocateSlipNumber(d, QDate(2026, 12, 11)), 6);
    }
    EXPECT_EQ(allocate(d, QDate(2026, 12, 11)), 6);
}

TEST_F(SlipNumberTest, TwoProgramsTakingTurnsNeverShareANumber)
{
    setCounter("2026/12/11", 0);
    db::Database a(systemFile(), db::Mode::Shared);
    db::Database b(systemFile(), db::Mode::Shared);
    const QDate day(2026, 12, 11);
    EXPECT_EQ(allocate(a, day), 1);
    EXPECT_EQ(allocate(b, day), 2);
    EXPECT_EQ(allocate(b, day), 3);
    EXPECT_EQ(allocate(a, day), 4);
}

TEST_F(SlipNumberTest, TwoProgramsWritingAtOnceNeverShareANumber)
{
    setCounter("2026/12/11", 0);
    const QDate day(2026, 12, 11);
    // Two writers of 40 each must together take exactly 1 to 80, with no number repeated or
    // skipped.
    constexpr int kEach = 40;
    std::atomic<int> failures{0};
    QVector<qint64> got[2];
    auto writer = [&](int w) {
        try {
            db::Database d(systemFile(), db::Mode::Shared);
            for (int i = 0; i < kEach; ++i) {
                db::Transaction tx(d);
                got[w] << AllocateSlipNumber(d, day);
                tx.commit();
            }
        } catch (const std::exception&) {
            ++failures;
        }
    };
    std::thread t0(writer, 0), t1(writer, 1);
    t0.join();
    t1.join();

    ASSERT_EQ(failures, 0);
    QSet<qint64> all;
    for (const auto& v : got)
        for (qint64 n : v)
            all.insert(n);
    EXPECT_EQ(all.size(), 2 * kEach);
    for (qint64 n = 1; n <= 2 * kEach; ++n)
        EXPECT_TRUE(all.contains(n)) << n;
    EXPECT_EQ(q("SYSTEM.dat", "SELECT DID FROM DID WHERE ID = 1").toInt(), 2 * kEach);
}

} // namespace
