// A call that rings while a question of the start waits, on a real X server
// under a window manager, with the caller-ID line on a pseudo-terminal and
// the question answered by a real key or click: the line is open from before
// the first question, and the call is shown once the main menu is up. Each
// question of the start is one row: the calls the last run could not log,
// still not loggable (the order log held), answered by Return; the data
// folder not reached, answered by はい once it can be. A start staff stop
// there keeps the call, and the next start logs it.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/DisplayedWindows.h"
#include "fixtures/Forms.h"
#include "fixtures/PtyPair.h"
#include "fixtures/WindowManager.h"
#include "order/FrmCall.h"
#include "order/KeptCalls.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/serial.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "shared/DataFiles.h"
#include "shared/SettingsRow.h"
#include "startup/FrmStart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

using fixture::centreOnScreen;
using fixture::waitUntil;

constexpr const char* kNumber = "0312345001";

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The start runs on the caller-ID line TARVONI_PORT, with the question
// TARVONI_QUESTION set up ("kept": the order log is held here until the
// question is answered; "datafolder": the stored data folder appears once
// the question is up). While the question waits, a call rings on the line
// (TARVONI_LINE, the pseudo-terminal's other end); then the question is
// answered as staff do. Prints "question <its first line>", "menu 1" once
// the main menu is up, and "window <the number the call window shows>" once
// one shows (or "window none" after 30 s).
TARVONI_CHILD(ACallWhileTheStartAsks)
{
    const QString folder = fixture::adoptParentInstallation();
    windowfit::install();
    windowstack::install();
    msgbox::scriptStop();
    serial::setDeviceOverride(1, qEnvironmentVariable("TARVONI_PORT"));
    const QString question = qEnvironmentVariable("TARVONI_QUESTION");
    const bool stop = qEnvironmentVariableIsSet("TARVONI_STOP");
    std::optional<db::Database> holder;
    if (question == "kept") {
        holder.emplace(Module1::DataFile("USE.dat"), db::Mode::Shared);
        holder->exec("BEGIN IMMEDIATE");
    }
    QTimer poll;
    fixture::whenBoxActive(poll, [&](QMessageBox* box) {
        print("question " + box->text().section('\n', 0, 0));
        QFile line(qEnvironmentVariable("TARVONI_LINE"));
        if (line.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            line.write(QByteArray("NMB 1211 ") + kNumber + ";0001\r\n");
        line.close();
        if (stop) {
            // Once the line has given the call, the start is stopped.
            waitUntil([] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* start = qobject_cast<FrmStart*>(w); start && start->callerLine().heldCalls() > 0)
                        return true;
                return false;
            });
            fixture::clickAt(centreOnScreen(box->button(QMessageBox::Cancel)));
        } else if (question == "kept") {
            holder.reset();
            fixture::pressKey("Return");
        } else {
            QFile::link(folder, folder + "/data-link");
            fixture::clickAt(centreOnScreen(box->button(QMessageBox::Yes)));
        }
    });
    FrmStart* menu = FrmStart::instance();
    if (stop) {
        print(QString("stopped %1").arg(menu->mustExit() ? 1 : 0));
        for (const keptcalls::Call& call : keptcalls::Kept().calls)
            print("kept " + call.number());
        return 0;
    }
    if (menu->mustExit())
        return 2;
    menu->show();
    print(QString("menu %1").arg(waitUntil([menu] { return fixture::isActive(menu); }) ? 1 : 0));
    const bool shown = waitUntil([] { return FrmCall::inSlot(0) && FrmCall::inSlot(0)->isVisible(); }, 30);
    print("window " + (shown ? FrmCall::inSlot(0)->Label1->text() : QString("none")));
    return 0;
}

class CallWhileTheStartAsksTest : public fixture::WindowManagerTest,
                                  public ::testing::WithParamInterface<const char*> { };

TEST_P(CallWhileTheStartAsksTest, IsShownOnceTheMainMenuIsUp)
{
    fixture::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << "socat is needed for the serial-port tests";
    exec("SETPORT.dat", "UPDATE PORTC SET CH = 1, MODEL = 'V30Slim' WHERE ID = 1");
    const QString question = GetParam();
    QString asked;
    if (question == QString("kept")) {
        // A call the last run could not log, kept on the disk.
        keptcalls::Keep({{qMakePair(QString("USEDAY"), QVariant(QDate(2026, 12, 10))),
                          qMakePair(QString("USETI"), QVariant(QTime(18, 0))),
                          qMakePair(QString("USETEL"), QVariant(QString("0222111230")))},
                         "kept-call"});
        asked = "前回、履歴に登録出来ないままプログラムが終了した着信を、今も登録出来ませんでした。"
                "次の起動時に、もう一度登録します。";
    } else {
        settingsrow::WriteDataPath(file("SETPORT.dat"), folder() + "/data-link");
        asked = "データフォルダに接続出来ません。";
    }
    const QString out = runOnDisplay("ACallWhileTheStartAsks",
                                     {"TARVONI_PORT=" + pty.programEnd(), "TARVONI_LINE=" + pty.testEnd(),
                                      "TARVONI_QUESTION=" + question});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = fixture::printedWords(out);
    EXPECT_EQ(words["question"], asked);
    EXPECT_EQ(words["menu"].toStdString(), "1");
    EXPECT_EQ(words["window"].toStdString(), kNumber) << "the call that rang while the start asked was lost";
}

INSTANTIATE_TEST_SUITE_P(Questions, CallWhileTheStartAsksTest, ::testing::Values("kept", "datafolder"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

using StartStoppedWithACallHeldTest = fixture::WindowManagerTest;

// Staff stop the start at the data folder's question after a call rang: no
// screen shows the call, so it is kept on the disk, and the next start
// writes its row.
TEST_F(StartStoppedWithACallHeldTest, KeepsTheCallAndTheNextStartLogsIt)
{
    fixture::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << "socat is needed for the serial-port tests";
    exec("SETPORT.dat", "UPDATE PORTC SET CH = 1, MODEL = 'V30Slim' WHERE ID = 1");
    settingsrow::WriteDataPath(file("SETPORT.dat"), folder() + "/data-link");
    const QString out = runOnDisplay("ACallWhileTheStartAsks",
                                     {"TARVONI_PORT=" + pty.programEnd(), "TARVONI_LINE=" + pty.testEnd(),
                                      "TARVONI_QUESTION=datafolder", "TARVONI_STOP=1"});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = fixture::printedWords(out);
    EXPECT_EQ(words["stopped"].toStdString(), "1");
    EXPECT_EQ(words["kept"].toStdString(), kNumber);

    settingsrow::WriteDataPath(file("SETPORT.dat"), QString());
    exec("SETPORT.dat", "UPDATE PORTC SET CH = 0 WHERE ID = 1");
    fixture::startAgain();
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = ?", {QString(kNumber)}).toInt(), 1);
    EXPECT_TRUE(keptcalls::Kept().calls.isEmpty());
}

} // namespace
