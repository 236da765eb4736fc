/*
 * Tests the administrator password prompt and the password change window. storePassword puts a
 * stored form from adminpassword::Stored both into the KSET row and into gSettings, enter and
 * change fill the boxes and press the button, and adminOpenedBy records the parent of each
 * time-card administration screen the prompt opened and then unloads it. A test that opens the
 * prompt twice unloads and flushes the first one in between, so that each prompt counts its wrong
 * entries from zero.
 */
#include "fixtures/ControlCharacters.h"
#include "fixtures/Installation.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "startup/AdminPassword.h"
#include "startup/FrmPasw.h"
#include "startup/FrmPawChange.h"
#include "startup/FrmStart.h"
#include "staff/FrmSHL.h"

#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Module1;

namespace {

// The message each wrong entry at the prompt shows.
const char* const kWrongText = "パスワードが一致しません\n再度パスワードを入力して下さい。";

class PasswordTest : public fixture::InstallationTest {
protected:
    // Sets the password as the settings row and the start-up would hold it.
    void storePassword(const QString& password)
    {
        // The prompt compares against gSettings and a later start reads the row, so both are set
        // here; otherwise a test could pass against only one of them.
        const QString stored = adminpassword::Stored(password);
        fixture::execSql(file("SYSTEM.dat"), QString("UPDATE KSET SET KPAS = '%1' WHERE KID = 1").arg(stored));
        gSettings.adminPassword = stored;
    }
    QString kpas() const { return q("SYSTEM.dat", "SELECT KPAS FROM KSET WHERE KID = 1").toString(); }
    // Types into the prompt and presses OK.
    void enter(const QString& text)
    {
        // instance() builds a fresh prompt when none is loaded, so enter also reopens a prompt
        // that has been closed.
        FrmPasw* p = FrmPasw::instance();
        p->Text1[0]->setText(text);
        p->Command1->click();
    }
    void change(const QString& oldPassword, const QString& newPassword, const QString& confirmation)
    {
        // The boxes are old, new and confirmation at indexes 0, 1 and 2, and Command2 submits
        // them.
        FrmPawChange* f = FrmPawChange::instance();
        f->Text10[0]->setText(oldPassword);
        f->Text10[1]->setText(newPassword);
        f->Text10[2]->setText(confirmation);
        f->Command2->click();
    }

    // The owners of the time-card administration screens the prompt opened
    // (each is closed again once counted).
    QList<QWidget*>& adminOpenedBy()
    {
        // Unloading and flushing here makes the next opening count as a new entry. The list is
        // returned by reference, so a test can clear it between cases.
        if (FrmSHL::loaded()) {
            EXPECT_TRUE(FrmSHL::instance()->isVisible());
            m_adminOpenedBy << FrmSHL::instance()->parentWidget();
            FrmSHL::unload();
            forms::flushUnloaded();
        }
        return m_adminOpenedBy;
    }

private:
    QList<QWidget*> m_adminOpenedBy;
};

// ---- the prompt

TEST_F(PasswordTest, MainMenuOpensThePromptAndAnEmptyPasswordLetsAnEmptyEntryIn)
{
    FrmStart* start = FrmStart::instance(); // loads KPAS '' of the new installation
    const int beeps = ui::beepCount();
    start->Command1[12]->click();
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    ASSERT_TRUE(FrmPasw::loaded());
    FrmPasw* p = FrmPasw::instance();
    EXPECT_EQ(p->parentWidget(), start);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), "管理者パスワード");
    EXPECT_EQ(p->Label1->text(), "パスワードを入力して下さい。");
    EXPECT_EQ(p->Text1[0]->echoMode(), QLineEdit::Password);
    p->Text1[0]->setText("ab");
    EXPECT_EQ(p->Text1[0]->displayText(), "**");
    p->Text1[0]->clear();
    // With no close button and no system menu, the prompt closes only through its own buttons or
    // by the program.
    EXPECT_FALSE(p->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(p->windowFlags() & Qt::WindowSystemMenuHint);

    // An empty entry matches the empty stored password of a new installation.
    enter("");
    EXPECT_FALSE(FrmPasw::loaded());
    ASSERT_EQ(adminOpenedBy().size(), 1);
    // The second call finds the screen already unloaded, so it returns the same single entry.
    EXPECT_EQ(adminOpenedBy()[0], start);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(PasswordTest, PromptComparesExactlyAndCaseSensitively)
{
    struct Case {
        const char* stored;
        const char* typed;
        bool opens;
    };
    // Only the exact match opens. A case difference, a trailing space, an empty entry, and any
    // entry against an empty stored password each fail.
    const Case cases[] = {
        {"Admin1", "Admin1", true}, {"Admin1", "admin1", false}, {"Admin1", "ADMIN1", false},
        {"Admin1", "Admin1 ", false}, {"Admin1", "", false},     {"", "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
        storePassword(c.stored);
        adminOpenedBy().clear();
        msgbox::clearShown();
        enter(QString::fromUtf8(c.typed));
        EXPECT_EQ(adminOpenedBy().size(), c.opens ? 1 : 0);
        EXPECT_EQ(FrmPasw::loaded(), !c.opens);
        EXPECT_EQ(msgbox::shown().size(), c.opens ? 0 : 1);
        // Without this the wrong entries would add up across cases, and the third wrong one would
        // close the prompt early.
        FrmPasw::unload();
        forms::flushUnloaded();
    }
}

TEST_F(PasswordTest, ThirdWrongEntryClosesThePromptAndReopeningGivesThreeNewTries)
{
    storePassword("Admin1");
    enter("a");
    enter("b");
    ASSERT_TRUE(FrmPasw::loaded());
    EXPECT_EQ(FrmPasw::instance()->Text1[0]->text(), "b"); // the wrong text stays
    ASSERT_EQ(msgbox::shown().size(), 2);
    for (const auto& m : msgbox::shown()) {
        EXPECT_EQ(m.text, kWrongText);
        EXPECT_EQ(m.title, "認証エラー");
        EXPECT_EQ(m.style, msgbox::Style::Critical);
    }
    // The pointer is kept so that the old prompt's visibility can still be checked after the third
    // wrong entry unloads it.
    FrmPasw* first = FrmPasw::instance();
    first->Text1[0]->setText("c");
    first->Command1->click();
    EXPECT_FALSE(FrmPasw::loaded());
    EXPECT_FALSE(first->isVisible());
    ASSERT_EQ(msgbox::shown().size(), 3);
    EXPECT_EQ(msgbox::shown()[2].text, kWrongText);
    // Flushing first makes instance() below build a new prompt instead of returning the one being
    // unloaded.
    forms::flushUnloaded();

    // A new prompt counts from zero: two wrong entries keep it, the right one opens.
    EXPECT_EQ(FrmPasw::instance()->Text1[0]->text(), "");
    enter("a");
    enter("b");
    EXPECT_TRUE(FrmPasw::loaded());
    enter("Admin1");
    EXPECT_FALSE(FrmPasw::loaded());
    EXPECT_EQ(adminOpenedBy().size(), 1);
    // Five messages: three from the first prompt and two from the new one, since the right entry
    // shows none.
    EXPECT_EQ(msgbox::shown().size(), 5);
}

TEST_F(PasswordTest, EnterInTheEntryBoxActsLikeOk)
{
    storePassword("Admin1");
    FrmPasw* p = FrmPasw::instance();
    QTest::keyClicks(p->Text1[0], "Admin");
    QTest::keyClick(p->Text1[0], Qt::Key_Return);
    EXPECT_TRUE(FrmPasw::loaded());
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, kWrongText);
    // The wrong text stays in the box, so typing "1" next makes it "Admin1".
    EXPECT_EQ(p->Text1[0]->text(), "Admin");

    QTest::keyClicks(p->Text1[0], "1");
    QTest::keyClick(p->Text1[0], Qt::Key_Enter); // the keypad's Enter
    EXPECT_FALSE(FrmPasw::loaded());
    EXPECT_EQ(adminOpenedBy().size(), 1);
    // The count is still one, so the right entry showed no message.
    EXPECT_EQ(msgbox::shown().size(), 1);
}

TEST_F(PasswordTest, CancelClosesThePromptWithoutOpeningAnything)
{
    storePassword("Admin1");
    FrmPasw::instance()->Text1[0]->setText("Admin1");
    // Cancel opens nothing even when the box holds the right password.
    FrmPasw::instance()->Command2->click();
    EXPECT_FALSE(FrmPasw::loaded());
    EXPECT_TRUE(adminOpenedBy().isEmpty());
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(PasswordTest, PromptClosedByTheProgramStartsAfreshNextTime)
{
    storePassword("Admin1");
    enter("a");
    enter("b");
    FrmPasw::instance()->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmPasw::loaded());
    // Three new tries, from an empty box.
    EXPECT_EQ(FrmPasw::instance()->Text1[0]->text(), "");
    // The old prompt had two wrong entries, so a third would have closed it. The new one stays
    // open after one.
    enter("c");
    EXPECT_TRUE(FrmPasw::loaded());
}

// ---- the change

TEST_F(PasswordTest, WrongOldPasswordIsReportedBeforeNewAndConfirmationAreCompared)
{
    storePassword("old");
    const QString before = kpas();
    FrmPawChange* f = FrmPawChange::instance();
    EXPECT_EQ(f->windowTitle(), "パスワードの変更");
    for (QLineEdit* t : f->Text10) {
        EXPECT_EQ(t->echoMode(), QLineEdit::Password);
        t->setText("ab");
        EXPECT_EQ(t->displayText(), "**");
    }
    // Both the old password (by case) and the new/confirmation pair are wrong, and only the
    // old-password message appears. So the old password is checked first.
    change("Old", "a", "b");
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "旧パスワードが一致しません。");
    EXPECT_EQ(msgbox::shown()[0].title, "パスワード不一致");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    EXPECT_TRUE(FrmPawChange::loaded());
    EXPECT_EQ(f->Text10[0]->text(), "Old");
    EXPECT_EQ(kpas(), before);

    msgbox::clearShown();
    change("old", "a", "b");
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "新しいパスワードと確認用のパスワードが一致しません。");
    EXPECT_EQ(msgbox::shown()[0].title, "パスワード不一致");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    EXPECT_TRUE(FrmPawChange::loaded());
    EXPECT_EQ(kpas(), before);
    EXPECT_EQ(gSettings.adminPassword, before);
}

// A control character or a line separator (pasted) in the new password or
// its confirmation, which no one could type again at the prompt, is refused
// with a message naming the box: the password stays, the window stays open
// and the box has the focus and keeps the text.
TEST_F(PasswordTest, ControlCharactersInTheNewPasswordAreRefusedNamingTheBox)
{
    storePassword("old");
    const QString before = kpas();
    for (const int box : {1, 2})
        for (const char16_t c : fixture::kControlCharacters) {
            const QString typed = QString("Ne%1w9").arg(QChar(c));
            const QString caption = box == 1 ? "新パスワード" : "パスワード確認";
            SCOPED_TRACE(fixture::ControlTrace(caption, c));
            msgbox::clearShown();
            // In the new password, the confirmation agrees with it.
            change("old", box == 1 ? typed : "New9", typed);
            FrmPawChange* f = FrmPawChange::instance();
            ASSERT_TRUE(fixture::RefusedNaming(caption));
            EXPECT_EQ(kpas(), before);
            EXPECT_EQ(gSettings.adminPassword, before);
            ASSERT_TRUE(FrmPawChange::loaded());
            // Focus moves to the refused box, so it can be corrected at once.
            EXPECT_EQ(f->focusWidget(), f->Text10[box]);
            EXPECT_EQ(f->Text10[box]->text(), typed);
        }
}

TEST_F(PasswordTest, ChangeStoresOnlyTheHashAndThePromptFollowsAtOnce)
{
    storePassword("old");
    change("old", "New9", "New9");
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "パスワードの変更が完了しました。");
    EXPECT_EQ(msgbox::shown()[0].title, "パスワード登録完了");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Information);
    EXPECT_FALSE(FrmPawChange::loaded());
    const QString stored = kpas();
    // The plain text must not appear in the row, and Matches shows the stored form still verifies
    // it.
    EXPECT_FALSE(stored.contains("New9"));
    EXPECT_TRUE(adminpassword::Matches("New9", stored));
    EXPECT_EQ(gSettings.adminPassword, stored);
    forms::flushUnloaded();

    msgbox::clearShown();
    // Without a restart, the old password already fails at the prompt and the new one opens it.
    enter("old");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kWrongText});
    enter("New9");
    EXPECT_EQ(adminOpenedBy().size(), 1);
    forms::flushUnloaded();

    // The change window now wants the new password as the old one.
    msgbox::clearShown();
    change("old", "x", "x");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"旧パスワードが一致しません。"});
}

TEST_F(PasswordTest, ChangedPasswordHoldsAfterTheNextStart)
{
    storePassword("old");
    change("old", "New9", "New9");
    forms::flushUnloaded();
    // Clearing the in-memory copy forces FrmStart to read KPAS again, so success shows the row
    // itself holds the change.
    gSettings.adminPassword.clear();
    msgbox::clearShown();

    FrmStart* start = FrmStart::instance();
    start->Command1[12]->click();
    enter("old");
    enter("New9");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kWrongText});
    ASSERT_EQ(adminOpenedBy().size(), 1);
    EXPECT_EQ(adminOpenedBy()[0], start);
}

TEST_F(PasswordTest, EqualEmptyNewEntriesSetAnEmptyPassword)
{
    storePassword("old");
    change("old", "", "");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"パスワードの変更が完了しました。"});
    // Comparing in SQL separates '' from NULL, which toString would read the same way.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT KPAS = '' FROM KSET WHERE KID = 1").toInt(), 1);
    EXPECT_EQ(gSettings.adminPassword, "");
    enter("");
    EXPECT_EQ(adminOpenedBy().size(), 1);
}

TEST_F(PasswordTest, SaveFailureLeavesThePasswordAsItWas)
{
    struct Case {
        const char* name;
        bool noRow;
    };
    // Either every write throws, or the row is gone so the update changes nothing. Both must
    // report the same system error.
    for (const Case c : {Case{"write fails", false}, Case{"no settings row", true}}) {
        SCOPED_TRACE(c.name);
        storePassword("old");
        const QString before = gSettings.adminPassword;
        if (c.noRow)
            exec("SYSTEM.dat", "DELETE FROM KSET");
        else
            db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
        msgbox::clearShown();
        change("old", "New9", "New9");
        // The hook is removed before the checks and before the next case writes its password.
        db::setWriteHook({});
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, "システムエラーの為、パスワードの変更が行われませんでした。");
        EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
        EXPECT_TRUE(FrmPawChange::loaded());
        EXPECT_EQ(gSettings.adminPassword, before);
        // With the row deleted there is no KPAS to read.
        if (!c.noRow) {
            EXPECT_EQ(kpas(), before);
        }
        FrmPawChange::unload();
        forms::flushUnloaded();
    }
}

} // namespace
