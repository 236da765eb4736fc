// A new customer saved (保存) while another counter holds SYSTEM.dat, as
// staff meet it from the order screen's 顧客登録: the screens never stand
// still for the file, the form takes no second press while the save waits,
// and the customer is stored once and handed over when the file is let go
// in time, or staff are told that nothing was stored and which button to
// press again when it is not.
#include "customers/FrmURec.h"
#include "fixtures/ScreenPauses.h"
#include "order/OrderScreen.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace ordertest;

namespace {

// Far below the engine's busy wait (5 s), which a screen that waited for
// the file would show; far above what a loaded machine adds.
constexpr qint64 kLongestPauseMs = 2000;

class RegistrationHeldFileTest : public CommitScreenTest {
protected:
    qint64 customers() const { return q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER").toLongLong(); }
    // 顧客登録 with a name and a phone typed.
    FrmURec* openTyped()
    {
        control<QPushButton>(f, "Command12")->click();
        FrmURec* r = FrmURec::instance();
        r->Text17->setText("山田　花子");
        r->Text15->setText("0222987654");
        return r;
    }
    // Another counter holding SYSTEM.dat for writing.
    void hold()
    {
        holder.emplace(file("SYSTEM.dat"), db::Mode::Shared);
        holder->exec("BEGIN EXCLUSIVE");
    }
    void letGo()
    {
        holder->exec("COMMIT");
        holder.reset();
    }

    std::optional<db::Database> holder;
    fixture::ScreenPauses pauses;
};

// The other counter never lets go: the save ends with the box that says
// nothing was stored and to press 保存 (the button's name) again; the
// screens ran all along, and what was typed stays to be saved once the
// file is free.
TEST_F(RegistrationHeldFileTest, AFileHeldThroughTheSaveIsToldWithoutStoppingTheScreens)
{
    const qint64 before = customers();
    FrmURec* r = openTyped();
    hold();
    pauses.start();
    r->Command3[9]->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return !msgbox::shown().isEmpty(); }, 30000)) << "nothing was told";
    pauses.stop();
    EXPECT_LT(pauses.longest(), kLongestPauseMs) << "the screens waited for SYSTEM.dat";

    ASSERT_EQ(msgbox::shown().size(), 1) << msgbox::shownTexts().join("|").toStdString();
    const QString text = msgbox::shown()[0].text;
    EXPECT_TRUE(text.startsWith("新規顧客を登録出来ませんでした。\n\n他の端末がファイルを使用中の為、書き込めませんでした。"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("しばらく待ってから、もう一度「保存」を押して下さい。")) << text.toStdString();
    EXPECT_FALSE(text.contains("「登録」")) << text.toStdString();
    // Read by the counter that holds the file.
    EXPECT_EQ(holder->scalar("SELECT COUNT(*) FROM CUSTOMER").toLongLong(), before);
    ASSERT_TRUE(FrmURec::loaded());
    EXPECT_TRUE(r->isEnabled());
    EXPECT_TRUE(r->Command3[9]->isEnabled());
    EXPECT_EQ(r->Text17->text(), "山田　花子");
    EXPECT_EQ(r->Text24->text(), "");

    letGo();
    msgbox::clearShown();
    r->Command3[9]->click();
    forms::flushUnloaded();
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    EXPECT_EQ(customers(), before + 1);
    EXPECT_FALSE(FrmURec::loaded());
}

// The other counter lets go while the save waits: the customer is stored
// once and handed over to the order screen, though staff press 保存 again
// and close the form meanwhile; no box is shown, and the screens ran all
// along.
TEST_F(RegistrationHeldFileTest, AFileLetGoDuringTheSaveStoresTheCustomerOnceAndHandsItOver)
{
    const qint64 before = customers();
    FrmURec* r = openTyped();
    hold();
    // Let go from the screens' thread: it runs only if that thread does.
    QTimer::singleShot(1000, [this] { letGo(); });
    pauses.start();
    r->Command3[9]->click();
    // Pressed again and closed while the save waits: neither does anything.
    EXPECT_FALSE(r->isEnabled()) << "the form takes presses while its save waits";
    QTest::mouseClick(r->Command3[9], Qt::LeftButton);
    QCloseEvent close;
    QCoreApplication::sendEvent(r, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(FrmURec::loaded());

    ASSERT_TRUE(QTest::qWaitFor([] { return !FrmURec::loaded(); }, 30000)) << "the form never handed over";
    pauses.stop();
    EXPECT_LT(pauses.longest(), kLongestPauseMs) << "the screens waited for SYSTEM.dat";
    EXPECT_FALSE(holder) << "the file was let go";
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    EXPECT_EQ(customers(), before + 1);
    const qint64 id = q("SYSTEM.dat", "SELECT MAX(CUSID) FROM CUSTOMER").toLongLong();
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSNAM FROM CUSTOMER WHERE CUSID = ?", {id}).toString(), "山田　花子");
    // Handed over: the order screen shows the customer stored.
    EXPECT_EQ(control<QLineEdit>(f->customerPanel(), "Text24")->text(), QString::number(id));
}

} // namespace
