// Being told once the print system names its default queue: a print system
// that cannot be reached at first is asked again until it answers, and a
// waiter that is gone is not called.
#include "platform/printqueues.h"

#include "fixtures/PrintQueue.h"
#include "fixtures/WindowManager.h"

#include <QCoreApplication>
#include <QObject>
#include <QScopeGuard>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(PrintQueuesDefault, APrintSystemNotThereAtFirstIsAskedUntilItNamesItsDefault)
{
    // A port nothing listens on: every read fails at once.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", oldServer); });
    qputenv("CUPS_SERVER", QString("127.0.0.1:%1").arg(closedPort).toUtf8());

    QObject waiter;
    auto gone = std::make_unique<QObject>();
    int called = 0, goneCalled = 0;
    printqueues::whenDefaultKnown(&waiter, [&] { ++called; });
    printqueues::whenDefaultKnown(gone.get(), [&] { ++goneCalled; });
    gone.reset();
    // Asked and refused, again and again meanwhile.
    EXPECT_FALSE(fixture::waitUntil([&] { return called > 0; }, 2));

    // (It points CUPS_SERVER at itself.)
    PrintQueue queue(203, PrintQueue::kA4, "TarvoniDefault");
    if (const QString why = queue.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    EXPECT_TRUE(fixture::waitUntil([&] { return called > 0; }, 60));
    EXPECT_TRUE(printqueues::defaultQueue().has_value());
    EXPECT_TRUE(printqueues::waitForReads(60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(goneCalled, 0);

    // Known now: told at once, from the event loop.
    printqueues::whenDefaultKnown(&waiter, [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(fixture::waitUntil([&] { return called == 2; }, 60));
}

} // namespace
