// A writer killed in the middle of a transaction leaves a hot journal. The
// start-up rolls it back, and a read-only open that meets one recovers it
// instead of failing, so every screen reads the data as last committed.
#include "fixtures/Child.h"
#include "fixtures/Installation.h"
#include "platform/db.h"
#include "startup/FrmStart.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The writer: changes many rows of USE in one transaction, with a cache so
// small that the changes reach the file before the commit, then waits to be
// killed. Started by the tests below as a child process.
TARVONI_CHILD(WriteUntilKilled)
{
    const QString path = qEnvironmentVariable("TARVONI_CRASHING_WRITER");
    if (path.isEmpty())
        return 1;
    db::Database d(path, db::Mode::Shared);
    d.exec("PRAGMA cache_size = 1");
    d.exec("BEGIN IMMEDIATE");
    d.exec("DELETE FROM USE");
    for (int i = 0; i < 2000; ++i)
        d.exec("INSERT INTO USE (USEID, USENAM, USEORD) VALUES (?, 'half', ?)",
               {100000 + i, QString(400, QChar('x'))});
    QFile ready(path + ".ready");
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    QThread::sleep(60);
    return 0;
}

class CrashRecoveryTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        for (int i = 1; i <= 50; ++i)
            exec("USE.dat", QString("INSERT INTO USE (USEID, USENAM) VALUES (%1, 'kept')").arg(i));
    }
    // Leaves USE.dat with the journal of a writer killed mid-transaction.
    void crashAWriter()
    {
        QProcess writer;
        fixture::startChild(writer, "WriteUntilKilled", {"TARVONI_CRASHING_WRITER=" + file("USE.dat")});
        ASSERT_TRUE(writer.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(file("USE.dat.ready")); }, 20000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(5000));
        ASSERT_TRUE(QFile::exists(file("USE.dat-journal")));
    }
    int keptRows(db::Mode mode) const
    {
        db::Database d(file("USE.dat"), mode);
        return d.scalar("SELECT COUNT(*) FROM USE WHERE USENAM = 'kept'").toInt()
               + 1000 * d.scalar("SELECT COUNT(*) FROM USE WHERE USENAM = 'half'").toInt();
    }
};

TEST_F(CrashRecoveryTest, AReadOnlyOpenRecoversTheJournalInsteadOfFailing)
{
    crashAWriter();
    EXPECT_EQ(keptRows(db::Mode::ReadOnly), 50);
    EXPECT_FALSE(QFile::exists(file("USE.dat-journal")));
}

TEST_F(CrashRecoveryTest, TheStartUpRollsBackWhatACrashedWriterLeft)
{
    crashAWriter();
    FrmStart::instance();
    EXPECT_FALSE(QFile::exists(file("USE.dat-journal")));
    EXPECT_EQ(keptRows(db::Mode::ReadOnly), 50);
}

} // namespace
