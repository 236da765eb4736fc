// The product label master: the template list, a new template, changing and
// deleting a chosen one, numbers read from their boxes, the name test, a
// template gone meanwhile, and failures.
#include "fixtures/ControlCharacters.h"
#include "fixtures/Installation.h"
#include "labels/product/FrmLPSet.h"
#include "platform/db.h"
#include "platform/msgbox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Exact text of the message a save shows when it adds a template; the tests compare the shown
// texts against it word for word.
const QString kAdded = "新規保存が完了しました。";
// Exact text shown after the chosen template is deleted.
const QString kDeleted = "削除が完了しました。";

// Each test starts from the installation the fixture sets up, and the helpers read printR.dat's
// label table directly, so every result is checked in the file and not only on the screen.
class LabelMasterTest : public fixture::InstallationTest {
protected:
    // Every test reaches the screen through its single instance and shows it; the focusWidget()
    // check in the control character test needs the window shown.
    FrmLPSet* open()
    {
        FrmLPSet* f = FrmLPSet::instance();
        f->show();
        return f;
    }
    // The column name is spliced into the query, so only the tests' literal column names go in; a
    // row that is gone gives a QVariant that is not valid, which the delete test relies on.
    QVariant field(qint64 id, const QString& name) const
    {
        return q("printR.dat", "SELECT " + name + " FROM label WHERE id = ?", {id});
    }
    int count() const { return q("printR.dat", "SELECT COUNT(*) FROM label").toInt(); }
    // Reads every grid row as "id|name", the header at row 0 included, so an empty table lists the
    // header alone.
    static QStringList listed(FrmLPSet* f)
    {
        QStringList out;
        for (int r = 0; r < f->List->Rows(); ++r)
            out << f->List->TextMatrix(r, 0) + "|" + f->List->TextMatrix(r, 1);
        return out;
    }
    // Fills every box; the blanks around the name and before the JAN code check that stored values
    // are trimmed while the boxes keep the typed text. The indexes follow the captions in the
    // control character test: S1 0 name, 1 second storage line, 2 contents, 3 temperature, 4 first
    // storage line, 5 JAN code, 6 price.
    static void type(FrmLPSet* f)
    {
        f->S1[0]->setText("  生ラーメン ");
        for (int i = 0; i < 5; ++i)
            f->Text2[i]->setText(QString("原材料%1").arg(i + 1));
        f->S1[2]->setText("250g");
        f->S1[3]->setText("10℃以下");
        f->S1[4]->setText("要冷蔵");
        f->S1[1]->setText("お早めに");
        f->S1[5]->setText(" 4530000000015");
        f->S1[6]->setText("780");
    }
    // Starts at 1 to skip the header row; gives -1 when no row shows that id.
    static int rowOf(FrmLPSet* f, const QString& id)
    {
        for (int r = 1; r < f->List->Rows(); ++r)
            if (f->List->TextMatrix(r, 0) == id)
                return r;
        return -1;
    }
};

TEST_F(LabelMasterTest, AnEmptyTableListsTheHeaderOnly)
{
    FrmLPSet* f = open();
    EXPECT_EQ(f->windowTitle(), "ラベルプリント内容設定");
    EXPECT_EQ(listed(f), QStringList{"ID|名称"});
    EXPECT_EQ(f->mLabelId, 0);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(LabelMasterTest, SaveWithoutChoiceAddsARowEachTime)
{
    FrmLPSet* f = open();
    type(f);
    f->Bt[2]->click();
    // Adding a row shows this message; an update over a chosen template shows none, as the next
    // test checks.
    ASSERT_EQ(msgbox::shownTexts(), QStringList{kAdded});
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::OkOnly);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(field(1, "name").toString(), "生ラーメン");
    EXPECT_EQ(field(1, "st5").toString(), "原材料5");
    // "250g" in the contents box is stored as the number 250; the number test below works through
    // more cases.
    EXPECT_EQ(field(1, "ry").toDouble(), 250);
    EXPECT_EQ(field(1, "jan").toString(), "4530000000015");
    EXPECT_EQ(field(1, "take").toDouble(), 780);
    // A new row gets no expiry date; the printing screen's expiry save is what fills it.
    EXPECT_TRUE(field(1, "rdate").isNull());
    EXPECT_EQ(listed(f), (QStringList{"ID|名称", "1|生ラーメン"}));
    // The boxes keep their text, nothing is chosen: a second save adds a twin.
    EXPECT_EQ(f->S1[0]->text(), "  生ラーメン ");
    EXPECT_EQ(f->mLabelId, 0);
    f->Bt[2]->click();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(field(2, "st3").toString(), "原材料3");
    EXPECT_EQ(listed(f).size(), 3);
}

// The save writes the boxes over row 7 but leaves rdate and rtime, which this screen has no box
// for, as they were.
TEST_F(LabelMasterTest, SaveOverAChosenTemplateKeepsItsExpiry)
{
    exec("printR.dat", "INSERT INTO label (id, name, st1, ry, take, jan, rdate, rtime) VALUES"
                       " (7, 'つけ汁', '醤油', 200, 300, '', '2026/12/20', '21時'),"
                       " (8, '餃子', '豚肉', 300, 500, '', NULL, NULL)");
    FrmLPSet* f = open();
    // A click in either column chooses the row: column 1 here, column 0 below.
    f->List->clickCell(rowOf(f, "7"), 1);
    ASSERT_EQ(f->mLabelId, 7);
    EXPECT_EQ(f->S1[0]->text(), "つけ汁");
    EXPECT_EQ(f->Text2[0]->text(), "醤油");
    EXPECT_EQ(f->S1[2]->text(), "200");
    EXPECT_EQ(f->S1[6]->text(), "300");
    // Another row clicked in between: the boxes follow the click.
    f->List->clickCell(rowOf(f, "8"), 0);
    EXPECT_EQ(f->S1[0]->text(), "餃子");
    f->List->clickCell(rowOf(f, "7"), 0);
    f->S1[0]->setText("特製つけ汁");
    f->S1[6]->setText("350");
    f->Bt[2]->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(field(7, "name").toString(), "特製つけ汁");
    EXPECT_EQ(field(7, "take").toDouble(), 350);
    EXPECT_EQ(field(7, "rdate").toString(), "2026/12/20");
    EXPECT_EQ(field(7, "rtime").toString(), "21時");
    EXPECT_EQ(field(8, "name").toString(), "餃子");
    EXPECT_EQ(f->mLabelId, 7);
    EXPECT_TRUE(listed(f).contains("7|特製つけ汁"));
}

TEST_F(LabelMasterTest, NumbersAreReadFromTheStartOfTheirBox)
{
    // Each case goes into both number boxes: "250g" stores 250, "g250" stores 0 since no digit
    // leads, "1,000" stores 1000 and comes back as "1000", and an empty box stores 0.
    struct Case {
        QString typed;
        double stored;
        QString shown;
    };
    // Grouping commas are part of a typed amount, as on every screen.
    const Case cases[] = {{"1,000", 1000, "1000"}, {"250g", 250, "250"}, {"", 0, "0"},
                          {" 12.5 ", 12.5, "12.5"}, {"g250", 0, "0"}};
    FrmLPSet* f = open();
    for (const Case& c : cases) {
        // クリア first resets the choice, so each save adds a new row instead of updating the
        // previous one.
        f->Bt[1]->click();
        f->S1[0]->setText("品 " + c.typed);
        f->S1[2]->setText(c.typed);
        f->S1[6]->setText(c.typed);
        f->Bt[2]->click();
        // The largest id is the row this save just added.
        const qint64 id = q("printR.dat", "SELECT MAX(id) FROM label").toLongLong();
        EXPECT_EQ(field(id, "ry").toDouble(), c.stored) << c.typed.toStdString();
        EXPECT_EQ(field(id, "take").toDouble(), c.stored) << c.typed.toStdString();
        // Choosing the row reloads the boxes from the file, which shows how the stored number is
        // written back.
        f->List->clickCell(rowOf(f, QString::number(id)), 1);
        EXPECT_EQ(f->S1[2]->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(f->S1[6]->text(), c.shown) << c.typed.toStdString();
    }
}

TEST_F(LabelMasterTest, TheNameDecidesWhetherAnythingHappens)
{
    FrmLPSet* f = open();
    f->S1[2]->setText("100");
    f->Bt[2]->click(); // empty name: nothing
    // With no name neither save nor delete does anything or shows a message; the delete prompt in
    // a later test only appears once a name is in the box.
    f->Bt[0]->click();
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(msgbox::shown().isEmpty());
    // Blanks count as a name, and store as an empty one.
    f->S1[0]->setText("   ");
    f->Bt[2]->click();
    EXPECT_EQ(count(), 1);
    // The blanks are trimmed away before storing.
    EXPECT_EQ(field(1, "name").toString(), "");
}

TEST_F(LabelMasterTest, TextsAreStoredAsTyped)
{
    FrmLPSet* f = open();
    // Quotes, a semicolon and a comment marker must come back from the file character for
    // character.
    f->S1[0]->setText("O'Neil's \"麺\"; DROP TABLE label; --");
    f->Bt[2]->click();
    EXPECT_EQ(field(1, "name").toString(), "O'Neil's \"麺\"; DROP TABLE label; --");
}

// A control character or a line separator (pasted, sent by a scanner) in
// any box is refused with a message naming the box, for a new template and
// for a chosen one: nothing is stored, the box has the focus and keeps the
// text.
TEST_F(LabelMasterTest, ControlCharactersInAnyBoxAreRefusedNamingTheBox)
{
    // Row 7 is the template chosen in the second pass.
    exec("printR.dat", "INSERT INTO label (id, name, st1, ry, take, jan) VALUES (7, 'つけ汁', '醤油', 200, 300, '')");
    // caption is the box's name that the refusal message must contain; box picks that widget from
    // the screen.
    struct Box {
        const char* caption;
        QLineEdit* (*box)(FrmLPSet*);
    };
    const Box boxes[] = {
        {"名称", [](FrmLPSet* f) { return f->S1[0]; }},
        {"原材料名の一行目", [](FrmLPSet* f) { return f->Text2[0]; }},
        {"原材料名の五行目", [](FrmLPSet* f) { return f->Text2[4]; }},
        {"内容量", [](FrmLPSet* f) { return f->S1[2]; }},
        {"保存温度", [](FrmLPSet* f) { return f->S1[3]; }},
        {"保存説明の一行目", [](FrmLPSet* f) { return f->S1[4]; }},
        {"保存説明の二行目", [](FrmLPSet* f) { return f->S1[1]; }},
        {"JANコード", [](FrmLPSet* f) { return f->S1[5]; }},
        {"価格", [](FrmLPSet* f) { return f->S1[6]; }},
    };
    // Snapshot of the label table taken before any refused save, compared after each one.
    const auto table = [this] { return tableRows("printR.dat", {"label"}); };
    const QStringList stored = table();
    FrmLPSet* f = open();
    // Nine boxes times every control character, first with nothing chosen, then with row 7 chosen.
    for (const bool chosen : {false, true})
        for (const Box& b : boxes)
            for (const char16_t c : fixture::kControlCharacters) {
                SCOPED_TRACE(fixture::ControlTrace(QString(b.caption) + (chosen ? " (chosen)" : ""), c));
                // Clearing first keeps a choice or text left by the previous round out of this
                // one.
                f->Bt[1]->click(); // クリア
                if (chosen)
                    f->List->clickCell(rowOf(f, "7"), 1);
                type(f);
                QLineEdit* box = b.box(f);
                // Inserted after the first character so it sits inside the text, neither leading
                // nor trailing.
                const QString typed = box->text().insert(1, QChar(c));
                box->setText(typed);
                // Leaves only this save's messages for RefusedNaming to check.
                msgbox::clearShown();
                f->Bt[2]->click();
                // ASSERT ends the test at the first box that is not refused instead of repeating
                // the failure for every remaining character.
                ASSERT_TRUE(fixture::RefusedNaming(b.caption));
                EXPECT_EQ(table(), stored);
                EXPECT_EQ(f->focusWidget(), box);
                EXPECT_EQ(box->text(), typed);
            }
}

TEST_F(LabelMasterTest, DeleteRemovesTheChosenTemplate)
{
    exec("printR.dat", "INSERT INTO label (id, name) VALUES (3, 'つけ汁'), (4, '餃子')");
    FrmLPSet* f = open();
    f->List->clickCell(rowOf(f, "3"), 1);
    // Deleting the chosen row 3 leaves row 4, clears the boxes and resets both the choice and
    // mDeleteMode.
    f->Bt[0]->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kDeleted});
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(field(3, "name").isValid());
    EXPECT_EQ(listed(f), (QStringList{"ID|名称", "4|餃子"}));
    EXPECT_EQ(f->S1[0]->text(), "");
    EXPECT_EQ(f->mLabelId, 0);
    EXPECT_EQ(f->mDeleteMode, 0);
}

TEST_F(LabelMasterTest, DeleteWithoutAChosenTemplateDeletesNothing)
{
    exec("printR.dat", "INSERT INTO label (id, name) VALUES (3, 'つけ汁'), (4, '餃子')");
    FrmLPSet* f = open();
    f->List->clickCell(rowOf(f, "4"), 1);
    // クリア drops the choice made by the click, and typing a name equal to row 4's does not choose
    // it again, so the delete asks for a choice and removes nothing.
    f->Bt[1]->click(); // クリア, then a name typed by hand
    f->S1[0]->setText("餃子");
    f->Bt[0]->click();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"削除する商品を一覧より選択して下さい。"});
    EXPECT_EQ(f->mDeleteMode, 0);
}

TEST_F(LabelMasterTest, ATemplateGoneMeanwhile)
{
    exec("printR.dat", "INSERT INTO label (id, name, st1) VALUES (5, '餃子', '豚肉')");
    FrmLPSet* f = open();
    // The row is deleted after the list was read, so the grid still shows it.
    exec("printR.dat", "DELETE FROM label WHERE id = 5");
    // The click still sets mLabelId to 5 but finds no row, so the boxes stay empty and no message
    // appears.
    f->List->clickCell(rowOf(f, "5"), 1);
    EXPECT_EQ(f->S1[0]->text(), "");
    EXPECT_EQ(f->Text2[0]->text(), "");
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->mLabelId, 5);
    // A save over it fails and adds nothing; the list is read afresh.
    f->S1[0]->setText("餃子");
    // The update finds no row 5: the screen reports a system error, inserts nothing and reloads
    // the now empty list, keeping the typed name.
    f->Bt[2]->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"システムエラー"});
    EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(listed(f), QStringList{"ID|名称"});
    EXPECT_EQ(f->S1[0]->text(), "餃子");
    // The header row holds no template.
    f->List->clickCell(0, 0);
    // Clicking the header row empties the boxes and adds no message to the one already shown.
    EXPECT_EQ(f->S1[0]->text(), "");
    EXPECT_TRUE(msgbox::shown().size() == 1);
}

TEST_F(LabelMasterTest, AFailedWriteKeepsTheBoxes)
{
    FrmLPSet* f = open();
    type(f);
    // From here every write throws db::Error, as a full disk would.
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    f->Bt[2]->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"システムエラー"});
    // The boxes are left as typed, so the save can be tried again.
    EXPECT_EQ(f->S1[0]->text(), "  生ラーメン ");
    // Removed before the count below and before the next test runs.
    db::setWriteHook({});
    EXPECT_EQ(count(), 0);
}

TEST_F(LabelMasterTest, AMissingFileShowsTheListMessage)
{
    // The file is removed before the screen opens, so the list cannot be read.
    QFile::remove(file("printR.dat"));
    open();
    // The Part's message, then the missing file it could not read.
    ASSERT_EQ(msgbox::shown().size(), 1);
    // The first paragraph is the screen's own message; the path of the file it could not read
    // follows after a blank line.
    EXPECT_EQ(msgbox::shown()[0].text.section("\n\n", 0, 0), "システムエラーの為、登録内容のロードを行う事が出来ませんでした。");
    EXPECT_TRUE(msgbox::shown()[0].text.contains(file("printR.dat")));
}

TEST_F(LabelMasterTest, BoxesTakeTheirLengths)
{
    FrmLPSet* f = open();
    f->show();
    // insert() is cut at the box's 27-character maxLength, and typed keys stop at 50 in the first
    // storage line; the second storage line allows the same 50.
    f->Text2[0]->insert(QString(30, QChar(u'麦')));
    EXPECT_EQ(f->Text2[0]->text().size(), 27);
    QTest::keyClicks(f->S1[4], QString(60, 'a'));
    EXPECT_EQ(f->S1[4]->text().size(), 50);
    EXPECT_EQ(f->S1[1]->maxLength(), 50);
}

} // namespace
