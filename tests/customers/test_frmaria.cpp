// The area settings screen: the prefecture list with add, rename, reorder
// and delete, and the display order of a prefecture's cities.
#include "customers/FrmAria.h"

#include "fixtures/ControlCharacters.h"
#include "fixtures/Installation.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

namespace {

class AreaSettingsTest : public fixture::InstallationTest {
protected:
    static int rowOf(FlexGrid* grid, const QString& name)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 1) == name)
                return r;
        return -1;
    }
    static void pick(FlexGrid* grid, const QString& name)
    {
        const int r = rowOf(grid, name);
        ASSERT_GT(r, 0) << name.toStdString();
        grid->clickCell(r, 1);
    }
    QVariant ken(const QString& field, const QString& where) const
    {
        return q("MAIL.dat", "SELECT " + field + " FROM KEN WHERE " + where);
    }
    static QStringList texts() { return msgbox::shownTexts(); }
};

TEST_F(AreaSettingsTest, ShowsThePrefecturesAndTheCitiesOfTheChosenOne)
{
    FrmAria* f = FrmAria::instance();
    EXPECT_EQ(f->windowTitle(), "エリアの設定");
    ASSERT_EQ(f->RList5->Rows(), 1 + 47);
    EXPECT_EQ(f->RList5->TextMatrix(1, 1), "北海道");
    EXPECT_EQ(f->RList5->TextMatrix(47, 1), "沖縄県");
    EXPECT_EQ(f->RList5->TextMatrix(0, 1), "県名");

    pick(f->RList5, "宮城県");
    EXPECT_EQ(f->TxKen1->text(), "宮城県");
    EXPECT_EQ(f->TxKen2->text(), "4");
    EXPECT_EQ(f->RList6->Rows(), 1 + 39);
    EXPECT_EQ(f->RList6->TextMatrix(1, 1), "仙台市青葉区");

    // A click that selects no data row changes nothing.
    f->RList6->clickCell(0, 1);
    EXPECT_EQ(texts(), QStringList{"項目が表示されている部分をクリックしてください。"});
    EXPECT_EQ(f->mCityId, 0);
}

TEST_F(AreaSettingsTest, APrefectureIsAddedAsTypedAndRefusedWithoutNameOrOrder)
{
    FrmAria* f = FrmAria::instance();
    f->TxKen1->setText("  ");
    f->TxKen2->setText("1");
    f->Command19->click();
    f->TxKen1->setText("テスト県");
    f->TxKen2->setText(" ");
    f->Command19->click();
    f->TxKen2->setText("二");
    f->Command19->click();
    EXPECT_EQ(texts(), (QStringList{"県名が入力されていません", "順位が入力されていません",
                                    "システムエラーの為県名を登録する事が出来ませんでした。（K-2)"}));
    EXPECT_EQ(ken("COUNT(*)", "1").toInt(), 47);

    msgbox::clearShown();
    f->TxKen1->setText(" O'Hara県 ");
    f->TxKen2->setText("0");
    f->Command19->click();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(ken("KENORD", "KENNAM = ' O''Hara県 '").toInt(), 0);
    EXPECT_EQ(f->RList5->TextMatrix(1, 1), " O'Hara県 ");
    EXPECT_TRUE(f->TxKen1->text().isEmpty());
}

TEST_F(AreaSettingsTest, RenamingTrimsAndDetachesTheCities)
{
    FrmAria* f = FrmAria::instance();
    pick(f->RList5, "宮城県");
    f->TxKen1->setText(" みやぎ ");
    f->TxKen2->setText("");
    f->Command19->click(); // the order is not tested first: the update fails
    EXPECT_EQ(texts(), QStringList{"システムエラーの為、県名を更新する事が出来ませんでした。（K-1)"});
    EXPECT_EQ(ken("KENNAM", "KENID = 4").toString(), "宮城県");

    msgbox::clearShown();
    f->TxKen2->setText("50");
    f->Command19->click();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(ken("KENNAM || '/' || KENORD", "KENID = 4").toString(), "みやぎ/50");
    EXPECT_EQ(f->RList5->TextMatrix(47, 1), "みやぎ");
    pick(f->RList5, "みやぎ");
    EXPECT_EQ(f->RList6->Rows(), 1); // its cities still carry the old name
}

TEST_F(AreaSettingsTest, DeletingAsksFirst)
{
    FrmAria* f = FrmAria::instance();
    f->Command20->click();
    EXPECT_EQ(texts(), QStringList{"削除する項目を選択して下さい。"});

    msgbox::clearShown();
    pick(f->RList5, "沖縄県");
    msgbox::scriptAnswer(msgbox::No);
    f->Command20->click();
    EXPECT_EQ(texts(), (QStringList{"沖縄県を削除してもいいですか？", "削除できませんでした。"}));
    EXPECT_EQ(ken("COUNT(*)", "1").toInt(), 47);

    msgbox::clearShown();
    pick(f->RList5, "沖縄県");
    f->Command20->click();
    EXPECT_EQ(texts().last(), "削除が完了しました。");
    EXPECT_EQ(ken("COUNT(*)", "KENNAM = '沖縄県'").toInt(), 0);
    EXPECT_EQ(ken("COUNT(*)", "1").toInt(), 46);
}

TEST_F(AreaSettingsTest, ACityOrderIsSavedAndTheListResorted)
{
    // A prefecture whose name holds a quote still finds its cities.
    exec("MAIL.dat", "UPDATE KEN SET KENNAM = 'O''Hara県' WHERE KENID = 4;"
                     "UPDATE SIKU SET YUUKEN = 'O''Hara県';");
    FrmAria* f = FrmAria::instance();
    f->Command17->click();
    EXPECT_EQ(texts(), QStringList{"リストから項目が選択されていません。\r\n項目を選択⇒編集後に保存を行ってください。"});

    msgbox::clearShown();
    pick(f->RList5, "O'Hara県");
    ASSERT_EQ(f->RList6->Rows(), 1 + 39);
    pick(f->RList6, "富谷市");
    f->Txs2->clear();
    f->Command17->click();
    EXPECT_EQ(texts(), QStringList{"表示順位が入力されていません。"});

    msgbox::clearShown();
    f->Txs2->setText("0");
    f->Command17->click();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(f->RList6->TextMatrix(1, 1), "富谷市");
    EXPECT_EQ(f->Txs1->text(), "富谷市"); // the boxes keep their texts
    EXPECT_EQ(f->mCityId, 0);
    EXPECT_EQ(q("MAIL.dat", "SELECT YORD FROM SIKU WHERE YUUSIKU = '富谷市'").toInt(), 0);
}


// A control character or a line separator (pasted, sent by a scanner) in
// the prefecture's name or order or a city's order is refused with a
// message naming the box: nothing is stored, the box has the focus and
// keeps the text. Without it the same text is stored.
TEST_F(AreaSettingsTest, ControlCharactersInAnyBoxAreRefusedNamingTheBox)
{
    struct Box {
        const char* caption;
        QLineEdit* FrmAria::* box;
        QPushButton* FrmAria::* save;
        const char* typed; // the character goes after its first letter
    };
    const Box boxes[] = {
        {"県名", &FrmAria::TxKen1, &FrmAria::Command19, "宮城"},
        {"順位", &FrmAria::TxKen2, &FrmAria::Command19, "12"},
        {"表示順位", &FrmAria::Txs2, &FrmAria::Command17, "30"},
    };
    const auto tables = [this] { return tableRows("MAIL.dat", {"KEN", "SIKU"}); };
    const QStringList stored = tables();
    FrmAria* f = FrmAria::instance();
    for (const Box& b : boxes)
        for (const char16_t c : fixture::kControlCharacters) {
            const QString typed = QString::fromUtf8(b.typed).insert(1, QChar(c));
            SCOPED_TRACE(fixture::ControlTrace(b.caption, c));
            pick(f->RList5, "宮城県");
            pick(f->RList6, "富谷市");
            msgbox::clearShown();
            (f->*b.box)->setText(typed);
            (f->*b.save)->click();
            ASSERT_TRUE(fixture::RefusedNaming(b.caption));
            EXPECT_EQ(tables(), stored);
            EXPECT_EQ(f->focusWidget(), f->*b.box);
            EXPECT_EQ((f->*b.box)->text(), typed);
        }

    // Without the character each box stores what was typed.
    pick(f->RList5, "宮城県");
    pick(f->RList6, "富谷市");
    msgbox::clearShown();
    f->Txs2->setText("30");
    f->Command17->click();
    f->TxKen1->setText("宮城");
    f->TxKen2->setText("12");
    f->Command19->click();
    EXPECT_EQ(texts(), QStringList{});
    EXPECT_EQ(ken("KENNAM || '/' || KENORD", "KENID = 4").toString(), "宮城/12");
    EXPECT_EQ(q("MAIL.dat", "SELECT YORD FROM SIKU WHERE YUUSIKU = '富谷市'").toInt(), 30);
}

} // namespace
