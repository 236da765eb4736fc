// The stock book (hidden on the statistics screen and on the second stock
// screen, driven here directly) and the second stock screen's material cost:
// loads, the use since the last update, replenishment and correction with
// their messages and rows, failures that write nothing, and the exports
// opened back.
#include "fixtures/ControlCharacters.h"
#include "fixtures/XlsxReader.h"
#include "platform/FlexGrid.h"
#include "platform/desktop.h"
#include "platform/msgbox.h"
#include "platform/spreadsheet.h"
#include "platform/ui.h"
#include "platform/clock.h"
#include "platform/db.h"
#include <QStringList>
#include "startup/FrmStart.h"
#include "statistics/FrmTotal.h"
#include "statistics/FrmTotal11.h"
#include "statistics/FrmTotal_stock.h"
#include "fixtures/Installation.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using msgbox::Style;

// Three materials, four recipe lines, the last update on 2026/12/01 at
// 10:00, and order lines around it (the test clock is 2026/12/11 12:00):
//   12/01 09:00 醤油ラーメン ×5   before the update: not in the stock period
//   12/02       醤油ラーメン ×3   中華麺 3, 醤油ダレ 1.5
//   12/05       餃子 ×5           醤油ダレ 2.5 (with the 1.5 above, 4)
//   12/11 11:00 ねぎ ×1           a material no longer listed
const char* kStock =
    "INSERT INTO MENUSTOCK (STID, STGR, STNAM, STST, STUN, STAM, STMON) VALUES"
    " (1, '麺', '中華麺', 100, '玉', 30, 3000),"
    " (2, 'タレ', '醤油ダレ', NULL, 'ml', 1000, 500),"
    " (3, '', 'のり', 10, '枚', 100, 1200);"
    "INSERT INTO MENUMAT (MMMENU, MMNAM, MMAM, MMUN) VALUES"
    " ('醤油ラーメン', '中華麺', 1, '玉'), ('醤油ラーメン', '醤油ダレ', 0.5, 'ml'),"
    " ('餃子', '醤油ダレ', 0.5, 'ml'), ('ねぎ', '消えた材料', 3, 'g');"
    "UPDATE MDAY SET MDAY = '2026/12/01', MTIME = '10:00:00' WHERE ID = 1;";
// Order 1 (12/01 09:00) comes before the last update at 10:00, so it counts only in the day-based
// cost period and never in the stock period. Orders 2 to 4 are counted from the update onward.
const char* kOrders =
    "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB) VALUES"
    " (1, '2026/12/01', 1, '醤油ラーメン', 5, 750, '09:00:00', 5),"
    " (2, '2026/12/02', 2, '醤油ラーメン', 3, 750, '12:00:00', 5),"
    " (3, '2026/12/05', 3, '餃子', 5, 350, '18:00:00', 5),"
    " (4, '2026/12/11', 4, 'ねぎ', 1, 100, '11:00:00', 5);";

class StockScreensTest : public fixture::InstallationTest {
protected:
    // The stock data and orders are written before the start screen's first Command5 button is
    // clicked. f and s are only taken after that click.
    void SetUp() override
    {
        fixture::InstallationTest::SetUp();
        exec("SYSTEM.dat", kStock);
        exec("USE.dat", kOrders);
        QDir().mkpath(folder() + "/docs");
        spreadsheet::setDocumentsFolder(folder() + "/docs");
        // Exports are recorded in opened instead of being shown, and reported as opened. The tests
        // then read each file back from its recorded path.
        desktop::setOpenHook([this](const QString& p) {
            opened << p;
            return desktop::Opened::Yes;
        });
        FrmStart::instance()->Command5[0]->click();
        f = FrmTotal11::instance();
        s = f->StockPage;
    }
    // Each hook and the documents folder is reset before the base teardown, so a failing test does
    // not leave them active in the next one.
    void TearDown() override
    {
        db::setWriteHook({});
        desktop::setOpenHook({});
        spreadsheet::setDocumentsFolder(QString());
        fixture::InstallationTest::TearDown();
    }
    // firstCol defaults to 1, skipping column 0, which holds the material id in TList6. A negative
    // lastCol means up to the last column.
    static QStringList row(const FlexGrid* g, int r, int firstCol = 1, int lastCol = -1)
    {
        QStringList cells;
        for (int c = firstCol; c <= (lastCol < 0 ? g->Cols() - 1 : lastCol); ++c)
            cells << g->TextMatrix(r, c);
        return cells;
    }
    double stock(int id) const
    {
        return q("SYSTEM.dat", "SELECT STST FROM MENUSTOCK WHERE STID = ?", {id}).toDouble();
    }
    // The day and time are joined with a space, for example "2026/12/01 10:00:00".
    QString lastUpdate() const
    {
        return q("SYSTEM.dat", "SELECT MDAY || ' ' || MTIME FROM MDAY WHERE ID = 1").toString();
    }
    // Clicking column 2 of a data row selects that material.
    void select(int r) { s->TList6->clickCell(r, 2); }
    // Selects row r, types the quantity and presses Command11, which puts the quantity in column 7
    // of that row.
    void move(int r, const QString& quantity)
    {
        select(r);
        s->Text7->setText(quantity);
        s->Command11->click();
    }

    FrmTotal11* f = nullptr;
    StockBookPanel* s = nullptr;
    QStringList opened;
};

TEST_F(StockScreensTest, BothScreensOpenWithTheStockBookHiddenAndEmpty)
{
    EXPECT_EQ(f->parentWidget(), FrmStart::instance());
    EXPECT_EQ(f->windowTitle(), "統計");
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->objectName(), "Frame2(1)");
    // The cost total's label starts hidden.
    EXPECT_FALSE(f->Label28->isVisible());
    EXPECT_EQ(f->DTP5->date(), testNow().date());
    EXPECT_EQ(f->DTP6->date(), testNow().date());
    EXPECT_EQ(f->Text5->text(), "");
    EXPECT_EQ(row(f->TList5, 0, 0), QStringList({"", "", "材料", "料金", "使用量", "単位", "仕入単位量", "仕入金額"}));
    // Column 1 of the cost grid has width 0, yet its header is still exported as column A.
    EXPECT_EQ(f->TList5->ColWidth(1), 0);
    EXPECT_NEAR(f->TList5->ColWidth(6), 1400, 15);
    EXPECT_EQ(s->Command9->text(), "エクセル");

    FrmTotal* t = FrmTotal::instance();
    t->show();
    StockBookPanel* panel = t->StockPanel;
    EXPECT_EQ(panel->objectName(), "Frame1(4)");
    EXPECT_FALSE(panel->isVisible());
    // Only the statistics page's panel has an export caption. The panel on FrmTotal has an empty
    // one.
    EXPECT_EQ(panel->Command9->text(), "");
    // Both panels start with only a header row, no selection and period mode 0.
    for (StockBookPanel* p : {s, panel}) {
        EXPECT_EQ(p->Label16->text(), "何も選択されていません。");
        EXPECT_EQ(p->Label17->text(), "データ読込をクリックして下さい。");
        EXPECT_EQ(p->mStockPeriodMode, 0);
        EXPECT_EQ(p->TList6->Rows(), 1);
        EXPECT_EQ(row(p->TList6, 0, 1, 7),
                  QStringList({"グループ", "材料", "前回在庫", "使用", "残在庫", "単位", "今回補充"}));
        // Column 8 of the stock grid is hidden with width 0.
        EXPECT_EQ(p->TList6->ColWidth(8), 0);
    }
    EXPECT_EQ(row(t->TList3, 0), QStringList({"オーダー", "個数", "金額"}));
    EXPECT_EQ(row(t->TList4, 0), QStringList({"材料", "個数"}));
}

TEST_F(StockScreensTest, DataLoadShowsTheUseSinceTheLastUpdate)
{
    s->Command7->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(s->Label17->text(), "前回の在庫更新日　2026/12/01");
    EXPECT_EQ(s->mStockPeriodMode, 1);
    // The stock period runs from the last update's day to the test clock's day, 2026/12/11.
    EXPECT_EQ(s->mStockFrom, "2026/12/01");
    EXPECT_EQ(s->mStockTo, "2026/12/11");

    ASSERT_EQ(f->TList3->Rows(), 4);
    // ねぎ 1 × 100. Order 1 of 12/01 09:00 is not counted, so 醤油ラーメン is 3 × 750 = 2250.
    EXPECT_EQ(row(f->TList3, 1), QStringList({"ねぎ", "1", "100"}));
    EXPECT_EQ(row(f->TList3, 2), QStringList({"醤油ラーメン", "3", "2250"}));
    ASSERT_EQ(f->TList4->Rows(), 5);
    // 消えた材料 is listed in the use by menu even though it has no MENUSTOCK row. 1 × 3 = 3.
    EXPECT_EQ(row(f->TList4, 1), QStringList({"消えた材料", "3"}));
    // 醤油ダレ appears once per recipe line: 3 × 0.5 = 1.5 from 醤油ラーメン and 5 × 0.5 = 2.5 from 餃子.
    EXPECT_EQ(row(f->TList4, 3), QStringList({"醤油ダレ", "1.5"}));
    EXPECT_EQ(row(f->TList4, 4), QStringList({"醤油ダレ", "2.5"}));

    FlexGrid* g = s->TList6;
    ASSERT_EQ(g->Rows(), 4);
    // From column 0 the columns are: id, group, name, previous stock, use, remaining, unit,
    // replenishment, purchase quantity and price. 100 − 3 = 97.
    EXPECT_EQ(row(g, 1, 0), QStringList({"1", "麺", "中華麺", "100", "3", "97", "玉", "0", "30", "3000"}));
    // The NULL stock shows as 0. The use is 1.5 + 2.5 = 4, leaving −4.
    EXPECT_EQ(row(g, 2, 0), QStringList({"2", "タレ", "醤油ダレ", "0", "4", "-4", "ml", "0", "1000", "500"}));
    // のり has no recipe and keeps its 10. 消えた材料 has no row because it has no MENUSTOCK entry.
    EXPECT_EQ(row(g, 3, 0), QStringList({"3", "", "のり", "10", "0", "10", "枚", "0", "100", "1200"}));
}

TEST_F(StockScreensTest, ReplenishmentIsStoredAndTheNextPeriodStartsAtTheLoad)
{
    s->Command7->click();
    select(1);
    EXPECT_EQ(s->mSelectedStockId, 1);
    // mSelectedStockRow holds the id as text, "1", alongside the numeric id.
    EXPECT_EQ(s->mSelectedStockRow, "1");
    EXPECT_EQ(s->Label16->text(), "中華麺");
    EXPECT_EQ(s->Label18->text(), "玉");
    EXPECT_EQ(s->Text8->text(), "30");
    EXPECT_EQ(s->Text9->text(), "3000");
    EXPECT_EQ(s->Text10->text(), "玉");

    // A first quantity of 5 is moved into row 1, then overwritten by the next move.
    s->Text7->setText("5");
    s->Command11->click();
    move(1, "１０"); // replaces the first quantity, kept as typed
    move(2, "3");
    EXPECT_EQ(s->TList6->TextMatrix(1, 7), "１０");
    EXPECT_EQ(s->TList6->TextMatrix(2, 7), "3");
    // After a move the selection and the quantity box are cleared.
    EXPECT_EQ(s->mSelectedStockId, 0);
    EXPECT_EQ(s->Text7->text(), "");
    EXPECT_EQ(s->Label16->text(), "醤油ダレ"); // the label keeps the last name

    // An order taken after the load belongs to the next period.
    exec("USE.dat", "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB) VALUES"
                    " (5, '2026/12/11', 5, '醤油ラーメン', 2, 750, '12:00:30', 5);");
    // The clock moves to one minute past the load, yet the stored update below is the load moment,
    // 12:00:00.
    clock_::set(testNow().addSecs(60));
    msgbox::scriptAnswer(msgbox::Yes);
    s->Command8->click();
    ASSERT_EQ(msgbox::shown().size(), 2);
    EXPECT_EQ(msgbox::shown()[0].text, "在庫の補充を確定してもよろしいですか？");
    EXPECT_EQ(msgbox::shown()[0].style, Style::YesNoQuestion);
    EXPECT_EQ(msgbox::shown()[1].text, "在庫データを更新しました。");
    EXPECT_EQ(msgbox::shown()[1].title, "更新完了");
    EXPECT_EQ(msgbox::shown()[1].style, Style::Information);
    // 100 − 3 + 10 = 107, −4 + 3 = −1, and のり keeps 10.
    EXPECT_EQ(stock(1), 107);
    EXPECT_EQ(stock(2), -1);
    EXPECT_EQ(stock(3), 10);
    EXPECT_EQ(lastUpdate(), "2026/12/11 12:00:00");

    // The list is loaded again: the stored stock, the later order's use.
    FlexGrid* g = s->TList6;
    // After the reload, order 5 at 12:00:30 falls after the new 12:00:00 update: 2 used, so 107 −
    // 2 = 105.
    EXPECT_EQ(row(g, 1, 3, 7), QStringList({"107", "2", "105", "玉", "0"}));
    // 2 × 0.5 = 1 used, so −1 − 1 = −2.
    EXPECT_EQ(row(g, 2, 3, 7), QStringList({"-1", "1", "-2", "ml", "0"}));
    EXPECT_EQ(s->Label17->text(), "前回の在庫更新日　2026/12/11");
}

TEST_F(StockScreensTest, AListConfirmedElsewhereMeanwhileIsNotConfirmedAgain)
{
    FrmTotal* t = FrmTotal::instance();
    StockBookPanel* other = t->StockPanel;
    // Both panels load from the same 12/01 10:00 update before either one confirms.
    s->Command7->click();
    other->Command7->click();
    move(1, "10");
    msgbox::scriptAnswer(msgbox::Yes);
    s->Command8->click();
    // Stock 107 is 100 − 3 + 10.
    EXPECT_EQ(stock(1), 107);

    // The other screen's list still counts from the update before.
    other->TList6->clickCell(1, 2);
    other->Text7->setText("5");
    other->Command11->click();
    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    other->Command8->click();
    // The other panel still holds the old update, so its confirmation is refused with a message
    // instead of adding 5.
    EXPECT_EQ(msgbox::shown().last().text, "在庫データが他の画面で更新されています。データ読込をクリックして下さい。");
    EXPECT_EQ(stock(1), 107);

    other->Command7->click();
    // A fresh load on the other panel picks up the stored 107.
    EXPECT_EQ(other->TList6->TextMatrix(1, 3), "107");
}

TEST_F(StockScreensTest, OperatorMistakesAreToldAndWriteNothing)
{
    struct Case {
        const char* step;
        std::function<void()> act;
        QString text;
        QString title;
    };
    // The cases run in order on one screen and their state carries over. From the second case on
    // the list is loaded, and the last case's move clears the selection that its correction needs.
    const Case cases[] = {
        {"confirm before a load", [this] { s->Command8->click(); }, "データ読込をクリックして下さい。", "操作エラー"},
        {"move before a selection", [this] { s->Command7->click(); s->Text7->setText("3"); s->Command11->click(); },
         "材料を選択して下さい。", "操作エラー"},
        {"correct before a selection", [this] { s->Command10->click(); }, "材料を選択して下さい。", "操作エラー"},
        {"move without a quantity", [this] { select(1); s->Text7->setText("  "); s->Command11->click(); },
         "補充する数量を入力して下さい。", "操作エラー"},
        {"click the header", [this] { s->TList6->clickCell(0, 2); },
         "データが表示されている部分でクリックを行って下さい。", "操作エラー"},
        {"correct with a price that is no number",
         [this] { select(1); s->Text9->setText("三千"); s->Command10->click(); },
         "仕入単位と仕入金額は数値で入力して下さい。", "入力エラー"},
        {"move, then correct without selecting again",
         [this] { move(1, "3"); s->Command10->click(); }, "材料を選択して下さい。", "操作エラー"},
    };
    // Each step must raise exactly one Exclamation box with the expected text and title.
    for (const Case& c : cases) {
        msgbox::clearShown();
        c.act();
        ASSERT_EQ(msgbox::shown().size(), 1) << c.step;
        EXPECT_EQ(msgbox::shown()[0].text, c.text) << c.step;
        EXPECT_EQ(msgbox::shown()[0].title, c.title) << c.step;
        EXPECT_EQ(msgbox::shown()[0].style, Style::Exclamation) << c.step;
    }
    // None of the steps wrote anything, although the last case put 3 into the list.
    EXPECT_EQ(stock(1), 100);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STMON FROM MENUSTOCK WHERE STID = 1").toDouble(), 3000);
    EXPECT_EQ(lastUpdate(), "2026/12/01 10:00:00");

    // Answered No: nothing written.
    msgbox::clearShown();
    // A No answer produces the question plus an interruption notice, and neither the stock nor the
    // date moves.
    msgbox::scriptAnswer(msgbox::No);
    s->Command8->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList({"在庫の補充を確定してもよろしいですか？", "追加を行わずに戻ります。"}));
    EXPECT_EQ(msgbox::shown()[1].title, "操作中断");
    EXPECT_EQ(stock(1), 100);
    EXPECT_EQ(lastUpdate(), "2026/12/01 10:00:00");
}

TEST_F(StockScreensTest, CorrectionWritesThePurchaseInformation)
{
    s->Command7->click();
    select(2);
    // The 7 typed into the quantity box is never moved (Command11 is not pressed), so the
    // replenishment column stays 0.
    s->Text7->setText("7");
    s->Text8->setText("2,000");
    s->Text9->setText("900");
    s->Text10->setText("g");
    s->Command10->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList({"仕入れ情報データを更新しました。"}));
    EXPECT_EQ(msgbox::shown()[0].title, "操作完了");
    // "2,000" is stored as the number 2000, while the list keeps "2,000" as typed.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STAM FROM MENUSTOCK WHERE STID = 2").toDouble(), 2000);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STMON FROM MENUSTOCK WHERE STID = 2").toDouble(), 900);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT STUN FROM MENUSTOCK WHERE STID = 2").toString(), "g");
    EXPECT_EQ(row(s->TList6, 2, 6, 9), QStringList({"g", "0", "2,000", "900"}));
    // All four boxes are cleared after a correction, the quantity box included.
    for (QLineEdit* t : {s->Text7, s->Text8, s->Text9, s->Text10})
        EXPECT_EQ(t->text(), "");
    EXPECT_EQ(s->mSelectedStockId, 2); // the selection stays
    EXPECT_EQ(stock(2), 0);             // the stock is not touched

    // A material deleted meanwhile: told, nothing written.
    exec("SYSTEM.dat", "DELETE FROM MENUSTOCK WHERE STID = 2;");
    msgbox::clearShown();
    s->Text8->setText("1");
    s->Text9->setText("1");
    // The material's row is gone, so the correction finds nothing to write and shows a Critical
    // STI-01 message.
    s->Command10->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList({"システムエラー の為訂正作業が出来ませんでした。(STI-01)"}));
    EXPECT_EQ(msgbox::shown()[0].style, Style::Critical);
}

// A control character or a line separator (pasted, sent by a scanner) in a
// quantity moved into the list or in the purchase information is refused
// with a message naming the box: nothing is stored or listed, and the box
// has the focus and keeps the text.
TEST_F(StockScreensTest, ControlCharactersInAnyBoxAreRefusedNamingTheBox)
{
    // Member pointers let one loop fill each box and press the button that reads it.
    struct Box {
        const char* caption;
        QLineEdit* StockBookPanel::* box;
        QPushButton* StockBookPanel::* button;
        const char* typed; // the character goes after its first letter
    };
    const Box boxes[] = {
        {"補充する数量", &StockBookPanel::Text7, &StockBookPanel::Command11, "75"},
        {"仕入単位", &StockBookPanel::Text8, &StockBookPanel::Command10, "2000"},
        {"仕入金額", &StockBookPanel::Text9, &StockBookPanel::Command10, "900"},
        {"単位", &StockBookPanel::Text10, &StockBookPanel::Command10, "ml"},
    };
    // The whole MENUSTOCK table is taken as text, so any write at all shows up as a difference
    // from stored.
    const auto table = [this] { return tableRows("SYSTEM.dat", {"MENUSTOCK"}); };
    const QStringList stored = table();
    s->Command7->click();
    const QStringList listed = row(s->TList6, 2);
    for (const Box& b : boxes)
        for (const char16_t c : fixture::kControlCharacters) {
            // The character goes after the first letter, inside the text rather than at either
            // end.
            const QString typed = QString::fromUtf8(b.typed).insert(1, QChar(c));
            SCOPED_TRACE(fixture::ControlTrace(b.caption, c));
            // Row 2 is selected before each attempt, so the refusal comes from the character and
            // not from a missing selection.
            select(2);
            msgbox::clearShown();
            (s->*b.box)->setText(typed);
            (s->*b.button)->click();
            // A single message must name the box whose caption is given.
            ASSERT_TRUE(fixture::RefusedNaming(b.caption));
            EXPECT_EQ(table(), stored);
            EXPECT_EQ(row(s->TList6, 2), listed);
            EXPECT_EQ(s->focusWidget(), s->*b.box);
            EXPECT_EQ((s->*b.box)->text(), typed);
        }
}

TEST_F(StockScreensTest, AFailedConfirmationMovesNoStockAndNoDate)
{
    s->Command7->click();
    move(1, "10");
    // Every SQL naming MDAY fails, so the date write fails during the confirmation.
    db::setWriteHook([](const QString& sql) {
        if (sql.contains("MDAY"))
            throw db::Error("disk full");
    });
    msgbox::scriptAnswer(msgbox::Yes);
    s->Command8->click();
    EXPECT_EQ(msgbox::shown().last().text, "システムエラー の為在庫の補充が出来ませんでした。(STI-01)");
    EXPECT_EQ(msgbox::shown().last().style, Style::Critical);
    // Neither the stock nor the date moved, even though the stock write itself was not the one
    // made to fail.
    EXPECT_EQ(stock(1), 100);
    EXPECT_EQ(lastUpdate(), "2026/12/01 10:00:00");
    EXPECT_EQ(s->TList6->TextMatrix(1, 7), "10"); // still there to confirm again

    db::setWriteHook({});
    msgbox::scriptAnswer(msgbox::Yes);
    s->Command8->click();
    // Once the hook is removed, the same list confirms: 100 − 3 + 10 = 107.
    EXPECT_EQ(stock(1), 107);
}

TEST_F(StockScreensTest, AFirstLoadWithoutAnUpdateListsTheStockAndStartsThePeriod)
{
    // With no stored update there is no stock period to count.
    exec("SYSTEM.dat", "UPDATE MDAY SET MDAY = NULL, MTIME = NULL;");
    s->Command7->click();
    // The load reports that the period has no data, but it still lists the materials.
    EXPECT_EQ(msgbox::shownTexts(), QStringList({"選択された集計期間にデータが存在しません。"}));
    EXPECT_EQ(msgbox::shown()[0].title, "集計結果");
    EXPECT_EQ(s->Label17->text(), "前回の在庫更新日　");
    EXPECT_EQ(f->TList3->Rows(), 1);
    ASSERT_EQ(s->TList6->Rows(), 4);
    // The previous stock is 100, the use 0, and 100 remains, since no order counts without a
    // start.
    EXPECT_EQ(row(s->TList6, 1, 3, 5), QStringList({"100", "0", "100"}));

    msgbox::scriptAnswer(msgbox::Yes);
    s->Command8->click();
    // Confirming stores the test clock's moment as the first update.
    EXPECT_EQ(lastUpdate(), "2026/12/11 12:00:00");
    EXPECT_EQ(stock(2), 0);
}

TEST_F(StockScreensTest, AnUnreadableRecipeLeavesNothingToConfirm)
{
    s->Command7->click();
    // The second load meets the unreadable recipe amount after a good first load.
    exec("SYSTEM.dat", "UPDATE MENUMAT SET MMAM = 'ひとつ' WHERE MMNAM = '中華麺';");
    s->Command7->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList({"システムエラー　(Mat_2)"}));
    EXPECT_EQ(msgbox::shown()[0].style, Style::Critical);
    // The failed load empties the list to its header, instead of keeping the first load's rows.
    EXPECT_EQ(s->TList6->Rows(), 1);
    msgbox::clearShown();
    s->Command8->click();
    // With no list left, confirming only asks for a load.
    EXPECT_EQ(msgbox::shownTexts(), QStringList({"データ読込をクリックして下さい。"}));
    EXPECT_EQ(lastUpdate(), "2026/12/01 10:00:00");

    // A menu text with a quote is only text.
    exec("SYSTEM.dat", "UPDATE MENUMAT SET MMAM = 1 WHERE MMNAM = '中華麺';"
                       "UPDATE MENUMAT SET MMMENU = 'ねぎ''s' WHERE MMMENU = 'ねぎ';");
    // The order's menu is renamed along with the recipe, so the quoted name still pairs them up.
    exec("USE.dat", "UPDATE ORD SET ORDMEN = 'ねぎ''s' WHERE ORDID = 4;");
    msgbox::clearShown();
    s->Command7->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    // 消えた材料 is still found through the quoted menu name: 1 × 3 = 3.
    EXPECT_EQ(row(f->TList4, 1), QStringList({"消えた材料", "3"}));
}

TEST_F(StockScreensTest, EnterAndArrowsMoveTheFocus)
{
    // The panel is shown and the window activated so that focus changes take effect.
    s->show();
    f->activateWindow();
    struct Case {
        QLineEdit* box;
        int key;
        QWidget* to; // nullptr: stays
    };
    const Case cases[] = {
        {s->Text7, Qt::Key_Return, s->Command11}, {s->Text7, Qt::Key_Right, s->Command11},
        {s->Text7, Qt::Key_Down, nullptr},        {s->Text8, Qt::Key_Return, s->Text9},
        {s->Text8, Qt::Key_Down, s->Text9},       {s->Text8, Qt::Key_Right, s->Text10},
        {s->Text8, Qt::Key_Up, nullptr},          {s->Text9, Qt::Key_Enter, s->Text10},
        {s->Text9, Qt::Key_Up, s->Text8},         {s->Text9, Qt::Key_Right, s->Command10},
        {s->Text10, Qt::Key_Return, s->Command10}, {s->Text10, Qt::Key_Down, s->Command10},
        {s->Text10, Qt::Key_Left, s->Text8},      {s->Text10, Qt::Key_Right, s->Command10},
    };
    // Each box holds "12", so arriving in a box can be checked by its whole text being selected.
    for (QLineEdit* box : {s->Text7, s->Text8, s->Text9, s->Text10})
        box->setText("12");
    for (const Case& c : cases) {
        // The selection is cleared before each key, so a selection found afterwards comes from the
        // focus move.
        c.box->deselect();
        c.box->setFocus();
        QTest::keyClick(c.box, Qt::Key(c.key));
        QWidget* expected = c.to ? c.to : c.box;
        EXPECT_EQ(f->focusWidget(), expected) << c.box->objectName().toStdString() << " key " << c.key;
        if (auto* box = qobject_cast<QLineEdit*>(c.to)) {
            EXPECT_EQ(box->selectedText(), "12");
        }
    }
    // No message means that arriving on Command10 or Command11 by key did not press it.
    EXPECT_TRUE(msgbox::shown().isEmpty()); // moving to a button does not press it
}

TEST_F(StockScreensTest, MaterialCostOfAPeriod)
{
    // The cost period is whole days, 12/01 to 12/11 inclusive, so order 1 of 12/01 09:00 counts
    // here, unlike in the stock period.
    f->DTP5->setDate(QDate(2026, 12, 1));
    f->DTP6->setDate(QDate(2026, 12, 11));
    s->Command7->click();
    f->Command6->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    // Computing the cost resets the stock panel's period mode to 0, even after a load.
    EXPECT_EQ(s->mStockPeriodMode, 0);
    EXPECT_FALSE(f->Label28->isVisible());
    // 醤油ラーメン ×8: 中華麺 8 at 3000 per 30, 醤油ダレ 4 then 餃子 2.5 → 6 at 500 per 1000.
    FlexGrid* g = f->TList5;
    ASSERT_EQ(g->Rows(), 4);
    // 8 × 3000 ÷ 30 = 800.
    EXPECT_EQ(row(g, 1, 0), QStringList({"1", "麺", "中華麺", "800", "8", "玉", "30", "3000"}));
    // 6 × 500 ÷ 1000 = 3.
    EXPECT_EQ(row(g, 2, 0), QStringList({"2", "タレ", "醤油ダレ", "3", "6", "ml", "1000", "500"}));
    EXPECT_EQ(row(g, 3, 2), QStringList({"のり", "0", "0", "枚", "100", "1200"}));
    // 800 + 3 + 0 = 803.
    EXPECT_EQ(f->Text5->text(), "803");

    // A large total is grouped; a material without a usable purchase
    // quantity is told and left out of the total.
    exec("SYSTEM.dat", "UPDATE MENUSTOCK SET STAM = 8, STMON = 1234567 WHERE STID = 1;"
                       "UPDATE MENUSTOCK SET STAM = 0 WHERE STID = 2;");
    // 中華麺 is now 8 × 1234567 ÷ 8 = 1234567. 醤油ダレ's purchase quantity of 0 gives no cost, so it is
    // left out of the total and named in the message.
    f->Command6->click();
    EXPECT_EQ(f->Text5->text(), "1,234,567");
    EXPECT_EQ(f->TList5->TextMatrix(2, 3), "");
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text,
              "仕入単位量または仕入金額が正しくない為、料金を計算出来なかった材料があります。\n醤油ダレ");
    EXPECT_EQ(msgbox::shown()[0].style, Style::Exclamation);

    // An empty or reversed period: nothing used, nothing spent.
    for (const QDate& from : {QDate(2026, 12, 3), QDate(2026, 12, 20)}) {
        msgbox::clearShown();
        f->DTP5->setDate(from);
        f->DTP6->setDate(QDate(2026, 12, 4));
        f->Command6->click();
        EXPECT_TRUE(msgbox::shown().isEmpty());
        EXPECT_EQ(f->Text5->text(), "0");
        EXPECT_EQ(f->TList5->TextMatrix(1, 4), "0");
        EXPECT_EQ(f->TList5->TextMatrix(1, 3), "0");
    }
}

TEST_F(StockScreensTest, ExportsOpenedBack)
{
    // The header row is exported with an empty A1 before any cost has been computed.
    f->Command5->click(); // before any computation: the header only
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(folder() + "/docs/材料代_"));
    {
        fixture::XlsxReader x(opened[0]);
        ASSERT_TRUE(x.ok());
        // The export starts at grid column 1, so the hidden column becomes A, 材料 becomes B and
        // 仕入金額 becomes G.
        EXPECT_EQ(x.text("A1"), "");
        EXPECT_EQ(x.text("B1"), "材料");
        EXPECT_EQ(x.text("G1"), "仕入金額");
        EXPECT_EQ(x.text("B2"), "");
    }

    f->DTP5->setDate(QDate(2026, 12, 1));
    f->DTP6->setDate(QDate(2026, 12, 11));
    f->Command6->click();
    f->Command5->click();
    ASSERT_EQ(opened.size(), 2);
    {
        fixture::XlsxReader x(opened[1]);
        EXPECT_EQ(x.text("A2"), "麺");
        EXPECT_EQ(x.text("B2"), "中華麺");
        // The cost is written as a number cell ("n"), not as text.
        EXPECT_EQ(x.cell("C2")->type, "n");
        EXPECT_EQ(x.text("C2"), "800");
        // G4 is のり's price in the third data row.
        EXPECT_EQ(x.text("G4"), "1200");
    }

    s->Command7->click();
    // 2.5 is moved into 中華麺's row on this panel only, so the two exports differ in G2.
    move(1, "2.5");
    s->Command9->click();
    FrmTotal* t = FrmTotal::instance();
    t->StockPanel->Command7->click();
    t->StockPanel->Command9->click();
    ASSERT_EQ(opened.size(), 4);
    for (int i : {2, 3}) {
        EXPECT_TRUE(opened[i].startsWith(folder() + "/docs/在庫_"));
        fixture::XlsxReader x(opened[i]);
        EXPECT_EQ(x.text("A1"), "グループ");
        EXPECT_EQ(x.text("G1"), "今回補充");
        EXPECT_EQ(x.text("B3"), "醤油ダレ");
        // Row 3 is 醤油ダレ with remaining −4, written as a number.
        EXPECT_EQ(x.text("E3"), "-4");
        EXPECT_EQ(x.cell("E3")->type, "n");
        EXPECT_EQ(x.text("G2"), i == 2 ? "2.5" : "0");
        // Only three materials are exported, so row 5 is empty.
        EXPECT_EQ(x.text("B5"), "");
    }
    EXPECT_EQ(t->mLastDataRow, 0); // the sales list's count is its own

    // A workbook the desktop does not open: the export says where it was saved.
    desktop::setOpenHook([](const QString&) { return desktop::Opened::Refused; });
    // The desktop refuses to open the file, so the export reports where it was saved.
    f->Command5->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.startsWith(f->LastExportFile() + " に保存しました。"))
        << msgbox::shown()[0].text.toStdString();
    EXPECT_TRUE(QFileInfo(f->LastExportFile()).isFile());
}

// Material names stored with control characters (typed before they were
// refused) reach the cost and the stock exports: every part of both files
// is XML a spreadsheet program reads, and the names come without the
// characters.
TEST_F(StockScreensTest, StoredNamesWithControlCharactersExportAsReadableFiles)
{
    // The group, the name and the unit get control characters 1, 7 and 27, and のり has them in the
    // middle of its name.
    exec("SYSTEM.dat", "UPDATE MENUSTOCK SET STGR = '麺' || char(1, 7, 27) WHERE STID = 1;"
                       "UPDATE MENUSTOCK SET STNAM = 'の' || char(1, 7, 27) || 'り', STUN = '枚' || char(27) WHERE STID = 3");
    f->DTP5->setDate(QDate(2026, 12, 1));
    f->DTP6->setDate(QDate(2026, 12, 11));
    f->Command6->click();
    f->Command5->click();
    s->Command7->click();
    s->Command9->click();
    // The cost export and the stock export are the only two files opened.
    ASSERT_EQ(opened.size(), 2);
    for (const QString& file : opened) {
        SCOPED_TRACE(file.toStdString());
        fixture::XlsxReader x(file);
        ASSERT_TRUE(x.ok());
        // Every part of each workbook must read without a single problem.
        EXPECT_EQ(x.partProblems().join('\n').toStdString(), "");
    }
    fixture::XlsxReader cost(opened[0]);
    EXPECT_EQ(cost.text("A2"), "麺");
    EXPECT_EQ(cost.text("B4"), "のり");
    // The stock workbook's shared strings hold のり as a whole cell text, with the characters
    // removed.
    EXPECT_TRUE(fixture::XlsxReader(opened[1]).member("xl/sharedStrings.xml").contains(">のり<"));
}

TEST_F(StockScreensTest, TheCostPageFollowsTheWindow)
{
    f->resize(1000, 700);
    // The page's size is measured at 1000 × 700, and the window then grows by 100 × 60.
    const QSize page = f->Frame2[0]->size();
    f->resize(1100, 760);
    // The page grows by exactly as much as the window.
    EXPECT_EQ(f->Frame2[0]->width(), page.width() + 100);
    // The grid keeps fixed margins inside the page, so its width and height follow the page's.
    EXPECT_EQ(f->TList5->width(), f->Frame2[0]->width() - ui::tw(3040));
    EXPECT_EQ(f->TList5->height(), f->Frame2[0]->height() - ui::tw(1350));
    // Frame1 keeps a fixed distance from the page's right edge.
    EXPECT_EQ(f->Frame1->x(), f->Frame2[0]->width() - ui::tw(2770));
    f->resize(50, 50); // too small: left as it was
    EXPECT_EQ(f->Frame2[0]->width(), page.width() + 100);
}

} // namespace
