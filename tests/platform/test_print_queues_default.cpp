// Being told once the print system names its default queue: a print system
// that cannot be reached is one there is none of until one was read; after
// that it is asked again until it answers, and a waiter that is gone is
// not called.
#include "platform/printqueues.h"

#include "fixtures/PrintQueue.h"
#include "fixtures/WindowManager.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QObject>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Nothing takes connections on a port: every read of it fails at once.
QByteArray ClosedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return QByteArray();
    const quint16 port = probe.serverPort();
    probe.close();
    return QString("127.0.0.1:%1").arg(port).toUtf8();
}

// The program folder's note of the last default queue names a queue only
// where its text could be one; anything else names none (its name lost).
TEST(PrintQueuesDefault, TheNoteOfTheLastDefaultNamesAQueueOnlyWhereItCouldBeOne)
{
    const struct {
        QByteArray note;
        QString named;
    } cases[] = {
        {"TarvoniCounter\n", "TarvoniCounter"},
        {"TarvoniCounter", "TarvoniCounter"},
        {"レシート_Printer-2\n", "レシート_Printer-2"},
        {QByteArray(127, 'q'), QString(127, 'q')},
        {"", ""},
        {"\n", ""},
        {QByteArray(128, 'q'), ""},
        {"Tarvoni Counter\n", ""},
        {"TarvoniCounter\nOther\n", ""},
        {"TarvoniCounter\r\n", ""},
        {"Tarvoni/Counter", ""},
        {"Tarvoni#1", ""},
        {"Tarvoni\"s", ""},
        {QByteArray("Tarvoni\0Counter", 15), ""},
        {"\x89PNG\r\n\x1a\n", ""},
        {"Tarvoni\xff\xfe", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printqueues::rememberedQueue(c.note), c.named) << c.note.toHex().toStdString();
}

// A print system that nothing answers for is one this counter has none of
// until it has once named a default queue; from then on it is asked again
// until it names its default, and a waiter that is gone is not called.
TEST(PrintQueuesDefault, APrintSystemNotThereIsAskedUntilItNamesItsDefaultOnceOneWasRead)
{
    QTemporaryDir program;
    paths::setProgramFolder(program.path());
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] {
        paths::setProgramFolder(QString());
        qputenv("CUPS_SERVER", oldServer);
    });
    qputenv("CUPS_SERVER", ClosedPort());
    ASSERT_FALSE(qgetenv("CUPS_SERVER").isEmpty());
    QObject waiter;
    int called = 0;
    // Never read one: there is none, at once.
    printqueues::whenDefaultKnown(&waiter, [&] { ++called; });
    EXPECT_TRUE(fixture::waitUntil([&] { return called == 1; }, 20));
    EXPECT_EQ(printqueues::defaultQueue(), QString());

    // (It points CUPS_SERVER at itself.)
    PrintQueue queue(203, PrintQueue::kA4, "TarvoniDefault");
    if (const QString why = queue.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QByteArray own = qgetenv("CUPS_SERVER");
    ASSERT_EQ(queue.makeDefault(), "");
    printqueues::whenDefaultKnown(&waiter, [&] { ++called; });
    EXPECT_TRUE(fixture::waitUntil([&] { return called == 2; }, 60));
    EXPECT_EQ(printqueues::defaultQueue(), queue.name());
    EXPECT_TRUE(printqueues::waitForReads(60000));

    // Read once: a print system not there is waited for.
    qputenv("CUPS_SERVER", ClosedPort());
    auto gone = std::make_unique<QObject>();
    int goneCalled = 0;
    printqueues::whenDefaultKnown(&waiter, [&] { ++called; });
    printqueues::whenDefaultKnown(gone.get(), [&] { ++goneCalled; });
    gone.reset();
    // Asked and refused, again and again meanwhile.
    EXPECT_FALSE(fixture::waitUntil([&] { return called > 2; }, 2));
    EXPECT_FALSE(printqueues::defaultQueue().has_value());

    qputenv("CUPS_SERVER", own);
    EXPECT_TRUE(fixture::waitUntil([&] { return called > 2; }, 60));
    EXPECT_EQ(printqueues::defaultQueue(), queue.name());
    EXPECT_TRUE(printqueues::waitForReads(60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(called, 3);
    EXPECT_EQ(goneCalled, 0);

    // Known now: told at once, from the event loop.
    printqueues::whenDefaultKnown(&waiter, [&] { ++called; });
    EXPECT_EQ(called, 3);
    EXPECT_TRUE(fixture::waitUntil([&] { return called == 4; }, 60));
}

} // namespace
