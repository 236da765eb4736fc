// A call whose row cannot be written because another counter holds the
// order log, on a real X server (Xvfb, 1024×768) under a window manager
// (openbox), with real clicks: staff are told, the call's window stays on
// the screen, and closed again once the file is free the call has its one
// row. The stacking and the active window are the window manager's own.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/DisplayedWindows.h"
#include "fixtures/WindowManager.h"
#include "order/FrmCall.h"
#include "order/FrmMain.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "shared/Module1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <optional>

namespace {

using fixture::activeWindow;
using fixture::placeOf;
using fixture::waitUntil;

constexpr const char* kNumber = "0222111230";

using fixture::idOf;
using fixture::centreOnScreen;

void print(const QString& key, const QString& value)
{
    std::printf("%s %s\n", qPrintable(key), qPrintable(value));
    std::fflush(stdout);
}

// "<moment>-call", "<moment>-order" (and "<moment>-box"): each window's
// place in the stacking from the bottom, -1 when it is not stacked;
// "<moment>-active": the name of the active window, "other" for none of them.
void printWindows(const QString& moment, const std::map<QString, const QWidget*>& windows)
{
    QString active = "other";
    for (const auto& [name, w] : windows) {
        print(moment + "-" + name, QString::number(placeOf(idOf(w))));
        if (idOf(w) && idOf(w) == activeWindow())
            active = name;
    }
    print(moment + "-active", active);
}

// Runs answer once, with the first message box that shows, from the event
// loop the box runs.
class FirstBox : public QObject {
public:
    explicit FirstBox(std::function<void(QMessageBox*)> answer) : mAnswer(std::move(answer))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show && mAnswer)
            QTimer::singleShot(0, box, [box, answer = std::exchange(mAnswer, {})] { answer(box); });
        return false;
    }

private:
    std::function<void(QMessageBox*)> mAnswer;
};

// The order screen with a call on top; another counter holds USE.dat
// (BEGIN EXCLUSIVE) while staff click 閉じる on the call: the box
// ("box-…" lines, its text on "box-text" with its line breaks as "|") is
// answered with a click on its button ("answered-…"); the file is freed and
// 閉じる clicked again ("closed-…").
TARVONI_CHILD(CloseACallWhileTheOrderLogIsHeld)
{
    fixture::adoptParentInstallation();
    windowfit::install();
    windowstack::install();
    msgbox::scriptStop();
    FrmMain* order = FrmMain::instance();
    order->show();
    order->activateWindow();
    waitUntil([order] { return idOf(order) && activeWindow() == idOf(order); });
    order->incomingCall(kNumber, kNumber);
    // Kept as the next call's window, or deleted, once it goes.
    const QPointer<FrmCall> call = FrmCall::inSlot(0);
    if (!call)
        return 2;
    waitUntil([call] { return fixture::stacking().value(fixture::stacking().size() - 1) == idOf(call); });

    std::optional<db::Database> holder;
    holder.emplace(Module1::DataFile("USE.dat"), db::Mode::Shared);
    holder->exec("BEGIN EXCLUSIVE");

    std::map<QString, const QWidget*> windows{{"order", order}, {"call", call}};
    bool answered = false;
    FirstBox whenShown([&](QMessageBox* box) {
        waitUntil([box] { return idOf(box) && activeWindow() == idOf(box); });
        print("box-text", box->text().replace('\n', '|'));
        windows["box"] = box;
        printWindows("box", windows);
        windows.erase("box");
        if (QAbstractButton* ok = box->buttons().value(0))
            fixture::clickAt(centreOnScreen(ok));
        answered = true;
    });
    fixture::clickAt(centreOnScreen(call->Command1));
    // The write waits for the file as long as the engine's busy timeout.
    waitUntil([&] { return answered && !QApplication::activeModalWidget(); }, 60);
    waitUntil([call] { return placeOf(idOf(call)) >= 0; }, 5);
    printWindows("answered", windows);

    holder.reset();
    if (call && call->isVisible())
        fixture::clickAt(centreOnScreen(call->Command1));
    waitUntil([call] { return !(call && call->isVisible()) && placeOf(idOf(call)) < 0; }, 20);
    printWindows("closed", windows);
    return 0;
}

using CallLogHeldFileTest = fixture::WindowManagerTest;

TEST_F(CallLogHeldFileTest, ACallClosedWhileAnotherCounterHoldsTheLogStaysUntilItsRowIsWritten)
{
    if (!fixture::windowManagerToolsInstalled())
        GTEST_SKIP() << "no Xvfb, openbox or xprop here";
    const QString out = runOnDisplay("CloseACallWhileTheOrderLogIsHeld");
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> seen;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        seen[line.section(' ', 0, 0)] = line.section(' ', 1);
    auto place = [&seen](const char* key) { return seen.count(key) ? seen[key].toInt() : -2; };

    const QString text = seen["box-text"];
    EXPECT_TRUE(text.startsWith("登録エラー|")) << text.toStdString();
    EXPECT_TRUE(text.contains("他の端末がファイルを使用中の為、書き込めませんでした。")) << text.toStdString();
    EXPECT_TRUE(text.contains("しばらく待ってから、もう一度行って下さい。")) << text.toStdString();
    EXPECT_EQ(seen["box-active"].toStdString(), "box");

    // Answered, the box leaves the call on the screen, above the order screen.
    EXPECT_GT(place("answered-call"), place("answered-order"));
    EXPECT_GE(place("answered-order"), 0);

    // Closed again once the file is free: gone, with its one row.
    EXPECT_EQ(place("closed-call"), -1);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = ? AND USEJUB = 3", {QString(kNumber)}).toInt(), 1);
}

} // namespace
