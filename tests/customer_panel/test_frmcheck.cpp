/*
 * Checks the order-confirmation window that ShowOrderCheck fills from a USE row. The fixture
 * inserts one complete row and one with blank name and address and NULL type, summary and memo.
 * Each test opens a row by its key string, with the button or the key opener, and compares the
 * label's CRLF-joined text, the single shared window, the error box for an absent row, and how the
 * close button and keys unload the form.
 */
#include "customer_panel/FrmCheck.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include <QStringList>

#include <QTest>


namespace {

class OrderCheckTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // Row 3 fills every field the label shows; row 4 leaves name and address empty and type,
        // summary and memo NULL, so blanks and nulls can be traced into the text.
        exec("USE.dat",
             "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, USEADD, USECLA, USEORD, USETAX, USEMEM, USEJUB)"
             " VALUES (3, '2026/12/11', '09:05:00', '高橋', '山田', '中央1-2-3', '出前', 'ラーメン×2/餃子×1',"
             " 1850, '辛め', 0),"
             " (4, '2026/12/11', '11:30:15', '佐藤', '', '', NULL, NULL, 0, NULL, 3);");
        // The main form is the owner passed to every ShowOrderCheck call; recorded message boxes
        // are cleared so each test counts only its own.
        owner = FrmMain::instance();
        msgbox::clearShown();
    }
    QWidget* owner = nullptr;
};

TEST_F(OrderCheckTest, ShowsTheRowAsTextForEitherOpener)
{
    ASSERT_TRUE(ShowOrderCheck("3", CheckOpener::Button, owner));
    FrmCheck* f = FrmCheck::instance();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "オーダー確認");
    EXPECT_EQ(f->Label1->text(), "\r\n高橋 9:05:00受付分\r\n\r\n山田様\r\n中央1-2-3\r\n\r\n-オーダー内容-\r\n"
                                 "ラーメン×2/餃子×1\r\n\r\n\r\n\r\n税込み金額1850円\r\n\r\n-メモ-\r\n辛め");

    // F4 puts the order type on its own line before the summary.
    ASSERT_TRUE(ShowOrderCheck("3", CheckOpener::Key, owner));
    // The only difference from the button text is "出前" and a blank line inserted after the
    // contents heading.
    EXPECT_EQ(f->Label1->text(), "\r\n高橋 9:05:00受付分\r\n\r\n山田様\r\n中央1-2-3\r\n\r\n-オーダー内容-\r\n出前\r\n\r\n"
                                 "ラーメン×2/餃子×1\r\n\r\n\r\n\r\n税込み金額1850円\r\n\r\n-メモ-\r\n辛め");
}

TEST_F(OrderCheckTest, ACallRowWithoutANameShowsTheHonorificOnlyFromTheButton)
{
    ASSERT_TRUE(ShowOrderCheck("4", CheckOpener::Button, owner));
    FrmCheck* f = FrmCheck::instance();
    // Split on CRLF, index 1 is the received line, 3 the name line, 7 the summary and 11 the
    // total; the key opener shifts the lines after the heading down by two.
    QStringList lines = f->Label1->text().split("\r\n");
    EXPECT_EQ(lines[1], "佐藤 11:30:15受付分");
    EXPECT_EQ(lines[3], "様");
    EXPECT_EQ(lines[7], "");
    // A tax of 0 still prints a total line, "税込み金額0円".
    EXPECT_EQ(lines[11], "税込み金額0円");

    ASSERT_TRUE(ShowOrderCheck("4", CheckOpener::Key, owner));
    lines = f->Label1->text().split("\r\n");
    EXPECT_EQ(lines[3], "");
    // Key-opened, the blank name loses the honorific as well, and the order-type line and its
    // blank stay even for a NULL type: 15 lines plus 2 make 17.
    EXPECT_EQ(lines.size(), 17);
}

TEST_F(OrderCheckTest, OneWindowShowsTheLastRowOpened)
{
    ShowOrderCheck("3", CheckOpener::Button, owner);
    FrmCheck* first = FrmCheck::instance();
    ShowOrderCheck("4", CheckOpener::Button, owner);
    EXPECT_EQ(FrmCheck::instance(), first);
    EXPECT_TRUE(first->Label1->text().contains("佐藤"));
    EXPECT_FALSE(first->Label1->text().contains("山田"));
}

TEST_F(OrderCheckTest, AMissingRowOrNoRowShowsTheErrorAndLeavesTheWindow)
{
    ShowOrderCheck("3", CheckOpener::Button, owner);
    const QString before = FrmCheck::instance()->Label1->text();
    // An unknown id and an empty key must fail the same way: one critical box, and the window
    // keeps row 3's text.
    for (const QString& key : {QString("99"), QString("")}) {
        msgbox::clearShown();
        EXPECT_FALSE(ShowOrderCheck(key, CheckOpener::Key, owner));
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, "履歴表示エラ－");
        EXPECT_EQ(msgbox::shown()[0].title, "表示エラー");
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
        EXPECT_EQ(FrmCheck::instance()->Label1->text(), before);
    }
}

TEST_F(OrderCheckTest, CloseButtonBeepsAndF1OrEscClosesQuietly)
{
    ShowOrderCheck("3", CheckOpener::Button, owner);
    int beeps = ui::beepCount();
    FrmCheck::instance()->Command1->click();
    // Only the button beeps, once per click, and it unloads the form.
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_FALSE(FrmCheck::loaded());

    for (Qt::Key key : {Qt::Key_F1, Qt::Key_Escape}) {
        ShowOrderCheck("3", CheckOpener::Button, owner);
        beeps = ui::beepCount();
        QTest::keyClick(FrmCheck::instance()->Command1, key);
        EXPECT_FALSE(FrmCheck::loaded()) << key;
        EXPECT_EQ(ui::beepCount(), beeps) << key;
        // Each key round ends by flushing the unloaded form, so the next ShowOrderCheck opens it
        // again.
        forms::flushUnloaded();
    }
}

} // namespace
