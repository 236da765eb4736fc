// Calls whose order-log row could not be written are kept on the disk until
// it is: a failed row leaves a whole record, the written row ends it, and a
// call gets one row however often it is tried, on its own day, at the next
// start too. What the start cannot write is named and kept; a record that
// cannot be written is told.
#include "fixtures/Installation.h"
#include "order/KeptCalls.h"
#include "platform/db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>

namespace {

using keptcalls::Call;

Call CallAt(const QDate& day, const QTime& time, const QString& number, const QString& key)
{
    return {{{"USEDAY", day}, {"USETI", time}, {"USETEL", number}, {"USEJUB", 3}, {"USENO", QString("12")}}, key};
}

const QDate kDay(2026, 12, 11);

class KeptCallsTest : public fixture::InstallationTest {
protected:
    void TearDown() override
    {
        keptcalls::SetStepHook({});
        fixture::InstallationTest::TearDown();
    }
    QString use() const { return file("USE.dat"); }
    // The calls' rows: day, time, number, status, identity.
    QStringList rows() const
    {
        return fixture::rowTexts(use(), {"SELECT USEDAY, USETI, USETEL, USEJUB, USEKEY FROM USE ORDER BY USEID"});
    }
    static QStringList files()
    {
        return QDir(keptcalls::Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static void failRows()
    {
        db::setWriteHook([](const QString&) { throw db::Error("database is locked"); });
    }
};

// A row that fails leaves the call on the disk as it was given; the row
// written ends the record, and a try after that writes no second row.
TEST_F(KeptCallsTest, ACallWhoseRowFailsIsKeptUntilItsOneRowIsWritten)
{
    const Call call = CallAt(kDay, QTime(11, 58, 7), "0222111230", "k1");
    failRows();
    EXPECT_EQ(keptcalls::Log(use(), call).row, 0);
    EXPECT_EQ(keptcalls::Log(use(), call).row, 0);
    db::setWriteHook({});
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(files(), QStringList{"k1.json"});
    EXPECT_EQ(keptcalls::Kept().calls, QVector<Call>{call});

    const qint64 row = keptcalls::Log(use(), call).row;
    EXPECT_GT(row, 0);
    EXPECT_EQ(files(), QStringList());
    EXPECT_EQ(keptcalls::Log(use(), call).row, row);
    EXPECT_EQ(rows(), QStringList{"2026/12/11|11:58:07|0222111230|3|k1"});
}

// The next start, on the next day, writes each kept call on its own day,
// oldest first, and ends its record; a call whose row was written before
// its record ended (the copy ended between the two) gets no second row.
TEST_F(KeptCallsTest, TheNextStartWritesEachKeptCallOnceOnItsOwnDay)
{
    const Call late = CallAt(kDay, QTime(23, 59, 58), "0222111232", "a-late");
    const Call early = CallAt(kDay, QTime(23, 50, 0), "0222111231", "z-early");
    const Call written = CallAt(kDay.addDays(-1), QTime(9, 0, 0), "0222111233", "m-written");
    for (const Call& c : {late, early, written})
        keptcalls::Keep(c);
    orderlog::AppendCallRow(use(), written.fields, written.key);

    const keptcalls::Found left = keptcalls::LogKept(folder() + "/");
    EXPECT_TRUE(left.calls.isEmpty());
    EXPECT_EQ(keptcalls::LeftNotice(left), QString());
    EXPECT_EQ(rows(), (QStringList{"2026/12/10|09:00:00|0222111233|3|m-written",
                                   "2026/12/11|23:50:00|0222111231|3|z-early",
                                   "2026/12/11|23:59:58|0222111232|3|a-late"}));
    EXPECT_EQ(files(), QStringList());
}

// What the start cannot write is named by day, time and number, and kept
// for the start after; a record a crash left half written is no call and
// goes; one that cannot be read is named by its file and kept.
TEST_F(KeptCallsTest, WhatTheStartCannotWriteIsNamedAndKept)
{
    const Call first = CallAt(kDay, QTime(12, 0, 0), "非通知", "k1");
    const Call second = CallAt(kDay, QTime(12, 3, 4), "0222111230", "k2");
    keptcalls::Keep(first);
    keptcalls::Keep(second);
    for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"k3.json.part", "{\"key\":"},
                                      std::pair<QString, QByteArray>{"k4.json", "{\"key\":"}}) {
        QFile f(keptcalls::Folder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    int tries = 0;
    db::setWriteHook([&tries](const QString&) {
        ++tries;
        throw db::Error("database is locked");
    });
    const keptcalls::Found left = keptcalls::LogKept(folder() + "/");
    db::setWriteHook({});
    // The order log that refused the first is not asked again for the second.
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(left.calls, (QVector<Call>{first, second}));
    EXPECT_EQ(keptcalls::LeftNotice(left),
              "前回、履歴に登録出来ないままプログラムが終了した着信を、今も登録出来ませんでした。"
              "次の起動時に、もう一度登録します。\n"
              "着信：2026/12/11 12:00:00　非通知\n"
              "着信：2026/12/11 12:03:04　0222111230\n"
              "次の着信の記録を読み込めませんでした。履歴に登録されていない着信があるかもしれません。\n"
                  + keptcalls::Folder() + "/k4.json");
    EXPECT_EQ(files(), (QStringList{"k1.json", "k2.json", "k4.json"}));

    EXPECT_TRUE(keptcalls::LogKept(folder() + "/").calls.isEmpty());
    EXPECT_EQ(rows(), (QStringList{"2026/12/11|12:00:00|非通知|3|k1", "2026/12/11|12:03:04|0222111230|3|k2"}));
    EXPECT_EQ(files(), QStringList{"k4.json"});
}

// A call kept in one shop's folder is written at the next start into that
// shop's order log, whatever folder the start works in; one kept before
// calls carried their folder goes into the start's. A call whose folder
// cannot be reached stays kept and is named with its folder, and the calls
// of a folder that can be reached are written all the same.
TEST_F(KeptCallsTest, TheNextStartWritesEachKeptCallIntoItsOwnShop)
{
    QTemporaryDir shopB;
    fixture::createInstallation(shopB.path(), false);
    const QString here = folder() + "/", there = shopB.path() + "/", gone = folder() + "/unmounted/";
    Call inB = CallAt(kDay, QTime(12, 0, 0), "0222111231", "b1");
    inB.folder = there;
    Call unreachable = CallAt(kDay, QTime(12, 1, 0), "0222111232", "g1");
    unreachable.folder = gone;
    const Call older = CallAt(kDay, QTime(12, 2, 0), "0222111233", "a1"); // kept without a folder
    Call laterInB = CallAt(kDay, QTime(12, 3, 0), "0222111234", "b2");
    laterInB.folder = there;
    for (const Call& c : {inB, unreachable, older, laterInB})
        keptcalls::Keep(c);
    EXPECT_EQ(keptcalls::Kept().calls, (QVector<Call>{inB, unreachable, older, laterInB}));

    const keptcalls::Found left = keptcalls::LogKept(here);
    EXPECT_EQ(left.calls, QVector<Call>{unreachable});
    EXPECT_EQ(rows(), QStringList{"2026/12/11|12:02:00|0222111233|3|a1"});
    EXPECT_EQ(fixture::rowTexts(there + "USE.dat", {"SELECT USEDAY, USETI, USETEL, USEJUB, USEKEY FROM USE ORDER BY USEID"}),
              (QStringList{"2026/12/11|12:00:00|0222111231|3|b1", "2026/12/11|12:03:00|0222111234|3|b2"}));
    EXPECT_EQ(keptcalls::LeftNotice(left, here),
              "前回、履歴に登録出来ないままプログラムが終了した着信を、今も登録出来ませんでした。"
              "次の起動時に、もう一度登録します。\n"
              "着信：2026/12/11 12:01:00　0222111232（データフォルダ " + gone + "）");
    EXPECT_EQ(files(), QStringList{"g1.json"});
}

// A write refused from its first byte, as a full disk refuses it: the
// limit of the process's file size with its signal ignored.
class FullDisk {
public:
    FullDisk()
    {
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, mOld.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = nullptr;
};

// A call that cannot be kept either is told with the folder and why; what
// the disk held of it stays as it was, and nothing half written is left.
TEST_F(KeptCallsTest, ACallThatCannotBeKeptIsToldWithTheFolderAndWhy)
{
    struct Case {
        const char* trouble;
        const char* cause;
    } cases[] = {
        {"a file stands where the folder goes", "（フォルダではありません）"},
        {"the disk is full", "（ディスクがいっぱいです）"},
    };
    const Call call = CallAt(kDay, QTime(12, 0, 0), "0222111230", "k1");
    for (const Case& c : cases) {
        QDir(keptcalls::Folder()).removeRecursively();
        QFile::remove(keptcalls::Folder());
        const bool full = QString(c.trouble).contains("full");
        if (full) {
            keptcalls::Keep(call);
        } else {
            QFile blocker(keptcalls::Folder());
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        failRows();
        keptcalls::Logged logged;
        {
            std::optional<FullDisk> disk;
            keptcalls::SetStepHook([&](const QString& step) {
                if (full && step == "before keep")
                    disk.emplace();
            });
            logged = keptcalls::Log(use(), call);
        }
        keptcalls::SetStepHook({});
        db::setWriteHook({});
        EXPECT_EQ(logged.row, 0) << c.trouble;
        EXPECT_EQ(logged.cannotKeepNote, "この着信を、着信の記録のフォルダ " + keptcalls::Folder() + " にも書き込めません"
                                             + c.cause
                                             + "。\n履歴に登録される前にプログラムが終了すると、この着信は失われます。")
            << c.trouble;
        EXPECT_EQ(files(), full ? QStringList{"k1.json"} : QStringList()) << c.trouble;
        if (full) {
            EXPECT_EQ(keptcalls::Kept().calls, QVector<Call>{call});
        }
    }
}

} // namespace
