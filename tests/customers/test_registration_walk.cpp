// A new caller becomes a customer the way staff take it: the call from an
// unknown number (typed into the main menu's number box), オーダー入力,
// registration with the address and the building picked on the touch
// screens, the save, an order composed and committed. The stored customer,
// the call row and the order agree.
#include "customers/FrmADD.h"
#include "customers/FrmBill.h"
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
#include "order/FrmCall.h"
#include "startup/FrmStart.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

class RegistrationWalk : public fixture::SampleShopTest {
protected:
    static void press(QPushButton* b) { ordertest::tap(b); }
    static void pressValue(FrmADD* a, const QString& value)
    {
        for (QPushButton* b : a->Command1)
            if (b->isVisibleTo(a) && b->text() == value) {
                press(b);
                return;
            }
        ADD_FAILURE() << "no value button " << value.toStdString();
    }
    QVariant use(const QString& field, qint64 id) const
    {
        return q("USE.dat", "SELECT " + field + " FROM USE WHERE USEID = ?", {id});
    }
};

TEST_F(RegistrationWalk, AnUnknownCallerIsRegisteredAndTheOrderCommittedOnTheCallRow)
{
    gSettings.taxRate = numbers::Decimal::fromText("10");
    gSettings.defaultGuests = 1;
    const qint64 usesBefore = q("USE.dat", "SELECT COUNT(*) FROM USE").toLongLong();

    // The call.
    FrmStart* start = FrmStart::instance();
    start->Text1->setText("0227778888");
    QTest::keyClick(start->Text1, Qt::Key_Return);
    FrmCall* call = FrmCall::inSlot(0);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Label2->text(), "登録がありません");
    press(call->Command2); // オーダー入力
    forms::flushUnloaded();
    const qint64 callRow = q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong();
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE").toLongLong(), usesBefore + 1);

    FrmMain* m = FrmMain::instance();
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text15")->text(), "0227778888");

    // Registration from the order screen, the caller's number copied over.
    press(ordertest::control<QPushButton>(m, "Command12"));
    ASSERT_TRUE(FrmURec::loaded());
    FrmURec* reg = FrmURec::instance();
    EXPECT_TRUE(reg->isVisible());
    reg->Text17->setText("新田　亮");
    reg->Text16->setText("ニッタリョウ");
    reg->Text15->setText(ordertest::control<QLineEdit>(m->customerPanel(), "Text15")->text());

    // The address on the drill-down.
    QTest::mouseClick(reg->Label30[2], Qt::LeftButton);
    ASSERT_TRUE(FrmADD::loaded());
    FrmADD* add = FrmADD::instance();
    pressValue(add, "仙台市青葉区");
    pressValue(add, "一番町");
    pressValue(add, "3");
    pressValue(add, "1");
    pressValue(add, "5");
    press(add->Command2[1]); // 決定
    forms::flushUnloaded();
    EXPECT_EQ(reg->Text33->text(), "仙台市青葉区一番町3-1-5");
    EXPECT_EQ(reg->Text1->text(), "一番町3");

    // The building from the list of that address.
    QTest::mouseClick(reg->Label30[4], Qt::LeftButton);
    ASSERT_TRUE(FrmBill::loaded());
    FrmBill* bill = FrmBill::instance();
    ASSERT_EQ(bill->mRowCount, 1);
    bill->List->clickCell(1, 1);
    press(bill->Command2[1]); // 決定
    forms::flushUnloaded();
    EXPECT_EQ(reg->Text18->text(), "グランハイツ一番町");
    EXPECT_EQ(reg->Text5->text(), "オートロック 部屋番号で呼出  ");
    reg->Text21->setText("1204");

    press(reg->Command3[9]); // 保存
    forms::flushUnloaded();
    EXPECT_FALSE(FrmURec::loaded());
    const qint64 customer = 7;
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "7");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->text(), "新田　亮");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text33")->text(), "仙台市青葉区一番町3-1-5");

    // The order, then the commit with the staff member chosen.
    ordertest::tap(ordertest::control<QPushButton>(m->menuPad(), "Command1", ordertest::Sides));
    ordertest::tap(ordertest::control<QPushButton>(m->menuPad(), "Command2", 1)); // ライス
    ordertest::control<QPushButton>(m->menuPad(), "Command29")->click();
    ASSERT_TRUE(ordertest::control<QPushButton>(m->orderPad(), "Command7")->isEnabled());
    press(ordertest::control<QPushButton>(m->orderPad(), "Command7"));
    ASSERT_NO_FATAL_FAILURE(ordertest::chooseStaffInDialog("佐々木　翔"));

    // One customer, one call row holding the order, no second row.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSNAM FROM CUSTOMER WHERE CUSID = ?", {customer}).toString(), "新田　亮");
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSTEL1 FROM CUSTOMER WHERE CUSID = ?", {customer}).toString(), "0227778888");
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSADD FROM CUSTOMER WHERE CUSID = ?", {customer}).toString(),
              "仙台市青葉区一番町3-1-5");
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIL FROM CUSTOMER WHERE CUSID = ?", {customer}).toString(),
              "グランハイツ一番町");
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSC1 FROM CUSTOMER WHERE CUSID = ?", {customer}).toString(), "一番町3");
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE").toLongLong(), usesBefore + 1);
    EXPECT_EQ(use("USENO", callRow).toLongLong(), customer);
    EXPECT_EQ(use("USENAM", callRow).toString(), "新田　亮");
    EXPECT_EQ(use("USETEL", callRow).toString(), "0227778888");
    EXPECT_EQ(use("USEORD", callRow).toString(), "ライス×1");
    EXPECT_EQ(use("USETAX", callRow).toInt(), 150);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD WHERE ORDNO = ?", {callRow}).toInt(), 1);
    EXPECT_TRUE(FrmMain::instance()->session().isStored());
}

} // namespace
