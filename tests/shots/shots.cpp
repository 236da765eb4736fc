// Pictures of screens for looking at them, not tests: tarvoni_shots renders
// them over the sample shop to PNG files in the folder TARVONI_SHOTS names
// (the current folder when it is not set). It is not part of the test list:
//   TARVONI_SHOTS=/tmp/shots QT_QPA_PLATFORM=offscreen build/tests/tarvoni_shots
#include "customer_panel/FrmCallBack.h"
#include "customer_panel/FrmKK.h"
#include "customers/FrmADD.h"
#include "customers/FrmBill.h"
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"
#include "order/OrderScreen.h"
#include "shared/Module1.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <gtest/gtest.h>

using namespace Module1;
using namespace ordertest;

namespace {

QString shotsFolder()
{
    const QString dir = qEnvironmentVariable("TARVONI_SHOTS");
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

class CustomerScreens : public fixture::SampleShopTest {};

TEST_F(CustomerScreens, Pictures)
{
    const QString dir = shotsFolder();
    gSettings.birthdayPointsOn = 1;
    FrmURec* reg = FrmURec::instance();
    reg->show();
    reg->Text17->setText("山田　太郎");
    reg->Text16->setText("ヤマダタロウ");
    reg->Text15->setText("0222123456");
    reg->Text33->setText("仙台市青葉区一番町3-1-5");
    reg->Text18->setText("グランハイツ一番町");
    reg->Text21->setText("503");
    reg->Option1[0]->setChecked(true);
    reg->Label30_MouseMove(4);
    QApplication::processEvents();
    ASSERT_TRUE(reg->grab().save(dir + "/FrmURec.png"));

    FrmADD* add = FrmADD::instance();
    add->show();
    add->Command1[0]->click(); // the first ward
    add->Command1[0]->click(); // its first town
    QApplication::processEvents();
    ASSERT_TRUE(add->grab().save(dir + "/FrmADD.png"));
    add->Command2[5]->click(); // the keypad
    QApplication::processEvents();
    ASSERT_TRUE(add->grab().save(dir + "/FrmADD_keypad.png"));

    gDoors.inputTarget = "9";
    gDoors.selectedAddress = "仙台市青葉区一番町";
    FrmBill* bill = FrmBill::instance();
    bill->show();
    bill->List->clickCell(1, 1);
    QApplication::processEvents();
    ASSERT_TRUE(bill->grab().save(dir + "/FrmBill.png"));
}

// The touch pad opened for a search by name, listing every customer.
class TouchPad : public fixture::SampleShopTest {};

TEST_F(TouchPad, Picture)
{
    QFont font("Noto Sans CJK JP");
    font.setPointSize(11);
    QApplication::setFont(font);
    gDoors.searchKind = 1;
    gDoors.padMode = 1;
    FrmKK* pad = FrmKK::instance();
    pad->show();
    pad->Command2->click();
    pad->Command1->click();
    pad->List->clickCell(2, 1);
    QApplication::processEvents();
    ASSERT_TRUE(pad->grab().save(shotsFolder() + "/FrmKK.png"));

    // The customer search dialog listing every customer.
    FrmCallBack* search = FrmCallBack::instance();
    search->show();
    search->Command2[0]->click();
    search->List->clickCell(2, 1);
    QApplication::processEvents();
    ASSERT_TRUE(search->grab().save(shotsFolder() + "/FrmCallBack.png"));
}

// The order screen with a composed order.
using OrderScreen = OrderScreenTest;

TEST_F(OrderScreen, Picture)
{
    f->Command18->click();
    forms::flushUnloaded();
    QFont font("Noto Sans CJK JP");
    font.setPointSize(11);
    QApplication::setFont(font);
    f = FrmMain::instance();
    f->show();
    category(Ramen);
    item(0);
    modifier(0);
    category(Toppings);
    item(0);
    item(4);
    add();
    addItem(Sides, 0);
    addItem(Drinks, 0);
    choose(3);
    f->Command31->click();
    category(Ramen);
    item(3);
    modifier(3);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->grab().save(shotsFolder() + "/FrmMain.png"));
}

} // namespace
