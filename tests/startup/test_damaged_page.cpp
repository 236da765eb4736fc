// A damaged page inside a database file, whose header and table list are
// whole: the start-up reads only those (a whole read would hold off the
// other counters' commits), and the first screen whose read meets the
// damage names the file under its own message; from then on nothing more is
// written into it. A page whose cells point nowhere, which the engine alone
// would read as holding no rows, is named by the order screen's history,
// the registration of a new customer and the caller look-up alike.
#include "order/FrmCall.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
#include "statistics/FrmTotal.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ordertest;
using namespace Module1;

namespace {

class DamagedPageTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        fixture::SampleShopTest::SetUp();
        // Orders of December, on enough pages that one inside the table is
        // read by no append.
        exec("USE.dat", "WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 2000) "
                        "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USEJUB, USETAX, USEMEM) "
                        "SELECT 100 + n, '2026/12/0' || (1 + n % 9), '12:00:00', '客' || n, 0, 1000, "
                        "hex(randomblob(100)) FROM d");
        // One leaf page of the table's middle is overwritten.
        const qint64 pageSize = q("USE.dat", "PRAGMA page_size").toLongLong();
        const qint64 page = q("USE.dat", "SELECT pageno FROM dbstat WHERE name = 'USE' AND pagetype = 'leaf' "
                                         "ORDER BY pageno LIMIT 1 OFFSET (SELECT COUNT(*) / 2 FROM dbstat "
                                         "WHERE name = 'USE' AND pagetype = 'leaf')")
                                .toLongLong();
        ASSERT_GT(page, 2);
        QFile use(file("USE.dat"));
        ASSERT_TRUE(use.open(QIODevice::ReadWrite));
        ASSERT_TRUE(use.seek((page - 1) * pageSize));
        ASSERT_EQ(use.write(QByteArray(pageSize, '\xA5')), pageSize);
    }

    static bool damageTold()
    {
        for (const msgbox::Shown& s : msgbox::shown())
            if (s.text.contains("ファイルが壊れています"))
                return true;
        return false;
    }
};

TEST_F(DamagedPageTest, TheFirstReadThatMeetsItNamesTheFileAndNothingMoreIsWrittenIntoIt)
{
    FrmStart::instance();
    // December's sales list is the first read that meets the damaged page
    // (the message is the list's test below).
    FrmTotal* t = FrmTotal::instance();
    t->DTP1->setDate(QDate(2026, 12, 1));
    t->DTP2->setDate(QDate(2026, 12, 9));
    t->Command1->click();
    ASSERT_TRUE(damageTold()) << msgbox::shownTexts().join("|").toStdString();
    FrmTotal::unload();

    // An order, whose append would not touch the damaged page, is not
    // written into the damaged file, and the message says why.
    const QByteArray use = fixture::fileBytes(file("USE.dat"));
    msgbox::clearShown();
    gSettings.askCustomerOnCommit = false;
    FrmMain* f = FrmMain::instance();
    f->show();
    commitOneSide(f);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.startsWith("データベースにエラーが発生しました。L-reg")) << msgbox::shown()[0].text.toStdString();
    EXPECT_TRUE(msgbox::shown()[0].text.contains("ファイルが壊れています。\n" + QDir::toNativeSeparators(file("USE.dat"))))
        << msgbox::shown()[0].text.toStdString();
    EXPECT_EQ(fixture::fileBytes(file("USE.dat")), use);
}

TEST_F(DamagedPageTest, TheSalesListNamesTheDamagedFile)
{
    FrmTotal* t = FrmTotal::instance();
    msgbox::clearShown();
    t->DTP1->setDate(QDate(2026, 12, 1));
    t->DTP2->setDate(QDate(2026, 12, 9));
    t->Command1->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    const QString text = msgbox::shown()[0].text;
    EXPECT_EQ(text.section("\n\n", 0, 0), "システムエラー　（T-01)");
    EXPECT_TRUE(text.contains("ファイルが壊れています。\n" + QDir::toNativeSeparators(file("USE.dat")))) << text.toStdString();
}

} // namespace

namespace {

// The page that holds a table's first rows damaged, its header whole: the
// engine alone reads such a page as holding no rows. The screens that read
// it name the file and show no empty result in place of what they could
// not read.
class DamagedFirstPageTest : public fixture::SampleShopTest {
protected:
    // Processes events until a message names the file as damaged (a
    // failure no message box took is told by the main menu's notice), for
    // as long as a loaded machine takes.
    bool toldDamaged(const QString& name) const
    {
        const QString told = "ファイルが壊れています。\n" + QDir::toNativeSeparators(file(name));
        return QTest::qWaitFor(
            [&] {
                for (const msgbox::Shown& s : msgbox::shown())
                    if (s.text.contains(told))
                        return true;
                return false;
            },
            60000);
    }
};

TEST_F(DamagedFirstPageTest, TheOrderScreensHistoryNamesTheOrderLogInPlaceOfAnEmptyDay)
{
    ASSERT_NO_FATAL_FAILURE(fixture::damageFirstPage(file("USE.dat"), "USE"));
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    EXPECT_TRUE(toldDamaged("USE.dat")) << msgbox::shownTexts().join("|").toStdString();
    QWidget* pad = f->historyPad();
    EXPECT_EQ(control<QLabel>(pad, "Label10")->text(), "2026/12/11の対応履歴を読み込めませんでした。");
    for (const char* count : {"Label26", "Label27", "Label9", "Label28"})
        EXPECT_EQ(control<QLabel>(pad, count)->text(), "") << count;
}

TEST_F(DamagedFirstPageTest, ANewCustomersSaveNamesTheCustomerFileAndKeepsWhatWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(fixture::damageFirstPage(file("SYSTEM.dat"), "CUSTOMER"));
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    control<QPushButton>(f, "Command12")->click(); // 顧客登録
    FrmURec* r = FrmURec::instance();
    r->Text17->setText("山田　太郎");
    const QByteArray before = fixture::fileBytes(file("SYSTEM.dat"));
    msgbox::clearShown();
    r->Command3[9]->click(); // 保存
    forms::flushUnloaded();
    ASSERT_EQ(msgbox::shown().size(), 1) << msgbox::shownTexts().join("|").toStdString();
    const msgbox::Shown& told = msgbox::shown()[0];
    EXPECT_TRUE(told.text.startsWith("新規顧客を登録出来ませんでした。\n\nファイルが壊れています。\n"
                                      + QDir::toNativeSeparators(file("SYSTEM.dat"))))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.endsWith("顧客は登録されていません。入力した内容はそのまま残っています。"));
    EXPECT_EQ(told.title, msgbox::kSystemError);
    ASSERT_TRUE(FrmURec::loaded());
    EXPECT_EQ(r->Text17->text(), "山田　太郎");
    EXPECT_EQ(fixture::fileBytes(file("SYSTEM.dat")), before);
}

TEST_F(DamagedFirstPageTest, ACallFromARegisteredNumberNamesTheCustomerFileNotAnUnregisteredCaller)
{
    ASSERT_NO_FATAL_FAILURE(fixture::damageFirstPage(file("SYSTEM.dat"), "CUSTOMER"));
    FrmStart* menu = FrmStart::instance();
    msgbox::clearShown();
    // Customer 1's number, typed into the main menu's number box.
    menu->Text1->setText("0222111234");
    QTest::keyClick(menu->Text1, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return FrmCall::inSlot(0) != nullptr; }, 60000));
    FrmCall* w = FrmCall::inSlot(0);
    EXPECT_EQ(w->Label1->text(), "0222111234");
    EXPECT_EQ(w->Label2->text(), "顧客情報を読み込めません");
    EXPECT_EQ(w->Label5->text(), "");
    EXPECT_TRUE(toldDamaged("SYSTEM.dat")) << msgbox::shownTexts().join("|").toStdString();
}

} // namespace
