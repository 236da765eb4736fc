// Memo templates: the registration screen's two saves over the fixed slots
// of Touch.dat, and the picker that adds a template to the registration
// memo box or opens the screen keyboard on it.
#include "fixtures/ControlCharacters.h"
#include "customers/FrmN3.h"
#include "customers/FrmN3REC.h"
#include "customers/FrmURec.h"

#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "keyboard/FrmKeyB.h"
#include "order/FrmMain.h"
#include "menus/FrmMENRec.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "platform/db.h"
#include <QStringList>

#include <QPlainTextEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <random>


namespace {

// The exact message texts the screens show; each test compares against these, so a wording change
// must be made here too.
const QString kNoCategory = "カテゴリが選択されていません。\r\nカテゴリを選択して下さい。";
const QString kTemplatesSaved = "上書き保存が完了しました。";
const QString kCategoriesSaved = "登録作業が完了しました。";
const QString kNothingChanged = "変更箇所が無かった為、登録作業は行われませんでした。";
const QString kTemplateFailed = "システムエラーの為、詳細を登録する事が出来ませんでした。";
// The same value colourEverySlot stores into uncoloured slots, and the value a save writes for a
// template that had no stored colour.
constexpr qint64 kFace = -2147483633;

// Works on the MEMO and MEMOGROUP tables of Touch.dat; a template row's MEMOID is its category's
// zero-based place times ten plus its slot, so category 1, slot 2 is row 12 and the last category
// covers rows 90 to 99.
class MemoTemplateTest : public fixture::SampleShopTest {
protected:
    // Clears the scripted colour chooser so that a colour scripted in one test does not answer a
    // chooser opened in the next.
    void TearDown() override
    {
        FrmMENRec::setChooseColorScript({});
        fixture::SampleShopTest::TearDown();
    }
    // Every slot gets a stored colour, so that a save sees only the edits.
    void colourEverySlot() { exec("Touch.dat", "UPDATE MEMO SET MEMOCOL = -2147483633 WHERE MEMOCOL IS NULL"); }
    // The column name is pasted into the SQL and only the id is bound, so callers pass literal
    // column names only.
    QVariant memo(int id, const QString& field) const
    {
        return q("Touch.dat", "SELECT " + field + " FROM MEMO WHERE MEMOID = ?", {id});
    }
    QVariant group(int id) const { return q("Touch.dat", "SELECT MEGNAM FROM MEMOGROUP WHERE MEGID = ?", {id}); }
    // Whole-table snapshots let a test prove that a refused or failed save wrote nothing at all.
    QStringList snapshotOfTable() const { return tableRows("Touch.dat", {"MEMO", "MEMOGROUP"}); }
    // Message-box texts in the order shown since the last clearShown.
    static QStringList texts() { return msgbox::shownTexts(); }
};

// ---------------------------------------------------------------- registration

TEST_F(MemoTemplateTest, RegistrationOpensWithTheCategoriesAndNoTemplates)
{
    FrmN3REC* f = FrmN3REC::instance();
    EXPECT_EQ(f->windowTitle(), "メモの登録");
    // In the sample shop, category slot 0 is 配達, slot 1 is お支払い and slot 9 has no name.
    EXPECT_EQ(f->Command1[0]->text(), "配達");
    EXPECT_EQ(f->Text2[1]->text(), "お支払い");
    EXPECT_TRUE(f->Text2[9]->text().isEmpty());
    // No category is chosen on opening, so all ten template boxes start empty.
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(f->Text3[k]->text().isEmpty());
    EXPECT_EQ(f->Text2[0]->maxLength(), 16);
    EXPECT_EQ(f->Text3[0]->maxLength(), 16);

    // Entering a template box before a category warns; the box still takes it.
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->Text3[2]->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(texts(), QStringList{kNoCategory});
    EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
}

TEST_F(MemoTemplateTest, ChoosingACategoryShowsItsTemplatesInSlotOrder)
{
    // Rows stored out of key order still land on their own buttons.
    exec("Touch.dat", "DELETE FROM MEMO WHERE MEMOID = 0;"
                      "INSERT INTO MEMO VALUES (0, 0, '配達', 'インターホン故障', 0, 11842815);");
    FrmN3REC* f = FrmN3REC::instance();
    const int beeps = ui::beepCount();
    // Choosing a category beeps once and greys its button to 128,128,128.
    f->Command1[0]->click();
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_EQ(ui::backColor(f->Command1[0]), QColor(128, 128, 128));
    EXPECT_EQ(f->Text3[0]->text(), "インターホン故障");
    EXPECT_EQ(f->Command2[0]->text(), "インターホン故障");
    // The stored 11842815 is 255 + 180*256 + 180*65536, so the low byte is red: QColor(255, 180,
    // 180).
    EXPECT_EQ(ui::backColor(f->Command2[0]), QColor(255, 180, 180));
    EXPECT_EQ(f->Text3[2]->text(), "犬に注意");
    EXPECT_EQ(ui::backColor(f->Command2[1]), ui::buttonFace()); // no stored colour

    // Choosing another category replaces every box; its slot 3 is empty.
    f->Command1[2]->click();
    EXPECT_EQ(f->Text3[1]->text(), "ネギ抜き");
    EXPECT_TRUE(f->Text3[3]->text().isEmpty());
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(MemoTemplateTest, TemplateSaveWritesOnlyTheChangedSlots)
{
    colourEverySlot();
    FrmN3REC* f = FrmN3REC::instance();
    // Selects category 1 (お支払い), whose templates are rows 10 to 19.
    f->Command1[1]->click();
    // Another station edits slot 10 meanwhile; this screen leaves it alone.
    exec("Touch.dat", "UPDATE MEMO SET MEMONAM = '他端末' WHERE MEMOID = 10");
    f->Text3[2]->setText("カード払い");
    FrmMENRec::setChooseColorScript([](const QColor&) { return QColor(0, 128, 255); });
    // Opens the colour chooser for slot 3, which the script answers with 0,128,255.
    f->Command2[3]->click();
    f->Command5->click();

    ASSERT_EQ(texts(), QStringList{kTemplatesSaved});
    EXPECT_EQ(msgbox::shown()[0].title, "上書き保存完了");
    // Row 12 is category 1, slot 2; MEMOGRO keeps a copy of the category's name, MEMOORD the slot
    // and MEMOGN the category's zero-based place, while its MEMOGROUP row is MEGID 2.
    EXPECT_EQ(memo(12, "MEMONAM").toString(), "カード払い");
    EXPECT_EQ(memo(12, "MEMOGRO").toString(), "お支払い");
    EXPECT_EQ(memo(12, "MEMOORD").toInt(), 2);
    EXPECT_EQ(memo(12, "MEMOGN").toInt(), 1);
    // A colour is stored as red + green*256 + blue*65536: 0 + 32768 + 16711680 = 16744448.
    EXPECT_EQ(memo(13, "MEMOCOL").toLongLong(), 0 + 128 * 256 + 255 * 65536);
    // Slot 0 was not edited here, so row 10 keeps the other station's text.
    EXPECT_EQ(memo(10, "MEMONAM").toString(), "他端末");

    // A second save without edits reports no change.
    msgbox::clearShown();
    // Nothing differs from what was just saved, so no row is written.
    f->Command5->click();
    EXPECT_EQ(texts(), QStringList{kNothingChanged});
    EXPECT_EQ(msgbox::shown()[0].title, "作業完了");
}

// A control character or a line separator (pasted, sent by a scanner) in a
// category name or a template is refused with a message naming the box by
// its place: nothing is stored, the box has the focus and keeps the text,
// and a template never brings it into a customer's memo. Without it the
// same text is stored.
TEST_F(MemoTemplateTest, ControlCharactersInAnyBoxAreRefusedNamingTheBox)
{
    // Without this, a save that gets through would also write the button face into uncoloured
    // slots, as the uncoloured-template test shows.
    colourEverySlot();
    struct Box {
        const char* caption;
        int place; // 1-based, as the message counts
        QLineEdit* (*box)(FrmN3REC*);
        QPushButton* (*save)(FrmN3REC*);
        const char* typed; // the character goes after its first letter
    };
    // The first and last box of each kind; place counts from 1, so Text3[2] is named 3番目のメモ詳細.
    const Box boxes[] = {
        {"メモカテゴリー名", 1, [](FrmN3REC* f) { return f->Text2[0]; }, [](FrmN3REC* f) { return f->Command3; }, "配達先"},
        {"メモカテゴリー名", 10, [](FrmN3REC* f) { return f->Text2[9]; }, [](FrmN3REC* f) { return f->Command3; }, "その他"},
        {"メモ詳細", 3, [](FrmN3REC* f) { return f->Text3[2]; }, [](FrmN3REC* f) { return f->Command5; }, "カード払い"},
        {"メモ詳細", 10, [](FrmN3REC* f) { return f->Text3[9]; }, [](FrmN3REC* f) { return f->Command5; }, "釣り銭不要"},
    };
    const QStringList stored = snapshotOfTable();
    FrmN3REC* f = FrmN3REC::instance();
    f->Command1[1]->click();
    for (const Box& b : boxes)
        for (const char16_t c : fixture::kControlCharacters) {
            // The control character lands between the first and second letter, inside the text.
            const QString typed = QString::fromUtf8(b.typed).insert(1, QChar(c));
            SCOPED_TRACE(fixture::ControlTrace(QString("%1 %2").arg(b.caption).arg(b.place), c));
            msgbox::clearShown();
            QLineEdit* box = b.box(f);
            const QString before = box->text();
            box->setText(typed);
            b.save(f)->click();
            ASSERT_TRUE(fixture::RefusedNaming(QString("%1番目の%2").arg(b.place).arg(b.caption)));
            // The snapshot was taken before any click, so this proves that no refused case stored
            // anything.
            EXPECT_EQ(snapshotOfTable(), stored);
            EXPECT_EQ(f->focusWidget(), box);
            EXPECT_EQ(box->text(), typed);
            // The earlier text goes back into the box so that each case is refused on its own.
            box->setText(before);
        }

    // Without the character each box stores what was typed.
    for (const Box& b : boxes) {
        msgbox::clearShown();
        b.box(f)->setText(QString::fromUtf8(b.typed));
        b.save(f)->click();
        EXPECT_EQ(texts().size(), 1) << b.caption;
        // A category save reports kCategoriesSaved and a template save kTemplatesSaved; each save
        // shows exactly one message.
        EXPECT_TRUE(texts().value(0) == kCategoriesSaved || texts().value(0) == kTemplatesSaved) << b.caption;
    }
    // Text2[0] is MEGID 1 and Text2[9] MEGID 10; Text3[2] and Text3[9] of category 1 are rows 12
    // and 19.
    EXPECT_EQ(group(1).toString(), "配達先");
    EXPECT_EQ(group(10).toString(), "その他");
    EXPECT_EQ(memo(12, "MEMONAM").toString(), "カード払い");
    EXPECT_EQ(memo(19, "MEMONAM").toString(), "釣り銭不要");
}

TEST_F(MemoTemplateTest, AnUncolouredTemplateIsWrittenWithTheButtonFaceOnTheFirstSave)
{
    FrmN3REC* f = FrmN3REC::instance();
    // Slot 1 of category 0 has no stored colour, while slot 0 has 11842815.
    f->Command1[0]->click();
    f->Command5->click();
    EXPECT_EQ(texts(), QStringList{kTemplatesSaved});
    EXPECT_EQ(memo(1, "MEMOCOL").toLongLong(), kFace);
    EXPECT_EQ(memo(0, "MEMOCOL").toLongLong(), 11842815);
}

TEST_F(MemoTemplateTest, TheLastCategoryWritesRowsNinetyToNinetyNine)
{
    FrmN3REC* f = FrmN3REC::instance();
    f->Text2[9]->setText("その他");
    // Lets Command1[9] follow the typed name, so the new category can be chosen once Command3 has
    // saved it.
    f->Text2_KeyUp(9);
    f->Command3->click();
    f->Command1[9]->click();
    for (int s = 0; s < 10; ++s)
        f->Text3[s]->setText(QString("定型%1").arg(s));
    f->Command5->click();
    // Messages accumulate: the category save's message first, then the template save's.
    EXPECT_EQ((QStringList{kCategoriesSaved, kTemplatesSaved}), texts());
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ(memo(90 + s, "MEMONAM").toString(), QString("定型%1").arg(s));
    EXPECT_EQ(memo(99, "MEMOGRO").toString(), "その他");
    // Exactly ten rows carry the texts, so none went to another category's rows.
    EXPECT_EQ(q("Touch.dat", "SELECT COUNT(*) FROM MEMO WHERE MEMONAM LIKE '定型%'").toInt(), 10);
}

TEST_F(MemoTemplateTest, ATemplateSaveBeforeAnyCategoryWritesNothing)
{
    const QStringList before = snapshotOfTable();
    FrmN3REC* f = FrmN3REC::instance();
    f->Text3[0]->setText("どこにも属さない");
    f->Command5->click();
    EXPECT_EQ(texts(), QStringList{kNoCategory});
    EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
    EXPECT_EQ(snapshotOfTable(), before);
}

TEST_F(MemoTemplateTest, AFailedRowStoresNoSlotOfTheSaveAndAllAreTriedAgain)
{
    colourEverySlot();
    FrmN3REC* f = FrmN3REC::instance();
    f->Command1[0]->click();
    f->Text3[0]->setText("A");
    f->Text3[1]->setText("B");
    f->Text2[1]->setText("支払");
    f->Text2[2]->setText("麺");
    // The second row written fails: the first, written before it, goes too.
    int updates = 0;
    // Fails the second UPDATE of a save; the first, already written, must be undone with it.
    db::setWriteHook([&updates](const QString& sql) {
        if (sql.startsWith("UPDATE") && ++updates == 2)
            throw db::Error("disk I/O error");
    });
    f->Command5->click();
    // The counter starts again, so the category save's second UPDATE fails the same way.
    updates = 0;
    f->Command3->click();
    ASSERT_EQ(texts(), (QStringList{kTemplateFailed, "システムエラーの為、グループを登録する事が出来ませんでした。"}));
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_EQ(memo(0, "MEMONAM").toString(), "インターホン故障");
    EXPECT_EQ(memo(1, "MEMONAM").toString(), "裏口から");
    EXPECT_EQ(group(2).toString(), "お支払い");
    EXPECT_EQ(group(3).toString(), "お好み");

    db::setWriteHook({});
    msgbox::clearShown();
    // With the hook gone, the screen still holds its edits and writes every changed slot and name,
    // not just the one that failed.
    f->Command5->click();
    f->Command3->click();
    EXPECT_EQ(texts(), (QStringList{kTemplatesSaved, kCategoriesSaved}));
    EXPECT_EQ(memo(0, "MEMONAM").toString(), "A");
    EXPECT_EQ(memo(1, "MEMONAM").toString(), "B");
    EXPECT_EQ(group(2).toString(), "支払");
    EXPECT_EQ(group(3).toString(), "麺");
}

// The child: saves the ten templates of the first category again and
// again, each round with texts of its own, until it is killed.
TARVONI_CHILD(SaveMemoTemplatesUntilKilled)
{
    fixture::adoptParentInstallation();
    FrmN3REC* f = FrmN3REC::instance();
    f->Command1[0]->click();
    // The category is chosen before this mark, so only the save loop lies after it.
    fixture::writerStarts();
    for (int round = 1; round < 1000000; ++round) {
        for (int s = 0; s < FrmN3REC::kSlots; ++s)
            f->Text3[s]->setText(QString("第%1回%2").arg(round).arg(s));
        f->Command5->click();
    }
    return 0;
}

TEST_F(MemoTemplateTest, ASaveKilledAtAnyMomentLeavesTheTemplatesOfOneRound)
{
    // A fixed seed keeps the 20 kill delays, each 0 to 40 ms, the same on every run.
    std::mt19937 random(1211);
    std::uniform_int_distribution<int> delayMs(0, 40);
    for (int kill = 0; kill < 20; ++kill) {
        ASSERT_TRUE(fixture::killChildDuringWriter("SaveMemoTemplatesUntilKilled", folder(), delayMs(random)));
        fixture::startAgain();
        EXPECT_EQ(fixture::crashLeftovers(folder()), QStringList()) << "kill " << kill;
        QSet<QString> rounds;
        for (int s = 0; s < FrmN3REC::kSlots; ++s) {
            const QString name = memo(s, "MEMONAM").toString();
            // section takes the text before 回: 第37回4 gives 第37; rows never overwritten count as
            // one round, "as shipped".
            rounds << (name.startsWith("第") ? name.section("回", 0, 0) : "as shipped");
        }
        // A single element means all ten slots come from the same round.
        EXPECT_EQ(rounds.size(), 1) << "kill " << kill << ": " << QStringList(rounds.values()).join(" ").toStdString();
    }
}

TEST_F(MemoTemplateTest, CategorySaveRenamesOnlyAndTheNewCaptionStampsLaterTemplates)
{
    colourEverySlot();
    FrmN3REC* f = FrmN3REC::instance();
    // Nothing has been edited, so the category save writes nothing.
    f->Command3->click();
    EXPECT_EQ(texts(), QStringList{kNothingChanged});

    msgbox::clearShown();
    f->Text2[0]->setText("配達メモ");
    // The button is renamed at once and chosen before the category is saved, so the template save
    // stamps the new name on slot 3 only.
    f->Text2_KeyUp(0);
    EXPECT_EQ(f->Command1[0]->text(), "配達メモ"); // the button follows the box at once
    f->Command1[0]->click();                         // before the category save
    f->Text3[3]->setText("到着時に電話");
    f->Command5->click();
    EXPECT_EQ(memo(3, "MEMOGRO").toString(), "配達メモ");
    EXPECT_EQ(memo(2, "MEMOGRO").toString(), "配達"); // unsaved templates keep the old copy
    EXPECT_EQ(group(1).toString(), "配達");

    f->Command3->click();
    // Messages have not been cleared since the template save, so the category save's message is
    // second.
    EXPECT_EQ(texts(), (QStringList{kTemplatesSaved, kCategoriesSaved}));
    EXPECT_EQ(msgbox::shown()[1].title, "登録完了");
    EXPECT_EQ(group(1).toString(), "配達メモ");
    EXPECT_EQ(group(2).toString(), "お支払い");
}

TEST_F(MemoTemplateTest, ClearDiscardsUnsavedEditsAndACancelledColourKeepsTheButton)
{
    FrmN3REC* f = FrmN3REC::instance();
    f->Command1[0]->click();
    f->Text3[0]->setText("書きかけ");
    // An invalid QColor stands for a cancelled chooser; the button keeps its colour.
    FrmMENRec::setChooseColorScript([](const QColor&) { return QColor(); });
    f->Command2[0]->click();
    EXPECT_EQ(ui::backColor(f->Command2[0]), QColor(255, 180, 180));
    // Clear reloads the stored texts, dropping the unsaved edit; the table was never written.
    f->Command4->click();
    EXPECT_EQ(f->Text3[0]->text(), "インターホン故障");
    EXPECT_EQ(memo(0, "MEMONAM").toString(), "インターホン故障");
}

// ---------------------------------------------------------------- picker

class MemoPickerTest : public MemoTemplateTest {
protected:
    void SetUp() override
    {
        MemoTemplateTest::SetUp();
        // owner parents the picker and memoBox receives what it sends.
        owner = new QWidget;
        memoBox = new QPlainTextEdit(owner);
    }
    // The picker as a memo's screen opens it: its choices go into the memo.
    FrmN3* open()
    {
        FrmN3* f = FrmN3::OpenForMemo(owner);
        // A chosen template is joined onto the current memo by WithTemplate; a confirmed memo
        // replaces the text outright.
        QObject::connect(f, &FrmN3::templateChosen, memoBox, [this](const QString& caption) {
            memoBox->setPlainText(FrmN3::WithTemplate(memoBox->toPlainText(), caption));
        });
        QObject::connect(f, &FrmN3::memoConfirmed, memoBox, &QPlainTextEdit::setPlainText);
        return f;
    }
    QWidget* owner = nullptr;
    QPlainTextEdit* memoBox = nullptr;
};

TEST_F(MemoPickerTest, OpensWithTheCategoriesInDisplayOrderAndNoTemplates)
{
    // Moving category 1 to display order 20 puts 配達 on the last button and お支払い first, so buttons
    // follow MEGORD rather than MEGID.
    exec("Touch.dat", "UPDATE MEMOGROUP SET MEGORD = 20 WHERE MEGID = 1");
    FrmN3* f = open();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "メモ定型分入力");
    EXPECT_EQ(f->parentWidget(), owner);
    EXPECT_EQ(f->Command1[0]->text(), "お支払い");
    EXPECT_EQ(f->Command1[9]->text(), "配達");
    for (QPushButton* b : f->Command2)
        EXPECT_TRUE(b->text().isEmpty());
}

TEST_F(MemoPickerTest, TemplatesAreAddedToTheMemoWithOneBlank)
{
    FrmN3* f = open();
    f->Command1[0]->click();
    EXPECT_EQ(f->Command2[0]->text(), "インターホン故障");
    EXPECT_EQ(ui::backColor(f->Command2[0]), QColor(255, 180, 180));
    EXPECT_EQ(ui::backColor(f->Command2[1]), ui::buttonFace());
    f->Command2[0]->click();
    EXPECT_EQ(memoBox->toPlainText(), "インターホン故障");
    EXPECT_FALSE(FrmN3::loaded()); // the picker closes itself

    // The closed picker is flushed before open() makes a new one.
    forms::flushUnloaded();
    f = open();
    f->Command1[2]->click();
    f->Command2[1]->click();
    // WithTemplate joins with one blank: インターホン故障 + " " + ネギ抜き.
    EXPECT_EQ(memoBox->toPlainText(), "インターホン故障 ネギ抜き");
}

TEST_F(MemoPickerTest, ConfirmReplacesTheMemoAndTheOtherButtonsWriteNothing)
{
    memoBox->setPlainText("前のメモ");
    FrmN3* f = open();
    // Clear and 閉じる leave the memo as it was; only 確定 writes, sending Text1 even when empty.
    f->Command3[2]->click(); // クリア
    EXPECT_EQ(memoBox->toPlainText(), "前のメモ");
    forms::flushUnloaded();

    f = open();
    f->Text1->setText("手書き");
    f->Command3[0]->click(); // 閉じる
    EXPECT_EQ(memoBox->toPlainText(), "前のメモ");
    forms::flushUnloaded();

    f = open();
    f->Text1->setText("手書き");
    f->Command3[1]->click(); // 確定
    EXPECT_EQ(memoBox->toPlainText(), "手書き");
    forms::flushUnloaded();

    // 確定 with nothing chosen empties the memo.
    f = open();
    f->Command3[1]->click();
    EXPECT_TRUE(memoBox->toPlainText().isEmpty());
    EXPECT_FALSE(FrmN3::loaded());
}

TEST_F(MemoPickerTest, AnEmptyTemplateAsksTheOpenerForTheKeyboard)
{
    FrmN3* f = open();
    // An empty slot makes the picker ask its opener for the keyboard and close itself, without
    // opening the keyboard.
    QSignalSpy asked(f, &FrmN3::memoTypingAsked);
    f->Command1[1]->click();
    f->Command2[5]->click(); // an empty slot of お支払い
    EXPECT_EQ(asked.count(), 1);
    EXPECT_FALSE(FrmN3::loaded());
    EXPECT_FALSE(FrmKeyB::loaded()); // the opener shows it
    EXPECT_TRUE(memoBox->toPlainText().isEmpty());
    forms::flushUnloaded();

    // Before any category, every template button is empty.
    f = open();
    QSignalSpy askedAgain(f, &FrmN3::memoTypingAsked);
    f->Command2[0]->click();
    EXPECT_EQ(askedAgain.count(), 1);
}

TEST_F(MemoPickerTest, ACategoryWithoutANameLoadsNothing)
{
    FrmN3* f = open();
    f->Command1[0]->click();
    // A nameless category still greys its button but keeps the templates already shown.
    f->Command1[5]->click(); // no name
    EXPECT_EQ(ui::backColor(f->Command1[5]), QColor(128, 128, 128));
    EXPECT_EQ(f->Command2[0]->text(), "インターホン故障");
}

TEST_F(MemoTemplateTest, RegistrationsMemoCaptionOpensThePickerOnItsMemo)
{
    FrmMain::instance(); // wires the keyboard's door to registration
    FrmURec* r = FrmURec::instance();
    r->Text12->setPlainText("常連");
    // Opens the picker parented to the registration screen and joined to its Text12 memo.
    r->Label30_Click(7);
    ASSERT_TRUE(FrmN3::loaded());
    FrmN3* f = FrmN3::instance();
    EXPECT_EQ(f->parentWidget(), r);
    f->Command1[2]->click();
    f->Command2[0]->click();
    EXPECT_EQ(r->Text12->toPlainText(), "常連 麺かため");
    forms::flushUnloaded();

    // An empty template: the keyboard adds the typed text to the same memo.
    r->Picture1_Click(7);
    FrmN3::instance()->Command2[3]->click();
    ASSERT_TRUE(FrmKeyB::loaded());
    // Target 12 points the keyboard at Text12, and the typed text is joined with one blank like a
    // template.
    EXPECT_EQ(FrmKeyB::instance()->targetCode(), 12);
    EXPECT_TRUE(FrmKeyB::instance()->isVisible());
    EXPECT_EQ(FrmKeyB::instance()->parentWidget(), r);
    FrmKeyB::instance()->Text1->setText("辛め");
    FrmKeyB::instance()->SendKeyboardText();
    EXPECT_EQ(r->Text12->toPlainText(), "常連 麺かため 辛め");
}

} // namespace
