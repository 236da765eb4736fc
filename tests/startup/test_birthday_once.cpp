// The birthday bonus once per birthday, through the screens: the start-up
// flags the customer, the order screen gives the bonus with an order, and a
// second start on the same day leaves the used bonus used.
#include "customer_panel/FrmKK.h"
#include "fixtures/Forms.h"
#include "order/OrderScreen.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"

#include <gtest/gtest.h>

using namespace Module1;
using namespace ordertest;

namespace {

const QString kBonusNotice = "鈴木　一郎様は誕生日以降の来店になります。\r\n"
                             "表示されているポイントに誕生日ポイントとして100ポイントが追加されます。";

class BirthdayOnceTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        // Birthday points on (100 a bonus), one point per 100 yen, no
        // customer question at commit; customer 70's birthday is today.
        exec("SYSTEM.dat", "UPDATE KSET SET KBIR = 1, KBIRP = 100, KPOINT = 0.01, KPO = 0;"
                           "INSERT INTO CUSTOMER (CUSID, CUSBIRF, CUSNAM, CUSNAK, CUSTEL1, CUSBIR) VALUES"
                           " (70, 0, '鈴木　一郎', 'スズキイチロウ', '0822225678', '1980/12/11')");
    }

    // The program as staff start it: the main menu, then the order screen.
    FrmMain* startProgram()
    {
        FrmStart* menu = FrmStart::instance();
        menu->show();
        menu->Command1[0]->click();
        return FrmMain::instance();
    }
    // Everything closed and the program started again on the same folder.
    FrmMain* restart()
    {
        fixture::closeAllForms();
        Module1::Reset();
        paths::setProgramFolder(folder());
        gDataFolder = folder() + "/";
        return startProgram();
    }
    // An order of one bowl for customer 70, handed over by the touch pad's
    // number search, committed; gives the order row's key.
    qint64 orderAndCommit(FrmMain* m)
    {
        tap(ordertest::control<QPushButton>(m->menuPad(), "Command1", Ramen));
        tap(ordertest::control<QPushButton>(m->menuPad(), "Command2", 0));
        ordertest::control<QPushButton>(m->menuPad(), "Command29")->click();
        control<QPushButton>(m, "Command43(0)")->click(); // member number
        FrmKK* pad = FrmKK::instance();
        pad->Label1[1]->setText("70");
        pad->Command1->click();
        ordertest::commitWithStaff(m, "高橋　健一");
        return q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong();
    }
    int flag() const { return q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 70").toInt(); }
    qint64 earned(qint64 useId) const
    {
        return q("USE.dat", "SELECT USEPOI FROM USE WHERE USEID = ? AND USENO = 70", {useId}).toLongLong();
    }
};

TEST_F(BirthdayOnceTest, ABonusUsedTodayIsNotDueAgainAfterARestartOnTheSameDay)
{
    FrmMain* m = startProgram();
    ASSERT_EQ(flag(), 1);

    const qint64 first = orderAndCommit(m);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kBonusNotice});
    const qint64 withBonus = earned(first);
    EXPECT_GE(withBonus, 100);
    EXPECT_EQ(flag(), 0);

    // The program is started again later the same day.
    msgbox::clearShown();
    m = restart();
    EXPECT_EQ(flag(), 0);

    const qint64 second = orderAndCommit(m);
    ASSERT_NE(second, first);
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join(" / ").toStdString();
    EXPECT_EQ(earned(second), withBonus - 100);
    EXPECT_EQ(flag(), 0);

    // The next birthday flags the customer again.
    clock_::set(QDateTime(QDate(2027, 12, 11), QTime(11, 0, 0)));
    restart();
    EXPECT_EQ(flag(), 1);
}

// The order of today that carried the bonus was deleted: the customer had
// no bonus after all, and the next start of the day makes it due again.
TEST_F(BirthdayOnceTest, ABonusWhoseOrderWasDeletedIsDueAgainAtTheNextStart)
{
    FrmMain* m = startProgram();
    const qint64 first = orderAndCommit(m);
    ASSERT_EQ(flag(), 0);
    exec("USE.dat", QString("UPDATE USE SET USEJUB = 1 WHERE USEID = %1").arg(first));

    restart();
    EXPECT_EQ(flag(), 1);
}

} // namespace
