// The main menu's connections to the order screen hold for every order
// screen, also one a call window makes after the screen was closed.
#include "fixtures/Installation.h"
#include "order/FrmCall.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "startup/FrmSet.h"
#include "startup/FrmStart.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class OrderScreenConnectionsTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        QFile::remove(QDir(paths::programFolder()).filePath("Manual.pdf"));
        msgbox::clearShown();
    }
};

TEST_F(OrderScreenConnectionsTest, AnOrderScreenMadeByACallTakenOverAnswersTheMenu)
{
    FrmStart* start = FrmStart::instance();
    start->Command1[0]->click(); // オーダー入力
    ASSERT_TRUE(FrmMain::loaded());
    customerpanel::Caller caller;
    caller.number = "0312345678";
    FrmCall* call = FrmCall::OpenCall(caller, {}, &FrmMain::callTaker);

    // The order screen is closed (終了) while the call window stays.
    ordertest::control<QPushButton>(FrmMain::instance(), "Command18")->click();
    forms::flushUnloaded();
    ASSERT_FALSE(FrmMain::loaded());

    call->Command2->click(); // オーダー入力 of the call window
    forms::flushUnloaded();
    ASSERT_TRUE(FrmMain::loaded());
    FrmMain* screen = FrmMain::instance();
    EXPECT_TRUE(screen->isVisible());

    ordertest::control<QPushButton>(screen, "Command17")->click(); // ヘルプ
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"マニュアルはインストールされていません。"});
    ordertest::control<QAction>(screen, "ka1")->trigger(); // 管理者設定
    ASSERT_TRUE(FrmSet::loaded());
    EXPECT_TRUE(FrmSet::instance()->isVisible());
}

} // namespace
