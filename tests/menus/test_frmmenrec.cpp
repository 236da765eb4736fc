// The menu registration screen: categories and item slots as stored, the
// saves that write back only the rows that changed, colours, prices and the
// failures of reading and writing.
#include "fixtures/ControlCharacters.h"
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "menus/FrmDell.h"
#include "menus/FrmMENRec.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "platform/db.h"
#include <QStringList>
#include "startup/FrmStart.h"

#include <QSet>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <random>


namespace {

// Expected message texts, compared against msgbox::shownTexts(): kItemsSaved follows an item save,
// kCategoriesSaved follows a category save, kNothingChanged comes when either save finds no row
// that differs, and kSaveFailed is what both saves show when a write throws.
const QString kItemsSaved = "上書き保存が完了しました。";
const QString kCategoriesSaved = "登録作業が完了しました。";
const QString kNothingChanged = "変更箇所が無かった為、登録作業は行われませんでした。";
const QString kSaveFailed = "システムエラーの為、メニューグループを登録する事が出来ませんでした。";
// Value the item save stores in MENCOL for a slot that had no colour, as the button-face test
// checks; colourEverySlot writes the same literal, so those slots already match and a save leaves
// them alone.
constexpr qint64 kFace = -2147483633;
// Red sits in the low byte, green is multiplied by 256 and blue by 65536: 255 + 61440 + 11796480 =
// 11858175. QColor(255, 240, 180) on a slot button matches this stored value, and the
// colour-choice test applies the same packing to QColor(10, 20, 30).
const qint64 kCream = 255 + 240 * 256 + 180 * 65536; // the sample's ramen colour

// Builds on fixture::SampleShopTest, whose SYSTEM.dat rows the expectations below depend on. The
// helpers read single MENU or MENUGROUP fields by id, open the screen and choose a category.
class MenuRegistrationTest : public fixture::SampleShopTest {
protected:
    void TearDown() override
    {
        // The colour script is set through a static call on FrmMENRec, so it is reset here;
        // otherwise a script from one test would answer the colour dialog in the next.
        FrmMENRec::setChooseColorScript({});
        fixture::SampleShopTest::TearDown();
    }

    // Gives every slot a stored colour, so that a save sees only the edits.
    void colourEverySlot() { exec("SYSTEM.dat", "UPDATE MENU SET MENCOL = -2147483633 WHERE MENCOL IS NULL"); }
    // The field name is spliced into the SQL text while the id is bound, so field must be a plain
    // column name of MENU.
    QVariant menu(int id, const QString& field) const
    {
        return q("SYSTEM.dat", "SELECT " + field + " FROM MENU WHERE MENID = ?", {id});
    }
    QVariant group(int id, const QString& field) const
    {
        return q("SYSTEM.dat", "SELECT " + field + " FROM MENUGROUP WHERE MEGID = ?", {id});
    }
    static FrmMENRec* open() { return FrmMENRec::instance(); }
    // A category is chosen by clicking its Command1 button; category is the 0-based index among
    // the five buttons.
    static void choose(FrmMENRec* f, int category) { f->Command1[category]->click(); }
    static QStringList texts() { return msgbox::shownTexts(); }
};

// ---------------------------------------------------------------- load

TEST_F(MenuRegistrationTest, OpensWithTheCategoriesAndEmptySlots)
{
    // Opening the screen shows no message, and the two Command7 buttons stay hidden. Each category
    // appears both in its Text2 box and as its Command1 caption, and all 25 slot boxes stay empty
    // until a category is chosen.
    FrmMENRec* f = open();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->windowTitle(), "メニューの登録");
    EXPECT_TRUE(f->Command7[0]->isHidden());
    EXPECT_TRUE(f->Command7[1]->isHidden());
    const QStringList names = {"ラーメン", "つけ麺", "トッピング", "サイド", "ドリンク"};
    // Stored kind per category: 1 ticks Check1, 2 ticks Check2 and 0 ticks neither, the same
    // values the category-save tests read from MEGCH.
    const int kinds[] = {1, 1, 2, 0, 0};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(f->Text2[k]->text(), names[k]);
        EXPECT_EQ(f->Command1[k]->text(), names[k]);
        EXPECT_EQ(f->Check1[k]->isChecked(), kinds[k] == 1) << k;
        EXPECT_EQ(f->Check2[k]->isChecked(), kinds[k] == 2) << k;
    }
    for (int k = 0; k < 25; ++k) {
        EXPECT_TRUE(f->Text3[k]->text().isEmpty());
        EXPECT_TRUE(f->Text1[k]->text().isEmpty());
    }
    EXPECT_TRUE(f->mGroupName.isEmpty());
}

TEST_F(MenuRegistrationTest, ChoosingACategoryShowsItsStoredSlots)
{
    FrmMENRec* f = open();
    // A choice beeps once. The chosen button turns grey and the others keep the button face.
    const int beeps = ui::beepCount();
    choose(f, 0);
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_EQ(f->mGroupName, "ラーメン");
    EXPECT_EQ(ui::backColor(f->Command1[0]), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(ui::backColor(f->Command1[1]), ui::buttonFace());
    EXPECT_EQ(f->Text3[0]->text(), "醤油ラーメン");
    EXPECT_EQ(f->Command2[0]->text(), "醤油ラーメン");
    EXPECT_EQ(f->Text1[5]->text(), "1000");
    EXPECT_EQ(ui::backColor(f->Command2[0]), QColor(255, 240, 180));
    // This test does not call colourEverySlot, so slot 6 keeps its NULL colour and its button
    // shows the face colour.
    EXPECT_EQ(ui::backColor(f->Command2[6]), ui::buttonFace()); // no stored colour
    EXPECT_TRUE(f->Text3[8]->text().isEmpty());

    choose(f, 3);
    // Choosing again moves mGroupIndex, refills the slots from the new category and returns the
    // first button to the face colour.
    EXPECT_EQ(f->mGroupIndex, 3);
    EXPECT_EQ(f->Text3[7]->text(), "その他");
    EXPECT_EQ(f->Text1[7]->text(), "0");
    EXPECT_EQ(ui::backColor(f->Command1[0]), ui::buttonFace());
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

// ---------------------------------------------------------------- item save

TEST_F(MenuRegistrationTest, ItemSaveWritesOnlyTheChangedSlot)
{
    // Without this, every slot with a NULL colour would be written at the save, as the button-face
    // test shows, and the only-the-changed-row checks below could not hold.
    colourEverySlot();
    FrmMENRec* f = open();
    choose(f, 0);
    // Another station renames slot 1 meanwhile; this screen leaves it alone.
    exec("SYSTEM.dat", "UPDATE MENU SET MENNAM = '他端末の変更' WHERE MENID = 1");
    f->Text3[2]->setText("塩そば");
    // The comma is accepted and dropped, so "1,200" is stored as 1200.
    f->Text1[2]->setText("1,200");
    f->Command5->click();

    ASSERT_EQ(texts(), QStringList{kItemsSaved});
    EXPECT_EQ(msgbox::shown()[0].title, "上書き保存完了");
    EXPECT_EQ(menu(2, "MENNAM").toString(), "塩そば");
    EXPECT_EQ(menu(2, "MENMON").toLongLong(), 1200);
    // MENGRO takes the chosen category's name and MENORD equals the slot index here. MENCOL keeps
    // the stored cream because the colour was not touched.
    EXPECT_EQ(menu(2, "MENGRO").toString(), "ラーメン");
    EXPECT_EQ(menu(2, "MENORD").toLongLong(), 2);
    EXPECT_EQ(menu(2, "MENCOL").toLongLong(), kCream);
    EXPECT_EQ(menu(1, "MENNAM").toString(), "他端末の変更");

    // A second save straight after finds nothing differing from what it last wrote, so it shows
    // kNothingChanged under its own title.
    msgbox::clearShown();
    f->Command5->click();
    EXPECT_EQ(texts(), QStringList{kNothingChanged});
    EXPECT_EQ(msgbox::shown()[0].title, "作業完了");
}

TEST_F(MenuRegistrationTest, PricesAsStaffTypeThem)
{
    struct Case {
        QString typed;
        qint64 stored;
    };
    // An empty box stores 0, and the separator and surrounding spaces are dropped. Each case saves
    // slot 4 again, so every case counts as a change from the previous one.
    const Case cases[] = {{"", 0}, {"1,200", 1200}, {"980", 980}, {" 75 ", 75}};
    colourEverySlot();
    FrmMENRec* f = open();
    choose(f, 0);
    for (const Case& c : cases) {
        msgbox::clearShown();
        f->Text1[4]->setText(c.typed);
        f->Command5->click();
        EXPECT_EQ(texts(), QStringList{kItemsSaved}) << c.typed.toStdString();
        EXPECT_EQ(menu(4, "MENMON").toLongLong(), c.stored) << c.typed.toStdString();
        // The price must be stored as an integer value, not as the typed text.
        EXPECT_EQ(menu(4, "MENMON").typeId(), QMetaType::LongLong);
    }
    // Choosing the category again reloads the stored 75, shown without the spaces it was typed
    // with.
    choose(f, 0);
    EXPECT_EQ(f->Text1[4]->text(), "75");
}

TEST_F(MenuRegistrationTest, APriceThatIsNotANumberStoresNothingForItsRow)
{
    colourEverySlot();
    FrmMENRec* f = open();
    choose(f, 0);
    // The letter O stands in place of the zeros here, so the price does not parse as a number.
    f->Text1[3]->setText("8OO");
    f->Text3[3]->setText("豚骨");
    f->Text3[4]->setText("坦々麺");
    f->Command5->click();

    // Exactly one message comes: the refusal, with no completion message, even though slot 4 is
    // still written.
    ASSERT_EQ(msgbox::shown().size(), 1); // no completion after a refused row
    EXPECT_EQ(msgbox::shown()[0].title, "入力エラー");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    // The message quotes the name typed on screen, not the stored one.
    EXPECT_EQ(msgbox::shown()[0].text, "「豚骨」の価格が数字ではない為、保存出来ませんでした。");
    // Neither the name nor the price of the refused row is written, while the other changed row of
    // the same save is.
    EXPECT_EQ(menu(3, "MENNAM").toString(), "とんこつラーメン");
    EXPECT_EQ(menu(3, "MENMON").toLongLong(), 800);
    EXPECT_EQ(menu(4, "MENNAM").toString(), "坦々麺");

    // The refused row is still pending: corrected, the next save writes it.
    msgbox::clearShown();
    f->Text1[3]->setText("820");
    f->Command5->click();
    EXPECT_EQ(texts(), QStringList{kItemsSaved});
    EXPECT_EQ(menu(3, "MENNAM").toString(), "豚骨");
    EXPECT_EQ(menu(3, "MENMON").toLongLong(), 820);

}

TEST_F(MenuRegistrationTest, PricesOtherThanWholeYenAreRefusedAndStoreNothingOfTheRow)
{
    colourEverySlot();
    FrmMENRec* f = open();
    choose(f, 0);
    // None of these is taken as a whole number of yen, so each is refused. The name changes with
    // each case so that every message quotes a distinct name, and row 3 keeps its shipped name and
    // price of 800 throughout.
    for (const QString typed : {"-5", "1e4", "12.5", "1,20", "+3", "0x10", "1e300", "１２ｘ"}) {
        msgbox::clearShown();
        f->Text3[3]->setText("豚骨" + typed);
        f->Text1[3]->setText(typed);
        f->Command5->click();
        ASSERT_EQ(texts(), QStringList{"「豚骨" + typed + "」の価格が数字ではない為、保存出来ませんでした。"})
            << typed.toStdString();
        EXPECT_EQ(menu(3, "MENNAM").toString(), "とんこつラーメン") << typed.toStdString();
        EXPECT_EQ(menu(3, "MENMON").toLongLong(), 800) << typed.toStdString();
    }
    msgbox::clearShown();
    // Thousands grouped with a comma are accepted, and 9999 is stored.
    f->Text1[3]->setText("9,999");
    f->Command5->click();
    EXPECT_EQ(texts(), QStringList{kItemsSaved});
    EXPECT_EQ(menu(3, "MENMON").toLongLong(), 9999);
}

TEST_F(MenuRegistrationTest, ANameHoldingAnOrderSeparatorIsRefused)
{
    colourEverySlot();
    FrmMENRec* f = open();
    choose(f, 0);
    // A slash or an asterisk anywhere in an item name refuses that row. The message quotes the
    // name, and the stored name is left as shipped.
    for (const QString name : {"味噌/大盛", "餃子*2"}) {
        msgbox::clearShown();
        f->Text3[3]->setText(name);
        f->Command5->click();
        ASSERT_EQ(msgbox::shown().size(), 1) << name.toStdString();
        EXPECT_EQ(msgbox::shown()[0].text, "「" + name + "」のメニュー名に「/」「*」は使えない為、保存出来ませんでした。");
        EXPECT_EQ(msgbox::shown()[0].title, "入力エラー");
        EXPECT_EQ(menu(3, "MENNAM").toString(), "とんこつラーメン");
    }
}

// A control character or a line separator (pasted, sent by a scanner) in a
// category name, an item name or a price is refused with a message naming
// the box by its place: nothing of it is stored, the box has the focus and
// keeps the text. Without it the same text is stored.
TEST_F(MenuRegistrationTest, ControlCharactersInAnyBoxAreRefusedNamingTheBox)
{
    colourEverySlot();
    // caption and place make up the expected message fragment, for example "3番目のメニュー名". box picks
    // the edit box and save picks the button that stores it: Command3 for categories, Command5 for
    // items.
    struct Box {
        const char* caption;
        int place; // 1-based, as the message counts
        QLineEdit* (*box)(FrmMENRec*);
        QPushButton* (*save)(FrmMENRec*);
        const char* typed; // the character goes after its first letter
    };
    const Box boxes[] = {
        {"カテゴリー名", 2, [](FrmMENRec* f) { return f->Text2[1]; }, [](FrmMENRec* f) { return f->Command3; }, "麺類"},
        {"カテゴリー名", 5, [](FrmMENRec* f) { return f->Text2[4]; }, [](FrmMENRec* f) { return f->Command3; }, "飲物"},
        {"メニュー名", 3, [](FrmMENRec* f) { return f->Text3[2]; }, [](FrmMENRec* f) { return f->Command5; }, "塩そば"},
        {"メニュー名", 25, [](FrmMENRec* f) { return f->Text3[24]; }, [](FrmMENRec* f) { return f->Command5; }, "餃子"},
        {"価格", 4, [](FrmMENRec* f) { return f->Text1[3]; }, [](FrmMENRec* f) { return f->Command5; }, "820"},
    };
    // Snapshot of every row of both tables. Each refusal must leave it exactly as it was.
    const auto tables = [this] { return tableRows("SYSTEM.dat", {"MENUGROUP", "MENU"}); };
    const QStringList stored = tables();
    FrmMENRec* f = open();
    choose(f, 0);
    for (const Box& b : boxes)
        for (const char16_t c : fixture::kControlCharacters) {
            // For example "麺類" becomes 麺, then the character, then 類, so the character sits inside
            // the text.
            const QString typed = QString::fromUtf8(b.typed).insert(1, QChar(c));
            SCOPED_TRACE(fixture::ControlTrace(QString("%1 %2").arg(b.caption).arg(b.place), c));
            msgbox::clearShown();
            QLineEdit* box = b.box(f);
            const QString before = box->text();
            box->setText(typed);
            b.save(f)->click();
            // The refusal must name the box by its place, move the focus to that box and keep the
            // typed text there.
            ASSERT_TRUE(fixture::RefusedNaming(QString("%1番目の%2").arg(b.place).arg(b.caption)));
            EXPECT_EQ(tables(), stored);
            EXPECT_EQ(f->focusWidget(), box);
            EXPECT_EQ(box->text(), typed);
            // The box gets back its text from before the case, so the next case starts from the
            // stored state and the snapshot still matches.
            box->setText(before);
        }

    // Without the character each box stores what was typed.
    for (const Box& b : boxes) {
        msgbox::clearShown();
        b.box(f)->setText(QString::fromUtf8(b.typed));
        b.save(f)->click();
        EXPECT_EQ(texts().size(), 1) << b.caption;
        EXPECT_NE(texts().value(0), kNothingChanged) << b.caption;
        EXPECT_FALSE(texts().value(0).contains("制御文字")) << b.caption;
    }
    EXPECT_EQ(group(2, "MEGNAM").toString(), "麺類");
    EXPECT_EQ(group(5, "MEGNAM").toString(), "飲物");
    EXPECT_EQ(menu(2, "MENNAM").toString(), "塩そば");
    EXPECT_EQ(menu(24, "MENNAM").toString(), "餃子");
    EXPECT_EQ(menu(3, "MENMON").toLongLong(), 820);
}

TEST_F(MenuRegistrationTest, ASlotWithoutStoredColourIsWrittenWithTheButtonFace)
{
    // The NULL colours are left in place, so a save with no edits still writes rows. Slots 6 and
    // 24 get kFace together with the category name, slot 0 keeps cream, and a second save then
    // finds nothing changed.
    FrmMENRec* f = open();
    choose(f, 0);
    f->Command5->click();
    EXPECT_EQ(texts(), QStringList{kItemsSaved});
    EXPECT_EQ(menu(6, "MENCOL").toLongLong(), kFace);
    EXPECT_EQ(menu(24, "MENCOL").toLongLong(), kFace);
    EXPECT_EQ(menu(24, "MENGRO").toString(), "ラーメン");
    EXPECT_EQ(menu(0, "MENCOL").toLongLong(), kCream);
    msgbox::clearShown();
    f->Command5->click();
    EXPECT_EQ(texts(), QStringList{kNothingChanged});
}

TEST_F(MenuRegistrationTest, ColourChoiceIsWrittenAtTheSaveAndCancelKeepsTheColour)
{
    colourEverySlot();
    FrmMENRec* f = open();
    choose(f, 0);
    QColor offered;
    // The script receives the colour offered to start from and returns the choice. An invalid
    // QColor, as in the second script, leaves the button's colour as it was.
    FrmMENRec::setChooseColorScript([&](const QColor& initial) {
        offered = initial;
        return QColor(10, 20, 30);
    });
    f->Command2[1]->click();
    EXPECT_EQ(offered, QColor(255, 240, 180));
    EXPECT_EQ(ui::backColor(f->Command2[1]), QColor(10, 20, 30));
    // The pick only recolours the button; MENCOL changes only at the save.
    EXPECT_EQ(menu(1, "MENCOL").toLongLong(), kCream); // nothing written yet

    FrmMENRec::setChooseColorScript([](const QColor&) { return QColor(); });
    f->Command2[0]->click();
    EXPECT_EQ(ui::backColor(f->Command2[0]), QColor(255, 240, 180));

    f->Command5->click();
    EXPECT_EQ(texts(), QStringList{kItemsSaved});
    // 10 + 20 * 256 + 30 * 65536 = 10 + 5120 + 1966080 = 1971210. The cancelled slot 0 keeps
    // cream.
    EXPECT_EQ(menu(1, "MENCOL").toLongLong(), 10 + 20 * 256 + 30 * 65536);
    EXPECT_EQ(menu(0, "MENCOL").toLongLong(), kCream);
}

TEST_F(MenuRegistrationTest, SwitchingCategoryDropsUnsavedSlotEdits)
{
    // Choosing another category and coming back, or pressing Command4, refills the slots from the
    // stored rows. Both drop the edit, so the save afterwards has nothing to write.
    colourEverySlot();
    FrmMENRec* f = open();
    choose(f, 0);
    f->Text3[0]->setText("未保存");
    choose(f, 1);
    choose(f, 0);
    EXPECT_EQ(f->Text3[0]->text(), "醤油ラーメン");
    f->Text3[0]->setText("未保存");
    f->Command4->click(); // reload
    EXPECT_EQ(f->Text3[0]->text(), "醤油ラーメン");
    EXPECT_EQ(f->mGroupName, "ラーメン");
    f->Command5->click();
    EXPECT_EQ(texts(), QStringList{kNothingChanged});
}

TEST_F(MenuRegistrationTest, BeforeAnyCategoryIsChosen)
{
    colourEverySlot();
    FrmMENRec* f = open();
    // The window must be active for the focus change to reach the slot box. That focus change is
    // what shows the no-category message.
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->Text3[0]->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(texts(), QStringList{"カテゴリーが選択されていません。"});
    EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");

    // The item save has no slots to compare: it writes and shows nothing.
    msgbox::clearShown();
    f->Command5->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());

    // Neither the reload nor the item save does anything before a category
    // is chosen, so no item is ever written without its category name.
    f->Command4->click();
    // Command4 left the empty slot box as it was, and the save below writes nothing, so item 0
    // keeps its name and a non-empty category.
    EXPECT_EQ(f->Text3[0]->text(), "");
    f->Text3[0]->setText("醤油");
    f->Command5->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(menu(0, "MENNAM").toString(), "醤油ラーメン");
    EXPECT_NE(menu(0, "MENGRO").toString(), "");
}

TEST_F(MenuRegistrationTest, TypingAnItemNameRetitlesItsButton)
{
    FrmMENRec* f = open();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    choose(f, 0);
    f->Text3[8]->setFocus(Qt::MouseFocusReason);
    // Typing into the slot's name box retitles its Command2 button, and no message comes because a
    // category has been chosen.
    QTest::keyClicks(f->Text3[8], "Hiyashi");
    EXPECT_EQ(f->Command2[8]->text(), "Hiyashi");
    EXPECT_TRUE(msgbox::shown().isEmpty()); // a category is chosen
}

// ---------------------------------------------------------------- category save

TEST_F(MenuRegistrationTest, CategorySaveWritesOnlyTheChangedCategory)
{
    FrmMENRec* f = open();
    f->show();
    // This outside rename of category 5 must survive the save, which writes only categories 2 and
    // 4.
    exec("SYSTEM.dat", "UPDATE MENUGROUP SET MEGNAM = '他端末の変更' WHERE MEGID = 5");
    f->Text2[1]->clear();
    QTest::keyClicks(f->Text2[1], "Tsukesoba");
    EXPECT_EQ(f->Command1[1]->text(), "Tsukesoba"); // follows the typing
    // Ticking Check2 for the fourth category is stored as kind 2 in MEGCH.
    f->Check2[3]->setChecked(true);
    f->Command3->click();

    EXPECT_EQ(texts(), QStringList{kCategoriesSaved});
    EXPECT_EQ(msgbox::shown()[0].title, "登録完了");
    EXPECT_EQ(group(2, "MEGNAM").toString(), "Tsukesoba");
    EXPECT_EQ(group(2, "MEGCH").toLongLong(), 1);
    EXPECT_EQ(group(4, "MEGCH").toLongLong(), 2);
    EXPECT_EQ(group(5, "MEGNAM").toString(), "他端末の変更");
    // The renamed category keeps its MEGORD position.
    EXPECT_EQ(group(2, "MEGORD").toLongLong(), 2);
    // Item rows keep the category name they were saved under.
    EXPECT_EQ(menu(25, "MENGRO").toString(), "つけ麺");

    msgbox::clearShown();
    f->Command3->click();
    EXPECT_EQ(texts(), QStringList{kNothingChanged});
    EXPECT_EQ(msgbox::shown()[0].title, "作業完了");
}

TEST_F(MenuRegistrationTest, KindBoxesAreExclusiveAndAKindChangedBackIsNoChange)
{
    FrmMENRec* f = open();
    // トッピング category: ticking 麺の判断 unticks トッピング.
    f->Check1[2]->setChecked(true);
    EXPECT_FALSE(f->Check2[2]->isChecked());
    f->Check2[2]->setChecked(true);
    EXPECT_FALSE(f->Check1[2]->isChecked());
    f->Command3->click();
    EXPECT_EQ(texts(), QStringList{kNothingChanged});

    msgbox::clearShown();
    // Unticking the last box stores kind 0, which counts as a change.
    f->Check2[2]->setChecked(false); // neither ticked: kind 0
    f->Command3->click();
    EXPECT_EQ(texts(), QStringList{kCategoriesSaved});
    EXPECT_EQ(group(3, "MEGCH").toLongLong(), 0);
}

TEST_F(MenuRegistrationTest, RenamedCategoryReachesItemsOnlyWhenChosenAnew)
{
    colourEverySlot();
    FrmMENRec* f = open();
    f->show();
    choose(f, 0);
    f->Text2[0]->clear();
    QTest::keyClicks(f->Text2[0], "Chuka");
    // The category save does not change mGroupName. The item save right after still writes the old
    // name, and only a fresh choice picks up "Chuka".
    f->Command3->click();
    f->Text3[0]->setText("醤油");
    f->Command5->click();
    EXPECT_EQ(menu(0, "MENGRO").toString(), "ラーメン");
    choose(f, 0);
    f->Text3[1]->setText("味噌");
    f->Command5->click();
    EXPECT_EQ(menu(1, "MENGRO").toString(), "Chuka");
    EXPECT_EQ(menu(0, "MENGRO").toString(), "ラーメン");
}

// ---------------------------------------------------------------- failures

TEST_F(MenuRegistrationTest, AFailedWriteIsReportedAndTriedAgainAtTheNextSave)
{
    colourEverySlot();
    FrmMENRec* f = open();
    choose(f, 0);
    f->Text3[0]->setText("醤油");
    f->Text2[4]->setText("飲み物");
    // With every write throwing, each save shows kSaveFailed once with no completion, and nothing
    // is stored. Both edits stay pending, so once the hook is cleared the next saves write them.
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    f->Command5->click();
    f->Command3->click();
    ASSERT_EQ(texts(), (QStringList{kSaveFailed, kSaveFailed})); // no completion reported
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_EQ(menu(0, "MENNAM").toString(), "醤油ラーメン");

    db::setWriteHook({});
    msgbox::clearShown();
    f->Command5->click();
    f->Command3->click();
    EXPECT_EQ(texts(), (QStringList{kItemsSaved, kCategoriesSaved}));
    EXPECT_EQ(menu(0, "MENNAM").toString(), "醤油");
    EXPECT_EQ(group(5, "MEGNAM").toString(), "飲み物");
}

// The child: renames six slots of the first category, each save a round of
// its own (the round after the one slot 0 holds), with every write slowed
// down so that the parent's kill lands inside the save.
TARVONI_CHILD(SaveSixMenuSlotsSlowly)
{
    // Runs against the installation folder the parent test set up, so the parent reads what the
    // child wrote.
    fixture::adoptParentInstallation();
    FrmMENRec* f = FrmMENRec::instance();
    f->Command1[0]->click();
    const QString stored = f->Text3[0]->text();
    // The round is derived from the stored slot 0 name, so each run differs from the last. For
    // "第3回0" the text before "回" is "第3", mid(1) gives 3, and the round becomes 4. Any other name
    // starts at round 1.
    const int round = stored.startsWith("第") ? stored.section("回", 0, 0).mid(1).toInt() + 1 : 1;
    for (int s = 0; s < 6; ++s) {
        f->Text3[s]->setText(QString("第%1回%2").arg(round).arg(s));
        // The price encodes round and slot: round 4, slot 2 gives 42, which the parent checks
        // against the name.
        f->Text1[s]->setText(QString::number(round * 10 + s));
    }
    // Every write sleeps 40 ms, so the save lasts long enough for a kill to land between its
    // writes.
    db::setWriteHook([](const QString&) { QThread::msleep(40); });
    fixture::writerStarts();
    f->Command5->click();
    db::setWriteHook({});
    // The exit code is 0 only if the save showed exactly kItemsSaved.
    return msgbox::shownTexts() == QStringList{kItemsSaved} ? 0 : 1;
}

TEST_F(MenuRegistrationTest, AnItemSaveKilledAtAnyMomentStoresAllItsSlotsOrNone)
{
    // The fixed seed makes the twelve kill delays, each 0 to 320 ms, the same on every run.
    std::mt19937 random(1214);
    std::uniform_int_distribution<int> delayMs(0, 320);
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE(kill);
        fixture::killChildDuringWriter("SaveSixMenuSlotsSlowly", folder(), delayMs(random));
        fixture::startAgain();
        // After a restart, no leftover files from the killed save may remain in the folder.
        EXPECT_EQ(fixture::crashLeftovers(folder()), QStringList());
        QSet<QString> rounds;
        // Each slot's name is either as shipped or "第N回s". All six must share one round, so a kill
        // never leaves slots from two saves, and each renamed slot's price must be N * 10 + s.
        for (int s = 0; s < 6; ++s) {
            const QString name = menu(s, "MENNAM").toString();
            rounds << (name.startsWith("第") ? name.section("回", 0, 0) : "as shipped");
            if (name.startsWith("第")) {
                EXPECT_EQ(menu(s, "MENMON").toLongLong(), name.section("回", 0, 0).mid(1).toInt() * 10 + s);
            }
        }
        EXPECT_EQ(rounds.size(), 1) << QStringList(rounds.values()).join(" ").toStdString();
    }
    // Left to its end, the save stores every slot.
    ASSERT_GE(fixture::timeChildWriter("SaveSixMenuSlotsSlowly", folder()), 0);
    const QString last = menu(0, "MENNAM").toString().section("回", 0, 0);
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(menu(s, "MENNAM").toString(), last + "回" + QString::number(s));
}

TEST_F(MenuRegistrationTest, UnreadableCategoriesAndItemsAreReported)
{
    // A NULL kind in category 3 and a text colour in item 2 make those rows unreadable.
    exec("SYSTEM.dat", "UPDATE MENUGROUP SET MEGCH = NULL WHERE MEGID = 3;"
                       "UPDATE MENU SET MENCOL = 'blue' WHERE MENID = 2");
    FrmMENRec* f = open();
    ASSERT_EQ(texts(), QStringList{"システムエラーの為、メニューカテゴリーをロードする事が出来ませんでした。"});
    // Loading stops at the bad category: the category read before it is shown and the bad one's
    // box stays empty.
    EXPECT_EQ(f->Text2[1]->text(), "つけ麺"); // read before the failure
    EXPECT_TRUE(f->Text2[3]->text().isEmpty());

    msgbox::clearShown();
    choose(f, 0);
    // The item read fails the same way, with a Critical message: slot 1 is filled and a slot after
    // the bad row stays empty.
    ASSERT_EQ(texts(), QStringList{"システムエラーの為メニューデータを読み込めませんでした。"});
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    EXPECT_EQ(f->Text3[1]->text(), "味噌ラーメン");
    EXPECT_EQ(f->Text3[3]->text(), "");
}

// ---------------------------------------------------------------- openers

TEST_F(MenuRegistrationTest, OpenedFromTheMainMenuAndTheOrderScreen)
{
    FrmStart* start = FrmStart::instance();
    // The start screen's third Command1 button opens the form visible, with the start screen as
    // parent. Closing it and flushing unloaded forms unloads it.
    start->Command1[2]->click();
    ASSERT_TRUE(FrmMENRec::loaded());
    EXPECT_EQ(FrmMENRec::instance()->parentWidget(), start);
    EXPECT_TRUE(FrmMENRec::instance()->isVisible());
    FrmMENRec::instance()->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmMENRec::loaded());

    FrmMain* order = FrmMain::instance();
    // The order screen's "t3" action opens it with the order screen as parent.
    ordertest::control<QAction>(order, "t3")->trigger();
    ASSERT_TRUE(FrmMENRec::loaded());
    EXPECT_EQ(FrmMENRec::instance()->parentWidget(), order);

    // The hidden modifier-settings button still opens its screen.
    FrmMENRec::instance()->Command7[1]->click();
    ASSERT_TRUE(FrmDell::loaded());
    EXPECT_EQ(FrmDell::instance()->parentWidget(), FrmMENRec::instance());
}

} // namespace
