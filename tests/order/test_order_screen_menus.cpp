// The order screen's menu entries that open the statistics and registration
// screens, the customer edit opener's error trap, and the help buttons of the
// order screen and the main menu.
#include "customers/FrmURec.h"
#include "order/OrderScreen.h"
#include "platform/desktop.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "startup/FrmStart.h"
#include "customers/FrmADD2.h"
#include "customers/FrmN3REC.h"
#include "staff/FrmACCREC.h"
#include "statistics/FrmTotal.h"
#include "statistics/FrmTotal2.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

using namespace ordertest;

namespace {

class OrderScreenMenusTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        msgbox::clearShown();
    }
    void TearDown() override
    {
        desktop::setOpenHook({});
        OrderScreenTest::TearDown();
    }
};

TEST_F(OrderScreenMenusTest, SalesDetailEnablesTheSecondSalesPage)
{
    control<QAction>(f, "S0(1)")->trigger();
    ASSERT_TRUE(FrmTotal::loaded());
    EXPECT_TRUE(FrmTotal::instance()->isVisible());
    // Enabled itself; its page shows it once 売上集計 is chosen.
    QWidget* frame = FrmTotal::instance()->Frame2[1];
    EXPECT_TRUE(frame->isEnabledTo(frame->parentWidget()));
}

// Every screen the menu opens is owned by the order screen, the rankings and
// the sales totals on the page the entry names.
TEST_F(OrderScreenMenusTest, EachEntryOpensItsScreenOverTheOrderScreen)
{
    const struct {
        const char* action;
        std::function<QWidget*()> screen;
        int page; // -1: a screen without pages
    } cases[] = {
        {"t4", [] { return FrmACCREC::instance(); }, -1},
        {"t5", [] { return FrmADD2::instance(); }, -1},
        {"t6", [] { return FrmN3REC::instance(); }, -1},
        {"MTot", [] { return FrmTotal2::instance(); }, 0},
        {"KTot", [] { return FrmTotal2::instance(); }, 1},
        {"s3", [] { return FrmTotal2::instance(); }, 2},
        {"s4", [] { return FrmTotal2::instance(); }, 3},
        {"s2", [] { return FrmTotal::instance(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        control<QAction>(f, c.action)->trigger();
        QWidget* screen = c.screen();
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(screen->parentWidget(), f);
        if (c.page >= 0)
            EXPECT_EQ(screen->findChild<QTabBar*>("TabStrip1")->currentIndex(), c.page);
    }
}

TEST_F(OrderScreenMenusTest, AFailureWhileTheEditOpenerWritesIsReported)
{
    ordertest::showCustomer(f, 1);
    // A box of the registration that fails as it is written.
    FrmURec* reg = FrmURec::instance();
    QObject::connect(reg->Text17, &QLineEdit::textChanged, reg,
                     [](const QString&) { throw std::runtime_error("the box cannot be written"); });
    EXPECT_NO_THROW(ordertest::control<QPushButton>(f->customerPanel(), "Command23")->click());
    ASSERT_EQ(msgbox::shownTexts(), QStringList{"システムエラーの為編集作業を開始出来ません。"});
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_EQ(reg->Text24->text(), "1"); // written before the failure, stays written
}

TEST_F(OrderScreenMenusTest, HelpOpensTheInstalledManualOrSaysThereIsNone)
{
    const QString manual = QDir(paths::programFolder()).filePath("Manual.pdf");
    const struct {
        bool installed;
        bool opens;
        QStringList said;
    } cases[] = {
        {false, true, {"マニュアルはインストールされていません。"}},
        {true, true, {}},
        {true, false, {"マニュアルを開く事が出来ませんでした。"}},
    };
    FrmStart* start = FrmStart::instance();
    // The main menu answers the order screen's help button once it has
    // reached the screen.
    ASSERT_EQ(FrmStart::OrderScreen(), f);
    for (const auto& c : cases) {
        QFile::remove(manual);
        if (c.installed) {
            QFile pdf(manual);
            ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
            pdf.write("%PDF-1.4\n");
        }
        for (QPushButton* help : {start->Command1[7], control<QPushButton>(f, "Command17")}) {
            QStringList opened;
            desktop::setOpenHook([&](const QString& path) {
                opened << path;
                return c.opens ? desktop::Opened::Yes : desktop::Opened::Refused;
            });
            msgbox::clearShown();
            help->click();
            EXPECT_EQ(msgbox::shownTexts(), c.said) << help->objectName().toStdString();
            EXPECT_EQ(opened, c.installed ? QStringList{manual} : QStringList{}) << help->objectName().toStdString();
        }
    }
    QFile::remove(manual);
}

} // namespace
