#include "platform/cashdrawer.h"
#include "platform/log.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CashDrawer, OpenSendsTheEscPosDrawerPulse)
{
    QList<QByteArray> sent;
    cashdrawer::setRecorder([&](QByteArray b) { sent << b; });
    cashdrawer::open();
    cashdrawer::setRecorder({});
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], QByteArray::fromHex("1b700019fa"));
}

// A stand-in for the CUPS client on PATH, which keeps its arguments and the
// job it was given.
class FakeLp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile script(dir.filePath("lp"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QString("#!/bin/sh\necho \"$@\" > '%1/args'\ncat > '%1/job'\n").arg(dir.path()).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath = qgetenv("PATH");
        qputenv("PATH", dir.path().toUtf8() + ":" + oldPath);
    }
    void TearDown() override { qputenv("PATH", oldPath); }
    QByteArray read(const QString& name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QByteArray oldPath;
};

TEST_F(FakeLp, SendsTheBytesAsARawJobToTheNamedPrinter)
{
    EXPECT_TRUE(cashdrawer::sendRaw("RECEIPT", cashdrawer::pulse()));
    EXPECT_EQ(read("args"), "-d RECEIPT -o raw\n");
    EXPECT_EQ(read("job"), cashdrawer::pulse());
}

TEST_F(FakeLp, WithoutAPrinterNothingIsSent)
{
    EXPECT_FALSE(cashdrawer::sendRaw(QString(), cashdrawer::pulse()));
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this machine has a default printer";
    // The drawer stays shut, and the log says why.
    QTemporaryDir program;
    logging::install(program.path());
    cashdrawer::open();
    QFile log(logging::logFile());
    const QByteArray records = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    logging::uninstall();
    EXPECT_FALSE(QFile::exists(dir.filePath("job")));
    EXPECT_TRUE(records.contains("cashdrawer.open")) << records.constData();
}

TEST(CashDrawer, WithoutTheCupsClientTheJobIsNotTaken)
{
    const QByteArray oldPath = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    EXPECT_FALSE(cashdrawer::sendRaw("RECEIPT", cashdrawer::pulse()));
    qputenv("PATH", oldPath);
}

} // namespace
