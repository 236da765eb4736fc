// What staff are told when the storage keeps an order, a registration or a
// history backup from being written: another counter holding or reading
// the file, a folder that cannot be reached, a share unmounted or files
// moved away, a read-only folder (with journals a crash left), a full disk,
// a damaged, empty or unreadable USE.dat. Each is named with the file or
// folder at fault, never a sound one, and an order or a customer that was
// not stored stays on the screen to be stored again.
#include "customers/FrmURec.h"
#include "customers/frmRireki.h"
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/NoModeOverride.h"
#include "fixtures/ScreenPauses.h"
#include "order/CallFlow.h"
#include "order/OrderScreen.h"
#include "order/OrderStore.h"
#include "platform/db.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace ordertest;
using namespace Module1;

namespace {

class StorageTroubleTest : public CommitScreenTest {
protected:
    qint64 orders() const { return q("USE.dat", "SELECT COUNT(*) FROM ORD").toLongLong(); }
    // The order was not stored and can be committed again.
    void expectOrderKept()
    {
        EXPECT_TRUE(f->session().isComposing());
        EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
        EXPECT_EQ(f->session().lines().size(), 1);
    }
    // Committed again, the order kept is stored: count gives one order
    // more than before.
    void expectStoredWhenCommittedAgain(const std::function<qint64()>& count, qint64 before)
    {
        msgbox::clearShown();
        ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
        EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
        EXPECT_EQ(count(), before + 1);
    }
    // The data folder moved to a share (a folder of the installation), as
    // the settings point at one; gives the share.
    QString dataOnShare()
    {
        const QString share = file("share");
        EXPECT_TRUE(QDir().mkpath(share));
        for (const QString& name : QDir(folder()).entryList({"*.dat"}, QDir::Files))
            EXPECT_TRUE(QFile::copy(file(name), share + "/" + name));
        gDataFolder = share + "/";
        return share;
    }
};

// Another counter holds USE.dat for writing, or reads it (a list it is
// showing), longer than the commit waits, while SYSTEM.dat is free: the
// message names USE.dat and the counter, never SYSTEM.dat, the order stays,
// and it is stored once the file is free.
TEST_F(StorageTroubleTest, AFileAnotherCounterHoldsIsNamedAndTheOrderStays)
{
    for (const bool writing : {true, false}) {
        SCOPED_TRACE(writing ? "writing" : "reading");
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア: a new order
        msgbox::clearShown();
        const qint64 before = orders();
        {
            db::Database other(file("USE.dat"), writing ? db::Mode::Shared : db::Mode::ReadOnly);
            std::optional<db::Transaction> holding;
            std::optional<db::ReadTransaction> reading;
            if (writing) {
                holding.emplace(other);
            } else {
                reading.emplace(other);
                ASSERT_GE(other.scalar("SELECT COUNT(*) FROM USE").toLongLong(), 0);
            }
            commitOneSide(f);
        }
        ASSERT_EQ(msgbox::shown().size(), 1);
        const QString text = msgbox::shown()[0].text;
        EXPECT_TRUE(text.startsWith("データベースにエラーが発生しました。L-reg\n\n他の端末がファイルを使用中の為")) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(file("USE.dat")))) << text.toStdString();
        EXPECT_FALSE(text.contains("SYSTEM.dat")) << text.toStdString();
        EXPECT_TRUE(text.contains("注文は保存されていません")) << text.toStdString();
        EXPECT_EQ(orders(), before);
        expectOrderKept();
        expectStoredWhenCommittedAgain([&] { return orders(); }, before);
    }
}

// Another counter holds USE.dat or SYSTEM.dat for writing and never lets
// go while staff commit: the screens stand still no longer than the
// commit's short wait (never the engine's busy wait of 5 s), the file is
// told, nothing is stored, and the order stays to be stored once, when the
// file is free.
TEST_F(StorageTroubleTest, AFileHeldThroughTheCommitIsToldWithoutStoppingTheScreens)
{
    for (const char* held : {"USE.dat", "SYSTEM.dat"}) {
        SCOPED_TRACE(held);
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア: a new order
        addItem(Sides, 0);
        msgbox::clearShown();
        const qint64 before = orders();
        std::optional<db::Database> other;
        other.emplace(file(held), db::Mode::Shared);
        other->exec("BEGIN EXCLUSIVE");
        fixture::ScreenPauses pauses;
        pauses.start();
        commitWithStaff(f, "高橋　健一");
        QTest::qWait(50);
        pauses.stop();
        EXPECT_LT(pauses.longest(), 2000) << "the screens waited for " << held;

        ASSERT_EQ(msgbox::shown().size(), 1) << msgbox::shownTexts().join("|").toStdString();
        const QString text = msgbox::shown()[0].text;
        EXPECT_TRUE(text.contains("他の端末がファイルを使用中の為、書き込めませんでした。")) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(file(held)))) << text.toStdString();
        EXPECT_TRUE(text.contains("しばらく待ってから、もう一度確定して下さい。")) << text.toStdString();
        other->exec("COMMIT");
        other.reset();
        EXPECT_EQ(orders(), before);
        expectOrderKept();
        expectStoredWhenCommittedAgain([&] { return orders(); }, before);
    }
}

// A registered caller taken over (オーダー入力) while another counter holds
// the order log: the screen does not wait for the log (its busy wait is
// 5 s) and shows the customer at once, the balance told as not read and
// none offered to spend; once the log is free the balance is read by
// itself, and the points the order then uses are stored against it.
TEST_F(StorageTroubleTest, ACallerTakenOverWhileTheLogIsHeldShowsAtOnceAndTheBalanceOnceFree)
{
    storeBalance(1, 60);
    std::optional<db::Database> other(std::in_place, file("USE.dat"), db::Mode::Shared);
    other->exec("BEGIN EXCLUSIVE");
    QElapsedTimer took;
    took.start();
    takeCallOver(f, "0222111234");
    EXPECT_LT(took.elapsed(), 2000);
    QLineEdit* balance = control<QLineEdit>(f->customerPanel(), "Text26");
    EXPECT_EQ(control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    EXPECT_EQ(balance->text(), "不明");
    EXPECT_FALSE(f->session().customer().balance);
    EXPECT_FALSE(control<QPushButton>(f->pointsBox(), "Command36")->isEnabled());

    other.reset();
    ASSERT_TRUE(QTest::qWaitFor([balance] { return balance->text() == "60"; }, 20000)) << balance->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return order::CallFlow::UnloggedCalls() == 0; }, 20000));
    ordertest::addItem(f, Sides, 0);
    usePoints(f, 20);
    ASSERT_NO_FATAL_FAILURE(commitWithStaff(f, "高橋　健一"));
    EXPECT_TRUE(f->session().isStored());
    // The call's one row is the order's, with the points it used.
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = '0222111234'").toInt(), 1);
    EXPECT_EQ(q("USE.dat", "SELECT USEPOI2 FROM USE WHERE USETEL = '0222111234'").toInt(), 20);
    EXPECT_EQ(q("USE.dat", "SELECT USENO FROM USE WHERE USETEL = '0222111234'").toInt(), 1);
}

// The data folder (a share) is gone when the order is committed: the
// folder is named as unreachable, and the order is stored once it is back.
TEST_F(StorageTroubleTest, AFolderThatCannotBeReachedIsNamedAndTheOrderStays)
{
    const QString share = dataOnShare();
    const qint64 before = fixture::query(share + "/USE.dat", "SELECT COUNT(*) FROM ORD").toLongLong();
    // The share goes away while the order is typed.
    QObject::connect(ordertest::control<QPushButton>(f->menuPad(), "Command29"), &QPushButton::clicked, f, [&] { QDir().rename(share, file("unmounted")); });
    commitOneSide(f);
    ASSERT_FALSE(QFileInfo::exists(share));
    ASSERT_EQ(msgbox::shown().size(), 1);
    const QString text = msgbox::shown()[0].text;
    EXPECT_TRUE(text.contains("データフォルダに接続出来ない為")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(share))) << text.toStdString();
    expectOrderKept();

    ASSERT_TRUE(QDir().rename(file("unmounted"), share));
    expectStoredWhenCommittedAgain([&] { return fixture::query(share + "/USE.dat", "SELECT COUNT(*) FROM ORD").toLongLong(); },
                                   before);
}

// The data folder is a share that is unmounted (its empty folder stays
// behind), or its files are moved away, before the first commit or after
// one (whose connection the order screen keeps): the commit names the file
// that is missing, says that the order is not stored, and never says that
// writing is not permitted. Once the files are back the order is stored.
TEST_F(StorageTroubleTest, AShareUnmountedOrFilesMovedAwayAreNamedAndTheOrderStays)
{
    const QString share = dataOnShare();
    const QString away = file("away");
    ASSERT_TRUE(QDir().mkpath(away));
    const auto unmount = [&] { return QDir().rename(share, file("unmounted")) && QDir().mkdir(share); };
    const auto mount = [&] { return QDir().rmdir(share) && QDir().rename(file("unmounted"), share); };
    const auto moveAway = [&] {
        return QFile::rename(share + "/SYSTEM.dat", away + "/SYSTEM.dat") && QFile::rename(share + "/USE.dat", away + "/USE.dat");
    };
    const auto moveBack = [&] {
        return QFile::rename(away + "/SYSTEM.dat", share + "/SYSTEM.dat") && QFile::rename(away + "/USE.dat", share + "/USE.dat");
    };
    struct Case {
        const char* name;
        bool storedBefore;
        std::function<bool()> spoil, mend;
    };
    const Case cases[] = {
        {"unmounted before the first commit", false, unmount, mount},
        {"unmounted after a commit", true, unmount, mount},
        {"moved away after a commit", true, moveAway, moveBack},
    };
    const auto orders = [&] { return fixture::query(share + "/USE.dat", "SELECT COUNT(*) FROM ORD").toLongLong(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア: a new order
        if (c.storedBefore) {
            commitOneSide(f);
            ASSERT_TRUE(f->session().isStored()) << msgbox::shownTexts().join("|").toStdString();
            ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア: a new order
        }
        const qint64 before = orders();
        msgbox::clearShown();
        // The share goes away while the order is typed.
        const auto gone = QObject::connect(ordertest::control<QPushButton>(f->menuPad(), "Command29"), &QPushButton::clicked, f, [&] { ASSERT_TRUE(c.spoil()); });
        commitOneSide(f);
        QObject::disconnect(gone);
        // Pressed once more, on a connection opened anew.
        ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
        ASSERT_EQ(msgbox::shown().size(), 2) << msgbox::shownTexts().join("|").toStdString();
        for (const msgbox::Shown& shown : msgbox::shown()) {
            const QString& text = shown.text;
            EXPECT_TRUE(text.startsWith("データベースにエラーが発生しました。L-reg\n\nファイルが見つからない為")) << text.toStdString();
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(share + "/"))) << text.toStdString();
            EXPECT_TRUE(text.contains("注文は保存されていません")) << text.toStdString();
            EXPECT_FALSE(text.contains("書き込みが許可されていない")) << text.toStdString();
        }
        expectOrderKept();

        ASSERT_TRUE(c.mend());
        expectStoredWhenCommittedAgain(orders, before);
    }
}

// Registration's save while another counter holds SYSTEM.dat: the cause
// and the file are named, and what was typed stays to be registered again
// (no advice to clear it).
TEST_F(StorageTroubleTest, ARegistrationKeptFromSYSTEMdatIsToldAndKeepsWhatWasTyped)
{
    const qint64 before = q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER").toLongLong();
    control<QPushButton>(f, "Command12")->click();
    FrmURec* r = FrmURec::instance();
    r->Text17->setText("山田　花子");
    r->Text15->setText("0222987654");
    {
        db::Database other(file("SYSTEM.dat"), db::Mode::Shared);
        db::Transaction holding(other);
        r->Command3[9]->click();
        // The save waits for the file off the screens' thread and tells its end.
        ASSERT_TRUE(QTest::qWaitFor([] { return !msgbox::shown().isEmpty(); }, 30000));
    }
    ASSERT_EQ(msgbox::shown().size(), 1);
    const QString text = msgbox::shown()[0].text;
    EXPECT_TRUE(text.startsWith("新規顧客を登録出来ませんでした。\n\n他の端末がファイルを使用中の為")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(file("SYSTEM.dat")))) << text.toStdString();
    EXPECT_TRUE(text.contains("入力した内容はそのまま残っています")) << text.toStdString();
    EXPECT_FALSE(text.contains("クリア")) << text.toStdString();
    ASSERT_TRUE(FrmURec::loaded());
    EXPECT_EQ(r->Text17->text(), "山田　花子");
    EXPECT_EQ(r->Text15->text(), "0222987654");
    EXPECT_TRUE(r->Command3[9]->isEnabled());

    msgbox::clearShown();
    r->Command3[9]->click();
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    EXPECT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER").toLongLong(), before + 1);
}

// ---------------------------------------------------------------- a faulty order log

class FaultyOrderLogTest : public StorageTroubleTest {
protected:
    qint64 customers() const { return q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER").toLongLong(); }
    // A customer registered through the order screen's 顧客登録; gives
    // whether it was stored.
    bool registerCustomer(const QString& name)
    {
        const qint64 before = customers();
        control<QPushButton>(f, "Command12")->click();
        FrmURec* r = FrmURec::instance();
        r->Text17->setText(name);
        r->Command3[9]->click();
        forms::flushUnloaded();
        return customers() == before + 1;
    }
};

// USE.dat is damaged, empty or cannot be read while SYSTEM.dat is sound,
// as staff meet it: a customer is registered, then an order committed. The
// commit names USE.dat and never SYSTEM.dat, the order stays, and
// SYSTEM.dat is written as before (it is not taken for the damaged file).
TEST_F(FaultyOrderLogTest, AFaultyOrderLogIsNamedAndTheSoundSystemFileStaysWritable)
{
    // A folder with a few thousand orders.
    exec("USE.dat", "WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 3000) "
                    "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USEMEM) "
                    "SELECT 1000 + n, '2026/12/01', '12:00:00', '客' || n, hex(randomblob(100)) FROM d");
    const QString use = file("USE.dat");
    const QByteArray whole = fixture::fileBytes(use);
    const auto write = [&](const QByteArray& bytes) {
        QFile::remove(use); // a new file in its place, as a restore puts it
        QFile out(use);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        bool unreadable;
        QString says;
    };
    const Case cases[] = {
        {"cut to half", whole.left(whole.size() / 2), false, "ファイルが途中で切れています。"},
        {"text", "注文の控え\n2026/12/01 ラーメン 1\n", false, "データベースのファイルではありません。"},
        {"empty", QByteArray(), false, "ファイルが空です（0バイト）。"},
        {"unreadable", whole, true, "読み込みが許可されていない為"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write(c.bytes));
        if (c.unreadable) {
            ASSERT_TRUE(QFile::setPermissions(use, {}));
        }
        {
            std::optional<fixture::NoModeOverride> asStaff;
            if (c.unreadable)
                asStaff.emplace();
            ASSERT_TRUE(registerCustomer("登録" + QString::number(++n)));
            msgbox::clearShown();
            commitOneSide(f);
        }
        // Reading the order log for the screen may fail before the commit.
        ASSERT_FALSE(msgbox::shown().isEmpty());
        EXPECT_FALSE(msgbox::shownTexts().join("|").contains("SYSTEM.dat")) << msgbox::shownTexts().join("|").toStdString();
        const QString text = msgbox::shown().last().text;
        EXPECT_TRUE(text.startsWith("データベースにエラーが発生しました。L-reg\n\n")) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(use))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_TRUE(text.contains("注文は保存されていません。")) << text.toStdString();
        EXPECT_FALSE(text.contains("SYSTEM.dat")) << text.toStdString();
        // The order stays to be committed again.
        EXPECT_TRUE(f->session().isComposing());
        EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
        EXPECT_FALSE(f->session().lines().isEmpty());
        EXPECT_FALSE(db::isDamaged(file("SYSTEM.dat")));
        // SYSTEM.dat takes the next registration.
        msgbox::clearShown();
        EXPECT_TRUE(registerCustomer("登録" + QString::number(++n))) << msgbox::shownTexts().join("|").toStdString();
        ASSERT_TRUE(QFile::setPermissions(use, QFile::ReadOwner | QFile::WriteOwner));
    }
    // USE.dat back from a backup: the order on the screen is stored.
    ASSERT_TRUE(write(whole));
    const qint64 before = orders();
    msgbox::clearShown();
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click();
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    EXPECT_TRUE(f->session().isStored());
    EXPECT_GT(orders(), before);
}

// Pages in the middle of USE.dat turn to junk while an order is composed
// (its header and table list stay whole), and the connection that holds
// SYSTEM.dat with USE.dat attached meets them: the commit, inside the
// transaction that holds both files, or the day's list read after a commit
// that did not reach them. USE.dat is the file found damaged, never
// SYSTEM.dat: the commit's message names USE.dat, and SYSTEM.dat, which is
// sound, takes the next registration in the same session.
TEST_F(FaultyOrderLogTest, JunkPagesInTheOrderLogAreNamedAndTheSoundSystemFileStaysWritable)
{
    const QString use = file("USE.dat");
    const QByteArray whole = fixture::fileBytes(use);
    struct Case {
        const char* name;
        int oldOrders; // rows before today's, so that the middle is theirs
        bool commitMeetsIt;
    };
    const Case cases[] = {
        {"met by the commit", 0, true},
        {"met by the day's list after the commit", 3000, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile::remove(use); // a whole file in its place, as a restore puts it
            QFile out(use);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(whole), whole.size());
        }
        if (c.oldOrders > 0)
            exec("USE.dat", "WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < "
                                + QString::number(c.oldOrders)
                                + ") INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USEMEM) "
                                  "SELECT 1000 + n, '2026/12/01', '12:00:00', '客' || n, hex(randomblob(100)) FROM d");
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア: a new order
        ASSERT_TRUE(registerCustomer("登録" + QString::number(++n)));
        const qint64 before = orders();
        msgbox::clearShown();

        // The order is composed, then 8 KiB in the middle of USE.dat turn
        // to junk.
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command1", Sides));
        tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0));
        ordertest::control<QPushButton>(f->menuPad(), "Command29")->click();
        {
            QFile out(use);
            ASSERT_TRUE(out.open(QIODevice::ReadWrite));
            ASSERT_TRUE(out.seek(out.size() / 2 / 8192 * 8192));
            QByteArray junk(8192, '\0');
            for (int i = 0; i < junk.size(); ++i)
                junk[i] = char(i * 131 + 17);
            ASSERT_EQ(out.write(junk), junk.size());
        }
        ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(f, "高橋　健一"));

        EXPECT_FALSE(msgbox::shownTexts().join("|").contains("SYSTEM.dat")) << msgbox::shownTexts().join("|").toStdString();
        if (c.commitMeetsIt) {
            ASSERT_EQ(msgbox::shown().size(), 1) << msgbox::shownTexts().join("|").toStdString();
            const QString text = msgbox::shown()[0].text;
            EXPECT_EQ(text, "データベースにエラーが発生しました。L-reg\n\nファイルが壊れています。\n" + QDir::toNativeSeparators(use)
                                + "\nこれ以上このファイルには書き込みません。バックアップから戻して下さい。"
                                  "\n\n注文は保存されていません。画面の注文はそのまま残っています。");
            EXPECT_EQ(orders(), before);
            expectOrderKept();
        } else {
            EXPECT_TRUE(f->session().isStored());
        }
        EXPECT_TRUE(db::isDamaged(use));
        EXPECT_FALSE(db::isDamaged(file("SYSTEM.dat")));
        EXPECT_EQ(q("SYSTEM.dat", "PRAGMA integrity_check").toString(), "ok");

        // SYSTEM.dat takes the next registration; an order the commit did
        // not store is still the first customer's, which the save asks
        // before it moves.
        msgbox::clearShown();
        EXPECT_TRUE(registerCustomer("登録" + QString::number(++n))) << msgbox::shownTexts().join("|").toStdString();
        const QStringList told = msgbox::shownTexts();
        EXPECT_TRUE(told.isEmpty() || (c.commitMeetsIt && told.size() == 1 && told[0].startsWith("表示中の注文は")))
            << told.join("|").toStdString();
    }
}

// ---------------------------------------------------------------- a full or read-only disk

// The child's own view of the folders: a mount namespace, entered as a
// user namespace's root where the test does not run as root. False when
// the machine allows neither.
bool OwnMounts()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        const auto write = [](const char* path, const QByteArray& text) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        if (!write("/proc/self/setgroups", "deny") || !write("/proc/self/uid_map", QByteArray::number(uid) + " " + QByteArray::number(uid) + " 1")
            || !write("/proc/self/gid_map", QByteArray::number(gid) + " " + QByteArray::number(gid) + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Puts the folder's files on a small disk of their own.
bool OwnDisk(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(folder + "/" + name);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        files[name] = f.readAll();
    }
    if (::mount("tarvoni-full", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=8m") != 0)
        return false;
    for (const auto& [name, bytes] : files) {
        QFile f(folder + "/" + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Puts the folder's files on a small disk of their own and fills it.
bool FillUp(const QString& folder)
{
    if (!OwnDisk(folder))
        return false;
    const int fd = ::open(QFile::encodeName(folder + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, block.constData(), 1) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

// Makes the folder read-only for everybody, the root too.
bool MakeReadOnly(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0
           && ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// A crash left a journal beside SYSTEM.dat and USE.dat (the change of a
// commit that was cut off), and the disk is read-only, so nothing can undo
// the change.
bool HotJournalsOnAReadOnlyDisk(const QString& folder)
{
    if (!OwnDisk(folder))
        return false;
    // A journal's header starts with its magic number; one that is not
    // empty is rolled back before the file is read.
    const QByteArray journal = QByteArray::fromHex("d9d505f920a163d7") + QByteArray(504, '\0');
    for (const char* name : {"SYSTEM.dat-journal", "USE.dat-journal"}) {
        QFile f(folder + "/" + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(journal) != journal.size())
            return false;
    }
    return ::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Makes the trouble TARVONI_TROUBLE names: the whole folder full or
// read-only (with or without journals a crash left), or only its print/
// folder full or read-only.
bool MakeTrouble(const QString& folder, const QString& trouble)
{
    if (trouble == "full")
        return FillUp(folder);
    if (trouble == "hotreadonly")
        return HotJournalsOnAReadOnlyDisk(folder);
    if (trouble == "printfull")
        return QDir().mkpath(folder + "/print") && FillUp(folder + "/print");
    if (trouble == "printreadonly")
        return QDir().mkpath(folder + "/print") && MakeReadOnly(folder + "/print");
    return MakeReadOnly(folder);
}

// The child: on the parent's installation, made full or read-only as
// TARVONI_TROUBLE says, commits an order (through the order screen, or
// through the order writer alone), registers a customer or runs the history
// clean-up as TARVONI_WORK says and prints the messages shown.
// Exit code 77 when the disk cannot be made so here.
TARVONI_CHILD(WriteOnTroubledStorage)
{
    const QString folder = fixture::adoptParentInstallation();
    const QString trouble = qEnvironmentVariable("TARVONI_TROUBLE");
    // The menu loads first, while the disk is still fine.
    FrmStart::instance();
    gSettings.taxRate = numbers::Decimal::fromText("10");
    gSettings.defaultGuests = 1;
    gSettings.askCustomerOnCommit = false;
    const bool printTrouble = trouble.startsWith("print");
    gSettings.printOnCommit = printTrouble;
    if (!OwnMounts() || !MakeTrouble(folder, trouble))
        return 77;
    msgbox::clearShown();
    if (qEnvironmentVariable("TARVONI_WORK") == "commit") {
        FrmMain* f = FrmMain::instance();
        f->show();
        commitOneSide(f);
        // Only the print's trouble lets the order be stored.
        if (f->session().isStored() != printTrouble)
            return 2;
        if (!printTrouble && !ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled())
            return 2; // the order was not kept
    } else if (qEnvironmentVariable("TARVONI_WORK") == "store") {
        // The order writer alone, as the order screen's commit runs it: a
        // crash's change in SYSTEM.dat keeps the screen from its menus.
        try {
            order::StoreOrder(DataFile("SYSTEM.dat"), DataFile("USE.dat"), order::OrderRecord{}, QDate(2026, 12, 11),
                              QTime(12, 0));
            return 2;
        } catch (const std::exception& e) {
            logging::failure(e);
            msgbox::show(order::CommitFailureText("データベースにエラーが発生しました。L-reg", e));
        }
    } else if (qEnvironmentVariable("TARVONI_WORK") == "register") {
        FrmMain* f = FrmMain::instance();
        f->show();
        control<QPushButton>(f, "Command12")->click();
        FrmURec* r = FrmURec::instance();
        r->Text17->setText("山田　花子");
        r->Command3[9]->click();
        // What was typed stays to be registered again.
        if (!FrmURec::loaded() || r->Text17->text() != "山田　花子" || !r->Command3[9]->isEnabled())
            return 2;
    } else {
        frmRireki::instance()->CmdOk->click();
        const QString label = frmRireki::instance()->LblMsg->text();
        msgbox::show(label); // the label is printed with the messages
    }
    const QByteArray out = msgbox::shownTexts().join("\n----\n").toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}

// No menu runs here: the child's copy of the program is the only one.
class FullDiskTest : public fixture::SampleShopTest {};

TEST_F(FullDiskTest, AFullOrReadOnlyDiskIsNamedForAnOrderARegistrationAndAHistoryBackup)
{
    // Old order-log rows for the clean-up.
    exec("USE.dat", "WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 300) "
                    "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USEMEM) "
                    "SELECT 1000 + n, '2025/06/01', '12:00:00', '客' || n, hex(randomblob(200)) FROM d");
    struct Case {
        const char* trouble;
        const char* work;
        QString says;
        QString place;
        QString first; // the message the cause is named under
        QString alsoPlace = {};
    };
    const Case cases[] = {
        {"full", "commit", "ディスクの空き容量が足りない為", folder(), "データベースにエラーが発生しました。L-reg"},
        {"readonly", "commit", "書き込みが許可されていない為", file("SYSTEM.dat"), "データベースにエラーが発生しました。L-reg"},
        {"full", "cleanup", "ディスクの空き容量が足りない為", folder(), "履歴作成エラー"},
        {"full", "register", "ディスクの空き容量が足りない為", folder(), "新規顧客を登録出来ませんでした。"},
        {"hotreadonly", "store", "異常終了で書きかけになった変更が残っていますが", file("SYSTEM.dat"),
         "データベースにエラーが発生しました。L-reg", file("USE.dat")},
    };
    const QByteArray use = fixture::fileBytes(file("USE.dat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trouble) + " " + c.work);
        QProcess child;
        fixture::startChild(child, "WriteOnTroubledStorage",
                            {"TARVONI_CRASH_FOLDER=" + folder(), QString("TARVONI_TROUBLE=") + c.trouble,
                             QString("TARVONI_WORK=") + c.work});
        ASSERT_TRUE(child.waitForFinished(120000));
        if (child.exitCode() == 77)
            GTEST_SKIP() << "this machine gives no mount namespace to make a disk full or read-only";
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        const QStringList shown = QString::fromUtf8(child.readAllStandardOutput()).split("\n----\n");
        const QString text = shown.value(shown.size() - (QString(c.work) == "cleanup" ? 2 : 1));
        EXPECT_TRUE(text.startsWith(c.first)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString() << child.readAllStandardError().toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(c.place))) << text.toStdString();
        if (!c.alsoPlace.isEmpty()) {
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(c.alsoPlace))) << text.toStdString();
        }
        if (QString(c.trouble) == "hotreadonly") {
            EXPECT_EQ(text.count("異常終了で書きかけ"), 2) << text.toStdString();
        } else if (QString(c.work) == "commit") {
            EXPECT_TRUE(text.contains("注文は保存されていません")) << text.toStdString();
        } else if (QString(c.work) == "register") {
            EXPECT_TRUE(text.contains("入力した内容はそのまま残っています")) << text.toStdString();
        } else {
            EXPECT_EQ(shown.last(), "R2612110.CSVへBackUp出来ませんでした。");
        }
        // Nothing reached the parent's files.
        EXPECT_EQ(fixture::fileBytes(file("USE.dat")), use);
    }
}

// print/ on a full disk, or on a read-only one: the order is stored, and
// the notice names the documents that did not print, the file or the folder
// and the cause.
TEST_F(FullDiskTest, APrintFolderOnAFullOrReadOnlyDiskIsNamedAndTheOrderIsStored)
{
    struct Case {
        const char* trouble;
        QString told;
        QString place; // the folder the named file lies in, or the folder named
    };
    const Case cases[] = {
        // Each print is named as it would lie in print/, not as its unfinished file.
        {"printfull",
         "^注文は登録されましたが、次の書類は印刷されていません。\n"
         "・伝票：ディスクがいっぱいで、(\\S+-伝票\\.pdf) に書き込めません。\n"
         "・レシート：ディスクがいっぱいで、(\\S+-レシート\\.pdf) に書き込めません。$",
         file("print")},
        {"printreadonly",
         "^注文は登録されましたが、次の書類は印刷されていません。\n"
         "・伝票：印刷フォルダ (\\S+) に書き込めません（読み取り専用のファイルシステムです）。\n"
         "・レシート：印刷フォルダ (\\S+) に書き込めません（読み取り専用のファイルシステムです）。$",
         folder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trouble);
        const qint64 before = q("USE.dat", "SELECT COUNT(*) FROM ORD").toLongLong();
        QProcess child;
        fixture::startChild(child, "WriteOnTroubledStorage",
                            {"TARVONI_CRASH_FOLDER=" + folder(), QString("TARVONI_TROUBLE=") + c.trouble,
                             "TARVONI_WORK=commit"});
        ASSERT_TRUE(child.waitForFinished(120000));
        if (child.exitCode() == 77)
            GTEST_SKIP() << "this machine gives no mount namespace to make a disk full or read-only";
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        const QString text = QString::fromUtf8(child.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression(c.told).match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_EQ(QFileInfo(m.captured(1)).path(), c.place);
        EXPECT_EQ(QFileInfo(m.captured(2)).path(), c.place);
        EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD").toLongLong(), before + 1);
    }
}

} // namespace
