#include "fixtures/Installation.h"
#include "order/FrmACCT.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "order/HistoryWatch.h"
#include "platform/msgbox.h"
#include "platform/db.h"
#include "shared/Module1.h"
#include "staff/FrmACCREC.h"
#include "startup/FrmStart.h"

#include <QElapsedTimer>
#include <QStringList>
#include <optional>


namespace {

class StaffDialogTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // Slots 1, 2 and 5 hold staff; the main menu caches them at its start.
        exec("SYSTEM.dat", "UPDATE ACC SET ACCNAM = '高橋　健一' WHERE ACCID = 1;"
                           "UPDATE ACC SET ACCNAM = '佐々木　翔' WHERE ACCID = 2;"
                           "UPDATE ACC SET ACCNAM = '千葉　大輔 ' WHERE ACCID = 5;");
        exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USEACC, DID, USEJUB) VALUES"
                        " (7, '2026/12/11', '高橋　健一', 3, 0), (8, '2026/12/11', '', 4, 0);");
        ordertest::nameFirstCategory();
        FrmStart::instance();
        // The dialog goes on with the order screen's commit and lists its
        // day history again. Each commit is seen as it begins to store (the
        // staff it has, whether the dialog was still up) and is then held
        // off, so that the day history shows only what the dialog did.
        FrmMain* m = FrmMain::instance();
        commitSeen = QObject::connect(&m->session(), &order::OrderSession::stateChanged, [this](order::OrderSession::State s) {
            if (s != order::OrderSession::State::Committing)
                return;
            commitPresses << FrmMain::instance()->session().staff();
            dialogLoadedAtCommit = FrmACCT::loaded();
        });
        db::setWriteHook([](const QString& sql) {
            if (sql.startsWith("INSERT INTO ORD"))
                throw db::Error("the commit is held off");
        });
        history.emplace(m, 9);
        msgbox::clearShown();
    }
    // The dialog as its openers open it: for the commit (row 0) the
    // commit's handler of 確定 on an order with a line, for the delivery
    // person of a row the history's 配達 on that row.
    FrmACCT* openDialog(qint64 deliveryRow = 0)
    {
        FrmMain* m = FrmMain::instance();
        if (deliveryRow == 0) {
            Module1::gSettings.askCustomerOnCommit = false;
            ordertest::addMenuLine(m, "ラーメン", 800);
            ordertest::control<QPushButton>(m->orderPad(), "Command7")->click(); // 確定
        } else {
            int row = 0;
            for (int r = 1; r < ordertest::control<FlexGrid>(m->historyView(), "List2")->Rows(); ++r)
                if (ordertest::control<FlexGrid>(m->historyView(), "List2")->TextMatrix(r, 0) == QString::number(deliveryRow))
                    row = r;
            EXPECT_NE(row, 0) << deliveryRow;
            ordertest::control<FlexGrid>(m->historyView(), "List2")->clickCell(row, 1);
            ordertest::control<QPushButton>(m->historyView(), "Command39")->click();
        }
        EXPECT_TRUE(FrmACCT::loaded());
        return FrmACCT::instance();
    }
    // The dialog shown with no opener.
    static FrmACCT* showAlone(qint64 deliveryRow = 0)
    {
        FrmACCT* f = FrmACCT::instance();
        f->setDeliveryRow(deliveryRow);
        f->show();
        return f;
    }
    QVariant deliveryPerson(int useId) const
    {
        return q("USE.dat", "SELECT USEACC2 FROM USE WHERE USEID = ?", {useId});
    }

    void TearDown() override
    {
        QObject::disconnect(commitSeen);
        db::setWriteHook({});
        InstallationTest::TearDown();
    }
    QMetaObject::Connection commitSeen;
    QStringList commitPresses;
    bool dialogLoadedAtCommit = true;
    std::optional<ordertest::HistoryWatch> history;
    bool historyRefreshed() const { return history->historyFollowed(); }
};

TEST_F(StaffDialogTest, ShowsOneButtonPerCachedStaffMemberAndHidesEmptySlots)
{
    FrmACCT* f = showAlone();
    // The dialog answers whoever asked; it changes no order on its own.
    EXPECT_EQ(FrmMain::instance()->session().staff(), "");
    EXPECT_EQ(f->windowTitle(), "担当者の選択");

    const QStringList expected = {"高橋　健一", "佐々木　翔", "", "", "千葉　大輔 "};
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const QString name = expected.value(i);
        EXPECT_EQ(f->Command1[i]->isVisible(), !name.isEmpty());
        EXPECT_EQ(f->Command1[i]->text(), name);
    }
}

// A name written past this counter's registration (by another counter
// sharing the data folder) is offered as the dialog opens, for the commit
// and for a delivery person alike: the list is read again then, whatever
// the list kept says.
TEST_F(StaffDialogTest, ButtonsOfferTheListReadAsTheDialogOpens)
{
    for (const qint64 deliveryRow : {qint64(0), qint64(7)}) {
        SCOPED_TRACE(deliveryRow);
        exec("SYSTEM.dat", "UPDATE ACC SET ACCNAM = '新人' WHERE ACCID = 3");
        auto staff = FrmStart::instance()->staffCache();
        staff[0].name.clear();
        FrmStart::instance()->setStaffCache(staff);
        FrmACCT* f = openDialog(deliveryRow);
        const QStringList expected = {"高橋　健一", "佐々木　翔", "新人", "", "千葉　大輔 "};
        for (int i = 0; i < 15; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(f->Command1[i]->isVisible(), !expected.value(i).isEmpty());
            EXPECT_EQ(f->Command1[i]->text(), expected.value(i));
        }
        f->close();
        forms::flushUnloaded();
        exec("SYSTEM.dat", "UPDATE ACC SET ACCNAM = '' WHERE ACCID = 3");
    }
}

// Another counter holds SYSTEM.dat (a long write under way): the dialog
// opens with the list read last and a choice on it is taken, neither
// waiting for the file (a wait would last the database's busy timeout, 5
// seconds, twice). Let go, the file's list is offered again.
TEST_F(StaffDialogTest, AStaffFileHeldElsewhereHoldsNeitherTheDialogNorTheChoice)
{
    exec("SYSTEM.dat", "UPDATE ACC SET ACCNAM = '新人' WHERE ACCID = 3");
    {
        db::Database other(file("SYSTEM.dat"), db::Mode::Shared);
        other.exec("BEGIN EXCLUSIVE");
        QElapsedTimer took;
        took.start();
        FrmACCT* f = openDialog(7);
        EXPECT_FALSE(f->Command1[2]->isVisible()); // the list read last
        f->Command1[1]->click();
        EXPECT_LT(took.elapsed(), 2500) << "the dialog waited for the held file";
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(deliveryPerson(7).toString(), "佐々木　翔");
    EXPECT_TRUE(msgbox::shown().isEmpty());
    forms::flushUnloaded();
    EXPECT_EQ(openDialog(8)->Command1[2]->text(), "新人");
}

TEST_F(StaffDialogTest, StaffSavedInTheRegistrationAreOfferedAtOnce)
{
    FrmACCREC* reg = FrmACCREC::instance();
    int row = -1;
    for (int i = 0; i < FrmACCREC::kRows; ++i)
        if (reg->Label3[i]->text() == "3")
            row = i;
    ASSERT_GE(row, 0);
    reg->Text1[row]->setText("新人");
    reg->Combo2[row]->setCurrentText("1");
    reg->Command3->click();
    ASSERT_EQ(msgbox::shownTexts(), QStringList{"従業員データの上書き保存が完了しました。"});

    // Ranked with the first, the new member comes after it by code.
    FrmACCT* f = openDialog();
    const QStringList expected = {"高橋　健一", "新人", "佐々木　翔", "", "千葉　大輔 "};
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f->Command1[i]->isVisible(), !expected.value(i).isEmpty());
        EXPECT_EQ(f->Command1[i]->text(), expected.value(i));
    }
}

TEST_F(StaffDialogTest, AStaffSaveWhileTheDialogWaitsRebuildsItsButtons)
{
    FrmACCT* f = openDialog();
    // The registration saved on this counter while the dialog waits: slot
    // 2 renamed, slot 3 named.
    FrmACCREC* reg = FrmACCREC::instance();
    for (int i = 0; i < FrmACCREC::kRows; ++i) {
        if (reg->Label3[i]->text() == "2")
            reg->Text1[i]->setText("佐藤　花子");
        if (reg->Label3[i]->text() == "3")
            reg->Text1[i]->setText("新人");
    }
    reg->Command3->click();
    ASSERT_EQ(msgbox::shownTexts(), QStringList{"従業員データの上書き保存が完了しました。"});

    ASSERT_TRUE(FrmACCT::awaitingAnswer());
    const QStringList expected = {"高橋　健一", "佐藤　花子", "新人", "", "千葉　大輔 "};
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f->Command1[i]->isVisible(), !expected.value(i).isEmpty());
        EXPECT_EQ(f->Command1[i]->text(), expected.value(i));
    }
    f->Command1[1]->click();
    EXPECT_EQ(commitPresses, QStringList{"佐藤　花子"});
}

// Another counter sharing the data folder takes 佐々木 off the list while
// the dialog waits: the choice of the button still showing them is refused,
// for the commit and for a delivery person alike, and the dialog waits with
// the list as it is now.
TEST_F(StaffDialogTest, AChoiceTakenOffTheListOnAnotherCounterIsRefusedAndTheDialogWaits)
{
    for (const qint64 deliveryRow : {qint64(0), qint64(7)}) {
        SCOPED_TRACE(deliveryRow);
        FrmACCT* f = openDialog(deliveryRow);
        msgbox::clearShown();
        const QStringList pressesBefore = commitPresses;
        const QString staffBefore = FrmMain::instance()->session().staff();
        exec("SYSTEM.dat", "UPDATE ACC SET ACCNAM = '' WHERE ACCID = 2;"
                           "UPDATE ACC SET ACCNAM = '新人' WHERE ACCID = 3");
        ASSERT_EQ(f->Command1[1]->text(), "佐々木　翔");
        f->Command1[1]->click();

        ASSERT_EQ(msgbox::shownTexts(),
                  QStringList{"選択された担当者（佐々木　翔）は担当者一覧にありません。担当者を選び直して下さい。"});
        EXPECT_TRUE(FrmACCT::awaitingAnswer());
        EXPECT_EQ(f->deliveryRow(), deliveryRow);
        EXPECT_EQ(commitPresses, pressesBefore);
        EXPECT_EQ(FrmMain::instance()->session().staff(), staffBefore);
        EXPECT_TRUE(deliveryPerson(7).isNull());
        EXPECT_EQ(f->Command1[1]->isVisible(), false);
        EXPECT_EQ(f->Command1[2]->text(), "新人");

        // A name still listed is taken.
        f->Command1[2]->click();
        EXPECT_FALSE(FrmACCT::awaitingAnswer());
        if (deliveryRow == 0) {
            EXPECT_EQ(commitPresses, pressesBefore + QStringList{"新人"});
        } else {
            EXPECT_EQ(deliveryPerson(7).toString(), "新人");
        }
        forms::flushUnloaded();
        exec("SYSTEM.dat", "UPDATE ACC SET ACCNAM = '佐々木　翔' WHERE ACCID = 2;"
                           "UPDATE ACC SET ACCNAM = '' WHERE ACCID = 3");
        ordertest::readStaffList();
    }
}

TEST_F(StaffDialogTest, CommitModeSetsTheStaffMemberClosesAndPressesCommit)
{
    FrmACCT* f = openDialog(0);
    f->Command1[1]->click();

    EXPECT_EQ(commitPresses, QStringList{"佐々木　翔"});
    EXPECT_FALSE(dialogLoadedAtCommit);
    EXPECT_EQ(FrmMain::instance()->session().staff(), "佐々木　翔");
    EXPECT_FALSE(historyRefreshed());
    EXPECT_TRUE(deliveryPerson(7).isNull());
}

TEST_F(StaffDialogTest, DeliveryModeWritesTheDeliveryPersonOfThatRowOnly)
{
    FrmACCT* f = openDialog(7);
    f->Command1[4]->click();

    EXPECT_EQ(deliveryPerson(7).toString(), "千葉　大輔");
    EXPECT_TRUE(deliveryPerson(8).isNull());
    EXPECT_EQ(q("USE.dat", "SELECT USEACC FROM USE WHERE USEID = 7").toString(), "高橋　健一");
    EXPECT_TRUE(historyRefreshed());
    EXPECT_TRUE(commitPresses.isEmpty());
    EXPECT_EQ(FrmMain::instance()->session().staff(), "");
    EXPECT_FALSE(FrmACCT::loaded());
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(StaffDialogTest, AFailedDeliveryWriteIsReportedAndTheDialogStillCloses)
{
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    openDialog(7)->Command1[0]->click();
    db::setWriteHook({});

    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "システムエラーの為、配達者の保存を行う事が出来ませんでした。");
    EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
    EXPECT_TRUE(deliveryPerson(7).isNull());
    EXPECT_TRUE(historyRefreshed());
    EXPECT_FALSE(FrmACCT::loaded());
}

TEST_F(StaffDialogTest, ClosingWithoutAChoiceStoresNothingAndEndsDeliveryMode)
{
    FrmACCT* f = openDialog(7);
    f->close();
    EXPECT_FALSE(FrmACCT::loaded());
    EXPECT_EQ(FrmMain::instance()->session().staff(), "");
    EXPECT_TRUE(deliveryPerson(7).isNull());
    EXPECT_TRUE(commitPresses.isEmpty());
    EXPECT_FALSE(historyRefreshed());
}

TEST_F(StaffDialogTest, WithoutAnOrderScreenAChoiceOnlyClosesTheDialog)
{
    FrmMain::unload();
    forms::flushUnloaded();
    showAlone(0)->Command1[1]->click();
    EXPECT_FALSE(FrmACCT::loaded());

    showAlone(7)->Command1[0]->click();
    EXPECT_EQ(deliveryPerson(7).toString(), "高橋　健一");
    EXPECT_FALSE(FrmACCT::loaded());
    EXPECT_FALSE(FrmMain::loaded());
}

} // namespace
