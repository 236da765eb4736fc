// The administrator settings screen: loading the settings row, the save's
// checks, writing the row and the settings variables, and the screen's live
// behaviour (preview, paired switches, greying, picture dialog, keys).
#include "fixtures/ControlCharacters.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "startup/AdminPassword.h"
#include "startup/FrmPawChange.h"
#include "startup/FrmSet.h"
#include "startup/FrmStart.h"

#include <QFile>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

// Exercises the administrator settings form against the KSET row with KID 1 in the installation's
// SYSTEM.dat. Each test edits that row through setRow, opens FrmSet through its instance(), drives
// the widgets, and then checks three things: the message boxes msgbox recorded, the stored fields
// read back through field(), and the global gSettings. Tests that open the form more than once
// call reopen() in between, because an open form keeps its edits and only a fresh instance reads
// the row again. The message constants below let each assertion compare the exact box text.
const QString kSaved = "管理者基本情報を保存しました。";
const QString kPasswordRefused = "パスワードと確認用パスワードが一致しません。\nパスワードをご確認の上で再度保存を実行して下さい。";
const QString kSaveFailed = "システムエラーの為、管理者基本情報を保存する事が出来ませんでした。";
const QString kLoadFailed = "管理者情報の所得が行われませんでした。";
// Line that the preview appends when the change-table switch is on; PreviewBody and the typing
// test compare the end of the preview against it.
const QString kChangeLine = "   ¥10,000=¥7,600  ¥5,000=2,600";

class FrmSetTest : public fixture::InstallationTest {
protected:
    void TearDown() override
    {
        // The picture script is cleared before the base teardown, so a stubbed dialog from one
        // test never answers in another.
        FrmSet::setOpenPictureScript({});
        fixture::InstallationTest::TearDown();
    }

    // The assignments are spliced into the statement as written, so string values must carry their
    // own quotes, as in the callers' "KR3 = '...'".
    void setRow(const QString& assignments) { exec("SYSTEM.dat", "UPDATE KSET SET " + assignments + " WHERE KID = 1"); }
    // Returns the column as a QVariant, so a NULL field can be told apart from zero, as the
    // birthday-points test does with isNull.
    QVariant field(const QString& name) const { return q("SYSTEM.dat", "SELECT " + name + " FROM KSET WHERE KID = 1"); }
    // Stores a hashed administrator password, as the start-up would load it.
    void storePassword(const QString& password)
    {
        // The same stored form goes into both gSettings and KPAS, so the save's check, which
        // compares against the variable, and the row agree; the save test later expects KPAS to be
        // unchanged.
        gSettings.adminPassword = adminpassword::Stored(password);
        exec("SYSTEM.dat", "UPDATE KSET SET KPAS = '" + gSettings.adminPassword + "' WHERE KID = 1");
    }
    static void reopen()
    {
        // Unloading and then flushing means the next FrmSet::instance() builds a new form that
        // reads the row again, instead of returning the open one with its edits.
        FrmSet::unload();
        forms::flushUnloaded();
    }
    static void save(FrmSet* f, const QString& password, const QString& confirmation)
    {
        // Every check the save makes runs inside this click on Command1, so the message boxes and
        // row changes are visible as soon as save() returns.
        f->Text10->setText(password);
        f->Text11->setText(confirmation);
        f->Command1->click();
    }
    void writeLogo(const QString& name)
    {
        // Any image that decodes will do, since the logo tests only check that Image1's pixmap is
        // not null.
        QImage logo(30, 10, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        ASSERT_TRUE(logo.save(file(name), "PNG"));
    }
};

// ---------------------------------------------------------------- load

TEST_F(FrmSetTest, OpensWithTheStoredValues)
{
    // The values are chosen to show how each field is turned into what the form displays. KRAI
    // NULL shows as "0" in Text3 and KPOINT 0.050 shows as "0.05". KR12T 1 and KR16T 1 tick Check5
    // and Check8, while KR14T 0 leaves Check6 unticked.
    setRow("KTSE = '10:00:00', KTSE1 = '23:00:00', KRAI = NULL, KPOINT = 0.050, KR13T = 2, "
           "KR3 = '一番町店', KR8 = 'またどうぞ', K2 = 'b@example.jp', KR12T = 1, KR14T = 0, KR16T = 1");
    FrmSet* f = FrmSet::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->windowTitle(), "管理者設定");
    EXPECT_EQ(f->Combo1->currentText(), "10");
    EXPECT_EQ(f->Combo2->currentText(), "23");
    // The opening-hour combo lists 24 hours, whatever the stored row holds.
    EXPECT_EQ(f->Combo1->count(), 24);
    EXPECT_EQ(f->Text3->text(), "0");
    EXPECT_EQ(f->Point_Text->text(), "0.05");
    EXPECT_EQ(f->Combo3->currentText(), "2");
    EXPECT_EQ(f->Text1[2]->text(), "一番町店");
    EXPECT_EQ(f->Text1[7]->text(), "またどうぞ");
    // The tax box shows the value from the fixture row, since setRow above does not touch KR11T.
    EXPECT_EQ(f->Text1[10]->text(), "10");
    EXPECT_EQ(f->Text8->text(), "b@example.jp");
    EXPECT_TRUE(f->Check5->isChecked());
    EXPECT_FALSE(f->Check6->isChecked());
    EXPECT_TRUE(f->Check8->isChecked());
    // Birthday points start switched off, so Text2 is locked and greyed with the button-face
    // colour until Option2[1] is clicked.
    EXPECT_TRUE(f->Option2[0]->isChecked());
    EXPECT_TRUE(f->Text2->isReadOnly());
    EXPECT_EQ(ui::backColor(f->Text2), ui::buttonFace());
    // The preview starts with the KR3 header line, then a blank line, then the fixture clock's
    // date and time, the same time the test print records.
    EXPECT_TRUE(f->Label10->text().startsWith("   一番町店\n\n   2026年12月11日(金曜日)    12:00:00\n"));
    // Hidden at load: the test print, the mail switches with the addresses
    // and the point rounding.
    for (QWidget* w : {static_cast<QWidget*>(f->Command3), static_cast<QWidget*>(f->Frame1[1]),
                       static_cast<QWidget*>(f->Frame1[2]), static_cast<QWidget*>(f->Frame1[3]),
                       static_cast<QWidget*>(f->Option1[0]), static_cast<QWidget*>(f->Option1[1])})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_TRUE(f->Label17->text().startsWith("設定内容を保存する場合は必ずパスワードが必要になります。\n"));
    // The save button is a picture without caption.
    EXPECT_EQ(f->Command1->text(), "");
    EXPECT_FALSE(f->Command1->icon().isNull());
    // Both password boxes mask their input, showing one asterisk for each typed character.
    for (QLineEdit* t : {f->Text10, f->Text11}) {
        t->setText("ab");
        EXPECT_EQ(t->displayText(), "**");
    }
}

TEST_F(FrmSetTest, CustomerQuestionPairFollowsKpo)
{
    const struct {
        const char* kpo;
        bool dont, ask;
    } cases[] = {{"0", true, false}, {"1", false, true}, {"2", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kpo);
        setRow(QString("KPO = ") + c.kpo);
        FrmSet* f = FrmSet::instance();
        EXPECT_EQ(f->Check7[0]->isChecked(), c.dont);
        EXPECT_EQ(f->Check7[1]->isChecked(), c.ask);
        // Without this, the next case's instance() would return this form, which still shows the
        // previous KPO.
        reopen();
    }
}

TEST_F(FrmSetTest, MissingRowOpensEmptyAndTheSaveReportsTheFailure)
{
    // With no row at all, the form opens without any message, and every stored value is empty.
    exec("SYSTEM.dat", "DELETE FROM KSET");
    FrmSet* f = FrmSet::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->Combo1->currentText(), "");
    EXPECT_EQ(f->Combo2->currentText(), "");
    EXPECT_EQ(f->Combo3->currentText(), "");
    // The slip-copies combo still lists its four choices from "0" to "3" even though no value is
    // selected.
    ASSERT_EQ(f->Combo3->count(), 4);
    EXPECT_EQ(f->Combo3->itemText(0), "0");
    EXPECT_EQ(f->Combo3->itemText(3), "3");
    EXPECT_EQ(f->Text3->text(), "");

    // The hours are set so the save passes its hour check and reaches the write. Two empty
    // password boxes pass the check with the fixture's stored password, as other saves here rely
    // on.
    f->Combo1->setCurrentText("9");
    f->Combo2->setCurrentText("21");
    save(f, "", "");
    // The write finds no row to update, so only the system-error box appears. The form stays open,
    // no row is created, and openHour in gSettings stays unset.
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, kSaveFailed);
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_TRUE(FrmSet::loaded());
    EXPECT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM KSET").toInt(), 0);
    EXPECT_FALSE(gSettings.openHour);
}

// A file that cannot be read shows nothing: no box takes a value the row
// does not hold.
TEST_F(FrmSetTest, UnreadableFileOpensEmptyWithTheMessage)
{
    // Removing the file makes the load fail before any field is read. The one message starts with
    // kLoadFailed and continues with the file name.
    ASSERT_TRUE(QFile::remove(file("SYSTEM.dat")));
    FrmSet* f = FrmSet::instance();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.startsWith(kLoadFailed)); // the file is named below
    EXPECT_EQ(f->Point_Text->text(), "");
    EXPECT_EQ(f->Text1[10]->text(), "");
    EXPECT_EQ(f->Text3->text(), "");
    EXPECT_EQ(f->Combo3->currentText(), "");
    EXPECT_FALSE(f->Check2->isChecked());
}

TEST_F(FrmSetTest, EmptySwitchFieldIsReportedAfterTheBoxesReadBeforeIt)
{
    // KR14T is NULL, which makes the switch read fail. The texts and numbers are read earlier, so
    // KR3, K1 and KRAI still reach their boxes.
    setRow("KR14T = NULL, KR3 = '一番町店', K1 = 'a@example.jp', KRAI = 2");
    FrmSet* f = FrmSet::instance();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, kLoadFailed);
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    EXPECT_EQ(f->Text1[2]->text(), "一番町店");
    EXPECT_EQ(f->Text7->text(), "a@example.jp");
    EXPECT_EQ(f->Text3->text(), "2");
    // The opening hour "9" comes from the fixture row's KTSE, which is 9:00:00 elsewhere in these
    // tests.
    EXPECT_EQ(f->Combo1->currentText(), "9");
    // The switches are read after the texts and numbers: from the failing one on, none is ticked.
    EXPECT_FALSE(f->Check5->isChecked());
    EXPECT_FALSE(f->Check8->isChecked());
    // A failed load still leaves the form open, with one Critical box.
    EXPECT_TRUE(FrmSet::loaded());
}

TEST_F(FrmSetTest, UnreadableLogoIsReportedTwice)
{
    // The path names a file that was never written, so the logo load reports a picture error and
    // then the general load failure, two boxes in that order.
    setRow("KR1 = '" + file("missing.jpg") + "'");
    FrmSet::instance();
    ASSERT_EQ(msgbox::shown().size(), 2);
    EXPECT_EQ(msgbox::shown()[0].text, "画像の所得に失敗しました。画像の保存先を確認して下さい。");
    EXPECT_EQ(msgbox::shown()[0].title, "読込エラー");
    EXPECT_EQ(msgbox::shown()[1].text, kLoadFailed);
}

TEST_F(FrmSetTest, StoredLogoIsShown)
{
    writeLogo("logo.png");
    setRow("KR1 = '" + file("logo.png") + "'");
    FrmSet* f = FrmSet::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_FALSE(f->Image1->pixmap().isNull());
}

// ---------------------------------------------------------------- save

TEST_F(FrmSetTest, SaveWithThePasswordWritesTheRowAndTheVariables)
{
    storePassword("secret");
    // Captured before the save so that it can be compared afterwards: the save writes the stored
    // hash back rather than the typed text.
    const QString storedPassword = field("KPAS").toString();
    FrmSet* f = FrmSet::instance();
    f->Combo1->setCurrentText("11");
    // A closing hour of 2 is earlier than the opening hour of 11; the save accepts it and stores
    // "2:00:00".
    f->Combo2->setCurrentText("2");
    f->Text1[3]->setText("二行目");
    f->Text1[10]->setText("8");
    f->Point_Text->setText("0.1");
    f->Text3->setText("3");
    f->Combo3->setCurrentText("3");
    // Clicking Check7[1] selects the "ask the customer" side of the pair, which stores KPO as 1
    // and sets askCustomerOnCommit.
    f->Check7[1]->click();
    save(f, "secret", "secret");

    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, kSaved);
    EXPECT_EQ(msgbox::shown()[0].title, "登録完了");
    // A successful save closes the form after showing its box.
    EXPECT_FALSE(FrmSet::loaded());
    EXPECT_EQ(field("KTSE").toString(), "11:00:00");
    EXPECT_EQ(field("KTSE1").toString(), "2:00:00"); // the closing hour may come before the opening hour
    EXPECT_EQ(field("KR4").toString(), "二行目");
    EXPECT_EQ(field("KR11T").toInt(), 8);
    EXPECT_DOUBLE_EQ(field("KPOINT").toDouble(), 0.1);
    EXPECT_EQ(field("KRAI").toInt(), 3);
    EXPECT_EQ(field("KR13T").toInt(), 3);
    EXPECT_EQ(field("KPO").toInt(), 1);
    EXPECT_EQ(field("KPAS").toString(), storedPassword);
    EXPECT_EQ(gSettings.openHour, 11);
    EXPECT_EQ(gSettings.receiptHeader2, "二行目");
    EXPECT_EQ(gSettings.taxRate.text(), "8");
    EXPECT_EQ(gSettings.pointRate.text(), "0.1");
    EXPECT_EQ(gSettings.defaultGuests, 3);
    EXPECT_EQ(gSettings.slipCopies, 3);
    EXPECT_EQ(gSettings.askCustomerOnCommit, true);
    EXPECT_EQ(gSettings.adminPassword, storedPassword);

    // The next opening reads the row afresh.
    forms::flushUnloaded();
    EXPECT_EQ(FrmSet::instance()->Combo1->currentText(), "11");
}

TEST_F(FrmSetTest, WrongOrMismatchedPasswordsAreRefused)
{
    storePassword("secret");
    // Two different entries, and two equal entries that are not the
    // password (two empty boxes too), are one mismatch.
    const struct {
        const char* password;
        const char* confirmation;
    } cases[] = {{"secret", "other"}, {"other", "secret"}, {"secret", ""},
                 {"other", "other"},  {"", ""},            {"Secret", "Secret"}};
    FrmSet* f = FrmSet::instance();
    // Combo1 is changed to 12 so that a save accepted by mistake would show up as KTSE leaving the
    // fixture's "9:00:00".
    f->Combo1->setCurrentText("12");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.password) + "/" + c.confirmation);
        // The shown list is cleared for each case, so a size of 1 counts only this attempt's box.
        // The form stays open between attempts, so no reopen is needed.
        msgbox::clearShown();
        save(f, c.password, c.confirmation);
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, kPasswordRefused);
        EXPECT_EQ(msgbox::shown()[0].title, "パスワードの確認");
        EXPECT_TRUE(FrmSet::loaded());
        EXPECT_EQ(field("KTSE").toString(), "9:00:00");
    }
}

TEST_F(FrmSetTest, EmptyStoredPasswordAcceptsOnlyTwoEmptyBoxes)
{
    // Only the variable is emptied and KPAS is left alone, which shows that the save checks
    // against gSettings.adminPassword.
    gSettings.adminPassword = "";
    FrmSet* f = FrmSet::instance();
    f->Combo1->setCurrentText("12");
    save(f, "x", "x");
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, kPasswordRefused);
    msgbox::clearShown();
    save(f, "", "");
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, kSaved);
    EXPECT_EQ(field("KTSE").toString(), "12:00:00");
}

TEST_F(FrmSetTest, MissingHoursAreRefused)
{
    const struct {
        int open, close;
        const char* message;
    } cases[] = {{-1, -1, "営業開始時間を設定して下さい。"},
                 {-1, 22, "営業開始時間を設定して下さい。"},
                 {9, -1, "営業終了時間を設定して下さい。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        FrmSet* f = FrmSet::instance();
        f->Combo1->setCurrentIndex(c.open);
        f->Combo2->setCurrentIndex(c.close);
        // The fixture KR3 is empty, so any text in it after a refused save would show that the row
        // had been written.
        f->Text1[2]->setText("changed");
        msgbox::clearShown();
        save(f, "", "");
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, c.message);
        EXPECT_EQ(msgbox::shown()[0].title, "設定エラー");
        EXPECT_EQ(field("KR3").toString(), "");
        reopen();
    }
}

// An empty opening time shows no hour, so a save never stores one that
// nobody chose, and the refusal names the hour that is missing.
TEST_F(FrmSetTest, AnEmptyStoredOpeningHourShowsEmptyAndIsNotSavedAsNine)
{
    const struct {
        const char* row;
        const char* open;  // Combo1 as the screen opens
        const char* close; // Combo2
    } cases[] = {{"KTSE = '', KTSE1 = ''", "", ""},
                 {"KTSE = NULL, KTSE1 = '22:00:00'", "", "22"},
                 {"KTSE = '', KTSE1 = '21:00:00'", "", "21"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        setRow(c.row);
        FrmSet* f = FrmSet::instance();
        EXPECT_EQ(f->Combo1->currentText(), c.open);
        EXPECT_EQ(f->Combo2->currentText(), c.close);
        msgbox::clearShown();
        save(f, "", "");
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, "営業開始時間を設定して下さい。");
        EXPECT_EQ(msgbox::shown()[0].title, "設定エラー");
        EXPECT_TRUE(FrmSet::loaded());
        // This reads "" for both the NULL and the empty case, because a NULL QVariant converts to
        // an empty string.
        EXPECT_EQ(field("KTSE").toString(), "");
        reopen();
    }
}

TEST_F(FrmSetTest, UntickingPrintingGreysTheReceiptBoxesAndSavesZero)
{
    // The variable is set before the form opens, and Check5 starts ticked.
    gSettings.printOnCommit = true;
    FrmSet* f = FrmSet::instance();
    ASSERT_TRUE(f->Check5->isChecked());
    f->Check5->click();
    // Unticking greys the ten receipt text boxes Text1[0]..Text1[9] and Combo3 with the scroll-bar
    // colour. The tax box Text1[10] stays editable, and ticking again restores the window
    // background.
    for (int i = 0; i <= 9; ++i) {
        EXPECT_TRUE(f->Text1[i]->isReadOnly()) << i;
        EXPECT_EQ(ui::backColor(f->Text1[i]), ui::scrollBars()) << i;
    }
    EXPECT_FALSE(f->Text1[10]->isReadOnly());
    EXPECT_EQ(ui::backColor(f->Combo3), ui::scrollBars());
    f->Check5->click();
    EXPECT_FALSE(f->Text1[0]->isReadOnly());
    EXPECT_EQ(ui::backColor(f->Text1[0]), ui::windowBackground());

    // The third click unticks the box again, so the save stores KR12T as 0 and printOnCommit as
    // false.
    f->Check5->click();
    save(f, "", "");
    EXPECT_EQ(field("KR12T").toInt(), 0);
    EXPECT_EQ(gSettings.printOnCommit, false);
}

TEST_F(FrmSetTest, StoredPrintingOffOpensGreyed)
{
    // A stored KR12T of 0 opens the form unticked and already greyed, without any click.
    setRow("KR12T = 0");
    FrmSet* f = FrmSet::instance();
    EXPECT_FALSE(f->Check5->isChecked());
    EXPECT_TRUE(f->Text1[5]->isReadOnly());
    EXPECT_EQ(ui::backColor(f->Text1[5]), ui::scrollBars());
}

TEST_F(FrmSetTest, BirthdayPointsWithAnEmptyBoxStoreZero)
{
    // The 7 is there to show that the saved 0 comes from the cleared box, not from the old
    // variable.
    gSettings.birthdayPoints = 7;
    FrmSet* f = FrmSet::instance();
    // Option2[1] switches birthday points on and unlocks Text2.
    f->Option2[1]->click();
    EXPECT_FALSE(f->Text2->isReadOnly());
    EXPECT_EQ(ui::backColor(f->Text2), ui::windowBackground());
    f->Text2->clear();
    save(f, "", "");
    // A cleared box stores 0, not NULL, and the switch KBIR is stored as 1.
    EXPECT_EQ(field("KBIR").toInt(), 1);
    EXPECT_EQ(field("KBIRP").toInt(), 0);
    EXPECT_FALSE(field("KBIRP").isNull());
    EXPECT_EQ(gSettings.birthdayPointsOn, true);
    EXPECT_EQ(gSettings.birthdayPoints, 0);
}

TEST_F(FrmSetTest, HiddenSettingsAndAddressesComeBackUnchanged)
{
    // KSYU, KTOT, KPOINT1 and the addresses sit on frames that are hidden when the form loads. The
    // save must still write them back as they are.
    setRow("K1 = 'a@example.jp', K2 = '', K3 = 'c@example.jp', KSYU = 1, KTOT = 0, KPOINT1 = 1");
    FrmStart* start = FrmStart::instance();
    ASSERT_EQ(start->Text2[0]->text(), "a@example.jp");
    // FrmStart's address boxes are overwritten so the check below can show that the save refills
    // them from the stored addresses, including K2's empty one.
    start->Text2[0]->setText("stale");
    start->Text2[1]->setText("stale");
    msgbox::clearShown();

    FrmSet* f = FrmSet::instance();
    // The mail switches follow the row's KSYU and KTOT even though their frames are hidden.
    EXPECT_TRUE(f->Check1->isChecked());
    EXPECT_TRUE(f->Check4->isChecked());
    save(f, "", "");
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, kSaved);
    EXPECT_EQ(start->Text2[0]->text(), "a@example.jp");
    EXPECT_EQ(start->Text2[1]->text(), "");
    EXPECT_EQ(start->Text2[2]->text(), "c@example.jp");
    EXPECT_EQ(field("K1").toString(), "a@example.jp");
    EXPECT_EQ(field("K3").toString(), "c@example.jp");
    EXPECT_EQ(field("KSYU").toInt(), 1);
    EXPECT_EQ(field("KTOT").toInt(), 0);
    EXPECT_EQ(field("KPOINT1").toInt(), 1);
    EXPECT_EQ(gSettings.adminMail, (std::array<QString, 3>{"a@example.jp", "", "c@example.jp"}));
    EXPECT_EQ(gSettings.slipSlot, 1);
    EXPECT_EQ(gSettings.salesMailOn, false);
    EXPECT_EQ(gSettings.pointRoundUp, true);
}

// The save and the start-up read the settings row through one loader: after a
// save the program runs on exactly the settings the next start-up reads, with
// typed values cleaned as stored ("0.050" is the rate 0.05, not its text).
TEST_F(FrmSetTest, SaveLeavesTheSettingsTheStartUpReadsFromTheSameRow)
{
    // The fields are the typed point rate, the tax, the default guests, and the text the stored
    // rate shows. For example, " 0.050 " becomes "0.05", "1.0" becomes "1", "00.50" becomes "0.5",
    // and an empty box becomes "0".
    struct Case {
        const char* pointRate;
        const char* taxRate;
        const char* guests;
        const char* shownRate;
    };
    for (const Case& c : {Case{" 0.050 ", " 8", "2", "0.05"}, Case{"1.0", "10", "", "1"},
                          Case{"", "", "03", "0"}, Case{"00.50", "0", "1", "0.5"}}) {
        SCOPED_TRACE(c.pointRate);
        setRow("KR1 = '', K1 = 'a@example.jp', K2 = '', K3 = 'c@example.jp', KSYU = 1");
        FrmSet* f = FrmSet::instance();
        f->Point_Text->setText(c.pointRate);
        f->Text1[10]->setText(c.taxRate);
        f->Text3->setText(c.guests);
        f->Text1[1]->setText("いらっしゃいませ");
        f->Combo1->setCurrentText("10");
        f->Option1[1]->click();
        f->Check7[1]->click();
        f->Option2[1]->click();
        f->Text2->setText("50");
        save(f, "", "");
        ASSERT_EQ(msgbox::shown().size(), 1);
        ASSERT_EQ(msgbox::shown()[0].text, kSaved);
        msgbox::clearShown();
        forms::flushUnloaded();
        // This snapshot is what the save left in gSettings. It is compared below with what
        // FrmStart's start-up load reads from the same row.
        const Settings saved = gSettings;
        EXPECT_EQ(saved.pointRate.text(), c.shownRate);

        // Resetting the settings means any field the start-up did not read would differ from the
        // snapshot.
        gSettings = {};
        FrmStart::instance();
        // The start-up load must succeed without any box for the comparison to be meaningful.
        EXPECT_TRUE(msgbox::shown().isEmpty());
        EXPECT_EQ(gSettings, saved);
        EXPECT_EQ(gSettings.openHour, 10);
        EXPECT_EQ(gSettings.adminMail, (std::array<QString, 3>{"a@example.jp", "", "c@example.jp"}));
        EXPECT_EQ(gSettings.birthdayPoints, 50);
        // FrmStart is unloaded and flushed so the next case's FrmStart::instance() loads again.
        FrmStart::unload();
        forms::flushUnloaded();
    }
}

TEST_F(FrmSetTest, StoredRowThatCannotBeReadBackIsReportedAfterTheSave)
{
    // KPO must hold a number; a screen opened on a row without one leaves
    // both of its boxes unticked, so the save keeps the field as it is.
    setRow("KPO = NULL");
    FrmSet* f = FrmSet::instance();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, kLoadFailed);
    msgbox::clearShown();
    // A text is changed so the write can be seen in KR2 even though the load failed.
    f->Text1[1]->setText("本日のご注文");
    save(f, "", "");
    // The write succeeds, but reading the row back fails on KPO. That read-back message comes
    // first and the saved box second.
    ASSERT_EQ(msgbox::shown().size(), 2);
    EXPECT_EQ(msgbox::shown()[0].text, "管理者情報を所得する事が出来ませんでした。");
    EXPECT_EQ(msgbox::shown()[1].text, kSaved);
    EXPECT_EQ(field("KR2").toString(), "本日のご注文");
    // What the start-up would read of the same row: the texts and numbers
    // and the switches before KPO.
    EXPECT_EQ(gSettings.receiptTitle, "本日のご注文");
    EXPECT_EQ(gSettings.pointRate.text(), "0.05");
    // The opening hour is the fixture's 9, which Combo1 kept because it was never touched.
    EXPECT_EQ(gSettings.openHour, 9);
    EXPECT_TRUE(gSettings.printOnCommit);
    EXPECT_FALSE(gSettings.askCustomerOnCommit);
}

TEST_F(FrmSetTest, FailedWriteLeavesTheRowAndTheVariables)
{
    // Both switches are set to true so the check below can show that a failed write changes none
    // of the variables.
    gSettings.printOnCommit = true;
    gSettings.changeTableOn = true;
    FrmSet* f = FrmSet::instance();
    f->Check5->click();
    f->Combo1->setCurrentText("14");
    // Every write throws db::Error, so the save fails at the write after passing its checks.
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    save(f, "", "");
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, kSaveFailed);
    EXPECT_TRUE(FrmSet::loaded());
    EXPECT_EQ(gSettings.printOnCommit, true);
    // openHour stays unset, so the variables are only assigned after the row has been written.
    EXPECT_FALSE(gSettings.openHour);
    // The hook is cleared before the row is read; the row still holds KR12T 1 and the fixture's
    // KTSE.
    db::setWriteHook({});
    EXPECT_EQ(field("KR12T").toInt(), 1);
    EXPECT_EQ(field("KTSE").toString(), "9:00:00");
}

TEST_F(FrmSetTest, RatesOutsideTheirRangeAreRefusedAndNothingIsStored)
{
    setRow("KTSE = '10:00:00', KTSE1 = '22:00:00', KR11T = 8, KPOINT = 0.05, K1 = 'old@example.jp'");
    struct Case {
        const char* tax;
        const char* rate;
        const char* message; // nullptr: stored
    };
    const char* const kTax = "消費税は0から100までの数値で入力して下さい。";
    const char* const kRate = "ポイント率は0から1までの数値で入力して下さい。";
    // The tax must be a plain number from 0 to 100, and "1e1" is refused even though it equals 10.
    // The rate must be from 0 to 1, and "1e308", "abc" and negatives are refused. A fractional tax
    // such as "8.5" is accepted and stored as its text.
    const Case cases[] = {
        {"-100", "0.05", kTax}, {"101", "0.05", kTax}, {"100.5", "0.05", kTax}, {"1e1", "0.05", kTax},
        {"8", "1e308", kRate},  {"8", "-0.1", kRate},  {"8", "1.5", kRate},    {"8", "abc", kRate},
        {"10", "0.1", nullptr}, {"0", "1", nullptr},   {"100", "0", nullptr},  {"8.5", "0.05", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tax) + " / " + c.rate);
        FrmSet* f = FrmSet::instance();
        msgbox::clearShown();
        // The rates are reset in each case so a refused save can be checked against known values,
        // whatever an earlier accepted case stored.
        gSettings.taxRate = numbers::Decimal::fromText("8");
        gSettings.pointRate = numbers::Decimal::fromText("0.05");
        // The address is changed too, so an unchanged K1 proves that a refusal writes nothing at
        // all, not just that it skips the rates.
        f->Text7->setText("new@example.jp");
        f->Text1[10]->setText(c.tax);
        f->Point_Text->setText(c.rate);
        save(f, "", "");
        ASSERT_EQ(msgbox::shown().size(), 1);
        if (c.message) {
            EXPECT_EQ(msgbox::shown()[0].text, c.message);
            EXPECT_EQ(msgbox::shown()[0].title, "入力エラー");
            EXPECT_EQ(field("KR11T").toInt(), 8);
            EXPECT_DOUBLE_EQ(field("KPOINT").toDouble(), 0.05);
            EXPECT_EQ(field("K1").toString(), "old@example.jp");
            EXPECT_EQ(gSettings.taxRate.text(), "8");
            EXPECT_EQ(gSettings.pointRate.text(), "0.05");
            // A refused save leaves the form open with the bad text, so it is reopened to start
            // the next case from the row.
            reopen();
        } else {
            EXPECT_EQ(msgbox::shown()[0].text, "管理者基本情報を保存しました。");
            EXPECT_EQ(field("KR11T").toString(), c.tax);
            EXPECT_EQ(gSettings.taxRate.text(), c.tax);
            EXPECT_EQ(gSettings.pointRate.text(), c.rate);
            forms::flushUnloaded();
            // An accepted save closes the form and stores the new values, so the row is put back
            // for the next case.
            setRow("KR11T = 8, KPOINT = 0.05, K1 = 'old@example.jp'");
        }
    }
}

// A control character or a line separator (pasted, sent by a scanner) in a
// box the save stores is refused with a message naming the box: the row is
// not written, the screen stays open, and the box has the focus and keeps
// the text.
TEST_F(FrmSetTest, ControlCharactersInAnyBoxAreRefusedNamingTheBox)
{
    setRow("KTSE = '10:00:00', KTSE1 = '22:00:00'");
    struct Box {
        const char* caption;
        QLineEdit* (*box)(FrmSet*);
        // The caption is the name the refusal message must contain. The accessor picks the box,
        // and typed is the text that gets the control character after its first letter.
        const char* typed; // the character goes after its first letter
    };
    const Box boxes[] = {
        {"店名画像", [](FrmSet* f) { return f->Text1[0]; }, "logo.png"},
        {"タイトル", [](FrmSet* f) { return f->Text1[1]; }, "領収証"},
        {"説明文章の一行目", [](FrmSet* f) { return f->Text1[2]; }, "一番町店"},
        {"説明文章の五行目", [](FrmSet* f) { return f->Text1[6]; }, "定休日 月曜"},
        {"最下部の一行目", [](FrmSet* f) { return f->Text1[7]; }, "またどうぞ"},
        {"最下部の三行目", [](FrmSet* f) { return f->Text1[9]; }, "ありがとう"},
        {"消費税", [](FrmSet* f) { return f->Text1[10]; }, "10"},
        {"ポイント率", [](FrmSet* f) { return f->Point_Text; }, "0.05"},
        {"来店人数のデフォルト", [](FrmSet* f) { return f->Text3; }, "2"}, // two characters at most
        {"誕生日ポイント数", [](FrmSet* f) { return f->Text2; }, "100"},
    };
    // Every field of every KSET row is joined into one string, so comparing it before and after a
    // save reveals a write anywhere in the table.
    const auto row = [this] {
        db::Database d(file("SYSTEM.dat"), db::Mode::ReadOnly);
        db::Recordset rs(d, "SELECT * FROM KSET");
        QStringList values;
        for (; !rs.EOF_(); rs.MoveNext())
            for (const QString& field : rs.fields())
                values << field + "=" + rs.value(field).toString();
        return values.join("|");
    };
    const QString stored = row();
    for (const Box& b : boxes)
        for (const char16_t c : fixture::kControlCharacters) {
            // The character is put after the first letter, so for example "10" becomes "1", then
            // the character, then "0". This keeps the text within Text3's two-character limit.
            const QString typed = QString::fromUtf8(b.typed).insert(1, QChar(c));
            SCOPED_TRACE(fixture::ControlTrace(b.caption, c));
            FrmSet* f = FrmSet::instance();
            msgbox::clearShown();
            QLineEdit* box = b.box(f);
            const QString before = box->text();
            box->setText(typed);
            save(f, "", "");
            // The fixture checks that the one box shown names the caption. The row, the open form,
            // the focus and the typed text are then checked to be unchanged.
            ASSERT_TRUE(fixture::RefusedNaming(b.caption));
            EXPECT_EQ(row(), stored);
            EXPECT_TRUE(FrmSet::loaded());
            EXPECT_EQ(f->focusWidget(), box);
            EXPECT_EQ(box->text(), typed);
            // The box's old text is restored so that each iteration has only one bad box.
            box->setText(before);
        }

    // Without the character the same texts are stored.
    FrmSet* f = FrmSet::instance();
    msgbox::clearShown();
    for (const Box& b : boxes)
        b.box(f)->setText(QString::fromUtf8(b.typed));
    save(f, "", "");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"管理者基本情報を保存しました。"});
    EXPECT_EQ(field("KR1").toString(), "logo.png");
    EXPECT_EQ(field("KR3").toString(), "一番町店");
    EXPECT_EQ(field("KR10").toString(), "ありがとう");
    EXPECT_EQ(field("KRAI").toInt(), 2);
}

// ---------------------------------------------------------------- behaviour

TEST_F(FrmSetTest, PreviewBodyLayout)
{
    // The fixed time makes the date line exact; the hour is shown without a leading zero, as
    // "9:05:07".
    const QDateTime now(QDate(2026, 12, 11), QTime(9, 5, 7));
    const QString items = "   商品名1                                1       ¥300\n"
                          "   商品名2                                1       ¥300\n"
                          "   商品名3                                1       ¥300\n"
                          "   商品名4                                1       ¥300\n"
                          "   商品名5                                1       ¥300\n"
                          "   商品名6                                1       ¥300\n"
                          "   商品名7                                1       ¥300\n"
                          "   商品名8                                1       ¥300\n"
                          "   商品名9                                1       ¥300\n"
                          "   商品名10                              1       ¥300\n"
                          "      -----------------------------------------------\n"
                          "              合計                          10     ¥3000\n"
                          "                               (内消費税           ¥142)\n"
                          "      -----------------------------------------------";
    const QString date = "   2026年12月11日(金曜日)    9:05:07";
    // Empty header and footer lines are left out, so with every line empty the body starts with
    // the date line.
    EXPECT_EQ(FrmSet::PreviewBody({"", "", "", "", ""}, {"", "", ""}, now, false), date + "\n\n" + items);
    // Each non-empty line gets a three-space indent. The header lines are followed by a blank line
    // before the date, and the footer follows the items on the next line. The change line comes
    // last when the final argument is true.
    EXPECT_EQ(FrmSet::PreviewBody({"", "二行目", "", "四行目", ""}, {"", "フッタ", ""}, now, true),
              "   二行目\n   四行目\n\n" + date + "\n\n" + items + "\n   フッタ\n" + kChangeLine);
}

TEST_F(FrmSetTest, PreviewFollowsTypingAndTheChangeTable)
{
    // The row title KR2 fills Label11 at load, and KR14T 0 keeps the change line out of the
    // preview.
    setRow("KR14T = 0, KR2 = '領収証'");
    FrmSet* f = FrmSet::instance();
    EXPECT_EQ(f->Label11->text(), "領収証");
    EXPECT_FALSE(gSettings.changeTableOn);
    EXPECT_FALSE(f->Label10->text().endsWith(kChangeLine));

    f->Text1[3]->setText("二行目");
    // A key press in the box after setText is what makes the preview pick up the new header line.
    QTest::keyClick(f->Text1[3], Qt::Key_End);
    EXPECT_TRUE(f->Label10->text().startsWith("   二行目\n\n"));
    // The title follows at the next rebuild only.
    f->Text1[1]->clear();
    QTest::keyClick(f->Text1[1], Qt::Key_End);
    EXPECT_EQ(f->Label11->text(), "領収証");

    // Ticking Check6 rebuilds the preview. The change line is appended, and the title that was
    // cleared earlier now shows as empty.
    f->Check6->click();
    EXPECT_TRUE(f->Label10->text().endsWith("\n" + kChangeLine));
    EXPECT_EQ(f->Label11->text(), "");
    // The preview follows the box; the setting itself changes only when the row is stored.
    EXPECT_FALSE(gSettings.changeTableOn);
    // Closing without saving leaves both the variable and KR14T as they were.
    f->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmSet::loaded());
    EXPECT_FALSE(gSettings.changeTableOn);
    EXPECT_EQ(field("KR14T").toInt(), 0);
}

TEST_F(FrmSetTest, PairedCheckBoxesStayExclusive)
{
    // With KSYU and KTOT both 0, the "off" box of each mail pair, Check2 and Check4, is ticked.
    setRow("KSYU = 0, KTOT = 0");
    FrmSet* f = FrmSet::instance();
    EXPECT_FALSE(f->Check7[1]->isChecked());
    // Clicking one box of the Check7 pair always unticks the other, and clicking a ticked box
    // ticks its partner, so exactly one stays ticked.
    f->Check7[1]->click();
    EXPECT_TRUE(f->Check7[1]->isChecked());
    EXPECT_FALSE(f->Check7[0]->isChecked());
    f->Check7[1]->click();
    EXPECT_TRUE(f->Check7[0]->isChecked());

    // Both mails off lock the addresses; either mail on unlocks them.
    EXPECT_TRUE(f->Check2->isChecked());
    EXPECT_TRUE(f->Check4->isChecked());
    EXPECT_TRUE(f->Text7->isReadOnly());
    EXPECT_EQ(ui::backColor(f->Text9), ui::scrollBars());
    // Clicking Check3 unticks Check4 and turns a mail on, which unlocks all the address boxes.
    // Clicking Check4 later unticks Check3, and Text8 stays open because Check1 has turned the
    // other mail on.
    f->Check3->click();
    EXPECT_FALSE(f->Check4->isChecked());
    EXPECT_FALSE(f->Text7->isReadOnly());
    EXPECT_EQ(ui::backColor(f->Text9), ui::windowBackground());
    f->Check1->click();
    EXPECT_FALSE(f->Check2->isChecked());
    f->Check4->click();
    EXPECT_FALSE(f->Check3->isChecked());
    EXPECT_FALSE(f->Text8->isReadOnly());
}

TEST_F(FrmSetTest, NumberBoxesTakeDigitsAndBackspaceOnly)
{
    FrmSet* f = FrmSet::instance();
    for (QLineEdit* box : {f->Text3, f->Text2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Text2 opens locked while birthday points are off, so it is unlocked here to test its key
        // filter.
        box->setReadOnly(false);
        box->clear();
        // Letters and the minus sign are dropped, so only the digit remains.
        QTest::keyClicks(box, "a1-");
        EXPECT_EQ(box->text(), "1");
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), "");
    }
    // Text3 keeps at most two digits and Text2 at most four; any keys past the limit are ignored.
    QTest::keyClicks(f->Text3, "123");
    EXPECT_EQ(f->Text3->text(), "12");
    QTest::keyClicks(f->Text2, "98765");
    EXPECT_EQ(f->Text2->text(), "9876");
    f->Point_Text->clear();
    // The point rate box has no key filter, so its text is checked only at the save.
    QTest::keyClicks(f->Point_Text, "a.5");
    EXPECT_EQ(f->Point_Text->text(), "a.5");
}

TEST_F(FrmSetTest, EnterAndArrowsMoveTheFocus)
{
    FrmSet* f = FrmSet::instance();
    // The form has to be shown for focus changes to take effect.
    f->show();
    f->Text11->setText("abc");
    // Return moves the focus to the next box and selects all of its text, with the cursor at the
    // start.
    QTest::keyClick(f->Text10, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->Text11);
    EXPECT_EQ(f->Text11->selectedText(), "abc");
    EXPECT_EQ(f->Text11->cursorPosition(), 0);

    // Return in the confirmation box only moves the focus to the save button and does not click
    // it.
    QTest::keyClick(f->Text11, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->Command1);
    EXPECT_TRUE(msgbox::shown().isEmpty()); // focus only, no save
    EXPECT_TRUE(FrmSet::loaded());

    // Down and Up move between the receipt boxes, and Return from the last footer box goes to the
    // tax box.
    QTest::keyClick(f->Text1[4], Qt::Key_Down);
    EXPECT_EQ(f->focusWidget(), f->Text1[5]);
    QTest::keyClick(f->Text1[5], Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->Text1[4]);
    QTest::keyClick(f->Text1[9], Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->Text1[10]);
    QTest::keyClick(f->Text1[10], Qt::Key_Down);
    EXPECT_EQ(f->focusWidget(), f->Command1);
    // The address boxes above the logo path are hidden: the focus stays.
    f->Text1[0]->setFocus();
    QTest::keyClick(f->Text1[0], Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->Text1[0]);
}

TEST_F(FrmSetTest, PictureDialogFillsTheLogoPath)
{
    writeLogo("logo.png");
    // A file that exists but is not a picture.
    QFile text(file("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    setRow("KR1 = ''");
    FrmSet* f = FrmSet::instance();
    f->Text1[0]->setText("old.jpg");

    QString answer;
    // The script replaces the dialog's answer. It captures answer by reference, so each click
    // below sees the value set just before it.
    FrmSet::setOpenPictureScript([&answer] { return answer; });
    answer = file("notes.txt");
    // A file that is not a picture is refused with a box, and both the old path and the empty
    // picture are kept.
    f->Command2->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "画像が見当たりません。\n再度画像を登録して下さい。");
    EXPECT_EQ(f->Text1[0]->text(), "old.jpg");
    EXPECT_TRUE(f->Image1->pixmap().isNull());

    msgbox::clearShown();
    answer = "";
    // An empty answer, as from a cancelled dialog, changes nothing and shows no box.
    f->Command2->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->Text1[0]->text(), "old.jpg");

    // Also while printing is off and the box is locked.
    f->Check5->setChecked(false);
    answer = file("logo.png");
    f->Command2->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->Text1[0]->text(), file("logo.png"));
    EXPECT_EQ(f->mLogoFileName, file("logo.png"));
    EXPECT_FALSE(f->Image1->pixmap().isNull());
}

TEST_F(FrmSetTest, TestPrintRecordsItsTime)
{
    FrmSet* f = FrmSet::instance();
    // The slot is called directly because Command3 is hidden at load. It records the fixture
    // clock's time.
    f->Command3_Click();
    EXPECT_EQ(f->mTestPrintTime, "12:00:00");
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(FrmSetTest, PasswordButtonOpensThePasswordChange)
{
    FrmSet* f = FrmSet::instance();
    // The password change opens as a visible child of this form.
    f->Command4->click();
    ASSERT_TRUE(FrmPawChange::loaded());
    EXPECT_EQ(FrmPawChange::instance()->parentWidget(), f);
    EXPECT_TRUE(FrmPawChange::instance()->isVisible());

    // Closed from its title bar, it opens again with empty boxes.
    FrmPawChange::instance()->Text10[0]->setText("typed");
    // Closing from the title bar and flushing unloads the password form, so the next click builds
    // it again with empty boxes.
    FrmPawChange::instance()->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmPawChange::loaded());
    f->Command4->click();
    ASSERT_TRUE(FrmPawChange::loaded());
    EXPECT_EQ(FrmPawChange::instance()->Text10[0]->text(), "");
}

TEST_F(FrmSetTest, ChangedPasswordGuardsTheSaveAtOnce)
{
    storePassword("old");
    FrmSet* f = FrmSet::instance();
    f->Command4->click();
    FrmPawChange* c = FrmPawChange::instance();
    c->Text10[0]->setText("old");
    c->Text10[1]->setText("New9");
    c->Text10[2]->setText("New9");
    // A successful change updates the password that the still-open settings form checks against,
    // without reopening it.
    c->Command2->click();
    ASSERT_EQ(msgbox::shownTexts(), QStringList{"パスワードの変更が完了しました。"});

    msgbox::clearShown();
    // The old password is now refused and the new one is accepted.
    save(f, "old", "old");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kPasswordRefused});
    msgbox::clearShown();
    save(f, "New9", "New9");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kSaved});
}

// ---------------------------------------------------------------- openers

TEST_F(FrmSetTest, MainMenuOpensItOnceWithABeep)
{
    FrmStart* start = FrmStart::instance();
    // The shown list and the beep count are captured after FrmStart loads, so only what the click
    // adds is counted.
    msgbox::clearShown();
    const int beeps = ui::beepCount();
    start->Command1[16]->click();
    ASSERT_TRUE(FrmSet::loaded());
    FrmSet* f = FrmSet::instance();
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->parentWidget(), start);

    // Opened again while open: the same screen with its edits, not reloaded.
    f->Text1[3]->setText("editing");
    // A second click while the form is open returns the same instance and does not reload the row,
    // so the typed edit survives.
    start->Command1[16]->click();
    EXPECT_EQ(FrmSet::instance(), f);
    EXPECT_EQ(f->Text1[3]->text(), "editing");
}

TEST_F(FrmSetTest, OrderScreenMenuOpensIt)
{
    // FrmStart is loaded first because the order screen is reached through it; the order screen's
    // "ka1" action opens the form as its child.
    FrmStart::instance();
    FrmMain* order = FrmStart::OrderScreen();
    ordertest::control<QAction>(order, "ka1")->trigger();
    ASSERT_TRUE(FrmSet::loaded());
    EXPECT_TRUE(FrmSet::instance()->isVisible());
    EXPECT_EQ(FrmSet::instance()->parentWidget(), order);
}

} // namespace
