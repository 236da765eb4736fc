// The caller-ID line without a screen: the ports of the table open in turn
// and the first that fails is named; calls that come before the main menu is
// up wait and go on in the order they rang, then every call goes at once; a
// start that stops keeps its held calls for the next start; a line cut off by
// its device going is no call.
#include "fixtures/Installation.h"
#include "order/KeptCalls.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "shared/DataFiles.h"
#include "startup/CallerLine.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A port that records what it was asked and refuses the COM numbers in refused.
struct FakePort : startup::CallerLine::Port {
    QList<int> opened;
    QList<int> refused;
    int closes = 0;
    void open(int com) override
    {
        if (refused.contains(com))
            throw std::runtime_error("refused");
        opened << com;
    }
    void await(int com) override { awaited << com; }
    void close() override { ++closes; }
    QList<int> awaited;
};

QString line(const QString& number)
{
    return "NMB 1211 " + number + ";0001";
}

class CallerLineTest : public fixture::InstallationTest {};

TEST_F(CallerLineTest, PortsOpenInTurnUntilOneFailsWhichIsNamed)
{
    FakePort port;
    port.refused = {5};
    startup::CallerLine callerLine(port);
    const auto opened = callerLine.open({{3, "V30Slim"}, {5, "FS-A01"}, {7, "V30Slim"}});
    EXPECT_EQ(port.opened, QList<int>{3});
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(opened.failedPort, "5");
    EXPECT_TRUE(opened.portFailure);
    EXPECT_TRUE(callerLine.open({{3, "V30Slim"}}).ok());
    callerLine.close();
    EXPECT_EQ(port.closes, 1);
}

// The port that could not be opened is awaited only once the start has told
// it, and once; when it opens it is told as connected, and from then on as
// any device that goes and comes back.
TEST_F(CallerLineTest, APortThatFailedIsAwaitedOnceToldAndToldConnectedWhenItOpens)
{
    FakePort port;
    port.refused = {5};
    startup::CallerLine callerLine(port);
    ASSERT_FALSE(callerLine.open({{5, "V30Slim"}}).ok());
    EXPECT_TRUE(port.awaited.isEmpty());
    callerLine.awaitFailedPort();
    callerLine.awaitFailedPort();
    EXPECT_EQ(port.awaited, QList<int>{5});

    QSignalSpy back(&callerLine, &startup::CallerLine::deviceBack);
    callerLine.portBack("/dev/ttyUSB4");
    callerLine.portLost("/dev/ttyUSB4", "ResourceError");
    callerLine.portBack("/dev/ttyUSB4");
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0][0].value<callerid::Message>().text,
              "着信表示装置 COM5（/dev/ttyUSB4）に接続しました。これからの着信は表示されます。");
    EXPECT_TRUE(back[1][0].value<callerid::Message>().text.startsWith(
        "着信表示装置 COM5（/dev/ttyUSB4）に再接続しました。"));

    // A line whose ports all opened awaits nothing.
    FakePort fine;
    startup::CallerLine opened(fine);
    ASSERT_TRUE(opened.open({{3, "V30Slim"}}).ok());
    opened.awaitFailedPort();
    EXPECT_TRUE(fine.awaited.isEmpty());
}

TEST_F(CallerLineTest, CallsWaitUntilTheMainMenuIsUpThenGoInTheOrderTheyRang)
{
    FakePort port;
    startup::CallerLine callerLine(port);
    ASSERT_TRUE(callerLine.open({{1, "V30Slim"}}).ok());
    QSignalSpy calls(&callerLine, &startup::CallerLine::callCameIn);
    QSignalSpy shown(&callerLine, &startup::CallerLine::heldCallsShown);

    callerLine.readLine(line("0312345678"));
    callerLine.readLine(line("0222111230"));
    EXPECT_EQ(calls.count(), 0);
    EXPECT_EQ(callerLine.heldCalls(), 2);

    callerLine.mainMenuUp();
    ASSERT_EQ(calls.count(), 2);
    EXPECT_EQ(calls[0][0].toString(), "0312345678");
    EXPECT_EQ(calls[1][0].toString(), "0222111230");
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(callerLine.heldCalls(), 0);

    callerLine.readLine(line("0120000000"));
    ASSERT_EQ(calls.count(), 3);
    EXPECT_EQ(calls[2][0].toString(), "0120000000");
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(CallerLineTest, AStoppedStartKeepsItsHeldCallsForTheNextStart)
{
    FakePort port;
    startup::CallerLine callerLine(port);
    ASSERT_TRUE(callerLine.open({{1, "V30Slim"}}).ok());
    QSignalSpy calls(&callerLine, &startup::CallerLine::callCameIn);
    callerLine.readLine(line("0312345678"));
    callerLine.startStopped();
    EXPECT_EQ(calls.count(), 0);
    EXPECT_EQ(callerLine.heldCalls(), 0);
    const keptcalls::Found kept = keptcalls::Kept();
    ASSERT_EQ(kept.calls.size(), 1);
    EXPECT_EQ(kept.calls[0].number(), "0312345678");
}

// The held calls of a stopped start are kept with the callers their rows
// would have named where the customers can be read, and the next start
// writes those rows; where they cannot be read, or the data folder is not
// known, a call keeps its number and the time it rang, and the next start,
// which can read them, names its caller.
TEST_F(CallerLineTest, AStoppedStartKeepsTheCallersItCanLookUp)
{
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSTEL1, CUSADD, CUSBIL, CUSROO, CUSC1) VALUES"
                       " (12, '山田 太郎', '0312345678', '中央1-2-3', 'メゾン', '203', '北区')");
    const QString customers = Module1::DataFile("SYSTEM.dat");
    struct Case {
        const char* what;
        QString file;
        QString number;
        QString name, id, address;
    };
    const Case cases[] = {
        {"registered", customers, "0312345678", "山田 太郎", "12", "中央1-2-3メゾン203"},
        {"not registered", customers, "0399999999", "", "", ""},
        {"customers unreadable", paths::programFolder() + "/nowhere/SYSTEM.dat", "0312345678", "山田 太郎", "12", "中央1-2-3メゾン203"},
        {"data folder not known", "", "0312345678", "山田 太郎", "12", "中央1-2-3メゾン203"},
    };
    FakePort port;
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startup::CallerLine callerLine(port);
        callerLine.setModel("V30Slim");
        const QDateTime rang = clock_::now();
        callerLine.readLine(line(c.number));
        clock_::advance(60'000);
        callerLine.startStopped(c.file);

        // The next start.
        ASSERT_TRUE(keptcalls::LogKept(Module1::gDataFolder).calls.isEmpty());
        ++row;
        auto use = [&](const char* field) {
            return q("USE.dat", QString("SELECT %1 FROM USE WHERE USEID = ?").arg(field), {row});
        };
        EXPECT_EQ(use("USETEL").toString(), c.number);
        EXPECT_EQ(use("USENAM").toString(), c.name);
        EXPECT_EQ(use("USENO").toString(), c.id);
        EXPECT_EQ(use("USEADD").toString(), c.address);
        EXPECT_EQ(use("USEDAY").toString(), rang.date().toString("yyyy/MM/dd"));
        EXPECT_EQ(use("USETI").toString(), rang.time().toString("HH:mm:ss"));
    }
}

// The device goes: the line it had begun is a call only when it reads whole,
// and what the device gives once it is back never completes it. The loss
// and the return are told once each, naming the port as set and its device.
TEST_F(CallerLineTest, ALineCutOffByTheDeviceGoingIsNoCall)
{
    struct Case {
        const char* what;
        const char* model;
        QString before, after;
        const char* calls; // the numbers of the calls made, in order
    };
    const Case cases[] = {
        {"cut in its number", "V30Slim", "NMB 1211 0398", "765432;0002\r\n", ""},
        {"cut after its number", "V30Slim", "NMB 1211 0398765432;", "0002\r\n", "0398765432"},
        {"a call after the cut", "V30Slim", "NMB 1211 0398", "NMB 1211 0312345678;0003\r\n", "0312345678"},
        {"cut in its number", "FS-A01", "RING[CID:0398", "765432:1211]\r", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.model);
        clock_::set(testNow());
        FakePort port;
        startup::CallerLine callerLine(port);
        ASSERT_TRUE(callerLine.open({{3, c.model}}).ok());
        callerLine.mainMenuUp();
        QSignalSpy calls(&callerLine, &startup::CallerLine::callCameIn);
        QSignalSpy lost(&callerLine, &startup::CallerLine::deviceLost);
        QSignalSpy back(&callerLine, &startup::CallerLine::deviceBack);

        callerLine.received(c.before);
        callerLine.portLost("/dev/ttyUSB2", "Device disappeared from the system");
        clock_::advance(5000);
        callerLine.portBack("/dev/ttyUSB2");
        // (Each ends with its line break: nothing is left to the quiet interval.)
        callerLine.received(c.after);

        QStringList numbers;
        for (const QList<QVariant>& call : calls)
            numbers << call[0].toString();
        EXPECT_EQ(numbers.join(' ').toStdString(), c.calls);
        ASSERT_EQ(lost.count(), 1);
        ASSERT_EQ(back.count(), 1);
        const QString toldLost = lost[0][0].value<callerid::Message>().text;
        const QString toldBack = back[0][0].value<callerid::Message>().text;
        EXPECT_TRUE(toldLost.startsWith("着信表示装置 COM3（/dev/ttyUSB2）との接続が切れました。"));
        EXPECT_TRUE(toldBack.startsWith("着信表示装置 COM3（/dev/ttyUSB2）に再接続しました。"));
        EXPECT_TRUE(toldBack.contains("12:00:00から12:00:05までの間の着信は表示されていません。"));
    }
}

} // namespace
