// The start-up and the shop's files: a stored data folder that cannot be
// reached is named and never replaced by another folder; a missing or
// damaged database file is named with what is wrong with it, at start-up and
// under the message of a screen whose read fails, and nothing is written into
// it; an older SYSTEM.dat gains what this version reads.
#include "fixtures/Child.h"
#include "fixtures/Installation.h"
#include "fixtures/Forms.h"
#include "platform/db.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"
#include "startup/frmPath.h"
#include "staff/FrmSHT.h"
#include "statistics/StockBook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Module1;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class DataFolderStartTest : public fixture::InstallationTest {
protected:
    void TearDown() override
    {
        Module6::setBrowseFolderScript({});
        fixture::InstallationTest::TearDown();
    }
    void storePath(const QString& path) const
    {
        fixture::execSql(file("SETPORT.dat"), "UPDATE PATH SET PATH = '" + path + "'");
    }
};

// A share that is not mounted (its mount point left empty), a folder that is
// gone, a file where the folder was, and a data-folder setting that cannot be
// read: each is named, retried on request, and the start stops on Cancel;
// the program folder's own files are never used in its place.
TEST_F(DataFolderStartTest, AStoredFolderThatCannotBeReachedIsNamedAndNeverReplaced)
{
    // The program folder's files, which the old start-up took instead.
    exec("SYSTEM.dat", "UPDATE DID SET DDAY = '2026/12/10', DID = 57 WHERE ID = 1");
    QDir().mkpath(file("mnt/share"));
    writeFile(file("afile"), "x");
    struct Case {
        const char* what;
        QString stored;
        QString named; // what every message names
        QString says;
    };
    const Case cases[] = {
        {"share not mounted", file("mnt/share") + "/", file("mnt/share") + "/", "SYSTEM.datがありません"},
        {"folder gone", file("gone") + "/", file("gone") + "/", "フォルダが見つかりません"},
        {"a file", file("afile") + "/", file("afile") + "/", "フォルダではありません"},
        {"setting unreadable", QString(), file("SETPORT.dat"), "データベースのファイルではありません"},
    };
    const QByteArray setport = contentOf(file("SETPORT.dat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored.isEmpty())
            writeFile(file("SETPORT.dat"), "not a database at all");
        else
            storePath(c.stored);
        msgbox::scriptAnswer(msgbox::Yes);    // try again: still not there
        msgbox::scriptAnswer(msgbox::Cancel); // stop the start
        FrmStart* f = FrmStart::instance();
        EXPECT_TRUE(f->mustExit());
        ASSERT_EQ(msgbox::shown().size(), 2) << msgbox::shownTexts().join("|").toStdString();
        for (const msgbox::Shown& m : msgbox::shown()) {
            EXPECT_TRUE(m.text.contains(c.named)) << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(c.says)) << m.text.toStdString();
            EXPECT_EQ(m.style, msgbox::Style::YesNoCancelQuestion);
        }
        EXPECT_NE(gDataFolder, folder() + "/");
        EXPECT_EQ(q("SYSTEM.dat", "SELECT DID FROM DID WHERE ID = 1").toInt(), 57);
        FrmStart::unload();
        forms::flushUnloaded();
        msgbox::clearShown();
        writeFile(file("SETPORT.dat"), setport);
    }
}

TEST_F(DataFolderStartTest, TheDataFolderScreenOpenedFromTheStartUpSetsTheFolder)
{
    QTemporaryDir share;
    fixture::createInstallation(share.path(), false);
    fixture::execSql(share.path() + "/SYSTEM.dat", "UPDATE KSET SET KR11T = 10");
    storePath(file("mnt/share") + "/");
    msgbox::scriptAnswer(msgbox::No); // open the data-folder screen
    Module6::setBrowseFolderScript([&] { return share.path(); });
    // The operator browses to the share's real place and closes the screen.
    QTimer::singleShot(0, [] {
        frmPath::instance()->CmdOk->click();
        frmPath::instance()->CmdCan->click();
    });
    FrmStart* f = FrmStart::instance();
    EXPECT_FALSE(f->mustExit());
    ASSERT_GE(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.contains(file("mnt/share"))) << msgbox::shown()[0].text.toStdString();
    EXPECT_EQ(gDataFolder, share.path() + "/");
    EXPECT_EQ(gSettings.taxRate.text(), "10");
    EXPECT_EQ(q("SETPORT.dat", "SELECT PATH FROM PATH").toString(), share.path() + "/");
    EXPECT_EQ(msgbox::shown().size(), 1) << msgbox::shownTexts().join("|").toStdString();
}

class DamagedFileTest : public fixture::InstallationTest {};

// Each damage of a file of the data folder is named at start-up with the
// file; the file is left exactly as it was (nothing is added to it, a
// missing file is not made) and the start goes on.
TEST_F(DamagedFileTest, AMissingOrDamagedFileIsNamedAtStartUpAndLeftAsItWas)
{
    struct Case {
        const char* file;
        const char* damage;
        QString says;
    };
    const Case cases[] = {
        {"SYSTEM.dat", "missing", "ファイルがありません"},
        {"SYSTEM.dat", "zero length", "空です"},
        {"SYSTEM.dat", "not a database", "データベースのファイルではありません"},
        {"SYSTEM.dat", "truncated", "途中で切れています"},
        {"SYSTEM.dat", "empty database", "表が一つもありません"},
        {"USE.dat", "missing", "ファイルがありません"},
        {"USE.dat", "zero length", "空です"},
        {"USE.dat", "not a database", "データベースのファイルではありません"},
        {"TC.dat", "truncated", "途中で切れています"},
        {"print.dat", "zero length", "空です"},
    };
    const QString kept = folder() + "/kept";
    ASSERT_TRUE(QDir().mkpath(kept));
    for (const char* name : {"SYSTEM.dat", "USE.dat", "TC.dat", "print.dat"})
        ASSERT_TRUE(QFile::copy(file(name), kept + "/" + name));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.damage);
        const QString path = file(c.file);
        const QString damage = c.damage;
        if (damage == "missing") {
            ASSERT_TRUE(QFile::remove(path));
        } else if (damage == "zero length") {
            writeFile(path, {});
        } else if (damage == "not a database") {
            writeFile(path, "ID,NAME\n1,udon\n");
        } else if (damage == "truncated") {
            const QByteArray whole = contentOf(path);
            writeFile(path, whole.left(whole.size() / 2));
        } else {
            ASSERT_TRUE(QFile::remove(path));
            fixture::execSql(path, "PRAGMA user_version = 1");
        }
        const QByteArray before = contentOf(path);
        const auto files = [this] {
            QStringList names = QDir(folder()).entryList(QDir::Files);
            names.removeAll("Tarvoni.lock");
            return names;
        };
        const QStringList filesBefore = files();

        FrmStart* f = FrmStart::instance();
        EXPECT_FALSE(f->mustExit());
        ASSERT_GE(msgbox::shown().size(), 1);
        const QString first = msgbox::shown()[0].text;
        EXPECT_TRUE(first.contains(path)) << first.toStdString();
        EXPECT_TRUE(first.contains(c.says)) << first.toStdString();
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
        EXPECT_EQ(contentOf(path), before);
        EXPECT_EQ(files(), filesBefore);

        FrmStart::unload();
        forms::flushUnloaded();
        msgbox::clearShown();
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(kept + "/" + c.file, path));
    }
    // Whole files again: a start without a word.
    FrmStart::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
}

// A screen whose read fails on a file damaged while the program runs names
// the file and what is wrong with it: under its own message, or, where the
// screen answers the failure without one (an empty list), in a notice.
TEST_F(DamagedFileTest, AScreenWhoseReadFailsNamesTheFile)
{
    FrmStart* menu = FrmStart::instance();
    ASSERT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    // The file is damaged after the start-up looked at it.
    writeFile(file("SYSTEM.dat"), "garbage, not the settings");

    menu->Command1[11]->click(); // タイムカード
    ASSERT_TRUE(FrmSHT::loaded());
    QLineEdit* code = FrmSHT::instance()->Text1[0];
    code->setText("1");
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_EQ(msgbox::shown().size(), 1) << msgbox::shownTexts().join("|").toStdString();
    QString text = msgbox::shown()[0].text;
    EXPECT_TRUE(text.startsWith("システムエラーの為、従業員情報を表示させる事が出来ませんでした。")) << text.toStdString();
    EXPECT_TRUE(text.contains(file("SYSTEM.dat"))) << text.toStdString();
    EXPECT_TRUE(text.contains("データベースのファイルではありません")) << text.toStdString();
    msgbox::clearShown();

    menu->Command1[3]->click(); // 従業員登録: its list stays empty without a message of its own
    QTest::qWait(50);
    ASSERT_EQ(msgbox::shown().size(), 1) << msgbox::shownTexts().join("|").toStdString();
    text = msgbox::shown()[0].text;
    EXPECT_TRUE(text.contains(file("SYSTEM.dat"))) << text.toStdString();
    EXPECT_TRUE(text.contains("データベースのファイルではありません")) << text.toStdString();
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
}

// A failure that a screen answered without a message of its own comes as a
// notice of the main menu, a real box, headed by what failed as its body
// tells it: a write the storage refused is no failure to read, and a file
// held while it was read no failure to write.
TEST_F(DamagedFileTest, ANoticeOfAFailureNoMessageTookIsHeadedByWhatFailed)
{
    FrmStart::instance();
    ASSERT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    msgbox::scriptStop();
    struct Case {
        const char* trouble;
        db::Error failure;
        QString heading;
        QString body;
    };
    const QString use = file("USE.dat");
    const QString gone = file("gone/USE.dat");
    db::Error heldWhileReading("database is locked", use, SQLITE_BUSY);
    heldWhileReading.setWhileReading(true);
    const Case cases[] = {
        {"held", db::Error("database is locked", use, SQLITE_BUSY), "データファイルに書き込めませんでした。",
         "他の端末がファイルを使用中の為、書き込めませんでした。"},
        {"held while it was read", heldWhileReading, "データファイルを読み込めませんでした。",
         "他の端末がファイルを使用中の為、読み込めませんでした。"},
        {"full", db::Error("database or disk is full", use, SQLITE_FULL), "データファイルに書き込めませんでした。",
         "ディスクの空き容量が足りない為、書き込めませんでした。"},
        {"read-only", db::Error("attempt to write a readonly database", use, SQLITE_READONLY),
         "データファイルに書き込めませんでした。", "書き込みが許可されていない為、書き込めませんでした。"},
        {"unreachable", db::Error("disk I/O error", gone, SQLITE_IOERR, ENOTCONN),
         "データファイルを読み書き出来ませんでした。", "データフォルダに接続出来ない為、読み書き出来ませんでした。"},
        {"damaged", db::Error("database disk image is malformed", use, SQLITE_CORRUPT),
         "データファイルを使用出来ませんでした。", "ファイルが壊れている恐れがあります。"},
    };
    for (const Case& c : cases) {
        logging::failure(c.failure);
        const QString text = fixture::takeRealNotice(10000);
        EXPECT_EQ(text.section("\n\n", 0, 0), c.heading) << c.trouble;
        EXPECT_TRUE(text.section("\n\n", 1).startsWith(c.body)) << c.trouble << ": " << text.toStdString();
    }
}

// Run by the test below as a user who cannot write the data folder (root
// runs it as nobody): starts the program and prints the messages shown.
TARVONI_CHILD(StartWithAReadOnlyDataFolder)
{
    const QString program = qEnvironmentVariable("TARVONI_PROGRAM_FOLDER");
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return 3;
    paths::setProgramFolder(program);
    gDataFolder.clear();
    msgbox::scriptStart();
    FrmStart::instance();
    const QByteArray out = msgbox::shownTexts().join("\n----\n").toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    FrmStart::unload();
    forms::flushUnloaded();
    return 0;
}

TEST_F(DamagedFileTest, ACrashedWriteThatAReadOnlyFolderCannotUndoIsNamed)
{
    for (int i = 1; i <= 50; ++i)
        exec("USE.dat", QString("INSERT INTO USE (USEID, USENAM) VALUES (%1, 'kept')").arg(i));
    // A writer killed mid-transaction leaves USE.dat with a hot journal
    // (the crash-recovery tests' writer).
    QProcess writer;
    fixture::startChild(writer, "WriteUntilKilled", {"TARVONI_CRASHING_WRITER=" + file("USE.dat")});
    ASSERT_TRUE(writer.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(file("USE.dat.ready")); }, 20000));
    ::kill(pid_t(writer.processId()), SIGKILL);
    ASSERT_TRUE(writer.waitForFinished(5000));
    QFile::remove(file("USE.dat.ready"));
    ASSERT_TRUE(QFile::exists(file("USE.dat-journal")));
    const QByteArray journal = contentOf(file("USE.dat-journal"));

    // The data folder, now read-only, is reached through the stored path of
    // a program folder of its own.
    QTemporaryDir program;
    fixture::createInstallation(program.path(), false);
    fixture::execSql(program.path() + "/SETPORT.dat", "UPDATE PATH SET PATH = '" + folder() + "/'");
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto openFolder = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    for (const QString& name : QDir(folder()).entryList(QDir::Files))
        QFile::setPermissions(file(name), readable);
    QFile::setPermissions(folder(), openFolder);
    QFile::setPermissions(program.path(), openFolder | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
    for (const QString& name : QDir(program.path()).entryList(QDir::Files))
        QFile::setPermissions(program.path() + "/" + name, readable | QFile::WriteOwner);

    QProcess child;
    fixture::startChild(child, "StartWithAReadOnlyDataFolder", {"TARVONI_PROGRAM_FOLDER=" + program.path()});
    ASSERT_TRUE(child.waitForFinished(60000));
    QFile::setPermissions(folder(), openFolder | QFile::WriteOwner);
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QString shown = QString::fromUtf8(child.readAllStandardOutput());
    const QString first = shown.section("\n----\n", 0, 0);
    EXPECT_TRUE(first.contains(file("USE.dat"))) << shown.toStdString();
    EXPECT_TRUE(first.contains("元に戻せません")) << shown.toStdString();
    // Left for a start that can undo it.
    EXPECT_EQ(contentOf(file("USE.dat-journal")), journal);
}

// A SYSTEM.dat that cannot be read, or only read: one message names the
// file and its fault, then what the start does instead (the slip numbers
// start at 100, the settings take their first values), and no step of the
// load adds a message of its own.
TEST_F(DamagedFileTest, ADamagedOrReadOnlySettingsFileIsToldInOneMessage)
{
    writeFile(file("SYSTEM.dat"), "garbage, not the settings");
    FrmStart* f = FrmStart::instance();
    EXPECT_FALSE(f->mustExit());
    ASSERT_EQ(msgbox::shown().size(), 1) << msgbox::shownTexts().join("\n----\n").toStdString();
    const QString damaged = msgbox::shown()[0].text;
    for (const QString& says : {file("SYSTEM.dat"), QString("データベースのファイルではありません"),
                                QString("消費税率5%"), QString("100番から")})
        EXPECT_TRUE(damaged.contains(says)) << damaged.toStdString();
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    FrmStart::unload();
    forms::flushUnloaded();

    // Read-only, in a program folder of its own that the start (as a user
    // other than root) may write: the day's slip counter and the birthdays
    // cannot be written.
    QTemporaryDir program;
    fixture::createInstallation(program.path(), false);
    fixture::execSql(program.path() + "/SYSTEM.dat",
                     "UPDATE DID SET DDAY = '2000/01/01' WHERE ID = 1; UPDATE KSET SET KBIR = 1");
    const auto all = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOwner | QFile::WriteGroup
                     | QFile::WriteOther;
    QFile::setPermissions(program.path(), all | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    for (const QString& name : QDir(program.path()).entryList(QDir::Files))
        QFile::setPermissions(program.path() + "/" + name, all);
    QFile::setPermissions(program.path() + "/SYSTEM.dat", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QProcess child;
    fixture::startChild(child, "StartWithAReadOnlyDataFolder", {"TARVONI_PROGRAM_FOLDER=" + program.path()});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QStringList shown = QString::fromUtf8(child.readAllStandardOutput()).split("\n----\n");
    ASSERT_EQ(shown.size(), 1) << shown.join("\n----\n").toStdString();
    for (const QString& says : {program.path() + "/SYSTEM.dat", QString("読み取り専用"), QString("100番から")})
        EXPECT_TRUE(shown[0].contains(says)) << shown[0].toStdString();
}

class OlderSystemFileTest : public fixture::InstallationTest {};

TEST_F(OlderSystemFileTest, AStockDateWithoutItsTimeGainsItAndConfirmingStockWorks)
{
    exec("SYSTEM.dat", "DROP TABLE MDAY; CREATE TABLE MDAY (ID INTEGER PRIMARY KEY, MDAY DATE);"
                       "INSERT INTO MDAY (ID, MDAY) VALUES (1, '2026/12/01');"
                       "INSERT INTO MENUSTOCK (STID, STNAM, STST) VALUES (1, 'a', 5);");
    FrmStart::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    const std::optional<stockbook::LastUpdate> since = stockbook::ReadLastUpdate(file("SYSTEM.dat"));
    ASSERT_TRUE(since);
    EXPECT_EQ(since->day, "2026/12/01");
    const QDateTime load(QDate(2026, 12, 11), QTime(9, 5, 0));
    EXPECT_TRUE(stockbook::ConfirmReplenishment(file("SYSTEM.dat"), {{1, 7}}, *since, load));
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STST FROM MENUSTOCK WHERE STID = 1").toDouble(), 7);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT MTIME FROM MDAY WHERE ID = 1").toString(), "09:05:00");
}

} // namespace
