// The address picker's drill-down, paging, 戻る and keypad over the sample
// address book, and the building picker's list, registration and
// hand-over.
#include "customer_panel/FrmKK.h"
#include "customers/FrmADD.h"
#include "customers/FrmBill.h"
#include "customers/FrmURec.h"
#include "fixtures/ControlCharacters.h"
#include "fixtures/Installation.h"
#include "keyboard/FrmKeyB.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"

#include <gtest/gtest.h>

using namespace Module1;

namespace {

// Opens the address picker from the registration form, which receives the picked address.
class FrmADDTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        // The registration form must exist first, since 決定 writes into its Text33 and Text1.
        reg = FrmURec::instance();
        reg->show();
        reg->Label30_Click(2); // 住所
        a = FrmADD::instance();
    }
    // Texts of the value buttons on the current page, in button order.
    QStringList shown() const
    {
        QStringList v;
        for (QPushButton* b : a->Command1)
            if (b->isVisibleTo(a))
                v << b->text();
        return v;
    }
    // Clicks the first shown button with that text; if there is none, the test is marked failed
    // but keeps running.
    void choose(const QString& value)
    {
        for (QPushButton* b : a->Command1)
            if (b->isVisibleTo(a) && b->text() == value) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << value.toStdString();
    }
    // Both ends are included, so numbers(21, 28) gives eight values.
    static QStringList numbers(int from, int to)
    {
        QStringList n;
        for (int i = from; i <= to; ++i)
            n << QString::number(i);
        return n;
    }

    FrmURec* reg = nullptr;
    FrmADD* a = nullptr;
};

// Three wards fit on one page, so next page (Command2[3]) is off. The area is empty after a ward,
// becomes the town, and then the town plus the first number; it stays there through later levels.
TEST_F(FrmADDTest, DrillingDownComposesTheAddressAndItsArea)
{
    EXPECT_EQ(a->currentLevel(), 1);
    EXPECT_EQ(shown(), QStringList({"仙台市宮城野区", "仙台市若林区", "仙台市青葉区"}));
    EXPECT_FALSE(a->Command2[3]->isEnabled());
    choose("仙台市青葉区");
    EXPECT_EQ(a->Text1->text(), "仙台市青葉区");
    EXPECT_EQ(a->chosenArea(), "");
    choose("一番町");
    EXPECT_EQ(a->chosenArea(), "一番町");
    EXPECT_EQ(shown(), QStringList({"1", "2", "3", "4"}));
    choose("2");
    EXPECT_EQ(a->chosenArea(), "一番町2");
    choose("7");
    EXPECT_EQ(a->Text1->text(), "仙台市青葉区一番町2-7");
    choose("3");
    EXPECT_EQ(a->Text1->text(), "仙台市青葉区一番町2-7-3");
    choose("5"); // another go replaces the first
    EXPECT_EQ(a->Text1->text(), "仙台市青葉区一番町2-7-5");
    EXPECT_EQ(a->currentLevel(), 5);
    EXPECT_EQ(a->chosenArea(), "一番町2");

    a->Command2[1]->click(); // 決定
    // Lets the closed picker finish unloading before loaded() is checked.
    forms::flushUnloaded();
    EXPECT_FALSE(FrmADD::loaded());
    EXPECT_EQ(reg->Text33->text(), "仙台市青葉区一番町2-7-5");
    EXPECT_EQ(reg->Text1->text(), "一番町2");
}

// With 28 values at ten a page, the pages hold 1–10, 11–20 and 21–28; Command2[3] moves forward
// and Command2[2] moves back.
TEST_F(FrmADDTest, PagingWalksMoreThanTwentyFiveValues)
{
    choose("仙台市青葉区");
    choose("一番町");
    choose("3");
    // Asserted, because every page expectation below depends on the count being 28.
    ASSERT_EQ(a->levelValues(4).size(), 28);
    EXPECT_EQ(shown(), numbers(1, 10));
    EXPECT_TRUE(a->Command2[2]->isEnabled() && a->Command2[3]->isEnabled());
    a->Command2[3]->click();
    EXPECT_EQ(shown(), numbers(11, 20));
    a->Command2[3]->click();
    EXPECT_EQ(shown(), numbers(21, 28));
    a->Command2[3]->click(); // the last page stays
    EXPECT_EQ(shown(), numbers(21, 28));
    a->Command2[2]->click();
    EXPECT_EQ(shown(), numbers(11, 20));
    a->Command2[2]->click();
    a->Command2[2]->click(); // the first page stays
    EXPECT_EQ(shown(), numbers(1, 10));
    a->Command2[3]->click();
    a->Command2[3]->click();
    choose("26");
    EXPECT_EQ(a->Text1->text(), "仙台市青葉区一番町3-26");
    EXPECT_FALSE(a->Command2[3]->isEnabled()); // six go: no paging
}

// Each 戻る drops the address back to what was chosen above the level it returns to.
TEST_F(FrmADDTest, BackStepsOneLevelAndKeepsTheAddressAboveIt)
{
    choose("仙台市青葉区");
    choose("本町");
    choose("1");
    choose("9");
    a->Command2[0]->click(); // 戻る to the banchi
    EXPECT_EQ(a->currentLevel(), 4);
    EXPECT_EQ(a->Text1->text(), "仙台市青葉区本町1");
    a->Command2[0]->click();
    a->Command2[0]->click(); // to the towns
    EXPECT_EQ(a->Text1->text(), "仙台市青葉区");
    a->Command2[0]->click(); // to the wards
    EXPECT_EQ(a->currentLevel(), 1);
    EXPECT_EQ(a->Text1->text(), "仙台市青葉区");
    EXPECT_EQ(shown().size(), 3);
    a->Command2[0]->click(); // nothing above the wards
    EXPECT_EQ(a->currentLevel(), 1);
    EXPECT_EQ(a->chosenArea(), "本町1"); // 戻る leaves the area
}

// The collapsed height is taken before 直接入力 to show that the keypad enlarges the picker.
TEST_F(FrmADDTest, KeypadAppendsAndCloseWritesNothing)
{
    const int collapsed = a->height();
    a->Command2[5]->click(); // 直接入力
    EXPECT_TRUE(a->keypadShown());
    EXPECT_GT(a->height(), collapsed);
    choose("仙台市若林区");
    choose("清水小路");
    for (int key : {2, 10, 4}) // "3", "-", "5"
        a->Command3[key]->click();
    EXPECT_EQ(a->Text1->text(), "仙台市若林区清水小路3-5");
    // A level choice rebuilds the address from the choices, dropping the keyed "3-5".
    choose("1"); // a choice rewrites the address
    EXPECT_EQ(a->Text1->text(), "仙台市若林区清水小路1");
    // A known text in the registration form shows that 閉じる hands nothing over.
    reg->Text33->setText("前の住所");
    a->Command2[4]->click(); // 閉じる
    forms::flushUnloaded();
    EXPECT_FALSE(FrmADD::loaded());
    EXPECT_EQ(reg->Text33->text(), "前の住所");
}

// ---------------------------------------------------------------- building picker

class FrmBillTest : public fixture::SampleShopTest {
protected:
    // Puts the address and the old memo on the registration form before opening the building
    // picker, which starts from that address; the memo lets tests check what happens to it on
    // hand-over.
    FrmBill* open(const QString& address)
    {
        reg = FrmURec::instance();
        reg->show();
        reg->Text33->setText(address);
        reg->Text5->setText("旧メモ");
        reg->Label30_Click(4); // 建物名
        return FrmBill::instance();
    }
    // Rows run from 1 to mRowCount, and column 1 holds the building name.
    QStringList names(FrmBill* b) const
    {
        QStringList n;
        for (int r = 1; r <= b->mRowCount; ++r)
            n << b->List->TextMatrix(r, 1);
        return n;
    }
    // Number of stored buildings; the sample has 10.
    qint64 buildings() const { return q("BILL.dat", "SELECT COUNT(*) FROM BILLMENU").toLongLong(); }
    // Clears any write hook a test set, so it cannot affect the teardown.
    void TearDown() override
    {
        db::setWriteHook({});
        SampleShopTest::TearDown();
    }
    FrmURec* reg = nullptr;
};

// The sample files three named buildings under this address, and the picker keeps the delete
// button, Command2[0], hidden.
TEST_F(FrmBillTest, ListsTheBuildingsFiledUnderTheAddressLiterally)
{
    FrmBill* b = open("仙台市青葉区一番町3");
    EXPECT_EQ(b->Text1->text(), "仙台市青葉区一番町3");
    EXPECT_FALSE(b->Command2[0]->isVisibleTo(b));
    EXPECT_EQ(names(b), QStringList({"グランハイツ一番町", "ライオンズ一番町", "一番町スカイマンション"}));
    b->Command2[4]->click();
    forms::flushUnloaded();

    // Wildcards in the address are characters like any other.
    exec("BILL.dat", "INSERT INTO BILLMENU VALUES (20, '100%本町', '百パーセント館', ''),"
                     " (21, '1000本町', 'ワイルド館', ''), (22, '', '   ', '')");
    // "100%" finds only 百パーセント館; a LIKE wildcard would also have matched ワイルド館 under 1000本町.
    b = open("100%");
    EXPECT_EQ(names(b), QStringList{"百パーセント館"});
    b->Command2[4]->click();
    forms::flushUnloaded();
    b = open(" ");
    // The 10 sample buildings plus the 3 inserted make 13; the one named only with blanks is left
    // out, which gives 12.
    EXPECT_EQ(b->mRowCount, 12); // every building with a name
}

// A clicked building's memo is put in front of the form's old memo with two spaces, and no new row
// is stored.
TEST_F(FrmBillTest, AClickedBuildingGoesOverWithItsMemoInFront)
{
    FrmBill* b = open("仙台市青葉区一番町3-4");
    b->List->clickCell(1, 1);
    EXPECT_EQ(b->Text2->text(), "ライオンズ一番町");
    EXPECT_EQ(b->Text4->text(), "管理人室 9時〜17時");
    b->Command2[1]->click(); // 決定
    forms::flushUnloaded();
    EXPECT_FALSE(FrmBill::loaded());
    EXPECT_EQ(reg->Text18->text(), "ライオンズ一番町");
    EXPECT_EQ(reg->Text5->text(), "管理人室 9時〜17時  旧メモ");
    EXPECT_EQ(buildings(), 10);
}

// For a typed name, the form's memo becomes exactly the typed memo, even when that is empty. Only
// a new, non-blank name adds a row.
TEST_F(FrmBillTest, ATypedBuildingIsRegisteredAndGoesOverWithItsMemo)
{
    struct Case {
        const char* name;
        bool clickFirst;
        const char* typed;
        const char* memo;
        qint64 added;
    };
    const Case cases[] = {
        {"new name", false, "コーポ新町", "2階奥", 1},
        {"clicked then renamed", true, "ライオンズ一番町Ⅱ", "別棟", 1},
        {"blank name", false, "   ", "", 0},
        {"listed name typed", false, "ライオンズ一番町", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted per case, because earlier cases add rows.
        const qint64 before = buildings();
        FrmBill* b = open("仙台市青葉区一番町3-4-1");
        if (c.clickFirst)
            b->List->clickCell(1, 1);
        b->Text2->setText(c.typed);
        b->Text4->setText(c.memo);
        b->Command2[1]->click();
        forms::flushUnloaded();
        EXPECT_EQ(buildings(), before + c.added);
        EXPECT_EQ(reg->Text18->text(), c.typed);
        EXPECT_EQ(reg->Text5->text(), c.memo);
        // The new row is filed under the picker's full address.
        if (c.added) {
            EXPECT_EQ(q("BILL.dat", "SELECT BADD FROM BILLMENU WHERE BMAN = ?", {c.typed}).toString(),
                      "仙台市青葉区一番町3-4-1");
        }
    }
}

// A control character or a line separator (pasted, sent by a scanner) in a
// typed building name or memo is refused with a message naming the box:
// nothing is registered or handed over, the picker stays open and the box
// has the focus and keeps the text.
TEST_F(FrmBillTest, ControlCharactersInATypedBuildingAreRefusedNamingTheBox)
{
    struct Box {
        const char* caption;
        // A member pointer, so one loop can fill and check either box.
        QLineEdit* FrmBill::* box;
        bool clickFirst;
        const char* typed; // the character goes after its first letter
    };
    const Box boxes[] = {
        {"建物名", &FrmBill::Text2, false, "コーポ新町"},
        {"配達用メモ", &FrmBill::Text4, false, "2階奥"},
        {"建物名", &FrmBill::Text2, true, "ライオンズ一番町Ⅱ"},
    };
    // A snapshot of every BILLMENU row, compared after each refused attempt.
    const auto table = [this] { return tableRows("BILL.dat", {"BILLMENU"}); };
    const QStringList stored = table();
    for (const Box& b : boxes)
        for (const char16_t c : fixture::kControlCharacters) {
            // The character goes inside the name, not at either end.
            const QString typed = QString::fromUtf8(b.typed).insert(1, QChar(c));
            SCOPED_TRACE(fixture::ControlTrace(QString(b.caption) + (b.clickFirst ? " (clicked)" : ""), c));
            FrmBill* f = open("仙台市青葉区一番町3-4");
            if (b.clickFirst)
                f->List->clickCell(1, 1);
            // Drops messages from earlier attempts, so the refusal check sees only this one.
            msgbox::clearShown();
            (f->*b.box)->setText(typed);
            f->Command2[1]->click(); // 決定
            forms::flushUnloaded();
            ASSERT_TRUE(FrmBill::loaded());
            ASSERT_TRUE(fixture::RefusedNaming(b.caption));
            EXPECT_EQ(table(), stored);
            EXPECT_EQ(reg->Text18->text(), "");
            EXPECT_EQ(reg->Text5->text(), "旧メモ");
            EXPECT_EQ(f->focusWidget(), f->*b.box);
            EXPECT_EQ((f->*b.box)->text(), typed);
            // Closes the picker that stayed open, so the next attempt opens a fresh one.
            f->Command2[4]->click(); // 閉じる
            forms::flushUnloaded();
        }
}

TEST_F(FrmBillTest, AFailedRegistrationSaysSoAndStillHandsTheNameOver)
{
    // Only statements that touch BILLMENU fail, so other writes still go through.
    db::setWriteHook([](const QString& sql) {
        if (sql.contains("BILLMENU"))
            throw db::Error("locked");
    });
    FrmBill* b = open("仙台市青葉区一番町3-4-1");
    b->Text2->setText("コーポ新町");
    b->Command2[1]->click();
    forms::flushUnloaded();
    // Exactly one message, no stored row, and the typed name still reaches the registration form.
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "建物名を登録する事が出来ませんでした。");
    EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
    EXPECT_EQ(buildings(), 10);
    EXPECT_EQ(reg->Text18->text(), "コーポ新町");
}

// Both input routes write to the building name box Text2: the pad through its purpose, and the
// keyboard through the textTyped connection made here.
TEST_F(FrmBillTest, ThePadAndTheKeyboardWriteTheBuildingName)
{
    FrmBill* b = open("");
    b->Command2[5]->click(); // 直接入力
    FrmKK* pad = FrmKK::instance();
    EXPECT_EQ(pad->purpose(), FrmKK::Purpose::BuildingName);
    pad->Label1[1]->setText("ハイツ");
    pad->Command1->click();
    forms::flushUnloaded();
    EXPECT_EQ(b->Text2->text(), "ハイツ");
    FrmKeyB* k = FrmKeyB::instance();
    k->show();
    k->Start(9);
    // The connection is made by hand here, so the send key's text reaches the picker's
    // TakeTypedText.
    QObject::connect(k, &FrmKeyB::textTyped, b, &FrmBill::TakeTypedText);
    k->Text1->setText("メゾン");
    ordertest::tap(k->Label3[keyboard::KeySend]);
    EXPECT_EQ(b->Text2->text(), "メゾン");
}

} // namespace
