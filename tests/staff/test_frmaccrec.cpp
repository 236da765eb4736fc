// The staff registration screen: rows by rank, the save that stores every
// screen row back under its own key (employee codes never move), the clear
// buttons, failures and the Enter key.
#include "fixtures/ControlCharacters.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/FlexGrid.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "platform/db.h"
#include <QStringList>
#include "staff/FrmACCREC.h"
#include "staff/FrmSHT.h"
#include "startup/FrmStart.h"

#include <QTest>
#include <gtest/gtest.h>


namespace {

// Expected message after a save that wrote rows. The tests compare the whole list of shown texts
// against it, so any extra message also fails them.
const QString kSaved = "従業員データの上書き保存が完了しました。";
// Expected when the screen equals the stored rows. SavingWithoutChangeWritesNothing pairs it with
// a write hook that fails the test on any SQL.
const QString kUnchanged = "変更点が無かった為、保存作業は行われていません。";
// Expected when a write throws db::Error during a save, as the failed-write test forces on the
// second write.
const QString kWriteFailed = "システムエラーの為、従業員を登録する事が出来ませんでした。";

// Each test starts from the sample shop. The helpers read ACC straight from SYSTEM.dat, so the
// assertions check what was stored rather than what the screen shows.
class StaffRegistrationTest : public fixture::SampleShopTest {
protected:
    // Reads one column of one ACC row by its ACCID. The field name is pasted into the SQL and the
    // id is bound, so callers pass only fixed column names.
    QVariant acc(int id, const QString& field) const
    {
        return q("SYSTEM.dat", "SELECT " + field + " FROM ACC WHERE ACCID = ?", {id});
    }
    static QStringList texts() { return msgbox::shownTexts(); }
    // Unloads the form and flushes pending unloads before asking for the instance, so the form
    // returned is loaded afresh from the tables and holds none of the earlier edits. The
    // control-character loop relies on this to start each case clean.
    static FrmACCREC* reopen()
    {
        FrmACCREC::unload();
        forms::flushUnloaded();
        return FrmACCREC::instance();
    }
};

TEST_F(StaffRegistrationTest, OpensWithTheRowsInRankOrder)
{
    // Swaps the ranks of ACCID 1 and 10 so that grid order differs from key order. Row 0 then
    // holds ACCID 10 and row 9 holds ACCID 1, which also shows that ranks sort as numbers.
    exec("SYSTEM.dat", "UPDATE ACC SET ACCORD = 10 WHERE ACCID = 1;"
                       "UPDATE ACC SET ACCORD = 1 WHERE ACCID = 10");
    FrmACCREC* f = FrmACCREC::instance();
    // A clean load shows no message box.
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->windowTitle(), "従業員の登録");
    EXPECT_EQ(f->Combo2[0]->currentText(), "1");
    EXPECT_EQ(f->Text1[0]->text(), ""); // ACCID 10 is an empty slot
    EXPECT_EQ(f->Combo2[1]->currentText(), "2");
    EXPECT_EQ(f->Text1[1]->text(), "佐々木　翔");
    EXPECT_EQ(f->Combo1[1]->currentText(), "社員");
    EXPECT_EQ(f->Text2[1]->text(), "09022223333");
    EXPECT_EQ(f->Text4[1]->text(), "sasaki@example.com");
    EXPECT_EQ(f->Text1[9]->text(), "高橋　健一"); // rank 10 after 9, as numbers
    EXPECT_EQ(f->Text5[3]->text(), "配達担当");
    // Each rank list offers 15 ranks, and the category list holds the four sample categories.
    EXPECT_EQ(f->Combo2[4]->count(), 15);
    EXPECT_EQ(f->Combo1[0]->count(), 4);
    EXPECT_EQ(f->Combo1[0]->itemText(3), "パート");
    // The ID column: each row's own employee code.
    EXPECT_EQ(f->Label3[0]->text(), "10");
    EXPECT_EQ(f->Label3[1]->text(), "2");
    EXPECT_EQ(f->Label3[9]->text(), "1");
    EXPECT_EQ(f->Label3[14]->text(), "15");
    EXPECT_EQ(f->Label1->text(), "順位の上位が10以内の登録者のみメニュー入力の画面に表示する事が可能です。\n"
                                 "従業員人数が10人を超える場合は任意で順位を入れ替えて下さい。");
}

TEST_F(StaffRegistrationTest, SavingWithoutChangeWritesNothing)
{
    FrmACCREC* f = FrmACCREC::instance();
    // Any write that reaches the database during this save fails the test, so the unchanged
    // message must come without touching the tables.
    db::setWriteHook([](const QString& sql) { ADD_FAILURE() << sql.toStdString(); });
    f->Command3->click();
    EXPECT_EQ(texts(), QStringList{kUnchanged});
    EXPECT_EQ(msgbox::shown()[0].title, "未変更");
}

TEST_F(StaffRegistrationTest, EditingOneRowRewritesEveryRowFromTheScreen)
{
    FrmACCREC* f = FrmACCREC::instance();
    // The memo as shown before another terminal changes it. The save is expected to write this
    // text back over that change.
    const QString shownMemo = f->Text5[3]->text();
    // Changes ACCID 4 behind the screen, so the later check proves that rows left untouched on
    // screen are written from the screen as well.
    exec("SYSTEM.dat", "UPDATE ACC SET ACCMEM = '他端末の変更' WHERE ACCID = 4");
    f->Text3[1]->setText("0311112222");
    f->Combo1[1]->setEditText("店長");
    f->Command3->click();

    ASSERT_EQ(texts(), QStringList{kSaved});
    EXPECT_EQ(msgbox::shown()[0].title, "登録完了");
    EXPECT_EQ(acc(2, "ACCTE2").toString(), "0311112222");
    EXPECT_EQ(acc(2, "ACCCLA").toString(), "店長");
    EXPECT_EQ(acc(2, "ACCNAM").toString(), "佐々木　翔");
    // Every row is written from the screen, the untouched ones too.
    EXPECT_EQ(acc(4, "ACCMEM").toString(), shownMemo);
    // The save reloads: the screen shows what is stored.
    EXPECT_EQ(f->Text5[3]->text(), shownMemo);
    // A second save right after the reload must find nothing to change, which proves the reload
    // left the screen equal to the tables.
    msgbox::clearShown();
    f->Command3->click();
    EXPECT_EQ(texts(), QStringList{kUnchanged});
}

TEST_F(StaffRegistrationTest, RankChangesKeepEveryEmployeeCodeAndItsTimeCards)
{
    // Two cards keyed by employee codes 1 and 3. After the rank swap they must still belong to the
    // same names.
    exec("TC.dat", "DELETE FROM Data;"
                   "INSERT INTO Data (TID, TNO, TNAME, TDAY, TIN, TTOUT, TTIN, TOUT) VALUES"
                   " (1, 1, '高橋　健一', '2026/12/10', '10:00:00', '', '', '21:00:00'),"
                   " (2, 3, '小野寺　美咲', '2026/12/10', '11:00:00', '', '', '15:00:00')");
    FrmACCREC* f = FrmACCREC::instance();
    // Swaps ranks on screen: the first row (code 1) takes rank 3 and the third row (code 3) takes
    // rank 1.
    f->Combo2[0]->setCurrentText("3");
    f->Combo2[2]->setCurrentText("1");
    f->Command3->click();
    ASSERT_EQ(texts(), QStringList{kSaved});
    // The screen lists by the new ranks ...
    EXPECT_EQ(f->Text1[0]->text(), "小野寺　美咲");
    EXPECT_EQ(f->Text1[2]->text(), "高橋　健一");
    // ... while each entry stays under its own key, which the ID column shows
    // and the time clock knows by.
    EXPECT_EQ(f->Label3[0]->text(), "3");
    EXPECT_EQ(f->Label3[1]->text(), "2");
    EXPECT_EQ(f->Label3[2]->text(), "1");
    // Types each swapped row's ID column into the time clock and presses Return. The clock's name
    // box must then show that row's name, so the clock finds people by the same code.
    for (int row : {0, 2}) {
        FrmSHT* clock = FrmSHT::instance();
        clock->Text1[0]->setText(f->Label3[row]->text());
        QTest::keyClick(clock->Text1[0], Qt::Key_Return);
        EXPECT_EQ(clock->Text1[1]->text(), f->Text1[row]->text()) << row;
    }
    EXPECT_EQ(acc(1, "ACCNAM").toString(), "高橋　健一");
    EXPECT_EQ(acc(1, "ACCORD").toLongLong(), 3);
    EXPECT_EQ(acc(3, "ACCNAM").toString(), "小野寺　美咲");
    EXPECT_EQ(acc(3, "ACCORD").toLongLong(), 1);
    // The rank is rewritten as an integer value, not as text.
    EXPECT_EQ(acc(1, "ACCORD").typeId(), QMetaType::LongLong);

    // Further saves keep the keys too.
    f->Text5[5]->setText("新人");
    f->Command3->click();
    EXPECT_EQ(acc(1, "ACCNAM").toString(), "高橋　健一");
    EXPECT_EQ(acc(3, "ACCNAM").toString(), "小野寺　美咲");
    EXPECT_EQ(acc(3, "ACCADD").toString(), "onodera@example.com");
    EXPECT_EQ(acc(2, "ACCNAM").toString(), "佐々木　翔");
    EXPECT_EQ(acc(6, "ACCMEM").toString(), "新人");

    // The time cards still belong to the same people, under the same codes.
    EXPECT_EQ(q("TC.dat", "SELECT TNO FROM Data WHERE TID = 1").toLongLong(), 1);
    EXPECT_EQ(q("TC.dat", "SELECT TNO FROM Data WHERE TID = 2").toLongLong(), 3);
    // Loading the start form builds its staff cache, which is expected in rank order. The two
    // swapped entries therefore trade places around the rank-2 entry.
    FrmStart::instance(); // the staff dialog's cache lists by rank
    const auto& cache = FrmStart::instance()->staffCache();
    ASSERT_GE(cache.size(), 3);
    EXPECT_EQ(cache[0].name, "小野寺　美咲");
    EXPECT_EQ(cache[1].name, "佐々木　翔");
    EXPECT_EQ(cache[2].name, "高橋　健一");
}

TEST_F(StaffRegistrationTest, ClearButtonEmptiesTheRowButKeepsTheRank)
{
    FrmACCREC* f = FrmACCREC::instance();
    // Clears the fourth row (ACCID 4). Every text and the category go empty while the rank box
    // keeps 4, and the save then stores empty strings instead of removing the row.
    f->Command1[3]->click();
    EXPECT_EQ(f->Combo2[3]->currentText(), "4");
    EXPECT_TRUE(f->Combo1[3]->currentText().isEmpty());
    for (QLineEdit* t : {f->Text1[3], f->Text2[3], f->Text3[3], f->Text4[3], f->Text5[3]})
        EXPECT_TRUE(t->text().isEmpty());
    f->Command3->click();
    EXPECT_EQ(texts(), QStringList{kSaved});
    EXPECT_EQ(acc(4, "ACCNAM").toString(), "");
    EXPECT_EQ(acc(4, "ACCCLA").toString(), "");
    EXPECT_EQ(acc(4, "ACCMEM").toString(), "");
    EXPECT_EQ(acc(4, "ACCORD").toLongLong(), 4);
}

TEST_F(StaffRegistrationTest, TextMovedAcrossFieldsCountsAsAChange)
{
    // The stored 'a@b:c' plus 'd' and the typed 'a@b' plus 'c:d' both read 'a@b:c:d' when joined
    // with ':'. A comparison that joins the fields that way would see no change, and the test
    // expects the save to see one.
    exec("SYSTEM.dat", "UPDATE ACC SET ACCADD = 'a@b:c', ACCMEM = 'd' WHERE ACCID = 5");
    FrmACCREC* f = FrmACCREC::instance();
    f->Text4[4]->setText("a@b");
    f->Text5[4]->setText("c:d");
    f->Command3->click();
    EXPECT_EQ(texts(), QStringList{kSaved});
    EXPECT_EQ(acc(5, "ACCADD").toString(), "a@b");
    EXPECT_EQ(acc(5, "ACCMEM").toString(), "c:d");
}

// A control character or a line separator (pasted, sent by a scanner) in
// any box is refused with a message naming the row and the box: nothing is
// stored, the box has the focus and keeps the text. Without it the same
// text is stored.
TEST_F(StaffRegistrationTest, ControlCharactersInAnyBoxAreRefusedNamingTheBox)
{
    // One entry per editable box: the caption the refusal message uses, how to reach the widget,
    // how to type into it, and the ACC column it saves to.
    struct Box {
        const char* caption;
        QWidget* (*widget)(FrmACCREC*, int);
        void (*type)(FrmACCREC*, int, const QString&);
        const char* field;
    };
    const Box boxes[] = {
        {"カテゴリ", [](FrmACCREC* f, int r) -> QWidget* { return f->Combo1[r]; },
         [](FrmACCREC* f, int r, const QString& t) { f->Combo1[r]->setEditText(t); }, "ACCCLA"},
        {"名前", [](FrmACCREC* f, int r) -> QWidget* { return f->Text1[r]; },
         [](FrmACCREC* f, int r, const QString& t) { f->Text1[r]->setText(t); }, "ACCNAM"},
        {"電話１", [](FrmACCREC* f, int r) -> QWidget* { return f->Text2[r]; },
         [](FrmACCREC* f, int r, const QString& t) { f->Text2[r]->setText(t); }, "ACCTE1"},
        {"電話２", [](FrmACCREC* f, int r) -> QWidget* { return f->Text3[r]; },
         [](FrmACCREC* f, int r, const QString& t) { f->Text3[r]->setText(t); }, "ACCTE2"},
        {"メールアドレス", [](FrmACCREC* f, int r) -> QWidget* { return f->Text4[r]; },
         [](FrmACCREC* f, int r, const QString& t) { f->Text4[r]->setText(t); }, "ACCADD"},
        {"メモ", [](FrmACCREC* f, int r) -> QWidget* { return f->Text5[r]; },
         [](FrmACCREC* f, int r, const QString& t) { f->Text5[r]->setText(t); }, "ACCMEM"},
    };
    // Snapshot of every ACC row. Each refused save is compared against it to prove nothing was
    // written.
    const auto table = [this] { return tableRows("SYSTEM.dat", {"ACC"}); };
    const QStringList stored = table();
    int row = 0;
    for (const Box& b : boxes)
        for (const char16_t c : fixture::kControlCharacters) {
            // Steps four rows per case and wraps at kRows, so the cases spread over the grid. With
            // 15 rows the zero-based rows run 4, 8, 12, 1.
            row = (row + 4) % FrmACCREC::kRows; // rows 5, 9, 13, 2, …
            // The character sits between digits, so apart from it the text is a plain phone-like
            // value.
            const QString typed = "090" + QString(QChar(c)) + "55";
            SCOPED_TRACE(fixture::ControlTrace(QString("%1 in row %2").arg(b.caption).arg(row + 1), c));
            // A fresh form for each case, so a refused text from the case before cannot linger in
            // another box.
            FrmACCREC* f = reopen();
            msgbox::clearShown();
            b.type(f, row, typed);
            f->Command3->click();
            // The message must name the one-based row and the box's caption.
            ASSERT_TRUE(fixture::RefusedNaming(QString("%1行目の%2").arg(row + 1).arg(b.caption)));
            EXPECT_EQ(table(), stored);
            QWidget* box = b.widget(f, row);
            // A combo box hands focus to its inner line edit, so focus on a child of the box also
            // counts.
            EXPECT_TRUE(f->focusWidget() == box || box->isAncestorOf(f->focusWidget()));
            // The refused text stays on screen for the user to correct.
            EXPECT_EQ(f->RowTexts(row).contains(typed), true);
        }

    // Without the character each box stores what was typed.
    for (const Box& b : boxes) {
        FrmACCREC* f = reopen();
        msgbox::clearShown();
        // Uses the fifth row. Its ID column gives the ACCID to read back, because rank and key may
        // differ.
        b.type(f, 4, "09055");
        f->Command3->click();
        EXPECT_EQ(texts(), QStringList{kSaved}) << b.caption;
        EXPECT_EQ(acc(f->Label3[4]->text().toInt(), b.field).toString(), "09055") << b.caption;
    }
}

TEST_F(StaffRegistrationTest, AFailedWriteStoresNothingAndKeepsTheEdits)
{
    FrmACCREC* f = FrmACCREC::instance();
    // The first save swaps the ranks of the first two rows and renames ACCID 2. Once the form
    // lists by rank, that entry moves to the first row.
    f->Combo2[0]->setCurrentText("2");
    f->Combo2[1]->setCurrentText("1");
    f->Text1[1]->setText("佐々木");
    f->Command3->click(); // a rank change: both rows are written
    // The first row is now ACCID 2, so this edits its memo.
    f->Text5[0]->setText("x");
    int writes = 0;
    // Throws on the second write of the next save. The write that did succeed must be undone when
    // the error surfaces.
    db::setWriteHook([&](const QString&) {
        if (++writes == 2)
            throw db::Error("disk full");
    });
    f->Command3->click();
    // The failure message comes last, after the success message of the first save.
    ASSERT_EQ(texts().last(), kWriteFailed);
    EXPECT_EQ(msgbox::shown().last().title, "システムエラー");
    EXPECT_EQ(texts().count(kSaved), 1); // only the first save
    EXPECT_EQ(f->Text1[0]->text(), "佐々木"); // listed first by its new rank
    EXPECT_EQ(acc(2, "ACCMEM").toString(), ""); // rolled back
    // The typed memo stays on screen for a retry.
    EXPECT_EQ(f->Text5[0]->text(), "x");

    // With the hook removed the retry writes every row. ACCID 1, untouched on screen, keeps its
    // stored name and empty memo.
    db::setWriteHook({});
    msgbox::clearShown();
    f->Command3->click();
    EXPECT_EQ(texts(), QStringList{kSaved});
    EXPECT_EQ(acc(2, "ACCNAM").toString(), "佐々木");
    EXPECT_EQ(acc(2, "ACCMEM").toString(), "x");
    EXPECT_EQ(acc(1, "ACCNAM").toString(), "高橋　健一");
    EXPECT_EQ(acc(1, "ACCMEM").toString(), "");
}

TEST_F(StaffRegistrationTest, TablesWithOtherThanFifteenRows)
{
    // With ACCID 15 gone the table holds 14 rows. The save writes the rows it can, then shows a
    // failure, and the last grid row gets no ID.
    exec("SYSTEM.dat", "DELETE FROM ACC WHERE ACCID = 15");
    FrmACCREC* f = FrmACCREC::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    f->Text5[0]->setText("店長");
    f->Command3->click();
    ASSERT_EQ(texts(), QStringList{"システムエラーの為、登録作業を全て完了する事が出来ませんでした。"});
    EXPECT_EQ(msgbox::shown()[0].title, "Velmaro System");
    EXPECT_EQ(acc(1, "ACCMEM").toString(), "店長"); // the rows before were written
    EXPECT_EQ(f->Label3[13]->text(), "14");
    EXPECT_EQ(f->Label3[14]->text(), ""); // no staff row there

    // Adding ACCIDs 15 and 16 makes 16 rows. The load reports a failure, yet it still fills the
    // fifteenth row with ACCID 15's name.
    exec("SYSTEM.dat", "INSERT INTO ACC (ACCID, ACCORD, ACCNAM) VALUES (15, 15, 'a'), (16, 16, 'b')");
    msgbox::clearShown();
    f = reopen();
    EXPECT_EQ(texts(), QStringList{"システムエラーの為、従業員をロードする事が出来ませんでした。"});
    EXPECT_EQ(f->Text1[14]->text(), "a");
}

TEST_F(StaffRegistrationTest, EmptyCategoryTableLeavesTheListsEmpty)
{
    // With ACCGROUP empty the category lists have no items. Row 0 still shows its stored category,
    // and a typed category is saved as free text.
    exec("SYSTEM.dat", "DELETE FROM ACCGROUP");
    FrmACCREC* f = FrmACCREC::instance();
    EXPECT_EQ(f->Combo1[0]->count(), 0);
    EXPECT_EQ(f->Combo1[0]->currentText(), "店長");
    f->show();
    f->Combo1[6]->setFocus();
    // The form is shown and the box focused first, so the typed keys reach the editable combo.
    QTest::keyClicks(f->Combo1[6], "Trainee");
    f->Command3->click();
    EXPECT_EQ(texts(), QStringList{kSaved});
    EXPECT_EQ(acc(7, "ACCCLA").toString(), "Trainee");
}

TEST_F(StaffRegistrationTest, EnterWalksAlongTheRowsToTheSaveButton)
{
    FrmACCREC* f = FrmACCREC::instance();
    f->show();
    const std::vector<QWidget*> row = {f->Combo2[0], f->Combo1[0], f->Text1[0], f->Text2[0],
                                       f->Text3[0],  f->Text4[0],  f->Text5[0], f->Combo2[1]};
    // Return on each box of the first row moves focus to the next box. From the memo box it moves
    // to the rank box of the next row.
    for (size_t i = 0; i + 1 < row.size(); ++i) {
        QTest::keyClick(row[i], Qt::Key_Return);
        EXPECT_EQ(f->focusWidget(), row[i + 1]) << i;
    }
    // Return from the memo of the last row moves to the save button without saving, so no message
    // appears.
    QTest::keyClick(f->Text5[14], Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->Command3);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(StaffRegistrationTest, OpenedFromTheMainMenuAndTheOrderScreen)
{
    FrmStart* start = FrmStart::instance();
    // The start menu's fourth button opens the form with the start form as parent. Closing it and
    // flushing unloads it fully.
    start->Command1[3]->click();
    ASSERT_TRUE(FrmACCREC::loaded());
    EXPECT_EQ(FrmACCREC::instance()->parentWidget(), start);
    FrmACCREC::instance()->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmACCREC::loaded());

    FrmMain* order = FrmMain::instance();
    // The order screen's t4 action opens the form with the order screen as parent.
    ordertest::control<QAction>(order, "t4")->trigger();
    ASSERT_TRUE(FrmACCREC::loaded());
    EXPECT_EQ(FrmACCREC::instance()->parentWidget(), order);
    FrmACCREC::instance()->close();
    forms::flushUnloaded();

    // The order screen's Command16 is expected to beep once and open the form visibly.
    const int beeps = ui::beepCount();
    ordertest::control<QPushButton>(order, "Command16")->click();
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    ASSERT_TRUE(FrmACCREC::loaded());
    EXPECT_TRUE(FrmACCREC::instance()->isVisible());
}

} // namespace
