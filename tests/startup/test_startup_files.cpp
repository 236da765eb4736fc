// What the start-up reads through its own files: the day's slip counter and
// the birthday pass's transaction, each write all or nothing.
#include "fixtures/Installation.h"
#include "startup/StartupFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class StartupFilesTest : public fixture::InstallationTest {
protected:
    QString system() const { return file("SYSTEM.dat"); }
    QString counterRow() const { return fixture::rowTexts(system(), {"SELECT DDAY, DID FROM DID"}).join(';'); }
};

// A path spelled with "/./" gives back the same Database object as the plain path, while a
// different file gets its own.
TEST_F(StartupFilesTest, EachFileIsOpenedOncePerLoad)
{
    startup::StartupFiles files;
    db::Database& first = files.open(system());
    EXPECT_EQ(&files.open(folder() + "/./SYSTEM.dat"), &first);
    EXPECT_NE(&files.open(file("USE.dat")), &first);
    files.clear();
    // After clear() the loaded files are dropped, and opening a file that does not exist throws
    // db::Error.
    EXPECT_THROW(files.open(file("NONE.dat")), db::Error);
}

TEST_F(StartupFilesTest, SlipCounterGoesOnWithinTheDayAndStartsAgainOnANewOne)
{
    const QDate today(2026, 12, 11);
    exec("SYSTEM.dat", "UPDATE DID SET DDAY = '2026/12/11', DID = 57");
    startup::StartupFiles files;
    // On the stored day the stored counter 57 comes back and the row stays as it was.
    EXPECT_EQ(startup::StartOfDaySlipCounter(files.open(system()), today), 57);
    EXPECT_EQ(counterRow(), "2026/12/11|57");
    // On the next day the counter starts again at 0 and the row is rewritten with the new day,
    // 2026/12/12.
    EXPECT_EQ(startup::StartOfDaySlipCounter(files.open(system()), today.addDays(1)), 0);
    EXPECT_EQ(counterRow(), "2026/12/12|0");
}

TEST_F(StartupFilesTest, SlipCounterWithoutItsRowFailsAndWritesNothing)
{
    exec("SYSTEM.dat", "DELETE FROM DID");
    const QByteArray before = fixture::fileBytes(system());
    db::Database d(system(), db::Mode::Shared);
    // When the DID table has no row, the call throws; the byte comparison shows that nothing was
    // written first.
    EXPECT_THROW(startup::StartOfDaySlipCounter(d, QDate(2026, 12, 11)), db::Error);
    EXPECT_TRUE(fixture::fileBytes(system()) == before);
}

TEST_F(StartupFilesTest, FailedCounterResetLeavesTheFileAsItWas)
{
    const QByteArray before = fixture::fileBytes(system());
    // Every write fails as a full disk would, so the counter reset for a day other than the stored
    // one cannot be saved.
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    {
        db::Database d(system(), db::Mode::Shared);
        EXPECT_THROW(startup::StartOfDaySlipCounter(d, QDate(2026, 12, 11)), db::Error);
    }
    // The hook is cleared before the checks so that later writes go through.
    db::setWriteHook({});
    EXPECT_TRUE(fixture::fileBytes(system()) == before);
    // A failed write leaves no journal beside the file.
    EXPECT_FALSE(QFile::exists(system() + "-journal"));
}

TEST_F(StartupFilesTest, BirthdayFlagsAreAllSetOrNone)
{
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSBIR, CUSBIRF) VALUES"
                       " (1, 'A', '1980/12/11', 0), (2, 'B', '1990/12/11', 0), (3, 'C', '1990/1/5', 0)");
    const QByteArray before = fixture::fileBytes(system());
    int seen = 0;
    // The second write fails, so one birthday flag has already been written when the error comes;
    // the unchanged bytes show that both flags were rolled back.
    db::setWriteHook([&](const QString&) {
        if (++seen == 2)
            throw db::Error("disk full");
    });
    {
        db::Database d(system(), db::Mode::Shared);
        EXPECT_THROW(startup::FlagTodaysBirthdays(d, file("USE.dat"), QDate(2026, 12, 11)), db::Error);
    }
    db::setWriteHook({});
    EXPECT_TRUE(fixture::fileBytes(system()) == before);

    db::Database d(system(), db::Mode::Shared);
    // Customers 1 and 2 were born on 12/11 and customer 3 on 1/5, so only the first two are
    // flagged.
    startup::FlagTodaysBirthdays(d, file("USE.dat"), QDate(2026, 12, 11));
    EXPECT_EQ(fixture::rowTexts(system(), {"SELECT CUSID FROM CUSTOMER WHERE CUSBIRF = 1 ORDER BY CUSID"}),
              (QStringList{"1", "2"}));
}

} // namespace
