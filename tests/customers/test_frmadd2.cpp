// Address and building registration: the drill-down over the address master
// with its paging, adding and deleting address rows (quotes in the names
// included, nothing else touched), and the buildings filed per address.
#include "customers/FrmADD2.h"

#include "fixtures/ControlCharacters.h"
#include "fixtures/Installation.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include <QStringList>

#include <QTest>
#include <gtest/gtest.h>


namespace {

// Refusal shown when 削除 finds nothing matching; the deletion tests at 523 and 648 expect it.
const QString kDeleteFirstShow = "削除したいデータを表示してから、削除を行って下さい。";

class AddressRegistrationTest : public fixture::InstallationTest {
protected:
    // Adds one MAILNO row; quotes in city and town are doubled so names such as O'Hara区 are stored
    // as written.
    void address(const QString& city, const QString& town, int chome, int banchi, int go)
    {
        exec("MAIL.dat", QString("INSERT INTO MAILNO (YUUSIKU, YUUTYO, YUUORD1, YUUORD2, YUUORD3) "
                                 "VALUES ('%1', '%2', %3, %4, %5)")
                             .arg(QString(city).replace("'", "''"), QString(town).replace("'", "''"))
                             .arg(chome)
                             .arg(banchi)
                             .arg(go));
    }
    void building(int id, const QString& address, const QString& name, const QString& memo = QString())
    {
        // Inserts by column position (BID, BADD, BMAN, BMEM, as later queries read them) and does
        // not double quotes, so names given here must contain none.
        exec("BILL.dat", QString("INSERT INTO BILLMENU VALUES (%1, '%2', '%3', '%4')")
                             .arg(id)
                             .arg(address, name, memo));
    }
    // The argument is a raw SQL condition; the default "1" counts every row.
    int addressCount(const QString& where = "1") const
    {
        return q("MAIL.dat", "SELECT COUNT(*) FROM MAILNO WHERE " + where).toInt();
    }
    // Visible choice buttons in button order are what the current drill-down level offers; hidden
    // buttons are unused slots.
    static QStringList captions(FrmADD2* f)
    {
        QStringList shown;
        for (QPushButton* b : f->Command1)
            if (!b->isHidden())
                shown << b->text();
        return shown;
    }
    // Starts at row 1 because row 0 holds the header マンション名.
    static QStringList gridNames(FrmADD2* f)
    {
        QStringList names;
        for (int r = 1; r < f->List5->Rows(); ++r)
            names << f->List5->TextMatrix(r, 1);
        return names;
    }
    // A missing caption records a failure but lets the test run on, so later expectations still
    // report.
    static void choose(FrmADD2* f, const QString& caption)
    {
        for (QPushButton* b : f->Command1)
            if (!b->isHidden() && b->text() == caption) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no choice " << caption.toStdString();
    }
    // Texts of every message box shown since the last clearShown, oldest first.
    static QStringList texts() { return msgbox::shownTexts(); }

    // Tree used throughout: 本町 has chome 1, 3 and 10, chome 3 has banchi 12 and 14, and banchi 12
    // has go 5 and 7. Buildings hang at different depths: 1 at a go, 2 at a banchi, 3 under chome
    // 10, 4 under 南区.
    void sampleTown()
    {
        address("北区", "本町", 3, 12, 5);
        address("北区", "本町", 3, 12, 7);
        address("北区", "本町", 3, 14, 1);
        address("北区", "本町", 1, 2, 3);
        address("北区", "本町", 10, 1, 1);
        address("北区", "栄町", 2, 1, 1);
        address("南区", "港町", 1, 1, 1);
        address("   ", "空白", 1, 1, 1); // a blank city is never offered
        building(1, "北区本町3-12-5", "グランコート本町", "オートロック");
        building(2, "北区本町3-12", "本町ハイツ", "");
        building(3, "北区本町10-1-1", "テンビル", "");
        building(4, "南区港町1-1-1", "港タワー", "");
        // Building 5 shares building 1's address but has a blank name, and the grids below (349,
        // 366) never list it.
        building(5, "北区本町3-12-5", "  ", "名前のない棟");
    }
};

// ---------------------------------------------------------------- drill-down

TEST_F(AddressRegistrationTest, OpensAtTheCityLevelWithTheBuildingSectionHidden)
{
    sampleTown();
    FrmADD2* f = FrmADD2::instance();
    EXPECT_EQ(f->windowTitle(), "住所・建物名の登録");
    // Levels run 1 to 5: city, town, chome, banchi, go, as the tests below step through them.
    EXPECT_EQ(f->CurrentLevel, 1);
    EXPECT_EQ(captions(f), (QStringList{"北区", "南区"}));
    EXPECT_EQ(f->height(), ui::tw(FrmADD2::kShortHeight));
    // Command2[2] is 前 and Command2[3] is 次; two cities leave nothing to page.
    EXPECT_FALSE(f->Command2[2]->isEnabled());
    EXPECT_FALSE(f->Command2[3]->isEnabled());
    EXPECT_EQ(f->List5->TextMatrix(0, 1), "マンション名");
    EXPECT_EQ(f->List5->Rows(), 1);

    // Command2[4] toggles the building section: tall and open, then short again.
    f->Command2[4]->click();
    EXPECT_EQ(f->height(), ui::tw(FrmADD2::kTallHeight));
    EXPECT_TRUE(f->BuildingPanelOpen);
    f->Command2[4]->click();
    EXPECT_EQ(f->height(), ui::tw(FrmADD2::kShortHeight));
}

TEST_F(AddressRegistrationTest, ChoosingEachPartComposesTheAddressAndListsItsBuildings)
{
    sampleTown();
    FrmADD2* f = FrmADD2::instance();
    choose(f, "北区");
    EXPECT_EQ(f->Text1->text(), "北区");
    EXPECT_EQ(captions(f), (QStringList{"本町", "栄町"}));
    EXPECT_TRUE(f->mBuildingAddress.isEmpty()); // the city alone changes neither

    choose(f, "本町");
    EXPECT_EQ(f->mBuildingAddress, "北区本町");
    EXPECT_EQ(captions(f), (QStringList{"1", "3", "10"})); // numeric order
    // Every building whose address starts with 北区本町 is listed, sorted by name.
    EXPECT_EQ(gridNames(f), (QStringList{"グランコート本町", "テンビル", "本町ハイツ"}));

    choose(f, "1");
    EXPECT_EQ(f->Text1->text(), "北区本町1");
    // A plain prefix: chome 1 also shows the buildings of chome 10.
    EXPECT_EQ(gridNames(f), QStringList{"テンビル"});
    f->Command2[0]->click(); // 戻る
    // Choosing chome 1 moved on to the banchi level; 戻る returns to the chome choices.
    EXPECT_EQ(f->CurrentLevel, 3);
    choose(f, "3");
    EXPECT_EQ(captions(f), (QStringList{"12", "14"}));
    choose(f, "12");
    // A hyphen joins the banchi to the chome; none goes between the town and the chome.
    EXPECT_EQ(f->Text1->text(), "北区本町3-12");
    EXPECT_EQ(captions(f), (QStringList{"5", "7"}));
    choose(f, "5");
    EXPECT_EQ(f->Text1->text(), "北区本町3-12-5");
    EXPECT_EQ(f->mBuildingAddress, "北区本町3-12-5");
    EXPECT_EQ(f->CurrentLevel, 5);
    EXPECT_EQ(gridNames(f), QStringList{"グランコート本町"});
    EXPECT_EQ(f->List5->TextMatrix(1, 2), "オートロック");
    const QStringList boxes{f->Text2[0]->text(), f->Text2[1]->text(), f->Text2[2]->text(), f->Text2[3]->text(),
                            f->Text2[4]->text()};
    // The five Text2 boxes hold the parts separately; the address 登録 and 削除 read them.
    EXPECT_EQ(boxes, (QStringList{"北区", "本町", "3", "12", "5"}));

    choose(f, "7"); // the go level stays
    EXPECT_EQ(f->Text1->text(), "北区本町3-12-7");
}

TEST_F(AddressRegistrationTest, SteppingBackOffersTheLevelAboveAgain)
{
    sampleTown();
    FrmADD2* f = FrmADD2::instance();
    f->Command2[0]->click(); // at level 1: nothing
    EXPECT_EQ(f->CurrentLevel, 1);
    choose(f, "北区");
    choose(f, "本町");
    choose(f, "3");
    f->Command2[0]->click();
    EXPECT_EQ(f->CurrentLevel, 3);
    // Stepping back drops the last part from the composed address and empties its box.
    EXPECT_EQ(f->Text1->text(), "北区本町");
    EXPECT_TRUE(f->Text2[3]->text().isEmpty());
    f->Command2[0]->click();
    f->Command2[0]->click();
    EXPECT_EQ(f->CurrentLevel, 1);
    EXPECT_EQ(captions(f), (QStringList{"北区", "南区"}));
    EXPECT_EQ(f->Text1->text(), "北区"); // the city chosen before stays in the box
}

// Each level shows at most ten choices; 次 and 前 move that window.
TEST_F(AddressRegistrationTest, PagingWalksLongLevelsTenAtATime)
{
    struct Case {
        int values;
        QVector<QPair<char, QStringList>> steps; // 'n' 次, 'p' 前, with the captions then shown
    };
    auto range = [](int from, int to) {
        QStringList l;
        for (int i = from; i <= to; ++i)
            l << QString::number(i);
        return l;
    };
    // Traced windows: with 10 values 次 keeps 1–10; with 11 it shows 11 alone and stays there; with
    // 25, 次 twice reaches 21–25 and 前 then shows 15–24, not 11–20; 前 on the first page keeps 1–10.
    const QVector<Case> cases{
        {10, {{'n', range(1, 10)}}},
        {11, {{'n', range(11, 11)}, {'n', range(11, 11)}}},
        {25, {{'n', range(11, 20)}, {'n', range(21, 25)}, {'p', range(15, 24)}}},
        {25, {{'p', range(1, 10)}, {'n', range(11, 20)}}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty master, so 本町 has exactly chomes 1 through the case's
        // count.
        exec("MAIL.dat", "DELETE FROM MAILNO");
        for (int i = 1; i <= c.values; ++i)
            address("北区", "本町", i, 1, 1);
        FrmADD2* f = FrmADD2::instance();
        choose(f, "北区");
        choose(f, "本町");
        EXPECT_EQ(captions(f), range(1, qMin(10, c.values))) << c.values;
        // 次 is enabled only when the level has more than ten values.
        EXPECT_EQ(f->Command2[3]->isEnabled(), c.values > 10) << c.values;
        for (const auto& [step, expected] : c.steps) {
            (step == 'n' ? f->Command2[3] : f->Command2[2])->click();
            EXPECT_EQ(captions(f), expected) << c.values << " " << step;
        }
        // Unload and flush so the next case's instance() builds a form that reads the rebuilt
        // master.
        FrmADD2::unload();
        forms::flushUnloaded();
    }
}

// ---------------------------------------------------------------- address rows

TEST_F(AddressRegistrationTest, AnAddressWithAQuoteIsRegisteredTrimmedAndOffered)
{
    sampleTown();
    const int before = addressCount();
    FrmADD2* f = FrmADD2::instance();
    // Blanks around the city are trimmed: the stored row matches 'O''Hara区' exactly.
    f->Text2[0]->setText(" O'Hara区 ");
    // SQL-looking text in the town must be stored as plain text, and MAILNO must survive it.
    f->Text2[1]->setText("緑町'); DROP TABLE MAILNO; --");
    // An empty chome is stored as 0, giving "0-4-0" at 449.
    f->Text2[2]->setText("");
    f->Text2[3]->setText("4");
    f->Command2[1]->click();
    EXPECT_EQ(texts(), QStringList{"住所の登録が完了しました。"});
    EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
    EXPECT_EQ(addressCount(), before + 1);
    EXPECT_EQ(q("MAIL.dat", "SELECT YUUTYO FROM MAILNO WHERE YUUSIKU = 'O''Hara区'").toString(),
              "緑町'); DROP TABLE MAILNO; --");
    EXPECT_EQ(q("MAIL.dat", "SELECT YUUORD1 || '-' || YUUORD2 || '-' || YUUORD3 FROM MAILNO WHERE YUUSIKU = "
                            "'O''Hara区'")
                  .toString(),
              "0-4-0");
    // Registering refreshes the city choices and empties all five boxes.
    EXPECT_TRUE(captions(f).contains("O'Hara区"));
    for (QLineEdit* t : f->Text2)
        EXPECT_TRUE(t->text().isEmpty());

    choose(f, "O'Hara区"); // the quote reaches the level query as a value
    EXPECT_EQ(captions(f), QStringList{"緑町'); DROP TABLE MAILNO; --"});
}

TEST_F(AddressRegistrationTest, ARegistrationThatCannotBeStoredSaysSo)
{
    // MAIL.dat or BILL.dat held by another counter: the write fails.
    const struct {
        // Command2 index: 1 is the address 登録, 7 the building 登録.
        int button;
        const char* table;
        const char* message;
    } cases[] = {
        {1, "MAILNO", "システムエラーの為、住所を登録する事が出来ませんでした。"},
        {7, "BILLMENU", "システムエラーの為、建物名を登録する事が出来ませんでした。"},
    };
    sampleTown();
    for (const auto& c : cases) {
        FrmADD2* f = FrmADD2::instance();
        choose(f, "北区");
        choose(f, "本町");
        choose(f, "3");
        // Both the go and a building name are filled, so either button has something to store.
        f->Text2[4]->setText("9");
        f->Text4[0]->setText("新しい館");
        const int addresses = addressCount();
        const int buildings = q("BILL.dat", "SELECT COUNT(*) FROM BILLMENU").toInt();
        msgbox::clearShown();
        // Only SQL naming this case's table throws, so the failure is confined to one file.
        db::setWriteHook([&](const QString& sql) {
            if (sql.contains(c.table))
                throw db::Error("database is locked");
        });
        f->Command2[c.button]->click();
        // Removed before the assertions, so a failed ASSERT cannot leave writes failing.
        db::setWriteHook({});
        ASSERT_EQ(texts(), QStringList{c.message}) << c.table;
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
        EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
        // Neither table gained a row after the refused write.
        EXPECT_EQ(addressCount(), addresses);
        EXPECT_EQ(q("BILL.dat", "SELECT COUNT(*) FROM BILLMENU").toInt(), buildings);
        // Each case then drills down again on the form that instance() hands back.
        f->close();
        FrmADD2::unload();
    }
}

TEST_F(AddressRegistrationTest, DeletingRemovesExactlyTheAddressesOfTheBoxes)
{
    sampleTown();
    address("O'Hara区", "緑町", 1, 1, 1);
    address("O'Hara区", "緑町", 2, 1, 1);
    address("O'Hara区", "桜町", 1, 1, 1);
    const int before = addressCount();
    FrmADD2* f = FrmADD2::instance();
    choose(f, "O'Hara区");
    choose(f, "緑町");
    // Command2[5] is the address 削除: it asks Yes/No, then deletes every MAILNO row matching the
    // filled boxes, here city and town; with no answer scripted it goes ahead.
    f->Command2[5]->click();
    EXPECT_EQ(msgbox::shown()[0].text, "表示された住所データを削除してもいいですか？");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::YesNoQuestion);
    EXPECT_EQ(texts().last(), "削除が完了しました。");
    EXPECT_EQ(msgbox::shown().last().title, "操作完了");
    // Both 緑町 rows go; 桜町 keeps the third O'Hara区 row, as 515 checks.
    EXPECT_EQ(addressCount(), before - 2);
    EXPECT_EQ(addressCount("YUUSIKU = 'O''Hara区'"), 1);
    EXPECT_EQ(q("BILL.dat", "SELECT COUNT(*) FROM BILLMENU").toInt(), 5); // buildings stay

    // A box with a quote that matches nothing deletes nothing at all.
    msgbox::clearShown();
    f->Text2[0]->setText("北区' OR '1'='1");
    f->Text2[1]->clear();
    f->Command2[5]->click();
    // No row matched, so the refusal comes and the count is unchanged.
    EXPECT_EQ(texts().last(), kDeleteFirstShow);
    EXPECT_EQ(msgbox::shown().last().title, "操作エラー");
    EXPECT_EQ(addressCount(), before - 2);

    // Answering No keeps everything.
    msgbox::clearShown();
    f->Text2[0]->setText("北区");
    // Only this question is answered No; later ones go ahead again.
    msgbox::scriptAnswer(msgbox::No);
    f->Command2[5]->click();
    EXPECT_EQ(texts().last(), "削除できませんでした。");
    EXPECT_EQ(msgbox::shown().last().title, "操作中断");
    EXPECT_EQ(addressCount(), before - 2);

    // The number boxes narrow the deletion down to one row.
    msgbox::clearShown();
    f->Text2[0]->setText("北区");
    f->Text2[1]->setText("本町");
    f->Text2[2]->setText("3");
    f->Text2[3]->setText("12");
    f->Text2[4]->setText("7");
    f->Command2[5]->click();
    EXPECT_EQ(texts().last(), "削除が完了しました。");
    // 北区 had six rows (five in 本町, one in 栄町); only 3-12-7 went, leaving five.
    EXPECT_EQ(addressCount("YUUSIKU = '北区'"), 5);
    EXPECT_EQ(addressCount("YUUORD3 = 7"), 0);
}

TEST_F(AddressRegistrationTest, TheNumberBoxesTakeDigitsOnly)
{
    FrmADD2* f = FrmADD2::instance();
    f->show();
    // The chome box Text2[2] drops letters, so "1a2" becomes "12"; the city box Text2[0] takes any
    // text.
    QTest::keyClicks(f->Text2[2], "1a2");
    QTest::keyClicks(f->Text2[0], "a1");
    EXPECT_EQ(f->Text2[2]->text(), "12");
    EXPECT_EQ(f->Text2[0]->text(), "a1");
    // Backspace still edits the digit-only box.
    QTest::keyClick(f->Text2[2], Qt::Key_Backspace);
    EXPECT_EQ(f->Text2[2]->text(), "1");
}

// ---------------------------------------------------------------- buildings

TEST_F(AddressRegistrationTest, BuildingsAreRegisteredOnlyOnceAChomeIsChosen)
{
    sampleTown();
    FrmADD2* f = FrmADD2::instance();
    choose(f, "北区");
    choose(f, "本町");
    f->Text4[0]->setText("早すぎる館");
    // Command2[7] is the building 登録; at town level it refuses, since buildings need at least a
    // chome.
    f->Command2[7]->click();
    EXPECT_EQ(texts(), QStringList{"番地データを表示させた上で登録を行って下さい。"});
    EXPECT_EQ(msgbox::shown()[0].title, "Velmaro System");
    EXPECT_EQ(q("BILL.dat", "SELECT COUNT(*) FROM BILLMENU").toInt(), 5);
    // The refusal leaves the town-level grid as it was.
    EXPECT_EQ(gridNames(f), (QStringList{"グランコート本町", "テンビル", "本町ハイツ"}));

    msgbox::clearShown();
    choose(f, "3");
    choose(f, "14");
    // The quote in the name and the memo are stored as typed.
    f->Text4[0]->setText("メゾン'本町");
    f->Text4[1]->setText("2階は裏口");
    f->Command2[7]->click();
    EXPECT_EQ(texts(), QStringList{"建物名の登録が完了しました。"});
    // The new building gets BID 6, and BADD is the composed address 北区本町3-14.
    EXPECT_EQ(q("BILL.dat", "SELECT BADD || '/' || BMAN || '/' || BMEM FROM BILLMENU WHERE BID = 6").toString(),
              "北区本町3-14/メゾン'本町/2階は裏口");
    // At 3-14 the grid lists only the new building.
    EXPECT_EQ(gridNames(f), QStringList{"メゾン'本町"});
}

TEST_F(AddressRegistrationTest, APickedBuildingIsOverwrittenUntilClearedAndThenDeleted)
{
    sampleTown();
    FrmADD2* f = FrmADD2::instance();
    choose(f, "北区");
    choose(f, "本町");
    choose(f, "3");
    ASSERT_EQ(gridNames(f), (QStringList{"グランコート本町", "本町ハイツ"}));
    // Row 2 is 本町ハイツ because the grid is sorted by name; picking sets SelectedBuildingId to its
    // BID and fills the name box.
    f->List5->clickCell(2, 1);
    EXPECT_EQ(f->SelectedBuildingId, 2);
    EXPECT_EQ(f->Text4[0]->text(), "本町ハイツ");
    f->Text4[0]->setText("本町ハイツ東");
    // With a pick, 登録 overwrites the name in place and keeps the stored address.
    f->Command2[7]->click();
    EXPECT_EQ(texts(), QStringList{"上書き保存を行いました。"});
    EXPECT_EQ(q("BILL.dat", "SELECT BMAN FROM BILLMENU WHERE BID = 2").toString(), "本町ハイツ東");
    EXPECT_EQ(q("BILL.dat", "SELECT BADD FROM BILLMENU WHERE BID = 2").toString(), "北区本町3-12");
    EXPECT_EQ(f->SelectedBuildingId, 2); // the pick stays

    // Deleting asks with the name in the box.
    msgbox::clearShown();
    f->List5->clickCell(2, 1);
    // The first 削除 is answered No and deletes nothing; the second, unscripted, goes ahead.
    msgbox::scriptAnswer(msgbox::No);
    f->Command2[6]->click();
    EXPECT_EQ(msgbox::shown()[0].text, "本町ハイツ東の建物名データを削除してもいいですか？");
    EXPECT_EQ(msgbox::shown()[0].title, "Velmaro System");
    EXPECT_EQ(texts().last(), "削除できませんでした。");
    f->Command2[6]->click();
    EXPECT_EQ(texts().last(), "削除が完了しました。");
    EXPECT_EQ(q("BILL.dat", "SELECT COUNT(*) FROM BILLMENU WHERE BID = 2").toInt(), 0);
    EXPECT_EQ(q("BILL.dat", "SELECT COUNT(*) FROM BILLMENU").toInt(), 4);
    // Deleting drops the pick, so a third 削除 asks for one.
    EXPECT_EQ(f->SelectedBuildingId, 0);

    msgbox::clearShown();
    f->Command2[6]->click();
    EXPECT_EQ(texts(), QStringList{"上記のリストから削除したい項目を選択した上で、削除を行って下さい。"});

    // After クリア, 登録 files a new building.
    f->List5->clickCell(1, 1);
    // Command2[8] is クリア: it drops the pick and empties the name box.
    f->Command2[8]->click();
    EXPECT_EQ(f->SelectedBuildingId, 0);
    EXPECT_TRUE(f->Text4[0]->text().isEmpty());
    f->Text4[0]->setText("新館");
    msgbox::clearShown();
    f->Command2[7]->click();
    EXPECT_EQ(texts(), QStringList{"建物名の登録が完了しました。"});
    // BID 6 again, not 5, though only four rows remain after the deletion.
    EXPECT_EQ(q("BILL.dat", "SELECT BMAN FROM BILLMENU WHERE BID = 6").toString(), "新館");
}

TEST_F(AddressRegistrationTest, ABuildingDeletedElsewhereIsReported)
{
    sampleTown();
    FrmADD2* f = FrmADD2::instance();
    choose(f, "南区");
    choose(f, "港町");
    f->List5->clickCell(1, 1);
    // The picked building vanishes behind the form's back.
    exec("BILL.dat", "DELETE FROM BILLMENU WHERE BID = 4");
    // Overwriting a row that no longer exists ends in 操作エラー.
    f->Command2[7]->click();
    EXPECT_EQ(msgbox::shown().last().title, "操作エラー");
    msgbox::clearShown();
    f->Command2[6]->click();
    EXPECT_EQ(texts().last(), kDeleteFirstShow);
    // The failed deletion leaves the stale pick in place.
    EXPECT_EQ(f->SelectedBuildingId, 4);
}

TEST_F(AddressRegistrationTest, APickLeftBehindAtAnotherAddressTouchesNoBuilding)
{
    sampleTown();
    FrmADD2* f = FrmADD2::instance();
    choose(f, "北区");
    choose(f, "本町");
    choose(f, "3");
    f->List5->clickCell(2, 1); // 本町ハイツ
    ASSERT_EQ(f->SelectedBuildingId, 2);

    // Staff walk on to another address without クリア: the pick is no longer
    // in the list, so 登録 files a new building there and 削除 asks for a pick.
    for (int i = 0; i < 3; ++i)
        f->Command2[0]->click(); // 戻る to the cities
    // Three 戻る from the chome level lead back to the cities.
    choose(f, "南区");
    choose(f, "港町");
    choose(f, "1");
    ASSERT_EQ(gridNames(f), QStringList{"港タワー"});
    msgbox::clearShown();
    f->Command2[6]->click();
    EXPECT_EQ(texts(), QStringList{"上記のリストから削除したい項目を選択した上で、削除を行って下さい。"});
    f->Text4[0]->setText("港レジデンス");
    f->Command2[7]->click();
    // The old pick, 本町ハイツ, is left as it was.
    EXPECT_EQ(q("BILL.dat", "SELECT BMAN FROM BILLMENU WHERE BID = 2").toString(), "本町ハイツ");
    // The new building is filed at the composed chome-level address 南区港町1.
    EXPECT_EQ(q("BILL.dat", "SELECT BADD FROM BILLMENU WHERE BMAN = '港レジデンス'").toString(), "南区港町1");
    // Five sample buildings plus the new one.
    EXPECT_EQ(q("BILL.dat", "SELECT COUNT(*) FROM BILLMENU").toInt(), 6);
}


// A control character or a line separator (pasted, sent by a scanner) in a
// box that an address or a building registration stores is refused with a
// message naming the box: nothing is stored, the box has the focus and
// keeps the text. Without it the same text is stored.
TEST_F(AddressRegistrationTest, ControlCharactersInAnyBoxAreRefusedNamingTheBox)
{
    sampleTown();
    struct Box {
        const char* caption;
        QLineEdit* (*box)(FrmADD2*);
        int button;  // Command2: (1) the address's 登録, (7) the building's
        bool picked; // a listed building is picked: 登録 overwrites it
        const char* typed; // the character goes after its first letter
    };
    const Box boxes[] = {
        {"市区", [](FrmADD2* f) { return f->Text2[0]; }, 1, false, "西区"},
        {"町名", [](FrmADD2* f) { return f->Text2[1]; }, 1, false, "緑町"},
        {"丁目", [](FrmADD2* f) { return f->Text2[2]; }, 1, false, "12"},
        {"番地", [](FrmADD2* f) { return f->Text2[3]; }, 1, false, "34"},
        {"号", [](FrmADD2* f) { return f->Text2[4]; }, 1, false, "56"},
        {"住所", [](FrmADD2* f) { return f->Text1; }, 7, false, "北区本町3-12"},
        {"建物名", [](FrmADD2* f) { return f->Text4[0]; }, 7, false, "本町テラス"},
        {"建物名に対してのメモ", [](FrmADD2* f) { return f->Text4[1]; }, 7, false, "裏口"},
        {"建物名", [](FrmADD2* f) { return f->Text4[0]; }, 7, true, "本町ハイツ東"},
        {"建物名に対してのメモ", [](FrmADD2* f) { return f->Text4[1]; }, 7, true, "裏口"},
    };
    // Snapshot of both tables, compared after each refusal to show nothing was stored.
    const auto tables = [this] { return tableRows("MAIL.dat", {"MAILNO"}) + tableRows("BILL.dat", {"BILLMENU"}); };
    const QStringList stored = tables();
    FrmADD2* f = FrmADD2::instance();
    // At 北区本町3-12 the grid holds the header plus 本町ハイツ (3-12) and グランコート本町 (3-12-5, which shares
    // the prefix), three rows.
    for (const char* part : {"北区", "本町", "3", "12"})
        choose(f, part);
    ASSERT_EQ(f->List5->Rows(), 3);
    for (const Box& b : boxes)
        for (const char16_t c : fixture::kControlCharacters) {
            // The character goes after the first letter, so it sits inside the text rather than at
            // an edge.
            const QString typed = QString::fromUtf8(b.typed).insert(1, QChar(c));
            SCOPED_TRACE(fixture::ControlTrace(QString(b.caption) + (b.picked ? " (picked)" : ""), c));
            // クリア first keeps a pick from the previous try from turning 登録 into an overwrite;
            // picked cases then pick row 1 again.
            f->Command2[8]->click(); // クリア
            if (b.picked)
                f->List5->clickCell(1, 1);
            msgbox::clearShown();
            QLineEdit* box = b.box(f);
            // The box's own text is restored after each try, so the next box is tested alone.
            const QString before = box->text();
            box->setText(typed);
            f->Command2[b.button]->click();
            ASSERT_TRUE(fixture::RefusedNaming(b.caption));
            EXPECT_EQ(tables(), stored);
            // The refused box must keep the focus and the typed text, so staff can correct it.
            EXPECT_EQ(f->focusWidget(), box);
            EXPECT_EQ(box->text(), typed);
            box->setText(before);
        }

    // Without the character each box stores what was typed.
    msgbox::clearShown();
    f->Command2[8]->click();
    f->Text4[0]->setText("本町テラス");
    f->Text4[1]->setText("裏口");
    // Building first, then the address, so the two success messages come in that order at 741.
    f->Command2[7]->click();
    for (int k = 0; k < 5; ++k)
        f->Text2[k]->setText(QString::fromUtf8(boxes[k].typed));
    f->Command2[1]->click();
    EXPECT_EQ(texts(), (QStringList{"建物名の登録が完了しました。", "住所の登録が完了しました。"}));
    EXPECT_EQ(q("BILL.dat", "SELECT BADD || '/' || BMAN || '/' || BMEM FROM BILLMENU WHERE BID = 6").toString(),
              "北区本町3-12/本町テラス/裏口");
    // The address is stored from the five boxes, with the chome, banchi and go as numbers.
    EXPECT_EQ(addressCount("YUUSIKU = '西区' AND YUUTYO = '緑町' AND YUUORD1 = 12 AND YUUORD2 = 34 AND YUUORD3 = 56"), 1);
}

} // namespace
