// A damaged page inside a database file, whose header and table list are
// whole: the start-up reads only those (a whole read would hold off the
// other counters' commits), and the first screen whose read meets the
// damage names the file under its own message; from then on nothing more is
// written into it.
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
#include "statistics/FrmTotal.h"

#include <QDir>
#include <QFile>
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
