// The caller-ID line without a screen: the ports of the table open in turn
// and the first that fails is named; calls that come before the main menu is
// up wait and go on in the order they rang, then every call goes at once; a
// start that stops keeps its held calls for the next start.
#include "fixtures/Installation.h"
#include "order/KeptCalls.h"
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
    void close() override { ++closes; }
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

} // namespace
