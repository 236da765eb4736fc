// Renders the registration screen and its two pickers over the sample shop
// to PNG files when TARVONI_SHOTS names a folder (for looking at them).
#include "customers/FrmADD.h"
#include "customers/FrmBill.h"
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"
#include "shared/Module1.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

class CustomerScreenShots : public fixture::SampleShopTest {};

TEST_F(CustomerScreenShots, Screenshot)
{
    const QString dir = qEnvironmentVariable("TARVONI_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "TARVONI_SHOTS not set";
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
    reg->grab().save(dir + "/FrmURec.png");

    FrmADD* add = FrmADD::instance();
    add->show();
    add->Command1[0]->click(); // the first ward
    add->Command1[0]->click(); // its first town
    QApplication::processEvents();
    add->grab().save(dir + "/FrmADD.png");
    add->Command2[5]->click(); // the keypad
    QApplication::processEvents();
    add->grab().save(dir + "/FrmADD_keypad.png");

    gDoors.inputTarget = "9";
    gDoors.selectedAddress = "仙台市青葉区一番町";
    FrmBill* bill = FrmBill::instance();
    bill->show();
    bill->List->clickCell(1, 1);
    QApplication::processEvents();
    bill->grab().save(dir + "/FrmBill.png");
}

} // namespace
