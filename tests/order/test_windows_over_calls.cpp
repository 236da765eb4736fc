// The call windows stay above the order screen, and what staff must answer
// opens above them: the staff dialog, the busy notice, a posted notice and a
// message box. Run on a real X server (Xvfb) under a window manager
// (openbox); the stacking is the window manager's own list, bottom to top.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/Installation.h"
#include "order/FrmACCT.h"
#include "order/FrmCall.h"
#include "order/FrmMain.h"
#include "platform/msgbox.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "shared/Dialog1.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

// The client windows from bottom to top, as the window manager stacks them.
QList<quint64> stacking()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    xprop.waitForFinished(10000);
    QList<quint64> ids;
    static const QRegularExpression id("0x[0-9a-fA-F]+");
    for (const QRegularExpressionMatch& m : id.globalMatch(QString::fromLatin1(xprop.readAllStandardOutput())))
        ids << m.captured(0).mid(2).toULongLong(nullptr, 16);
    return ids;
}

void settle(QWidget* w)
{
    (void)QTest::qWaitForWindowExposed(w, 5000); // where it went, the stacking tells
    QTest::qWait(300);
}

// Prints "name position" for each window named, its position in the
// stacking from the bottom (-1 when it is not stacked).
void printStacking(const std::map<QString, QWidget*>& windows)
{
    const QList<quint64> order = stacking();
    std::printf("#");
    for (quint64 id : order)
        std::printf(" %llx", static_cast<unsigned long long>(id));
    std::printf("\n");
    for (const auto& [name, w] : windows)
        std::printf("%s %lld # %llx\n", qPrintable(name), static_cast<long long>(order.indexOf(quint64(w->windowHandle()->winId()))),
                    static_cast<unsigned long long>(w->windowHandle()->winId()));
    std::fflush(stdout);
}

// The child, on the X server of DISPLAY: the order screen, three call
// windows over it, then the staff dialog, the busy notice, a notice and a
// message box; the stacking is printed twice, while the staff dialog and the
// notice are open ("dialogs") and while the message box is ("box").
TARVONI_CHILD(OpenDialogsOverCallWindows)
{
    fixture::adoptParentInstallation();
    windowfit::install();
    windowstack::install();
    FrmStart::instance();
    FrmMain* order = FrmMain::instance();
    order->show();
    settle(order);
    customerpanel::Caller caller;
    std::map<QString, QWidget*> windows{{"order", order}};
    for (int i = 0; i < 3; ++i) {
        caller.number = QString("022211123%1").arg(i);
        FrmCall* call = FrmCall::OpenCall(caller, order, &FrmMain::callTaker);
        windows[QString("call%1").arg(i)] = call;
        settle(call);
    }
    FrmACCT* staff = FrmACCT::openFor(order);
    windows["staff"] = staff;
    settle(staff);
    Dialog1::showNotice(order, "レシートと伝票を発行しています。");
    windows["busy"] = Dialog1::instance();
    settle(Dialog1::instance());
    msgbox::scriptStop();
    msgbox::post("印刷されていません。");
    QMessageBox* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            notice = box;
    if (!notice)
        return 2;
    windows["notice"] = notice;
    settle(notice);
    std::printf("dialogs\n");
    printStacking(windows);

    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        windows["box"] = box;
        settle(box);
        std::printf("box\n");
        printStacking(windows);
        box->accept();
    });
    msgbox::show("データベースにエラーが発生しました。", msgbox::Style::Critical);
    return 0;
}

class WindowsOverCallsTest : public fixture::SampleShopTest {
protected:
    void TearDown() override
    {
        for (QProcess* p : {&wm, &server}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(5000);
        }
        fixture::SampleShopTest::TearDown();
    }
    // Starts Xvfb on a free display and openbox on it; the display's name,
    // or the empty text when either is missing.
    QString startDisplay()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("openbox").isEmpty()
            || QStandardPaths::findExecutable("xprop").isEmpty())
            return {};
        // Xvfb writes the number of the display it found free to fd 3.
        server.start("sh", {"-c", "exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>&1 1>/dev/null 2>&1"});
        if (!server.waitForReadyRead(20000))
            return {};
        const QString display = ":" + QString::fromLatin1(server.readAllStandardOutput()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        wm.setProcessEnvironment(env);
        wm.start("openbox", {"--sm-disable"});
        // The window manager is up once it names itself on the root window.
        for (int i = 0; i < 100; ++i) {
            QProcess check;
            check.setProcessEnvironment(env);
            check.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            check.waitForFinished(5000);
            if (check.readAllStandardOutput().contains("window id"))
                return display;
            QTest::qWait(100);
        }
        return {};
    }
    QProcess server;
    QProcess wm;
};

TEST_F(WindowsOverCallsTest, DialogsAndMessageBoxesOpenAboveTheCallWindows)
{
    const QString display = startDisplay();
    if (display.isEmpty())
        GTEST_SKIP() << "no Xvfb, openbox or xprop here";
    QProcess child;
    fixture::startChild(child, "OpenDialogsOverCallWindows",
                        {"TARVONI_CRASH_FOLDER=" + folder(), "QT_QPA_PLATFORM=xcb", "DISPLAY=" + display});
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    // "dialogs" / "box", each followed by its windows' places.
    std::map<QString, std::map<QString, int>> seen;
    QString moment;
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    SCOPED_TRACE(out.toStdString());
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(' ');
        if (line.startsWith('#'))
            continue;
        if (parts.size() == 1)
            moment = parts[0];
        else
            seen[moment][parts[0]] = parts[1].toInt();
    }
    ASSERT_EQ(seen.size(), 2u);
    for (auto& [when, place] : seen) {
        SCOPED_TRACE(when.toStdString());
        const int highestCall = std::max({place["call0"], place["call1"], place["call2"]});
        for (const char* call : {"call0", "call1", "call2"}) {
            EXPECT_GE(place[call], 0) << call;
            EXPECT_GT(place[call], place["order"]) << call;
        }
        const QStringList dialogs = when == "box" ? QStringList{"box"} : QStringList{"staff", "busy", "notice"};
        for (const QString& dialog : dialogs)
            EXPECT_GT(place[dialog], highestCall) << dialog.toStdString();
    }
}

} // namespace
