// The order screen's 両替 button: the drawer pulse goes to the default
// printer without holding the screen, and a printer that cannot be reached
// is told in a notice.
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "fixtures/Installation.h"
#include "platform/cashdrawer.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include <QStringList>
#include <optional>
#include "startup/FrmStart.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kNotReached = "レシートプリンターに接続出来ない為、ドロアーを開く事が出来ませんでした。";

class ChangeButtonTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        ASSERT_TRUE(bin.isValid());
        oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
        cashdrawer::setAnswerTime(500);
        // The receipts, and with them the pulse, go to RECEIPT.
        printer::setPdfOnly(false);
        printer::setInstalledPrinters(QStringList{"RECEIPT"});
        FrmStart::instance();
        f = FrmMain::instance();
        f->show();
        msgbox::clearShown();
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        cashdrawer::setAnswerTime(0);
        printer::setInstalledPrinters(std::nullopt);
        SampleShopTest::TearDown();
    }
    // The CUPS client on PATH: keeps the job, then runs `then`.
    void lp(const QString& then)
    {
        QFile script(bin.filePath("lp"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QString("#!/bin/sh\ncat > '%1/job'\n%2\n").arg(bin.path(), then).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Presses 両替; the press returns without waiting for the printer's
    // answer, however busy the machine is.
    void press()
    {
        QElapsedTimer t;
        t.start();
        ordertest::control<QPushButton>(f->pointsBox(), "Command41")->click();
        EXPECT_LT(t.elapsed(), cashdrawer::kAnswerMs / 2);
    }

    QTemporaryDir bin;
    QByteArray oldPath;
    FrmMain* f = nullptr;
};

// The printer takes the pulse however long it takes under load: the
// print system has its whole answer time, and the test waits until lp has
// ended and its end was taken.
TEST_F(ChangeButtonTest, ThePulseGoesToTheDefaultPrinterAndNothingIsShown)
{
    cashdrawer::setAnswerTime(0);
    lp(QString("echo $$ > '%1/pid'\nexit 0").arg(bin.path()));
    press();
    const auto lpGone = [this] {
        QFile pid(bin.filePath("pid"));
        return pid.open(QIODevice::ReadOnly)
               && !QFileInfo::exists("/proc/" + QString::fromLatin1(pid.readAll().trimmed()));
    };
    ASSERT_TRUE(QTest::qWaitFor(lpGone, 60000));
    QCoreApplication::processEvents();
    QFile job(bin.filePath("job"));
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    EXPECT_EQ(job.readAll(), cashdrawer::pulse());
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(ChangeButtonTest, APrinterThatCannotBeReachedIsToldWithoutHoldingTheScreen)
{
    // Each told with its true reason.
    const struct {
        const char* lp;
        QStringList printers;
        QString told;
    } cases[] = {
        {"echo 'lp: Unable to connect to server'; exit 1", {"RECEIPT"}, // refused
         "レシートプリンターが受け付けなかった為、ドロアーを開く事が出来ませんでした。\n"
         "プリンタ RECEIPT が印刷を受け付けませんでした。"},
        {"exec sleep 30", {"RECEIPT"}, kNotReached}, // never answers
        {"exit 0", {}, cashdrawer::kNoPrinter},        // no printer installed
    };
    for (const auto& c : cases) {
        lp(c.lp);
        printer::setInstalledPrinters(c.printers);
        msgbox::clearShown();
        press();
        EXPECT_TRUE(msgbox::shown().isEmpty()) << c.lp;
        EXPECT_TRUE(QTest::qWaitFor([] { return !msgbox::shown().isEmpty(); }, 30000)) << c.lp;
        EXPECT_EQ(msgbox::shownTexts(), QStringList{c.told}) << c.lp;
        EXPECT_EQ(msgbox::shown().value(0).style, msgbox::Style::Exclamation);
        EXPECT_TRUE(f->isVisible());
    }
}

} // namespace
