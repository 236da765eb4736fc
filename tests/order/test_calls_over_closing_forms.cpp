// Calls that arrive while staff work in a form or answer a box, on a real X
// server (Xvfb, 1024×768) under a window manager (openbox), with real keys
// and clicks: a form closed after a call arrived gives the keyboard to the
// order screen, so F1 typed next never dismisses the call unlogged; a box
// that holds the calls off stays above them and answers its OK; the order
// screen opened after the calls has its title bar on the screen. The active
// window, the stacking and the frames are the window manager's own.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/DisplayedWindows.h"
#include "fixtures/WindowManager.h"
#include "menus/FrmMENRec.h"
#include "order/FrmCall.h"
#include "order/FrmUp.h"
#include "order/OrderScreenForms.h"
#include "platform/msgbox.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QKeyEvent>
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
using fixture::waitUntil;

QPoint centreOnScreen(const QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The name of the window among windows that the window manager holds
// active, "other" when none of them.
QString activeName(const std::map<QString, QWidget*>& windows)
{
    const quint64 active = activeWindow();
    for (const auto& [name, w] : windows)
        if (active && idOf(w) == active)
            return name;
    return "other";
}

void startScreens()
{
    fixture::adoptParentInstallation();
    windowfit::install();
    windowstack::install();
}

FrmMain* startOrderScreen()
{
    startScreens();
    FrmMain* order = FrmMain::instance();
    order->show();
    order->activateWindow();
    waitUntil([order] { return isActive(order); });
    return order;
}

// A call through the order screen's door, as the main menu hands it on; the
// window it opened (nullptr when none did), once it is exposed.
FrmCall* ring(FrmMain* order, const QString& number)
{
    const int slot = FrmCall::firstFreeSlot();
    order->incomingCall(number, number);
    FrmCall* call = slot >= 0 ? FrmCall::inSlot(slot) : nullptr;
    if (call)
        waitUntil([call] { return call->windowHandle() && call->windowHandle()->isExposed(); });
    return call;
}

// Records which window each F1 pressed went to, once it was let go.
class F1Watch : public QObject {
public:
    F1Watch() { qApp->installEventFilter(this); }
    QString window; // the object name of the window F1 went to
    bool released = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWidgetType()
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            if (event->type() == QEvent::KeyPress)
                window = static_cast<QWidget*>(watched)->window()->objectName();
            else
                released = true;
        }
        return false;
    }
};

// The order screen and the form TARVONI_FORM names (one of the forms it
// opens; "registration" gets "abc" typed in its name); a call arrives; the form is
// closed the way TARVONI_CLOSE names: "save" (保存), "close" (閉じる) or
// "closebox" (the window manager's close, Alt+F4). Prints "arrived <active
// window>", "closed <active window>" once the order screen is active or
// 10 s have passed, "f1 <window F1 went to>" and "open <1 when the call
// window still shows>"; then 閉じる is clicked on the call ("logged 1").
TARVONI_CHILD(CloseAFormWhileACallWaits)
{
    const QString formName = qEnvironmentVariable("TARVONI_FORM");
    const QString closing = qEnvironmentVariable("TARVONI_CLOSE");
    FrmMain* order = startOrderScreen();
    QWidget* form = ordertest::openingNamed(formName)->open(order);
    if (!form)
        return 2;
    if (!waitUntil([form] { return isActive(form); }))
        return 3;
    if (auto* registration = qobject_cast<FrmURec*>(form)) {
        registration->Text17->setFocus();
        fixture::typeKeys("abc");
        if (!waitUntil([registration] { return registration->Text17->text() == "abc"; }))
            return 4;
    }
    FrmCall* call = ring(order, "0222111230");
    if (!call || !waitUntil([call] { return onTop(call); }))
        return 5;
    std::map<QString, QWidget*> windows{{"order", order}, {"form", form}, {"call", call}};
    print("arrived " + activeName(windows));

    if (closing == "save")
        fixture::clickAt(centreOnScreen(static_cast<FrmURec*>(form)->Command3[9]));
    else if (closing == "close")
        fixture::clickAt(centreOnScreen(static_cast<FrmURec*>(form)->Command2));
    else
        fixture::pressKey("alt+F4");
    if (!waitUntil([form = QPointer<QWidget>(form)] { return !form || !form->isVisible(); }))
        return 6;
    windows.erase("form");
    waitUntil([order] { return isActive(order); }, 10);
    print("closed " + activeName(windows));

    F1Watch f1;
    fixture::pressKey("F1");
    waitUntil([&f1] { return f1.released; }, 10);
    print("f1 " + f1.window);
    const QPointer<FrmCall> waiting = FrmCall::inSlot(0);
    print(QString("open %1").arg(waiting && waiting->isVisible() ? 1 : 0));
    if (waiting && waiting->isVisible()) {
        fixture::clickAt(centreOnScreen(waiting->Command1));
        print(QString("logged %1").arg(waitUntil([waiting] { return !waiting || !waiting->isVisible(); }) ? 1 : 0));
    }
    return 0;
}

// The box TARVONI_BOX names opens as staff do it: "registration" (保存
// clicked with no name: 入力エラー) or "menu" (メニュー登録's item box
// entered with no category chosen: 操作エラー). While it is open three calls
// and a fourth call's notice arrive; prints "top 1" once the box is on top
// of them all (or 0 after 10 s) and "covered 0" when no window of the
// program lies over any part of it. Its OK is clicked: "answered 1" once it
// has gone (or 0 after 10 s, when the test answers it).
TARVONI_CHILD(ABoxWhileCallsArrive)
{
    const QString boxName = qEnvironmentVariable("TARVONI_BOX");
    startScreens();
    msgbox::scriptStop();
    FrmStart* menu = FrmStart::instance();
    FrmMain* order = nullptr;
    std::function<void()> openBox;
    if (boxName == "registration") {
        order = FrmMain::instance();
        order->show();
        order->activateWindow();
        waitUntil([order] { return isActive(order); });
        QWidget* form = ordertest::openingNamed("registration")->open(order);
        waitUntil([form] { return isActive(form); });
        openBox = [form] { fixture::clickAt(centreOnScreen(static_cast<FrmURec*>(form)->Command3[9])); };
    } else {
        menu->show();
        menu->activateWindow();
        waitUntil([menu] { return isActive(menu); });
        fixture::clickAt(centreOnScreen(menu->findChild<QPushButton*>("Command1(2)"))); // メニュー登録
        waitUntil([] {
            return FrmMENRec::loaded() && isActive(FrmMENRec::instance())
                && QApplication::activeWindow() == FrmMENRec::instance();
        });
        if (!FrmMENRec::loaded())
            return 2;
        QWidget* item = FrmMENRec::instance()->findChild<QWidget*>("Text3(0)");
        if (!item)
            return 3;
        openBox = [item] { item->setFocus(Qt::MouseFocusReason); };
        // Calls at the main menu go to the order screen, loaded and hidden.
        order = FrmStart::OrderScreen();
    }

    bool done = false;
    QTimer whileOpen;
    fixture::whenBoxActive(whileOpen, [&](QMessageBox* box) {
        print("box " + box->windowTitle());
        QList<QWidget*> arrived;
        for (int i = 0; i < 4; ++i)
            if (FrmCall* call = ring(order, QString("022211124%1").arg(i)))
                arrived << call;
        if (FrmUp::loaded())
            arrived << FrmUp::instance();
        print(QString("arrived %1").arg(arrived.size()));
        for (QWidget* w : arrived)
            waitUntil(
                [w] { return w->windowHandle() && w->windowHandle()->isExposed() && fixture::placeOf(idOf(w)) >= 0; });
        print(QString("top %1").arg(waitUntil([box] { return onTop(box); }, 10) ? 1 : 0));
        bool covered = false;
        const QList<quint64> stacked = fixture::stacking();
        for (QWidget* w : arrived)
            covered = covered
                || (stacked.indexOf(idOf(w)) > stacked.indexOf(idOf(box))
                    && w->frameGeometry().intersects(box->frameGeometry()));
        print(QString("covered %1").arg(covered ? 1 : 0));
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        fixture::clickAt(centreOnScreen(ok));
        const QPointer<QMessageBox> open = box;
        const bool answered = waitUntil([open] { return !open || !open->isVisible(); }, 10);
        print(QString("answered %1").arg(answered ? 1 : 0));
        if (open && open->isVisible())
            open->accept();
        done = true;
    });
    QTimer::singleShot(0, openBox);
    if (!waitUntil([&done] { return done; }, 90))
        return 4;
    return 0;
}

// The main menu; four calls arrive (the order screen loads for the first,
// hidden; the fourth shows its notice, owned by it); メイン画面 is pressed.
// Prints "frame <x> <y>" of the order screen's frame as the X server has it,
// once it lies inside the screen or 10 s after the window manager framed it.
TARVONI_CHILD(OrderScreenOpenedAfterCalls)
{
    startScreens();
    FrmStart* menu = FrmStart::instance();
    menu->show();
    menu->activateWindow();
    waitUntil([menu] { return isActive(menu); });
    FrmMain* order = FrmStart::OrderScreen();
    for (int i = 0; i < 4; ++i)
        ring(order, QString("022211125%1").arg(i));
    if (!FrmUp::loaded() || !FrmUp::instance()->isVisible())
        return 2;
    menu->findChild<QPushButton*>("Command1(0)")->click(); // メイン画面; a call may lie over it
    if (!waitUntil([order] { return order->isVisible() && fixture::frameOf(idOf(order)).isValid(); }))
        return 3;
    const QRect screen(0, 0, 1024, 768);
    waitUntil([order, screen] { return screen.contains(fixture::frameOf(idOf(order))); }, 10);
    const QRect frame = fixture::frameOf(idOf(order));
    print(QString("frame %1 %2").arg(frame.x()).arg(frame.y()));
    return 0;
}

// The lines a child printed, by their first word.
std::map<QString, QString> readWords(const QString& out)
{
    std::map<QString, QString> words;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        words[line.section(' ', 0, 0)] = line.section(' ', 1);
    return words;
}

struct Closing {
    const char* form;
    const char* close;
};

void PrintTo(const Closing& c, std::ostream* os)
{
    *os << c.form << " " << c.close;
}

class FormClosedUnderACallTest : public fixture::WindowManagerTest, public ::testing::WithParamInterface<Closing> { };

// The keyboard goes back to the order screen, never to the call; F1 there
// leaves the call, whose 閉じる then logs it once.
TEST_P(FormClosedUnderACallTest, GivesTheKeyboardToTheOrderScreenAndTheCallIsLogged)
{
    const QString out
        = runOnDisplay("CloseAFormWhileACallWaits",
                       {QString("TARVONI_FORM=") + GetParam().form, QString("TARVONI_CLOSE=") + GetParam().close});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = readWords(out);
    EXPECT_EQ(words["arrived"].toStdString(), "form") << "the call left the keyboard with the form";
    EXPECT_EQ(words["closed"].toStdString(), "order");
    EXPECT_EQ(words["f1"].toStdString(), "FrmMain");
    EXPECT_EQ(words["open"].toStdString(), "1");
    EXPECT_EQ(words["logged"].toStdString(), "1");
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = '0222111230'").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Closings, FormClosedUnderACallTest,
                         ::testing::Values(Closing{"registration", "save"}, Closing{"registration", "close"},
                                           Closing{"registration", "closebox"}, Closing{"touchpad", "closebox"},
                                           Closing{"tenkey", "closebox"}, Closing{"usagehistory", "closebox"}),
                         [](const ::testing::TestParamInfo<Closing>& info) {
                             return std::string(info.param.form) + "_" + info.param.close;
                         });

struct Box {
    const char* opener;
    const char* title;
};

void PrintTo(const Box& b, std::ostream* os)
{
    *os << b.opener;
}

class BoxUnderArrivingCallsTest : public fixture::WindowManagerTest, public ::testing::WithParamInterface<Box> { };

// A box that holds the calls off stays on top of them, whole, and its OK
// answers it.
TEST_P(BoxUnderArrivingCallsTest, StaysOnTopAndItsOkAnswersIt)
{
    const QString out = runOnDisplay("ABoxWhileCallsArrive", {QString("TARVONI_BOX=") + GetParam().opener});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = readWords(out);
    EXPECT_EQ(words["box"].toStdString(), GetParam().title);
    EXPECT_EQ(words["arrived"].toStdString(), "4") << "three calls and the notice";
    EXPECT_EQ(words["top"].toStdString(), "1");
    EXPECT_EQ(words["covered"].toStdString(), "0");
    EXPECT_EQ(words["answered"].toStdString(), "1");
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxUnderArrivingCallsTest,
                         ::testing::Values(Box{"registration", "入力エラー"}, Box{"menu", "操作エラー"}),
                         [](const ::testing::TestParamInfo<Box>& info) { return std::string(info.param.opener); });

using OrderScreenAfterCallsTest = fixture::WindowManagerTest;

// Its native window was made for the notice it owns, before it was shown.
TEST_F(OrderScreenAfterCallsTest, HasItsTitleBarOnTheScreen)
{
    const QString out = runOnDisplay("OrderScreenOpenedAfterCalls");
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    const QStringList frame = readWords(out)["frame"].split(' ');
    ASSERT_EQ(frame.size(), 2);
    EXPECT_GE(frame[0].toInt(), 0);
    EXPECT_GE(frame[1].toInt(), 0);
}

} // namespace
