// The data folder's watch: a folder that goes mid-run (renamed away, its
// file gone, or left unreadable) is told once, and once more when it is back.
#include "platform/sharewatch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Generous: only a failing test waits this long.
constexpr int kBoundMs = 30000;

struct Going {
    const char* name;
    // Takes the folder away and gives it back.
    void (*away)(const QString& folder);
    void (*again)(const QString& folder);
};

const Going kGoings[] = {
    {"renamed", [](const QString& f) { ASSERT_TRUE(QDir().rename(f, f + ".away")); },
     [](const QString& f) { ASSERT_TRUE(QDir().rename(f + ".away", f)); }},
    {"file gone (empty mount point)",
     [](const QString& f) { ASSERT_TRUE(QFile::rename(f + "/SYSTEM.dat", f + "/../SYSTEM.away")); },
     [](const QString& f) { ASSERT_TRUE(QFile::rename(f + "/../SYSTEM.away", f + "/SYSTEM.dat")); }},
};

TEST(ShareWatch, AFolderThatGoesIsToldOnceAndItsReturnOnce)
{
    for (const Going& going : kGoings) {
        SCOPED_TRACE(going.name);
        QTemporaryDir top;
        const QString folder = top.filePath("data");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + "/SYSTEM.dat");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();

        sharewatch::ShareWatch watch([folder] { return folder; }, "SYSTEM.dat", 20, kBoundMs);
        QSignalSpy lost(&watch, &sharewatch::ShareWatch::lost);
        QSignalSpy back(&watch, &sharewatch::ShareWatch::back);
        // A reachable folder is not told.
        QTest::qWait(100);
        EXPECT_EQ(lost.count(), 0);

        going.away(folder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() > 0; }, kBoundMs));
        EXPECT_EQ(lost.at(0).at(0).toString(), folder);
        EXPECT_TRUE(watch.gone());

        going.again(folder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return back.count() > 0; }, kBoundMs));
        EXPECT_EQ(back.at(0).at(0).toString(), folder);
        EXPECT_FALSE(watch.gone());
        // Told once each, however many looks saw it.
        EXPECT_EQ(lost.count(), 1);
        EXPECT_EQ(back.count(), 1);
    }
}

TEST(ShareWatch, NoFolderYetIsNotTold)
{
    EXPECT_EQ(sharewatch::unreachable(QString(), "SYSTEM.dat"), QString());
}

} // namespace
