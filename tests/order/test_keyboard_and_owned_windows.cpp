// Typed keys and windows staff must not lose, on a real X server (Xvfb,
// 1024×768) under a window manager (openbox), typing with real key events:
// a message box stays above a call that arrives while it is open, and
// answered gives the keyboard back to the window it was opened over; the notice of a fourth call shows without
// taking the keyboard; a form the order screen opens stays above it when
// staff touch the order screen, and the order screen stays under the calls.
// The active window and the stacking are the window manager's own.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/DisplayedWindows.h"
#include "fixtures/WindowManager.h"
#include "order/FrmCall.h"
#include "order/FrmUp.h"
#include "order/OrderScreenForms.h"
#include "platform/msgbox.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <map>

namespace {

using fixture::activeWindow;
using fixture::idOf;
using fixture::isActive;
using fixture::onTop;
using fixture::placeOf;
using fixture::waitUntil;

// The windows a child names in what it prints.
using Named = std::map<QString, QWidget*>;

// Prints "<moment> <name>:<place>..." with each window's place in the
// stacking from the bottom (-1 when not stacked), then "<moment>-active
// <name>" with the active window's name ("other" when none of them).
void printWindows(const char* moment, const Named& windows)
{
    QString places;
    QString active = "other";
    const quint64 activeId = activeWindow();
    for (const auto& [name, w] : windows) {
        places += QString(" %1:%2").arg(name).arg(placeOf(idOf(w)));
        if (idOf(w) == activeId)
            active = name;
    }
    std::printf("%s%s\n%s-active %s\n", moment, qPrintable(places), moment, qPrintable(active));
    std::fflush(stdout);
}

FrmMain* startOrderScreen()
{
    fixture::adoptParentInstallation();
    windowfit::install();
    windowstack::install();
    FrmMain* order = FrmMain::instance();
    order->show();
    order->activateWindow();
    waitUntil([order] { return isActive(order); });
    return order;
}

// Registration opened from the order screen, with the keyboard in its name.
FrmURec* openRegistration(FrmMain* order)
{
    ordertest::control<QPushButton>(order, "Command12")->click(); // 顧客登録
    FrmURec* registration = FrmURec::instance();
    waitUntil([registration] { return isActive(registration); });
    registration->Text17->setFocus();
    return registration;
}

// A call through the order screen's door; the window it opened (nullptr
// when none did), once it shows on top, or under the message box that
// holds it off.
FrmCall* ring(FrmMain* order, int n)
{
    const QString number = QString("022211123%1").arg(n);
    const int slot = FrmCall::firstFreeSlot();
    order->incomingCall(number, number);
    FrmCall* call = slot >= 0 ? FrmCall::inSlot(slot) : nullptr;
    if (call)
        waitUntil([call] {
            const QWidget* box = QApplication::activeModalWidget();
            return call->windowHandle()->isExposed() && placeOf(idOf(call)) >= 0 && onTop(box ? box : call);
        });
    return call;
}

// Waits until the name box shows text; prints "typed <what it shows>".
void printTyped(QLineEdit* box, const QString& text)
{
    waitUntil([&] { return box->text() == text; }, 10);
    std::printf("typed %s\n", qPrintable(box->text()));
    std::fflush(stdout);
}

// Registration: 保存 pressed with no name ("space" on the button) shows the
// message box; a call arrives while it is open ("box"); Return answers it
// ("answered", once the registration is active or 20 s have passed); "zz"
// is typed.
TARVONI_CHILD(ACallArrivingWhileABoxIsOpen)
{
    FrmMain* order = startOrderScreen();
    FrmURec* registration = openRegistration(order);
    registration->Command3[9]->setFocus();
    msgbox::scriptStop();
    Named windows{{"order", order}, {"registration", registration}};
    bool answered = false;
    QTimer whileOpen;
    fixture::whenBoxActive(whileOpen, [&](QMessageBox* box) {
        windows["box"] = box;
        windows["call"] = ring(order, 0);
        printWindows("box", windows);
        windows.erase("box");
        fixture::pressKey("Return");
        answered = true;
    });
    fixture::pressKey("space");
    waitUntil([&] { return answered && !QApplication::activeModalWidget(); });
    waitUntil([registration] { return isActive(registration); });
    printWindows("answered", windows);
    fixture::typeKeys("zz");
    printTyped(registration->Text17, "zz");
    return 0;
}

// Registration with "ab" typed in its name under three calls; a fourth call
// shows the notice ("notice", once it is on top), then "cd" is typed.
TARVONI_CHILD(TheFourthCallsNoticeWhileStaffType)
{
    FrmMain* order = startOrderScreen();
    FrmURec* registration = openRegistration(order);
    Named windows{{"registration", registration}};
    for (int i = 0; i < 3; ++i)
        windows[QString("call%1").arg(i)] = ring(order, i);
    fixture::typeKeys("ab");
    waitUntil([registration] { return registration->Text17->text() == "ab"; });
    ring(order, 3);
    FrmUp* notice = FrmUp::loaded() ? FrmUp::instance() : nullptr;
    if (!notice)
        return 2;
    windows["notice"] = notice;
    waitUntil([notice] { return onTop(notice); });
    printWindows("notice", windows);
    fixture::typeKeys("cd");
    printTyped(registration->Text17, "abcd");
    printWindows("typed", windows);
    return 0;
}

// A point of the order screen's title bar that no other window covers;
// the null point when there is none.
QPoint bareTitlePoint(const QWidget* order)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            fixture::waitUntilPlaced(w);
    const QRect frame = order->frameGeometry();
    const int y = frame.top() + (order->geometry().top() - frame.top()) / 2;
    for (int x = frame.left() + 60; x < frame.right() - 120; x += 10) {
        bool covered = false;
        for (const QWidget* w : QApplication::topLevelWidgets())
            covered = covered || (w != order && w->isVisible() && w->frameGeometry().contains(x, y));
        if (!covered)
            return {x, y};
    }
    return {};
}

// Staff touch the order screen (a real click on its title bar); waits until
// it is the active window.
bool touch(FrmMain* order)
{
    const QPoint point = bareTitlePoint(order);
    if (point.isNull())
        return false;
    fixture::clickAt(point);
    return waitUntil([order] { return isActive(order); });
}

// The order screen and the form TARVONI_OPENING names, opened from it; staff
// touch the order screen ("touched"). A call arrives, staff work in the form
// and touch the order screen again ("calls").
TARVONI_CHILD(TouchTheOrderScreenUnderAForm)
{
    const ordertest::Opening* opening = ordertest::openingNamed(qEnvironmentVariable("TARVONI_OPENING"));
    if (!opening)
        return 2;
    FrmMain* order = startOrderScreen();
    QWidget* form = opening->open(order);
    if (!form)
        return 3;
    Named windows{{"order", order}, {"form", form}};
    waitUntil([&] { return placeOf(idOf(form)) > placeOf(idOf(order)); });
    if (!touch(order))
        return 4;
    printWindows("touched", windows);

    windows["call"] = ring(order, 0);
    form->activateWindow();
    waitUntil([form] { return isActive(form); });
    if (!touch(order))
        return 5;
    printWindows("calls", windows);
    return 0;
}

// The moments a child printed: each window's place by moment, and the other
// lines ("typed zz", "box-active registration") by their first word.
struct Printed {
    std::map<QString, std::map<QString, int>> places;
    std::map<QString, QString> words;
};

Printed readPrinted(const QString& out)
{
    Printed printed;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        QStringList parts = line.split(' ');
        const QString first = parts.takeFirst();
        if (!parts.isEmpty() && parts.first().contains(':'))
            for (const QString& part : parts)
                printed.places[first][part.section(':', 0, 0)] = part.section(':', 1).toInt();
        else
            printed.words[first] = parts.join(' ');
    }
    return printed;
}

class KeyboardAndOwnedWindowsTest : public fixture::WindowManagerTest {
protected:
    Printed run(const QString& entry, const QStringList& environment = {})
    {
        const QString out = runOnDisplay(entry, environment);
        EXPECT_FALSE(out.isEmpty());
        mOut = out.toStdString();
        return readPrinted(out);
    }
    std::string mOut;
};

TEST_F(KeyboardAndOwnedWindowsTest, AnsweringABoxGivesTheKeyboardBackToItsWindowNotToACallThatArrived)
{
    Printed printed = run("ACallArrivingWhileABoxIsOpen");
    SCOPED_TRACE(mOut);
    auto& box = printed.places["box"];
    EXPECT_GT(box["box"], box["call"]) << "the box stays above the call it holds off";
    EXPECT_GT(box["call"], box["registration"]);
    EXPECT_EQ(printed.words["box-active"].toStdString(), "box") << "the box keeps the keyboard while it is open";
    EXPECT_EQ(printed.words["answered-active"].toStdString(), "registration");
    EXPECT_GT(printed.places["answered"]["call"], printed.places["answered"]["registration"]);
    EXPECT_EQ(printed.words["typed"].toStdString(), "zz");
}

TEST_F(KeyboardAndOwnedWindowsTest, TheFourthCallsNoticeShowsOnTopWithoutTakingTheKeyboard)
{
    Printed printed = run("TheFourthCallsNoticeWhileStaffType");
    SCOPED_TRACE(mOut);
    auto& notice = printed.places["notice"];
    for (const char* other : {"registration", "call0", "call1", "call2"})
        EXPECT_GT(notice["notice"], notice[other]) << other;
    EXPECT_EQ(printed.words["typed"].toStdString(), "abcd");
    EXPECT_EQ(printed.words["typed-active"].toStdString(), "registration");
}

class OwnedFormsTest : public KeyboardAndOwnedWindowsTest,
                       public ::testing::WithParamInterface<ordertest::Opening> {};

// Touching the order screen leaves a form it opened above it; the order
// screen stays under a call.
TEST_P(OwnedFormsTest, StayAboveTheOrderScreenWhenStaffTouchIt)
{
    Printed printed = run("TouchTheOrderScreenUnderAForm", {QString("TARVONI_OPENING=") + GetParam().name});
    SCOPED_TRACE(mOut);
    for (const char* moment : {"touched", "calls"}) {
        auto& places = printed.places[moment];
        EXPECT_GE(places["order"], 0) << moment;
        EXPECT_GT(places["form"], places["order"]) << moment;
    }
    EXPECT_GT(printed.places["calls"]["call"], printed.places["calls"]["order"]);
}

INSTANTIATE_TEST_SUITE_P(OrderScreenForms, OwnedFormsTest, ::testing::ValuesIn(ordertest::kOpenings),
                         [](const ::testing::TestParamInfo<ordertest::Opening>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

