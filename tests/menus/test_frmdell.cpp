// The order-line modifier settings: the ten MESGROUP rows as stored, the
// register button writing the rows that differ from the load, colours, the
// fixed names of the first three rows, failures and the row keys.
#include "fixtures/ControlCharacters.h"
#include "fixtures/Installation.h"
#include "menus/FrmDell.h"
#include "menus/FrmMENRec.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "platform/db.h"
#include <QStringList>

#include <QTest>
#include <gtest/gtest.h>


namespace {

// The message a press of the register button shows after it has written at least one row.
const QString kRegistered = "登録作業が完了しました。";
// Shown instead of kRegistered when every row still equals what the form loaded, so nothing is
// written.
const QString kNothingChanged = "変更箇所が無かった為、登録作業は行われませんでした。";
// Shown when a press stops partway; rows written before the stop stay written (see
// TableSizesOtherThanTen).
const QString kStopped = "システムエラーの為保存作業を正常に終了させる事が出来ませんでした。";
// The MESCOL value the form stores for a row that has no colour, and the value colourEveryRow
// writes into those rows.
constexpr qint64 kFace = -2147483633;
// Colours are stored as red + green*256 + blue*65536, so QColor(255, 240, 180) is 255 + 61440 +
// 11796480 = 11858175, the colour row 1 keeps.
const qint64 kCream = 255 + 240 * 256 + 180 * 65536;

// Helpers that prime MESGROUP and read it back, and that keep a scripted colour dialog from
// leaking out of a test.
class ModifierSettingsTest : public fixture::SampleShopTest {
protected:
    void TearDown() override
    {
        // Cleared before the base teardown, so a scripted colour answer set by one test is never
        // offered to the next.
        FrmMENRec::setChooseColorScript({});
        fixture::SampleShopTest::TearDown();
    }
    // Without this, rows 4-10 have no colour and count as changed, so the first press writes them
    // all (see ARowWithoutColourIsWrittenWithTheButtonFace); with it, only rows a test edits
    // differ from the load.
    void colourEveryRow() { exec("SYSTEM.dat", "UPDATE MESGROUP SET MESCOL = -2147483633 WHERE MESCOL IS NULL"); }
    // Reads one column of the MESGROUP row with that MESID; field is spliced into the SQL text, so
    // it must be a column name.
    QVariant row(int id, const QString& field) const
    {
        return q("SYSTEM.dat", "SELECT " + field + " FROM MESGROUP WHERE MESID = ?", {id});
    }
    // The texts of the messages shown since the last clearShown.
    static QStringList texts() { return msgbox::shownTexts(); }
};

TEST_F(ModifierSettingsTest, OpensWithTheStoredRows)
{
    // Loading the form reads the rows; no message means the load succeeded.
    FrmDell* f = FrmDell::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->windowTitle(), "メニュー追加項目の設定");
    EXPECT_EQ(f->Text1[0]->text(), "太麺");
    EXPECT_EQ(f->Text1[9]->text(), "麺かため");
    // Only the first three rows, whose names are fixed, are read-only.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(f->Text1[k]->isReadOnly(), k < 3) << k;
    EXPECT_EQ(f->Text1[1]->toolTip(), "この項目は設定変更出来ません。");
    // Command2[k] is row k's colour button: row 1 is stored cream, row 4 has no colour and shows
    // the button face.
    EXPECT_EQ(ui::backColor(f->Command2[0]), QColor(255, 240, 180));
    EXPECT_EQ(ui::backColor(f->Command2[3]), ui::buttonFace());
}

TEST_F(ModifierSettingsTest, RegisterWritesTheChangedRowsOnly)
{
    // Every row gets a colour first, so only the rows touched below differ from the load.
    colourEveryRow();
    FrmDell* f = FrmDell::instance();
    f->show();
    // The fixed names cannot be typed into, but their colours can be chosen.
    QTest::keyClicks(f->Text1[0], "x");
    EXPECT_EQ(f->Text1[0]->text(), "太麺");
    // The script stands in for the colour dialog: it records the colour offered as the starting
    // one and answers (1, 2, 3).
    QColor offered;
    FrmMENRec::setChooseColorScript([&](const QColor& initial) {
        offered = initial;
        return QColor(1, 2, 3);
    });
    f->Command2[0]->click();
    EXPECT_EQ(offered, QColor(255, 240, 180));
    f->Text1[5]->setText("ニラ抜き");
    // Another station changes row 9 after the load; its box still equals the load, so the press
    // leaves row 9 alone and the other station's values survive.
    exec("SYSTEM.dat", "UPDATE MESGROUP SET MESNAM = '他端末の変更', MESORD = 7 WHERE MESID = 9");
    f->Command1->click();

    ASSERT_EQ(texts(), QStringList{kRegistered});
    EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
    // QColor(1, 2, 3) packs as 1 + 512 + 196608 = 197121.
    EXPECT_EQ(row(1, "MESCOL").toLongLong(), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(row(1, "MESNAM").toString(), "太麺");
    EXPECT_EQ(row(6, "MESNAM").toString(), "ニラ抜き");
    EXPECT_EQ(row(6, "MESORD").toLongLong(), 0);
    EXPECT_EQ(row(9, "MESNAM").toString(), "他端末の変更");
    EXPECT_EQ(row(9, "MESORD").toLongLong(), 7);
}

// "/" and "*" split an order's detail into lines: a modifier so named is
// refused as an item so named is, and the other changed rows are written.
TEST_F(ModifierSettingsTest, NamesThatSplitAnOrdersDetailAreRefused)
{
    // A slash or star anywhere in the name is enough: in the middle, both together, or at the
    // start.
    const QStringList names{"ネギ/抜き*x", "ネギ/抜き", "*辛め"};
    for (int k = 0; k < names.size(); ++k) {
        const QString& name = names[k];
        // Row 6 gets a new name each round, to show the other changed rows are still written while
        // row 5 is refused.
        const QString other = "ニラ抜き" + QString::number(k);
        msgbox::clearShown();
        const QString before = row(5, "MESNAM").toString();
        FrmDell* f = FrmDell::instance();
        // Text1[k] holds the row with MESID k + 1, so this box is row 5.
        f->Text1[4]->setText(name);
        f->Text1[5]->setText(other);
        f->Command1->click();

        // The message quotes the refused name and carries the input-error title.
        ASSERT_EQ(texts(), QStringList{"「" + name + "」の追加項目名に「/」「*」は使えない為、保存出来ませんでした。"})
            << name.toStdString();
        EXPECT_EQ(msgbox::shown()[0].title, msgbox::kInputError);
        EXPECT_EQ(row(5, "MESNAM").toString(), before);
        EXPECT_EQ(row(6, "MESNAM").toString(), other);
        // Closing and flushing makes the next instance() a new form, loaded from the table as the
        // last round left it.
        f->close();
        forms::flushUnloaded();
    }
}

// A control character or a line separator (pasted, sent by a scanner) in a
// modifier name is refused with a message naming the row: no row is
// written, the box has the focus and keeps the text. Without it the same
// text is stored.
TEST_F(ModifierSettingsTest, ControlCharactersInAnyNameAreRefusedNamingTheRow)
{
    // Colours are set first so that the snapshot below stays equal unless a name is written.
    colourEveryRow();
    // Every MESGROUP row as text, compared whole after each refused press.
    const auto table = [this] { return tableRows("SYSTEM.dat", {"MESGROUP"}); };
    const QStringList stored = table();
    FrmDell* f = FrmDell::instance();
    // Row 4 now differs from the load; the checks below show that a refusal of a later row keeps
    // row 4 unwritten as well.
    f->Text1[3]->setText("生姜抜き"); // a changed row before the refused one is not written either
    // A middle row and the last row, with every character from the fixture list.
    for (int k : {4, 9})
        for (const char16_t c : fixture::kControlCharacters) {
            const QString typed = QString("ニ%1ラ抜き").arg(QChar(c));
            // The caption counts rows from 1: box 4 is named 5番目の追加項目名.
            const QString caption = QString("%1番目の追加項目名").arg(k + 1);
            SCOPED_TRACE(fixture::ControlTrace(caption, c));
            msgbox::clearShown();
            // Restored at the end of each round so that the next press sees only one bad box.
            const QString before = f->Text1[k]->text();
            f->Text1[k]->setText(typed);
            f->Command1->click();
            ASSERT_TRUE(fixture::RefusedNaming(caption));
            EXPECT_EQ(table(), stored);
            EXPECT_EQ(f->focusWidget(), f->Text1[k]);
            EXPECT_EQ(f->Text1[k]->text(), typed);
            f->Text1[k]->setText(before);
        }

    // Without the character the names are stored.
    msgbox::clearShown();
    // With the bad text gone, one press writes both the earlier change to row 4 and this one.
    f->Text1[4]->setText("ニラ抜き");
    f->Command1->click();
    EXPECT_EQ(texts(), QStringList{kRegistered});
    EXPECT_EQ(row(4, "MESNAM").toString(), "生姜抜き");
    EXPECT_EQ(row(5, "MESNAM").toString(), "ニラ抜き");
}

TEST_F(ModifierSettingsTest, EveryPressComparesWithWhatWasLoaded)
{
    colourEveryRow();
    FrmDell* f = FrmDell::instance();
    // No box differs from the load, so nothing is written.
    f->Command1->click();
    EXPECT_EQ(texts(), QStringList{kNothingChanged});

    msgbox::clearShown();
    f->Text1[4]->setText("生姜抜き");
    f->Command1->click();
    EXPECT_EQ(texts(), QStringList{kRegistered});
    // Still different from the load: the next press writes it again.
    exec("SYSTEM.dat", "UPDATE MESGROUP SET MESNAM = 'x' WHERE MESID = 5");
    msgbox::clearShown();
    f->Command1->click();
    EXPECT_EQ(texts(), QStringList{kRegistered});
    EXPECT_EQ(row(5, "MESNAM").toString(), "生姜抜き");
}

TEST_F(ModifierSettingsTest, ARowWithoutColourIsWrittenWithTheButtonFace)
{
    // Without colourEveryRow, a press with no edits still writes: the uncoloured rows 4-10 get
    // kFace, and row 1 keeps its cream.
    FrmDell* f = FrmDell::instance();
    f->Command1->click();
    EXPECT_EQ(texts(), QStringList{kRegistered});
    EXPECT_EQ(row(4, "MESCOL").toLongLong(), kFace);
    EXPECT_EQ(row(10, "MESCOL").toLongLong(), kFace);
    EXPECT_EQ(row(1, "MESCOL").toLongLong(), kCream);
}

TEST_F(ModifierSettingsTest, CancelledColourDialogKeepsTheColour)
{
    colourEveryRow();
    FrmDell* f = FrmDell::instance();
    // An invalid QColor is the script's way of answering as a cancelled dialog.
    FrmMENRec::setChooseColorScript([](const QColor&) { return QColor(); });
    f->Command2[1]->click();
    EXPECT_EQ(ui::backColor(f->Command2[1]), QColor(255, 240, 180));
    f->Command1->click();
    EXPECT_EQ(texts(), QStringList{kNothingChanged});
}

TEST_F(ModifierSettingsTest, TableSizesOtherThanTen)
{
    // An eleventh row: the form still shows the first ten, and the press below leaves row 11's
    // colour of 255 untouched.
    exec("SYSTEM.dat", "INSERT INTO MESGROUP (MESID, MESNAM, MESCOL, MESORD) VALUES (11, '十一', 255, 0)");
    {
        FrmDell* f = FrmDell::instance();
        EXPECT_EQ(f->Text1[9]->text(), "麺かため");
        f->Command1->click(); // rows 4-10 have no colour yet
        EXPECT_EQ(texts(), QStringList{kRegistered});
        EXPECT_EQ(row(11, "MESCOL").toLongLong(), 255);
        f->close();
        forms::flushUnloaded();
    }
    // Only eight rows remain, so boxes 9 and 10 have no row behind them and start empty.
    exec("SYSTEM.dat", "DELETE FROM MESGROUP WHERE MESID >= 9");
    msgbox::clearShown();
    FrmDell* f = FrmDell::instance();
    EXPECT_TRUE(f->Text1[8]->text().isEmpty());
    f->Text1[7]->setText("変更");
    f->Command1->click();
    // The press reports kStopped, yet row 8, edited, is already written, as the check below shows.
    EXPECT_EQ(texts(), QStringList{kStopped});
    EXPECT_EQ(row(8, "MESNAM").toString(), "変更"); // written before the stop
}

TEST_F(ModifierSettingsTest, FailuresAreReportedWithoutCompletion)
{
    // A colour that is not a number makes the load fail with a message, while earlier rows are
    // still shown.
    exec("SYSTEM.dat", "UPDATE MESGROUP SET MESCOL = 'red' WHERE MESID = 3");
    FrmDell* f = FrmDell::instance();
    EXPECT_EQ(texts(), QStringList{"システムエラーの為、メニュー追加内容をロードする事が出来ませんでした。"});
    EXPECT_EQ(f->Text1[1]->text(), "細麺");

    f->close();
    forms::flushUnloaded();
    // After a failed load the form is closed, flushed and built again on good colours.
    exec("SYSTEM.dat", "UPDATE MESGROUP SET MESCOL = -2147483633");
    msgbox::clearShown();
    f = FrmDell::instance();
    f->Text1[3]->setText("ネギ少なめ");
    // Every write throws, so the message names the text of the row that could not be saved, and
    // the row keeps its stored name.
    db::setWriteHook([](const QString&) { throw db::Error("locked"); });
    f->Command1->click();
    ASSERT_EQ(texts(), QStringList{"システムエラーの為 ネギ少なめを保存させる事が出来ませんでした。"});
    EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
    EXPECT_EQ(row(4, "MESNAM").toString(), "ネギ抜き");
}

TEST_F(ModifierSettingsTest, KeysMoveBetweenRows)
{
    FrmDell* f = FrmDell::instance();
    f->show();
    // Up from the first row wraps to the register button; Down moves one row on.
    QTest::keyClick(f->Text1[0], Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->Command1);
    QTest::keyClick(f->Text1[0], Qt::Key_Down);
    EXPECT_EQ(f->focusWidget(), f->Text1[1]);
    // Return in the first, fixed row does not move focus, which is still on Text1[1] from the Down
    // above.
    QTest::keyClick(f->Text1[0], Qt::Key_Return); // nothing from the first row
    EXPECT_EQ(f->focusWidget(), f->Text1[1]);
    QTest::keyClick(f->Text1[5], Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->Text1[4]);
    // Keys are sent straight to each box; Return in rows 2 to 9 moves to the next row.
    for (int k = 1; k < 9; ++k) {
        QTest::keyClick(f->Text1[k], Qt::Key_Return);
        EXPECT_EQ(f->focusWidget(), f->Text1[k + 1]);
    }
    // From the last row both Return and Down go to the register button, and no message appears.
    QTest::keyClick(f->Text1[9], Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->Command1);
    QTest::keyClick(f->Text1[9], Qt::Key_Down);
    EXPECT_EQ(f->focusWidget(), f->Command1);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

} // namespace
