// The data folder going away in the middle of a run, and another counter
// holding the settings file, as the running program meets them: the main
// menu's watch of the folder tells the order screen and the call windows
// when the folder is back. The menu pad of an order screen opened meanwhile
// reads its menu again, and every call shown whose caller could not be
// looked up is looked up again, without taking the keyboard and with one
// row for the call. A caller look-up never waits for a held file.
#include "fixtures/Installation.h"
#include "order/CallFlow.h"
#include "order/FrmCall.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/sharewatch.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace Module1;

namespace {

// Only a failing test waits this long.
constexpr int kBoundMs = 60000;

// The sample shop's customer 1 and her number.
constexpr const char* kHanakoNumber = "0222111234";
constexpr const char* kHanako = "佐藤　花子";
// A number no customer has.
constexpr const char* kNewNumber = "0399990000";

class DataFolderGoneTest : public fixture::SampleShopTest {
protected:
    // The main menu with its watch of the data folder.
    sharewatch::ShareWatch* startMenu()
    {
        FrmStart* menu = FrmStart::instance();
        msgbox::clearShown();
        auto* watch = menu->findChild<sharewatch::ShareWatch*>("ShareWatch");
        EXPECT_NE(watch, nullptr);
        return watch;
    }
    // The data folder goes as a share does: its files are out of reach
    // (the watch tells it once it looks).
    void takeFolderAway(sharewatch::ShareWatch* watch)
    {
        ASSERT_TRUE(QDir().mkpath(away()));
        for (const char* name : {"SYSTEM.dat", "USE.dat"})
            ASSERT_TRUE(QFile::rename(file(name), away() + "/" + name));
        ASSERT_TRUE(QTest::qWaitFor([watch] { return watch->gone(); }, kBoundMs));
    }
    void bringFolderBack(sharewatch::ShareWatch* watch)
    {
        for (const char* name : {"SYSTEM.dat", "USE.dat"})
            ASSERT_TRUE(QFile::rename(away() + "/" + name, file(name)));
        ASSERT_TRUE(QTest::qWaitFor([watch] { return !watch->gone(); }, kBoundMs));
    }
    QString away() const { return folder() + "/away"; }

    // A call typed into the main menu's number box.
    static void ring(const QString& number)
    {
        FrmStart* f = FrmStart::instance();
        f->Text1->setText(number);
        QTest::keyClick(f->Text1, Qt::Key_Return);
    }
    // The order screen on the screen, with the keyboard in its search box
    // once the windows shown have settled (a call window shown on this
    // platform passes through the keyboard before giving it back).
    static QLineEdit* orderScreenTyping(FrmMain* main)
    {
        for (int slot = 0; slot < FrmCall::kSlots; ++slot)
            if (FrmCall* w = FrmCall::inSlot(slot))
                EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        main->show();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor(
            [main] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == main; },
            kBoundMs));
        QLineEdit* typing = ordertest::searchKeys(main)[1];
        typing->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), typing);
        return typing;
    }
    static QString categoryCaption(FrmMain* main, int c)
    {
        return ordertest::control<QPushButton>(main->menuPad(), "Command1", c)->text();
    }
    static QString itemCaption(FrmMain* main, int k)
    {
        return ordertest::control<QPushButton>(main->menuPad(), "Command2", k)->text();
    }
    // The rows of the calls from number logged after the row of id after.
    int callRows(const QString& number, qint64 after) const
    {
        return q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = ? AND USEID > ?", {number, after}).toInt();
    }
    QVariant lastCall(const QString& field, const QString& number) const
    {
        return q("USE.dat", "SELECT " + field + " FROM USE WHERE USETEL = ? ORDER BY USEID DESC LIMIT 1", {number});
    }
    qint64 lastRow() const { return q("USE.dat", "SELECT COALESCE(MAX(USEID), 0) FROM USE").toLongLong(); }
};

// ---------------------------------------------------------------- the notices

// The loss of the folder is told at once and holds while it is gone. A
// file a screen found out of reach meanwhile, with no message of its own
// (the menu of an order screen opened then), is what that notice told: it
// waits behind it and goes unshown once the return is told. The return
// replaces the loss at once, under the program's own title, not as an
// error; a second loss replaces the return.
TEST_F(DataFolderGoneTest, TheReturnOfTheFolderReplacesItsLossAtOnceAndEndsWhatTheLossTold)
{
    msgbox::scriptHoldNotices(true);
    sharewatch::ShareWatch* watch = startMenu();
    ASSERT_NE(watch, nullptr);
    takeFolderAway(watch);
    ASSERT_TRUE(QTest::qWaitFor([] { return !msgbox::shown().isEmpty(); }, kBoundMs));
    const msgbox::Shown lost = msgbox::shown().last();
    EXPECT_TRUE(lost.text.startsWith("データフォルダに接続出来なくなりました。")) << lost.text.toStdString();
    EXPECT_EQ(lost.title, msgbox::kSystemError);
    FrmMain::instance()->show();
    ASSERT_TRUE(QTest::qWaitFor([] { return msgbox::pendingNotices() == 2; }, kBoundMs)) << msgbox::pendingNotices();
    EXPECT_EQ(msgbox::shown().size(), 1);

    bringFolderBack(watch);
    ASSERT_EQ(msgbox::shown().size(), 2) << msgbox::shownTexts().join("\n----\n").toStdString();
    const msgbox::Shown back = msgbox::shown().last();
    EXPECT_TRUE(back.text.startsWith("データフォルダに再接続しました。")) << back.text.toStdString();
    EXPECT_EQ(back.title, msgbox::kAppTitle);
    EXPECT_EQ(back.style, msgbox::Style::Information);
    EXPECT_EQ(msgbox::pendingNotices(), 1);

    takeFolderAway(watch);
    ASSERT_EQ(msgbox::shown().size(), 3);
    EXPECT_TRUE(msgbox::shown().last().text.startsWith("データフォルダに接続出来なくなりました。"));
    EXPECT_EQ(msgbox::pendingNotices(), 1);
}

// ---------------------------------------------------------------- the menu pad

// The order screen opened while the folder is gone has no menu to show;
// once the watch tells that the folder is back, the pad reads it by itself,
// and the order on the screen (its guests stepped) stays.
TEST_F(DataFolderGoneTest, AnOrderScreenOpenedWhileTheFolderIsGoneShowsItsMenuOnceTheFolderIsBack)
{
    sharewatch::ShareWatch* watch = startMenu();
    ASSERT_NE(watch, nullptr);
    takeFolderAway(watch);
    FrmMain* main = FrmMain::instance();
    main->show();
    ASSERT_EQ(categoryCaption(main, 0), "");
    ordertest::control<QPushButton>(main->pointsBox(), "Command27", 1)->click(); // ▲
    const quint64 order = main->desk().session().serial();
    const qint64 guests = main->desk().session().guests();

    bringFolderBack(watch);
    EXPECT_TRUE(QTest::qWaitFor([main] { return categoryCaption(main, 0) == "ラーメン"; }, kBoundMs))
        << categoryCaption(main, 0).toStdString();
    EXPECT_EQ(main->desk().session().serial(), order);
    EXPECT_EQ(main->desk().session().guests(), guests);
    // The first category's items, as at an opening with the folder there.
    EXPECT_EQ(itemCaption(main, 0), "醤油ラーメン");
    ordertest::control<QPushButton>(main->menuPad(), "Command1", ordertest::Ramen)->click();
    EXPECT_EQ(itemCaption(main, 0), "醤油ラーメン");
}

// An order screen opened while another counter held the settings file has
// read no menu: once the file is free, the first press of a category reads
// it, with no watch to tell.
TEST_F(DataFolderGoneTest, AMenuHeldAtTheOpeningIsReadAtTheNextPressOfACategory)
{
    std::optional<db::Database> other(std::in_place, file("SYSTEM.dat"), db::Mode::Shared);
    other->exec("BEGIN EXCLUSIVE");
    FrmMain* main = FrmMain::instance();
    main->show();
    other.reset();
    ASSERT_EQ(categoryCaption(main, 0), "");

    ordertest::control<QPushButton>(main->menuPad(), "Command1", ordertest::Ramen)->click();
    EXPECT_EQ(categoryCaption(main, 0), "ラーメン");
    EXPECT_EQ(itemCaption(main, 0), "醤油ラーメン");
}

// ---------------------------------------------------------------- calls

// Two calls while the folder is gone, one before the order screen is built
// and one after: each shows its number at once and says its caller could
// not be read. A return told while the folder is gone again changes
// nothing. Once the folder is truly back each is looked up and shown (the
// customer, or a new caller) while staff type on: the keyboard stays
// where it is. A call closed while the folder is gone goes at once, kept
// for its row, and gets one row once the folder is back.
TEST_F(DataFolderGoneTest, CallsThatCameWhileTheFolderWasGoneAreLookedUpWhenItIsBack)
{
    sharewatch::ShareWatch* watch = startMenu();
    ASSERT_NE(watch, nullptr);
    const qint64 before = lastRow();
    takeFolderAway(watch);
    ring(kHanakoNumber);
    FrmCall* first = FrmCall::inSlot(0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return FrmMain::loaded(); }, kBoundMs));
    (void)orderScreenTyping(FrmMain::instance());
    ring(kNewNumber);
    FrmCall* second = FrmCall::inSlot(1);
    ASSERT_NE(second, nullptr);
    for (FrmCall* w : {first, second})
        EXPECT_EQ(w->Label2->text(), FrmCall::kUnreadCaller);
    EXPECT_EQ(first->Label1->text(), kHanakoNumber);
    EXPECT_EQ(second->Label1->text(), kNewNumber);
    ring(kHanakoNumber);
    FrmCall* third = FrmCall::inSlot(2);
    ASSERT_NE(third, nullptr);
    // 閉じる while the log cannot be reached: the call goes, kept for its row.
    msgbox::clearShown();
    third->Command1->click();
    EXPECT_EQ(FrmCall::inSlot(2), nullptr);
    EXPECT_EQ(order::CallFlow::UnloggedCalls(), 1);

    // Told back, but gone again before the look-up: nothing changes.
    emit watch->back(gDataFolder);
    EXPECT_EQ(first->Label2->text(), FrmCall::kUnreadCaller);
    EXPECT_EQ(second->Label2->text(), FrmCall::kUnreadCaller);

    QLineEdit* typing = orderScreenTyping(FrmMain::instance());
    QTest::keyClicks(typing, "022");
    int focusMoves = 0;
    QObject moves;
    QObject::connect(qApp, &QApplication::focusChanged, &moves, [&focusMoves] { ++focusMoves; });
    bringFolderBack(watch);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->Label2->text() == kHanako; }, kBoundMs))
        << first->Label2->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->Label2->text() == FrmCall::kUnknownCaller; }, kBoundMs))
        << second->Label2->text().toStdString();
    EXPECT_EQ(first->Label5->text(), "1");
    EXPECT_EQ(first->kind(), customerpanel::CustomerKind::Registered);
    EXPECT_EQ(focusMoves, 0);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "211");
    EXPECT_EQ(typing->text(), "022211");

    EXPECT_TRUE(QTest::qWaitFor([] { return order::CallFlow::UnloggedCalls() == 0; }, kBoundMs));
    first->Command1->click();
    second->Command1->click();
    EXPECT_EQ(FrmCall::inSlot(0), nullptr);
    EXPECT_EQ(callRows(kHanakoNumber, before), 2);
    EXPECT_EQ(callRows(kNewNumber, before), 1);
    EXPECT_EQ(lastRow(), before + 3);
    EXPECT_EQ(lastCall("USENO", kHanakoNumber).toInt(), 1);
    EXPECT_EQ(lastCall("USENAM", kHanakoNumber).toString(), kHanako);
}

// Another counter holds the settings file in a write: a call does not wait
// for it (its busy wait is 5 s), shows its number at once and says its
// caller could not be read, and is looked up once the file is free, the
// keyboard left where staff type.
TEST_F(DataFolderGoneTest, ACallWhileAnotherCounterHoldsTheCustomersShowsAtOnceAndIsLookedUpOnceFree)
{
    startMenu();
    const qint64 before = lastRow();
    (void)orderScreenTyping(FrmMain::instance());
    std::optional<db::Database> other(std::in_place, file("SYSTEM.dat"), db::Mode::Shared);
    other->exec("BEGIN EXCLUSIVE");
    QElapsedTimer took;
    took.start();
    ring(kHanakoNumber);
    EXPECT_LT(took.elapsed(), 4500);
    FrmCall* w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1->text(), kHanakoNumber);
    EXPECT_EQ(w->Label2->text(), FrmCall::kUnreadCaller);

    QLineEdit* typing = orderScreenTyping(FrmMain::instance());
    int focusMoves = 0;
    QObject moves;
    QObject::connect(qApp, &QApplication::focusChanged, &moves, [&focusMoves] { ++focusMoves; });
    other->exec("ROLLBACK");
    other.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Label2->text() == kHanako; }, kBoundMs))
        << w->Label2->text().toStdString();
    EXPECT_EQ(focusMoves, 0);
    EXPECT_EQ(QApplication::focusWidget(), typing);
    w->Command1->click();
    EXPECT_EQ(callRows(kHanakoNumber, before), 1);
    EXPECT_EQ(lastCall("USENO", kHanakoNumber).toInt(), 1);
    // The window said it and looked again by itself: no notice asks staff
    // to try again what they never did.
    for (const QString& told : msgbox::shownTexts())
        EXPECT_FALSE(told.contains("もう一度")) << told.toStdString();
}

} // namespace
