// The materials screen: the material tree, registering and deleting groups
// and materials, recipes of menus and noodle variants, and the list of menus
// that use a material.
#include "fixtures/ControlCharacters.h"
#include "fixtures/Installation.h"
#include "menus/FrmMENRec.h"
#include "menus/FrmMatCk.h"
#include "platform/FlexGrid.h"
#include "platform/msgbox.h"
#include "shared/FieldText.h"
#include "platform/db.h"
#include <QStringList>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

// The message a recipe save shows when it has stored its lines.
const QString kRecipeSaved = "材料の登録が完了しました。";
// The title of the questions this form asks before a delete or a save.
const QString kApplicationTitle = "Velmaro System";

// Each test starts on a form loaded after the base fixture has set up its data; f is that form.
class MaterialsTest : public fixture::SampleShopTest {
protected:
    FrmMatCk* f = nullptr;

    void SetUp() override
    {
        fixture::SampleShopTest::SetUp();
        f = FrmMatCk::instance();
    }

    // A node by the texts from the root down.
    static QTreeWidgetItem* node(QTreeWidget* tree, const QStringList& path)
    {
        // The first top-level item whose text equals path[0], then at each level the first child
        // with the next text; nullptr as soon as a level has no match. With two same-named
        // siblings only the first is ever found.
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && !found; ++i)
            if (tree->topLevelItem(i)->text(0) == path[0])
                found = tree->topLevelItem(i);
        for (int k = 1; found && k < path.size(); ++k) {
            QTreeWidgetItem* child = nullptr;
            for (int i = 0; i < found->childCount() && !child; ++i)
                if (found->child(i)->text(0) == path[k])
                    child = found->child(i);
            found = child;
        }
        return found;
    }
    static QStringList texts(QTreeWidgetItem* parent)
    {
        QStringList l;
        for (int i = 0; i < parent->childCount(); ++i)
            l << parent->child(i)->text(0);
        return l;
    }
    static QStringList roots(QTreeWidget* tree)
    {
        QStringList l;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            l << tree->topLevelItem(i)->text(0);
        return l;
    }
    // The signal is emitted directly, so the form need not be shown; a failed ASSERT returns from
    // this helper only, and the test goes on.
    void clickMaterial(const QStringList& path)
    {
        QTreeWidgetItem* n = node(f->TreeView1, path);
        ASSERT_NE(n, nullptr) << path.join("\\").toStdString();
        emit f->TreeView1->itemClicked(n, 0);
    }
    // A double-click starts with a click, as the tree reports it.
    void doubleClickMaterial(const QStringList& path)
    {
        // itemClicked goes first because the double-click handler works on what the click
        // selected.
        QTreeWidgetItem* n = node(f->TreeView1, path);
        ASSERT_NE(n, nullptr) << path.join("\\").toStdString();
        emit f->TreeView1->itemClicked(n, 0);
        emit f->TreeView1->itemDoubleClicked(n, 0);
    }
    // The menu tree is on the page メニュー, which is chosen first.
    void clickMenu(const QStringList& path)
    {
        // Choosing the page enables the menu frame (Frame1[1]) and disables the material frame,
        // which turns the material buttons off.
        f->TabStrip1->setCurrentIndex(1);
        QTreeWidgetItem* n = node(f->TreeView2, path);
        ASSERT_NE(n, nullptr) << path.join("\\").toStdString();
        emit f->TreeView2->itemClicked(n, 0);
    }
    void focusMenuTree()
    {
        // A mouse focus-in on the menu tree is where the form asks about unsaved recipe lines.
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(f->TreeView2, &in);
    }
    // Column 1 of grid rows 1-3 holds the purchase amount, the price and the display unit, in that
    // order.
    void setPurchase(const QString& amount, const QString& price, const QString& unit)
    {
        f->Grid->setTextMatrix(1, 1, amount);
        f->Grid->setTextMatrix(2, 1, price);
        f->Grid->setTextMatrix(3, 1, unit);
    }
    // One string per data row as name=quantity+unit from columns 1-3; row 0 is the header, so a
    // list with only the header gives an empty list.
    QStringList recipeRows(FlexGrid* list) const
    {
        QStringList rows;
        for (int r = 1; r < list->Rows(); ++r)
            rows << list->TextMatrix(r, 1) + "=" + list->TextMatrix(r, 2) + list->TextMatrix(r, 3);
        return rows;
    }
    // Reads MENUMAT from the file on its own read-only connection, in the same form as recipeRows
    // but ordered by material name, so lines the form has not saved never appear.
    QStringList storedRecipe(const QString& menu) const
    {
        QStringList rows;
        db::Database d(file("SYSTEM.dat"), db::Mode::ReadOnly);
        db::Recordset rs(d, "SELECT * FROM MENUMAT WHERE MMMENU = ? ORDER BY MMNAM", {menu});
        for (; !rs.EOF_(); rs.MoveNext())
            rows << FieldText(rs, "MMNAM") + "=" + FieldText(rs, "MMAM") + FieldText(rs, "MMUN");
        return rows;
    }
    // Used both for COUNT(*) queries and to fetch a single key such as a MATID.
    qint64 count(const QString& sql, const db::Params& params = {}) const
    {
        return q("SYSTEM.dat", sql, params).toLongLong();
    }
    static QStringList shown() { return msgbox::shownTexts(); }
};

// ---------------------------------------------------------------- trees

TEST_F(MaterialsTest, MaterialTreeShowsGroupsByNameWithTheirMaterials)
{
    // A group without a name and a material of no group are stored but shown nowhere.
    exec("SYSTEM.dat", "INSERT INTO MATGROUP (MATNAM) VALUES ('');"
                       "INSERT INTO MENUSTOCK (STNAM, STGN) VALUES ('迷子', 99);");
    // Unloading and flushing lets instance() build a new form that reads the rows inserted above.
    FrmMatCk::unload();
    forms::flushUnloaded();
    f = FrmMatCk::instance();

    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(f->windowTitle(), "材料の登録");
    // Groups are listed by name; the group with no name and the material of group 99 appear
    // nowhere.
    EXPECT_EQ(roots(f->TreeView1), (QStringList{"サイド", "スープ・タレ", "具材", "麺"}));
    EXPECT_EQ(texts(node(f->TreeView1, {"麺"})), (QStringList{"中華麺", "つけ麺用太麺"}));
    EXPECT_EQ(texts(node(f->TreeView1, {"具材"})),
              (QStringList{"チャーシュー", "メンマ", "味付け玉子", "ネギ", "のり"}));
    EXPECT_TRUE(node(f->TreeView1, {"具材"})->font(0).bold());
    // The counts include rows that are not shown: 4 sample groups + 1 unnamed = 5, and 12
    // materials + 迷子 = 13.
    EXPECT_EQ(f->GroupRowCount(), 5);
    EXPECT_EQ(f->MaterialRowCount(), 13);
    EXPECT_EQ(f->TabStrip1->tabText(0), "登録一覧");
    EXPECT_EQ(f->TabStrip1->tabText(1), "メニュー");
    EXPECT_TRUE(f->Frame1[0]->isEnabled());
    // Only the material page is enabled until the menu tab is chosen.
    EXPECT_FALSE(f->Frame1[1]->isEnabled());
    EXPECT_EQ(f->Bt[0]->text(), "保存");
    EXPECT_EQ(f->Bt[1]->text(), "削除");
}

TEST_F(MaterialsTest, MenuTreeGivesNoodleDishesTheirFourVariants)
{
    // Menu categories keep their own order rather than sorting by name.
    EXPECT_EQ(roots(f->TreeView2), (QStringList{"ラーメン", "つけ麺", "トッピング", "サイド", "ドリンク"}));
    EXPECT_EQ(texts(node(f->TreeView2, {"ラーメン"})).first(), "醤油ラーメン");
    EXPECT_EQ(texts(node(f->TreeView2, {"ラーメン", "醤油ラーメン"})),
              (QStringList{"そば", "うどん", "麺無し", "ピリ辛麺"}));
    // Every dish under a noodle category gets the same four variant children.
    EXPECT_EQ(texts(node(f->TreeView2, {"つけ麺", "まぜそば"})).size(), 4);
    // Toppings and plain items have no variants; empty slots are left out.
    EXPECT_EQ(node(f->TreeView2, {"トッピング", "味玉"})->childCount(), 0);
    // Toppings and side items have no variant children; the eight counts only the filled slots.
    EXPECT_EQ(node(f->TreeView2, {"サイド"})->childCount(), 8);
}

TEST_F(MaterialsTest, TabsSwitchThePages)
{
    f->TabStrip1->setCurrentIndex(1);
    EXPECT_FALSE(f->Frame1[0]->isEnabled());
    EXPECT_TRUE(f->Frame1[1]->isEnabled());
    f->TabStrip1->setCurrentIndex(0);
    EXPECT_TRUE(f->Frame1[0]->isEnabled());
    EXPECT_FALSE(f->Frame1[1]->isEnabled());
}

TEST_F(MaterialsTest, TheHiddenButtonOfTheMenuScreenOpensIt)
{
    FrmMatCk::unload();
    forms::flushUnloaded();
    // Command7[0] on the menu screen loads this form as that screen's child.
    FrmMENRec::instance()->Command7[0]->click();
    ASSERT_TRUE(FrmMatCk::loaded());
    EXPECT_EQ(FrmMatCk::instance()->parentWidget(), FrmMENRec::instance());
}

// ---------------------------------------------------------------- selecting and registering

TEST_F(MaterialsTest, ClickingAMaterialShowsItsStoredValues)
{
    // A material click fills the group and name boxes, the purchase grid and both keys.
    clickMaterial({"具材", "チャーシュー"});
    EXPECT_EQ(f->Text1[1]->text(), "具材");
    EXPECT_EQ(f->Text1[2]->text(), "チャーシュー");
    EXPECT_EQ(f->Grid->TextMatrix(1, 0), "仕入れ単位");
    EXPECT_EQ(f->Grid->TextMatrix(1, 1), "1000");
    EXPECT_EQ(f->Grid->TextMatrix(2, 1), "2500");
    EXPECT_EQ(f->Grid->TextMatrix(3, 1), "g");
    EXPECT_EQ(f->SelectedGroupId, 3);
    EXPECT_EQ(f->SelectedMaterialId, 6);

    // A group click empties the material parts and sets the material key to 0.
    clickMaterial({"麺"});
    EXPECT_EQ(f->Text1[1]->text(), "麺");
    EXPECT_TRUE(f->Text1[2]->text().isEmpty());
    EXPECT_TRUE(f->Grid->TextMatrix(1, 1).isEmpty());
    EXPECT_EQ(f->SelectedGroupId, 1);
    EXPECT_EQ(f->SelectedMaterialId, 0);
}

TEST_F(MaterialsTest, RegistersAGroupAndThenMaterialsInIt)
{
    // With the name box empty, the press below registers a group only; MENUSTOCK keeps its 12
    // rows.
    f->Command1[2]->click(); // クリア
    f->Text1[1]->setText("乾物");
    f->Command1[0]->click();
    EXPECT_TRUE(shown().isEmpty());
    // Fetches the new group's key, which must be positive.
    const qint64 group = count("SELECT MATID FROM MATGROUP WHERE MATNAM = '乾物'");
    ASSERT_GT(group, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MATGROUP WHERE MATNAM = '乾物'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MENUSTOCK"), 12);
    // The new group is selected, so the next 登録 puts a material into it.
    EXPECT_EQ(f->SelectedGroupId, group);

    // Spaces around the name and the unit are trimmed, and "1,200" is read as 1200.
    f->Text1[2]->setText("干し椎茸 ");
    setPurchase("500", "1,200", " g ");
    f->Grid->setFocus();
    // Enter in the purchase grid registers the same as the 登録 button.
    QTest::keyClick(f->Grid, Qt::Key_Return); // Enter in the purchase grid registers
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MATGROUP WHERE MATNAM = '乾物'"), 1);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STGN FROM MENUSTOCK WHERE STNAM = '干し椎茸'").toLongLong(), group);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STMON FROM MENUSTOCK WHERE STNAM = '干し椎茸'").toDouble(), 1200);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STAM FROM MENUSTOCK WHERE STNAM = '干し椎茸'").toDouble(), 500);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STUN FROM MENUSTOCK WHERE STNAM = '干し椎茸'").toString(), "g");
    // After a material is stored, the name box clears but the group stays, so the next material
    // lands in the same group.
    EXPECT_TRUE(f->Text1[2]->text().isEmpty());
    EXPECT_EQ(f->Text1[1]->text(), "乾物");
    EXPECT_EQ(texts(node(f->TreeView1, {"乾物"})), QStringList{"干し椎茸"});
    EXPECT_TRUE(node(f->TreeView1, {"乾物"})->isExpanded());
    EXPECT_EQ(f->TreeView1->currentItem(), node(f->TreeView1, {"乾物"}));

    // A name with a quote is stored like any other.
    f->Text1[2]->setText("O'Brienの昆布");
    // Added after 干し椎茸, so the group lists its materials in the order they were stored.
    setPurchase("1", "300", "枚");
    f->Command1[0]->click();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(texts(node(f->TreeView1, {"乾物"})), (QStringList{"干し椎茸", "O'Brienの昆布"}));
}

// The recipe side disables the material buttons, and Enter in the purchase
// grid with them.
TEST_F(MaterialsTest, EnterInThePurchaseGridRegistersNothingWhileTheMaterialButtonsAreOff)
{
    f->Command1[2]->click(); // クリア
    f->Text1[1]->setText("乾物");
    f->Command1[0]->click();
    ASSERT_TRUE(shown().isEmpty());
    // Choosing a menu turns the material buttons off, and Enter in the grid follows them.
    clickMenu({"ラーメン", "醤油ラーメン"});
    ASSERT_FALSE(f->Command1[0]->isEnabled());

    f->Text1[2]->setText("干し椎茸");
    setPurchase("500", "1200", "g");
    f->Grid->setFocus();
    QTest::keyClick(f->Grid, Qt::Key_Return);
    EXPECT_TRUE(shown().isEmpty());
    // Nothing was stored and no message was shown.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MENUSTOCK WHERE STNAM = '干し椎茸'"), 0);
}

TEST_F(MaterialsTest, EnterAndArrowsMoveThroughTheEntryFields)
{
    f->show();
    f->Text1[2]->setText("塩");
    // Return in the group box moves to the name box and selects its text.
    QTest::keyClick(f->Text1[1], Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->Text1[2]);
    EXPECT_EQ(f->Text1[2]->selectedText(), "塩");
    // From the name box, Down goes to the grid, Up to the group box and Right to the register
    // button.
    QTest::keyClick(f->Text1[2], Qt::Key_Down);
    EXPECT_EQ(f->focusWidget(), f->Grid);
    QTest::keyClick(f->Text1[2], Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->Text1[1]);
    QTest::keyClick(f->Text1[2], Qt::Key_Right);
    EXPECT_EQ(f->focusWidget(), f->Command1[0]);
    EXPECT_TRUE(shown().isEmpty()); // focus only, nothing registered
    EXPECT_EQ(count("SELECT COUNT(*) FROM MENUSTOCK"), 12);
}

TEST_F(MaterialsTest, RefusesAMaterialWithoutAGroupOrWithoutAName)
{
    f->Command1[2]->click();
    // A group name of spaces counts as none.
    f->Text1[1]->setText("   ");
    f->Text1[2]->setText("砂糖");
    f->Command1[0]->click();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0], "グループ名が選択されていません。\r\nグループ名を選択した上で材料名の登録を行って下さい。");
    EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");

    msgbox::clearShown();
    clickMaterial({"麺"});
    // Purchase values without a material name are refused; neither table grows.
    setPurchase("10", "100", "kg"); // values but no name
    f->Command1[0]->click();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0], "材料名が入力されていません。\r\n材料名を入力した上で登録を行って下さい。");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MENUSTOCK"), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MATGROUP"), 4);
}

// A control character or a line separator (pasted, sent by a scanner) in
// the group name, the material name or a purchase field is refused with a
// message naming the box: nothing is stored, the box has the focus and
// keeps the text. Without it the same text is stored.
TEST_F(MaterialsTest, ControlCharactersInAnyBoxAreRefusedNamingTheBox)
{
    // One entry per box, so that a single loop covers both text boxes and grid rows; box > 0 is a
    // Text1 index, box < 0 a grid row negated.
    struct Box {
        const char* caption;
        int box; // Text1(box), or the purchase grid's row -box
        QString (*read)(FrmMatCk*);
        void (*type)(FrmMatCk*, const QString&);
        const char* typed; // the character goes after its first letter
    };
    const Box boxes[] = {
        {"グループ名", 1, [](FrmMatCk* f) { return f->Text1[1]->text(); },
         [](FrmMatCk* f, const QString& t) { f->Text1[1]->setText(t); }, "具材類"},
        {"材料名", 2, [](FrmMatCk* f) { return f->Text1[2]->text(); },
         [](FrmMatCk* f, const QString& t) { f->Text1[2]->setText(t); }, "焼豚"},
        {"仕入れ単位", -1, [](FrmMatCk* f) { return f->Grid->TextMatrix(1, 1); },
         [](FrmMatCk* f, const QString& t) { f->Grid->setTextMatrix(1, 1, t); }, "800"},
        {"仕入れ金額", -2, [](FrmMatCk* f) { return f->Grid->TextMatrix(2, 1); },
         [](FrmMatCk* f, const QString& t) { f->Grid->setTextMatrix(2, 1, t); }, "2400"},
        {"表示する単位", -3, [](FrmMatCk* f) { return f->Grid->TextMatrix(3, 1); },
         [](FrmMatCk* f, const QString& t) { f->Grid->setTextMatrix(3, 1, t); }, "kg"},
    };
    // Both tables as text, compared whole after each refused press.
    const auto tables = [this] { return tableRows("SYSTEM.dat", {"MATGROUP", "MENUSTOCK"}); };
    const QStringList stored = tables();
    for (const Box& b : boxes)
        for (const char16_t c : fixture::kControlCharacters) {
            // The character goes at index 1, after the first letter.
            const QString typed = QString::fromUtf8(b.typed).insert(1, QChar(c));
            SCOPED_TRACE(fixture::ControlTrace(b.caption, c));
            // Clicking again reloads the stored values, so each round has only one bad box.
            clickMaterial({"具材", "チャーシュー"});
            msgbox::clearShown();
            b.type(f, typed);
            f->Command1[0]->click();
            ASSERT_TRUE(fixture::RefusedNaming(b.caption));
            EXPECT_EQ(tables(), stored);
            EXPECT_EQ(b.read(f), typed);
            if (b.box > 0) {
                EXPECT_EQ(f->focusWidget(), f->Text1[b.box]);
            } else {
                EXPECT_EQ(f->focusWidget(), f->Grid);
                // For a grid field the focus goes to the grid with the offending row current.
                EXPECT_EQ(f->Grid->Row(), -b.box);
            }
        }

    // Without the character each box stores what was typed.
    clickMaterial({"具材", "チャーシュー"});
    msgbox::clearShown();
    // All five boxes are typed together, and one press renames group 3 and rewrites material 6.
    for (const Box& b : boxes)
        b.type(f, QString::fromUtf8(b.typed));
    f->Command1[0]->click();
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_EQ(q("SYSTEM.dat", "SELECT MATNAM FROM MATGROUP WHERE MATID = 3").toString(), "具材類");
    // The amounts are stored as reals, so they read back as 800.0 and 2400.0.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STNAM || '|' || STAM || '|' || STMON || '|' || STUN FROM MENUSTOCK WHERE STID = 6")
                  .toString(),
              "焼豚|800.0|2400.0|kg");
}

TEST_F(MaterialsTest, UpdatesOnlyTheChosenOfTwoSameNamedMaterials)
{
    // ネギ in 具材 (key 9) and another ネギ in サイド, stored later.
    exec("SYSTEM.dat", "INSERT INTO MENUSTOCK (STID, STNAM, STGN, STAM, STMON, STUN) VALUES (20, 'ネギ', 4, 5, 50, '本')");
    // Reloaded so the second ネギ, key 20 in group 4, is in the tree; the path picks which ネギ is
    // clicked.
    FrmMatCk::unload();
    forms::flushUnloaded();
    f = FrmMatCk::instance();

    clickMaterial({"具材", "ネギ"});
    EXPECT_EQ(f->SelectedMaterialId, 9);
    EXPECT_EQ(f->Grid->TextMatrix(3, 1), "g");
    // Only the price changes; the write goes to key 9 and keeps it in group 3.
    f->Grid->setTextMatrix(2, 1, "650");
    f->Command1[0]->click();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STMON FROM MENUSTOCK WHERE STID = 9").toDouble(), 650);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STGN FROM MENUSTOCK WHERE STID = 9").toLongLong(), 3);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STMON FROM MENUSTOCK WHERE STID = 20").toDouble(), 50);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STGN FROM MENUSTOCK WHERE STID = 20").toLongLong(), 4);

    // The selection and the purchase values are shown again as stored, so a
    // second 登録 writes them back unchanged rather than zeros.
    EXPECT_EQ(f->SelectedMaterialId, 9);
    // After the write the grid shows the stored values, so the second press writes back 1000 and g
    // instead of zeros.
    EXPECT_EQ(f->Grid->TextMatrix(1, 1), "1000");
    EXPECT_EQ(f->Grid->TextMatrix(2, 1), "650");
    f->Command1[0]->click();
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STAM FROM MENUSTOCK WHERE STID = 9").toDouble(), 1000);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STUN FROM MENUSTOCK WHERE STID = 9").toString(), "g");

    // The other ネギ shows its own key and unit.
    clickMaterial({"サイド", "ネギ"});
    EXPECT_EQ(f->SelectedMaterialId, 20);
    EXPECT_EQ(f->Grid->TextMatrix(3, 1), "本");
}

TEST_F(MaterialsTest, RenamingAGroupKeepsItsMaterials)
{
    clickMaterial({"麺", "中華麺"});
    // A changed group name with a material selected renames group 1 under the same MATID, so its
    // materials stay under it.
    f->Text1[1]->setText("麺類");
    f->Command1[0]->click();
    EXPECT_EQ(q("SYSTEM.dat", "SELECT MATNAM FROM MATGROUP WHERE MATID = 1").toString(), "麺類");
    EXPECT_EQ(texts(node(f->TreeView1, {"麺類"})), (QStringList{"中華麺", "つけ麺用太麺"}));
    EXPECT_EQ(f->Text1[1]->text(), "麺類");
}

TEST_F(MaterialsTest, DeletesAGroupWithItsMaterialsAfterTheQuestion)
{
    clickMaterial({"麺"});
    // No answers the next question only; the delete then shows the question and a cancellation
    // message.
    msgbox::scriptAnswer(msgbox::No);
    f->Command1[1]->click();
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown()[0], "麺以下登録されている材料名を全て削除してもよろしいですか？");
    EXPECT_EQ(msgbox::shown()[0].title, kApplicationTitle);
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::YesNoQuestion);
    EXPECT_EQ(shown()[1], "削除を中止しました。");
    EXPECT_EQ(msgbox::shown()[1].title, "操作中断");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MENUSTOCK WHERE STGN = 1"), 2);

    msgbox::clearShown();
    // With no scripted answer the question is answered Yes.
    f->Command1[1]->click(); // Yes
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown()[1], "グループ名と以下の登録データを全て削除しました。");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MATGROUP WHERE MATID = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MENUSTOCK WHERE STGN = 1"), 0);
    // 12 materials less the 2 in group 1 leaves 10.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MENUSTOCK"), 10);
    // Recipe lines naming the deleted materials stay.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MENUMAT WHERE MMNAM = '中華麺'"), 2);
    EXPECT_EQ(node(f->TreeView1, {"麺"}), nullptr);
    // The deleted group is no longer selected, so a further press has nothing to delete and shows
    // nothing.
    EXPECT_EQ(f->SelectedGroupId, 0);

    // Nothing selected: 削除 does nothing.
    msgbox::clearShown();
    f->Command1[1]->click();
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(MaterialsTest, AFailedGroupDeletionDeletesNothingAndSaysSo)
{
    clickMaterial({"麺"});
    // Only statements that touch MENUSTOCK fail; the group row survives too, so the deletion is
    // all or nothing.
    db::setWriteHook([](const QString& sql) {
        if (sql.contains("MENUSTOCK"))
            throw db::Error("disk full");
    });
    f->Command1[1]->click();
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown()[1], "システムエラーの為、削除を完了する事が出来ませんでした。");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MATGROUP WHERE MATID = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MENUSTOCK WHERE STGN = 1"), 2);
}

TEST_F(MaterialsTest, DeletingAMaterialReportsWhatHappened)
{
    clickMaterial({"具材", "のり"});
    // Unscripted, the question is answered Yes: two messages, the question and the result.
    f->Command1[1]->click();
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown()[0], "のりを削除してもよろしいですか？");
    EXPECT_EQ(shown()[1], "削除しました。");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MENUSTOCK WHERE STNAM = 'のり'"), 0);
    // Its group stays selected.
    EXPECT_EQ(f->SelectedGroupId, 3);
    EXPECT_EQ(f->SelectedMaterialId, 0);

    // Another station deleted the material meanwhile.
    msgbox::clearShown();
    clickMaterial({"具材", "メンマ"});
    // The material is gone from the table after it was selected; the press then says so with the
    // 操作エラー title.
    exec("SYSTEM.dat", "DELETE FROM MENUSTOCK WHERE STNAM = 'メンマ'");
    f->Command1[1]->click();
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown()[1], "削除するデータは既に削除されています。");
    EXPECT_EQ(msgbox::shown()[1].title, "操作エラー");
}

// ---------------------------------------------------------------- recipes

TEST_F(MaterialsTest, RecipeLinesForAMenuAndForANoodleVariantRoundTypedQuantities)
{
    // Text2 shows the category, the menu and the variant, empty for the menu itself; MenuSelected
    // is 1 and the material register button is off.
    clickMenu({"ラーメン", "塩ラーメン"});
    EXPECT_EQ(f->Text2[1]->text(), "ラーメン");
    EXPECT_EQ(f->Text2[2]->text(), "塩ラーメン");
    EXPECT_TRUE(f->Text2[3]->text().isEmpty());
    EXPECT_EQ(f->MenuSelected, 1);
    EXPECT_FALSE(f->Command1[0]->isEnabled());

    // The queued text answers the next input prompt.
    msgbox::scriptInput("2.5");
    doubleClickMaterial({"麺", "中華麺"});
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "塩ラーメンに登録する中華麺の量を玉単位で入力して下さい。");
    EXPECT_EQ(msgbox::shown()[0].title, "塩ラーメンへの材料の登録");
    msgbox::scriptInput("1,000");
    doubleClickMaterial({"スープ・タレ", "豚骨スープ"});
    // The typed amounts are rounded to whole numbers: 2.5 became 2 and, below, 3.5 becomes 4, so
    // halves go to the even neighbour; "1,000" reads as 1000.
    EXPECT_EQ(recipeRows(f->MenuMatList), (QStringList{"中華麺=2玉", "豚骨スープ=1000ml"}));
    // Column 0 holds each line's key, empty until the save reloads the list.
    EXPECT_TRUE(f->MenuMatList->TextMatrix(1, 0).isEmpty());

    msgbox::clearShown();
    f->Command2[0]->click();
    EXPECT_EQ(shown(), QStringList{kRecipeSaved});
    EXPECT_EQ(storedRecipe("塩ラーメン"), (QStringList{"中華麺=2玉", "豚骨スープ=1000ml"}));
    EXPECT_FALSE(f->MenuMatList->TextMatrix(1, 0).isEmpty()); // reloaded with keys

    // The udon variant has lines of its own.
    clickMenu({"ラーメン", "塩ラーメン", "うどん"});
    // A variant's lines are stored under the name menu>variant, apart from the menu's own.
    EXPECT_EQ(f->Text2[3]->text(), "うどん");
    EXPECT_TRUE(recipeRows(f->MenuMatList).isEmpty());
    msgbox::scriptInput("3.5");
    doubleClickMaterial({"麺", "中華麺"});
    EXPECT_EQ(msgbox::shown().last().text, "塩ラーメン>うどんに登録する中華麺の量を玉単位で入力して下さい。");
    f->Command2[0]->click();
    // 3.5 rounded to 4, and the menu's two lines are left as they were.
    EXPECT_EQ(storedRecipe("塩ラーメン>うどん"), QStringList{"中華麺=4玉"});
    EXPECT_EQ(storedRecipe("塩ラーメン").size(), 2);

    clickMenu({"ラーメン", "塩ラーメン"});
    EXPECT_EQ(recipeRows(f->MenuMatList), (QStringList{"中華麺=2玉", "豚骨スープ=1000ml"}));
}

TEST_F(MaterialsTest, ACategoryOrNothingSelectedAddsNothing)
{
    // A category leaves MenuSelected at 0, so neither a double-click nor a save does anything.
    clickMenu({"ラーメン"});
    EXPECT_EQ(f->MenuSelected, 0);
    doubleClickMaterial({"麺", "中華麺"});
    EXPECT_TRUE(msgbox::shown().isEmpty());
    f->Command2[0]->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->MenuMatList->Rows(), 1);
}

TEST_F(MaterialsTest, GroupAddAsksEachMaterialAndStopsAtACancelledPrompt)
{
    clickMenu({"サイド", "唐揚げ"});
    // 具材: チャーシュー, メンマ, 味付け玉子, ネギ, のり. 10, 0 (skipped), 5,
    // then Cancel ends the run.
    msgbox::scriptInput("10");
    // Asked in tree order: チャーシュー 10, メンマ 0 (skipped), 味付け玉子 5, ネギ cancelled; のり is never asked,
    // which makes four prompts.
    msgbox::scriptInput("0");
    msgbox::scriptInput("5");
    msgbox::scriptInput("");
    doubleClickMaterial({"具材"});
    EXPECT_EQ(msgbox::shown().size(), 4);
    for (const auto& s : msgbox::shown())
        EXPECT_TRUE(s.isInput);
    EXPECT_EQ(recipeRows(f->MenuMatList), (QStringList{"チャーシュー=10g", "味付け玉子=5個"}));
    // Two lines are listed and marked unsaved, and nothing reaches MENUMAT until a save.
    EXPECT_EQ(f->RecipeRowCount, 2);
    EXPECT_EQ(f->RecipeDirty, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MENUMAT WHERE MMMENU = '唐揚げ'"), 0);
}

TEST_F(MaterialsTest, SingleAddAnsweredZeroCancelledOrWrongAppendsNothing)
{
    clickMenu({"サイド", "唐揚げ"});
    // An answer of 0 and a cancelled prompt each add no line and show no further message.
    msgbox::scriptInput("0");
    doubleClickMaterial({"麺", "中華麺"});
    msgbox::scriptInput("");
    doubleClickMaterial({"麺", "中華麺"});
    EXPECT_EQ(msgbox::shown().size(), 2); // the two prompts, nothing else
    msgbox::scriptInput("たくさん");
    doubleClickMaterial({"麺", "中華麺"});
    // Text that is no number gets the system-error message, and still no line is added.
    EXPECT_EQ(msgbox::shown().last().text, "システムエラーの為、材料名を一覧に所得させる事が出来ませんでした。");
    EXPECT_EQ(f->RecipeRowCount, 0);
    EXPECT_EQ(f->MenuMatList->Rows(), 1);
}

TEST_F(MaterialsTest, OneSaveStoresNewRowsAndChangedQuantities)
{
    clickMenu({"ラーメン", "味噌ラーメン"});
    ASSERT_EQ(recipeRows(f->MenuMatList),
              (QStringList{"ネギ=10g", "メンマ=20g", "中華麺=1玉", "味噌ダレ=40g", "豚骨スープ=300ml"}));
    // Change メンマ to 25, then add のり; both are stored by one 登録.
    f->MenuMatList->clickCell(2, 1);
    // Clicking the メンマ line marks it; the double-click then asks for its new quantity under its
    // own title.
    msgbox::scriptInput("25");
    f->MenuMatList->doubleClickCell(2, 1);
    EXPECT_EQ(msgbox::shown()[0].title, "味噌ラーメンの材料入力変更");
    msgbox::scriptInput("1");
    doubleClickMaterial({"具材", "のり"});

    // A write that fails keeps everything unsaved and says so.
    db::setWriteHook([](const QString& sql) {
        // The quantity change is written as an UPDATE and fails, and the new のり line is not stored
        // either.
        if (sql.startsWith("UPDATE"))
            throw db::Error("locked");
    });
    msgbox::clearShown();
    f->Command2[0]->click();
    EXPECT_EQ(shown(), QStringList{"システムエラーの為、材料の登録作業を完了させる事が出来ませんでした。"});
    EXPECT_EQ(storedRecipe("味噌ラーメン").size(), 5);
    // The list stays unsaved with 25 shown, so a later save can still store it.
    EXPECT_EQ(f->RecipeDirty, 1);
    EXPECT_EQ(f->MenuMatList->TextMatrix(2, 2), "25");

    db::setWriteHook({});
    msgbox::clearShown();
    f->Command2[0]->click();
    EXPECT_EQ(shown(), QStringList{kRecipeSaved});
    // With writes working again, one save stores both the new line and the changed quantity.
    EXPECT_EQ(storedRecipe("味噌ラーメン"),
              (QStringList{"のり=1枚", "ネギ=10g", "メンマ=25g", "中華麺=1玉", "味噌ダレ=40g", "豚骨スープ=300ml"}));
    EXPECT_EQ(f->RecipeDirty, 0);
}

TEST_F(MaterialsTest, TheMenuTreeAsksToSaveOnlyWhenSomethingIsUnsaved)
{
    clickMenu({"ラーメン", "醤油ラーメン"});
    // Clicking a line changes nothing, so focusing the tree asks nothing.
    f->MenuMatList->clickCell(1, 1);
    focusMenuTree();
    EXPECT_TRUE(msgbox::shown().isEmpty());

    msgbox::scriptInput("2");
    doubleClickMaterial({"具材", "味付け玉子"});
    msgbox::clearShown();
    // Answered No, the unsaved line stays unsaved; the next focus asks again.
    msgbox::scriptAnswer(msgbox::No);
    focusMenuTree();
    EXPECT_EQ(shown(), QStringList{"保存されていないデータが存在します。変更を保存しますか？"});
    EXPECT_EQ(msgbox::shown()[0].title, kApplicationTitle);

    // Answered Yes, the save runs at once.
    msgbox::clearShown();
    // Unscripted, the answer is Yes, and the save runs at once.
    focusMenuTree();
    EXPECT_EQ(shown().last(), kRecipeSaved);
    EXPECT_TRUE(storedRecipe("醤油ラーメン").contains("味付け玉子=2個"));
}

TEST_F(MaterialsTest, DeletesTheMarkedRecipeLine)
{
    clickMenu({"ラーメン", "味噌ラーメン"});
    // The line to delete is the one last clicked.
    f->MenuMatList->clickCell(2, 1); // メンマ
    msgbox::scriptAnswer(msgbox::No);
    f->Command2[1]->click();
    EXPECT_EQ(shown(), (QStringList{"味噌ラーメンに登録されているメンマのデータを削除してもよろしいですか？",
                                    "削除を中止しました。"}));
    EXPECT_EQ(storedRecipe("味噌ラーメン").size(), 5);

    msgbox::clearShown();
    f->MenuMatList->clickCell(2, 1);
    // Unscripted, the question is answered Yes, and the line leaves both the table and the list.
    f->Command2[1]->click();
    EXPECT_EQ(shown().last(), "削除完了");
    EXPECT_FALSE(storedRecipe("味噌ラーメン").contains("メンマ=20g"));
    EXPECT_EQ(recipeRows(f->MenuMatList).size(), 4);

    // A line another station deleted meanwhile.
    msgbox::clearShown();
    f->MenuMatList->clickCell(1, 1);
    // The marked line is gone from the table, so the press answers as if nothing were marked.
    exec("SYSTEM.dat", "DELETE FROM MENUMAT WHERE MMMENU = '味噌ラーメン' AND MMNAM = 'ネギ'");
    f->Command2[1]->click();
    EXPECT_EQ(shown(), QStringList{"削除する材料が選択されていません。\r\n材料を選択した上で削除を行って下さい。"});
    EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
}

// ---------------------------------------------------------------- used-in list

TEST_F(MaterialsTest, UsedInListEditsQuantitiesOnly)
{
    clickMaterial({"具材", "チャーシュー"});
    // Rows are the menus and variants whose recipes use the material; チャーシュー here is also the name
    // of a menu.
    ASSERT_EQ(f->UsedInRowCount, 4);
    EXPECT_EQ(f->MatList->TextMatrix(1, 1), "つけ麺");
    EXPECT_EQ(f->MatList->TextMatrix(2, 1), "チャーシュー");
    EXPECT_EQ(f->MatList->TextMatrix(3, 1), "醤油ラーメン");
    EXPECT_EQ(f->MatList->TextMatrix(4, 1), "醤油ラーメン>麺無し");
    EXPECT_TRUE(f->Label2->text().startsWith("チャーシューが登録されているメニュー一覧を表示しています。"));

    f->Bt[0]->click();
    EXPECT_EQ(shown(), QStringList{"変更箇所が無かった為、保存作業は行われませんでした。"});

    // A key in the menu column is refused; the quantity column takes it.
    msgbox::clearShown();
    // Column 1 holds the menu name, and a typed key there is refused; column 2 is the quantity.
    f->MatList->clickCell(1, 1);
    f->MatList->setCurrentCell(1, 1);
    QTest::keyClick(f->MatList, Qt::Key_A);
    EXPECT_EQ(shown(), QStringList{"ここでは「量」以外は編集する事が出来ません。"});
    EXPECT_EQ(f->MatList->TextMatrix(1, 1), "つけ麺");
    msgbox::clearShown();
    f->MatList->setCurrentCell(1, 2);
    // Arrow keys only move, with no message.
    QTest::keyClick(f->MatList, Qt::Key_Right); // moving about needs no warning
    EXPECT_TRUE(shown().isEmpty());

    // Only the edited quantity is written back.
    f->MatList->setTextMatrix(1, 2, "35");
    f->Bt[0]->click();
    EXPECT_EQ(shown(), QStringList{"上書き保存をしました。"});
    EXPECT_EQ(storedRecipe("つけ麺").filter("チャーシュー"), QStringList{"チャーシュー=35g"});
    EXPECT_EQ(f->MatList->TextMatrix(1, 2), "35");

    // A quantity that is no number, or negative, gets the input message and
    // stores nothing of the save; full-width digits are the same number.
    f->MatList->setTextMatrix(2, 2, "70");
    // A number written in kanji, a negative, one that overflows a double, and one with a unit.
    for (const QString typed : {"四十", "-40", "1e309", "40g"}) {
        msgbox::clearShown();
        f->MatList->setTextMatrix(3, 2, typed);
        f->Bt[0]->click();
        EXPECT_EQ(shown(), QStringList{"量は数値で入力して下さい。"}) << typed.toStdString();
        EXPECT_EQ(msgbox::shown()[0].title, "入力エラー");
        EXPECT_EQ(storedRecipe("チャーシュー"), QStringList{"チャーシュー=60g"});
    }
    msgbox::clearShown();
    // Full-width digits read as 40, and this save writes both edited rows.
    f->MatList->setTextMatrix(3, 2, "４０");
    f->Bt[0]->click();
    EXPECT_EQ(shown(), QStringList{"上書き保存をしました。"});
    EXPECT_EQ(storedRecipe("チャーシュー"), QStringList{"チャーシュー=70g"});
    EXPECT_EQ(storedRecipe("醤油ラーメン").filter("チャーシュー"), QStringList{"チャーシュー=40g"});
}

TEST_F(MaterialsTest, UsedInListDeletesTheClickedLine)
{
    clickMaterial({"具材", "チャーシュー"});
    // Before any row is clicked there is nothing to delete.
    f->Bt[1]->click();
    // Before any row is clicked, deleting shows nothing.
    EXPECT_TRUE(shown().isEmpty());

    f->MatList->clickCell(1, 1);
    f->Bt[1]->click();
    // Unscripted, the question is answered Yes, and the line leaves both the table and the list.
    EXPECT_EQ(shown(), (QStringList{"つけ麺を削除してもいいですか？", "削除を完了しました。"}));
    EXPECT_EQ(storedRecipe("つけ麺").filter("チャーシュー"), QStringList{});
    EXPECT_EQ(f->UsedInRowCount, 3);
}

} // namespace
