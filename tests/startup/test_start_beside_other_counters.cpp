// The start-up on a counter whose data folder another counter shares: the
// other counter's orders are committed while this one starts, and none of
// them waits for what the start reads.
#include "fixtures/Installation.h"
#include "startup/FrmStart.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class StartBesideAnotherCounterTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        fixture::SampleShopTest::SetUp();
        // Three years of orders, about 40 MB: reading the order log whole
        // takes far longer than a commit.
        exec("USE.dat", "WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 20000) "
                        "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USEJUB, USETAX, USEMEM) "
                        "SELECT 100 + n, strftime('%Y/%m/%d', '2023-12-10', '+' || (n % 1095) || ' days'), "
                        "'12:00:00', '客' || n, 0, 1000, hex(randomblob(1000)) FROM d");
    }

    // Milliseconds the engine takes to read the order log whole (its quick
    // check), on a connection of its own with the file in the page cache.
    double WholeReadMs() const
    {
        sqlite3* handle = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file("USE.dat")).constData(), &handle, SQLITE_OPEN_READONLY,
                                  nullptr),
                  SQLITE_OK);
        double fastest = 1e9;
        for (int i = 0; i < 2; ++i) {
            QElapsedTimer t;
            t.start();
            EXPECT_EQ(sqlite3_exec(handle, "PRAGMA quick_check", nullptr, nullptr, nullptr), SQLITE_OK);
            fastest = std::min(fastest, t.nsecsElapsed() / 1e6);
        }
        sqlite3_close_v2(handle);
        return fastest;
    }
};

// One commit of the other counter: how long it took, and how long of that
// it waited for a file this counter held.
struct Commit {
    double ms = 0;
    double waitedMs = 0;
};

// The other counter's commit of one order: a write transaction of its own
// on a connection of its own, waiting for a busy file (up to 10 s, in steps
// of a millisecond) as the program does. It neither keeps a journal file nor
// waits for the disk. What it waits for this counter is counted by its waits
// for the busy file alone, so that a thread of a loaded machine that is not
// run for a while is not taken for a wait.
class OtherCounter {
public:
    explicit OtherCounter(const QString& use)
    {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(use).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        sqlite3_busy_handler(m_db, &OtherCounter::waitForTheFile, &m_waits);
        sqlite3_exec(m_db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    }
    ~OtherCounter() { sqlite3_close_v2(m_db); }

    // One commit; throws when it fails.
    Commit commit()
    {
        m_waits = 0;
        QElapsedTimer t;
        t.start();
        for (const char* sql : {"BEGIN IMMEDIATE",
                                "INSERT INTO USE (USEID, USEDAY, USETI, USENAM) SELECT MAX(USEID) + 1, "
                                "'2026/12/11', '12:00:00', '他のレジ' FROM USE",
                                "COMMIT"})
            if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
                const std::string why = sqlite3_errmsg(m_db);
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw std::runtime_error(why + " : " + sql);
            }
        return {t.nsecsElapsed() / 1e6, double(m_waits)};
    }

private:
    static int waitForTheFile(void* waits, int)
    {
        int& n = *static_cast<int*>(waits);
        if (n >= 10000)
            return 0;
        ++n;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }

    sqlite3* m_db = nullptr;
    int m_waits = 0;
};

// The other counter commits order after order from before this counter's
// start until well after its menu is up (three whole reads of the order log
// later): the slowest of those commits stays far below one whole read of the
// log, which a start that read it would make one of them wait for.
TEST_F(StartBesideAnotherCounterTest, AnotherCountersCommitsAreNotHeldWhileThisCounterStarts)
{
    const double wholeRead = WholeReadMs();
    std::atomic<bool> stop = false;
    std::vector<Commit> commits;
    QString failed;
    std::thread other([&] {
        try {
            OtherCounter counter(file("USE.dat"));
            while (!stop)
                commits.push_back(counter.commit());
        } catch (const std::exception& e) {
            failed = QString::fromUtf8(e.what());
        }
    });
    QTest::qWait(20);
    FrmStart* menu = FrmStart::instance();
    menu->show();
    QTest::qWait(int(3 * wholeRead) + 100);
    stop = true;
    other.join();

    EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_GE(commits.size(), 3u);
    std::vector<double> took, waited;
    for (const Commit& c : commits) {
        took.push_back(c.ms);
        waited.push_back(c.waitedMs);
    }
    std::sort(took.begin(), took.end());
    std::sort(waited.begin(), waited.end());
    const double median = took[took.size() / 2];
    // Else the log is read too quickly on this machine to tell anything.
    ASSERT_GT(wholeRead, 20 * median) << "whole read " << wholeRead << " ms, a commit " << median << " ms";
    EXPECT_LT(waited.back(), wholeRead / 2)
        << "longest wait of a commit " << waited.back() << " ms of " << commits.size() << " (slowest commit "
        << took.back() << " ms, median " << median << " ms); the order log read whole takes " << wholeRead << " ms";
    EXPECT_FALSE(menu->mustExit());
}

} // namespace
