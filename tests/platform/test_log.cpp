/*
 * Tests the failure log. Each fixture installs logging into a fresh temporary folder, uninstalls
 * it afterwards, and reads log/tarvoni.log back whole to match its text. The cases cover a failure
 * with its place given by hand, one that takes its place from its catch, a database error written
 * once, and rotation by size.
 */
#include "platform/db.h"
#include "platform/log.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An unopenable or missing log gives an empty string, so the later contains checks fail instead of
// throwing.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); logging::install(dir.path()); }
    void TearDown() override { logging::uninstall(); }
    QTemporaryDir dir;
};

TEST_F(LogTest, AFailureIsWrittenWithWhereAndTheExceptionText)
{
    logging::failure("FrmMain.Command7_Click", std::runtime_error("disk I/O error : INSERT INTO USE"));
    const QString text = readAll(dir.path() + "/log/tarvoni.log");
    EXPECT_TRUE(text.contains("tarvoni.failure")) << text.toStdString();
    EXPECT_TRUE(text.contains("FrmMain.Command7_Click failed: disk I/O error : INSERT INTO USE")) << text.toStdString();
}

// A failure logged from a catch names the function, file and line of the
// catch; nobody writes the place by hand.
void failingStep(int& line)
{
    try {
        throw std::runtime_error("disk I/O error : UPDATE USE");
    } catch (const std::exception& e) {
        // The failure call must stay on the very next line, because the test expects exactly this
        // line number in the log.
        line = __LINE__ + 1;
        logging::failure(e);
    }
}

TEST_F(LogTest, AFailureIsWrittenUnderTheFunctionWhereItWasCaught)
{
    int line = 0;
    failingStep(line);
    const QString text = readAll(dir.path() + "/log/tarvoni.log");
    // The place is the function's signature, then any path ending in test_log.cpp, a colon and the
    // caught line.
    const QRegularExpression place(QString("failingStep\\(int&\\) \\([^)]*test_log\\.cpp:%1\\) failed: disk I/O error "
                                           ": UPDATE USE")
                                       .arg(line));
    EXPECT_TRUE(text.contains(place)) << text.toStdString();
}

// The database layer throws its error without a log line of its own: the
// one record is the handler's.
TEST_F(LogTest, ADatabaseErrorIsLoggedOnce)
{
    try {
        db::Database d(dir.path() + "/none.dat", db::Mode::ReadOnly);
        ADD_FAILURE() << "a missing file opened";
    } catch (const db::Error& e) {
        logging::failure(e);
    }
    const QString text = readAll(dir.path() + "/log/tarvoni.log");
    EXPECT_EQ(text.count("none.dat"), 1) << text.toStdString();
}

TEST_F(LogTest, TheFileIsRotatedAndOnlyTheNewestAreKept)
{
    constexpr qint64 kMax = 2000;
    // Installs again with a 2000-byte limit, replacing the fixture's default.
    logging::install(dir.path(), kMax);
    const QString big(500, QChar('x'));
    // Five entries of 500 characters pass 2000 bytes, so this fills more files than kKeptLogs and
    // forces the oldest out.
    for (int i = 0; i < 5 * (logging::kKeptLogs + 2); ++i)
        logging::failure(big);
    const QString base = dir.path() + "/log/tarvoni.log";
    EXPECT_TRUE(QFile::exists(base));
    for (int i = 1; i <= logging::kKeptLogs; ++i)
        EXPECT_TRUE(QFile::exists(base + "." + QString::number(i))) << i;
    EXPECT_FALSE(QFile::exists(base + "." + QString::number(logging::kKeptLogs + 1)));
    EXPECT_LE(QFileInfo(base).size(), kMax + 1000);
}

} // namespace
