// Forms that write rows back by their key or slot, left open while the
// counter switches to another shop's data folder: every write they offer is
// refused with the form's message, and neither shop's files change.
#include "customers/FrmADD2.h"
#include "customers/FrmAria.h"
#include "customers/CustomerStore.h"
#include "customers/FrmN3REC.h"
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"
#include "labels/product/FrmLP.h"
#include "labels/product/FrmLPSet.h"
#include "menus/FrmDell.h"
#include "menus/FrmMENRec.h"
#include "menus/FrmMatCk.h"
#include "platform/FlexGrid.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
#include "staff/FrmACCREC.h"
#include "staff/FrmSHL.h"
#include "staff/FrmSHT.h"
#include "startup/AdminPassword.h"
#include "startup/FrmSet.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The two shops: the installation of the test (the counter's first data
// folder) and another shop laid out the same way.
struct Shops {
    QString a, b;
    // Runs SQL on a database file of both shops.
    void execBoth(const QString& dbName, const QString& sql) const
    {
        fixture::execSql(a + "/" + dbName, sql);
        fixture::execSql(b + "/" + dbName, sql);
    }
};

// One write a form offers: open shows the form in the first shop and
// changes or chooses what the write takes; press is the control that writes.
struct Write {
    const char* name; // the form and the control, for the test's name
    const char* form; // the form as the refusal names it
    std::function<void(const Shops&)> open;
    std::function<void()> press;
};

void PrintTo(const Write& w, std::ostream* os)
{
    *os << w.name;
}

// Every row of every table of every database file of a folder, one text a
// row, named by its file and table.
QStringList EveryRow(const QString& folder)
{
    QStringList rows;
    for (const QString& name : QDir(folder).entryList({"*.dat"}, QDir::Files, QDir::Name)) {
        const QString file = folder + "/" + name;
        const QStringList tables =
            fixture::rowTexts(file, {"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"});
        for (const QString& table : tables)
            for (const QString& row : fixture::rowTexts(file, {"SELECT * FROM \"" + table + "\" ORDER BY rowid"}))
                rows << name + " " + table + ": " + row;
    }
    return rows;
}

// The rows one list holds and the other does not, each marked by the side
// that holds it: empty when nothing changed.
QStringList ChangedRows(const QStringList& before, const QStringList& after)
{
    const QSet<QString> was(before.begin(), before.end()), is(after.begin(), after.end());
    QStringList changed;
    for (const QString& row : before)
        if (!is.contains(row))
            changed << "- " + row;
    for (const QString& row : after)
        if (!was.contains(row))
            changed << "+ " + row;
    return changed;
}

// ---- controls of the forms, reached as staff reach them

// The node whose texts from the root down are path.
QTreeWidgetItem* TreeNode(QTreeWidget* tree, const QStringList& path)
{
    for (QTreeWidgetItem* n : tree->findItems(path.last(), Qt::MatchExactly | Qt::MatchRecursive)) {
        QStringList from;
        for (QTreeWidgetItem* up = n; up; up = up->parent())
            from.prepend(up->text(0));
        if (from == path)
            return n;
    }
    return nullptr;
}

void ClickMaterial(const QStringList& path)
{
    QTreeWidgetItem* n = TreeNode(FrmMatCk::instance()->TreeView1, path);
    ASSERT_NE(n, nullptr) << path.join("\\").toStdString();
    emit FrmMatCk::instance()->TreeView1->itemClicked(n, 0);
}

void ClickMenu(const QStringList& path)
{
    FrmMatCk* f = FrmMatCk::instance();
    f->TabStrip1->setCurrentIndex(1);
    QTreeWidgetItem* n = TreeNode(f->TreeView2, path);
    ASSERT_NE(n, nullptr) << path.join("\\").toStdString();
    emit f->TreeView2->itemClicked(n, 0);
}

// Chooses the address parts on the choice buttons, level by level.
void ChooseAddress(const QStringList& parts)
{
    FrmADD2* f = FrmADD2::instance();
    for (const QString& part : parts) {
        QPushButton* chosen = nullptr;
        for (QPushButton* b : f->Command1)
            if (!b->isHidden() && b->text() == part)
                chosen = b;
        ASSERT_NE(chosen, nullptr) << part.toStdString();
        chosen->click();
    }
}

void PickRow(FlexGrid* grid, const QString& name)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == name) {
            grid->clickCell(r, 1);
            return;
        }
    ADD_FAILURE() << "no row " << name.toStdString();
}

// The time clock with the code loaded and an action chosen.
void ChooseStamp(const QString& code, int button)
{
    FrmSHT* f = FrmSHT::instance();
    f->Text1[0]->setText(code);
    QTest::keyClick(f->Text1[0], Qt::Key_Return);
    f->Command1[button]->click();
}

constexpr int kBreakEnd = 0, kBreakStart = 1, kClockIn = 2, kClockOut = 3; // FrmSHT's action buttons

// Today's card of employee 1, clocked in on the time clock.
void ClockedIn(const Shops& shops)
{
    shops.execBoth("TC.dat", "DELETE FROM Data");
    ChooseStamp("1", kClockIn);
    FrmSHT::instance()->Command3->click();
}

const Write kWrites[] = {
    // メニュー登録
    {"FrmMENRec_Command3_categories", "メニュー登録", [](const Shops&) { FrmMENRec::instance()->Text2[0]->setText("塩"); },
     [] { FrmMENRec::instance()->Command3->click(); }},
    {"FrmMENRec_Command5_items", "メニュー登録",
     [](const Shops&) {
         FrmMENRec* f = FrmMENRec::instance();
         f->Command1[3]->click();
         f->Text3[0]->setText("焼き餃子");
         f->Text1[0]->setText("999");
     },
     [] { FrmMENRec::instance()->Command5->click(); }},
    // メニュー追加項目の設定
    {"FrmDell_Command1", "メニュー追加項目の設定", [](const Shops&) { FrmDell::instance()->Text1[3]->setText("辛さ増し"); },
     [] { FrmDell::instance()->Command1->click(); }},
    // 材料の登録: groups and materials, recipes, the menus that use a material
    {"FrmMatCk_Command1_0_material", "材料の登録",
     [](const Shops&) {
         ClickMaterial({"麺", "中華麺"});
         FrmMatCk::instance()->Text1[2]->setText("中華麺（細）");
     },
     [] { FrmMatCk::instance()->Command1[0]->click(); }},
    {"FrmMatCk_Command1_1_delete_material", "材料の登録", [](const Shops&) { ClickMaterial({"麺", "中華麺"}); },
     [] { FrmMatCk::instance()->Command1[1]->click(); }},
    {"FrmMatCk_Command1_1_delete_group", "材料の登録", [](const Shops&) { ClickMaterial({"麺"}); },
     [] { FrmMatCk::instance()->Command1[1]->click(); }},
    {"FrmMatCk_Command2_0_recipe", "材料の登録",
     [](const Shops&) {
         ClickMenu({"ラーメン", "味噌ラーメン"});
         FrmMatCk::instance()->MenuMatList->setTextMatrix(1, 2, "7");
     },
     [] { FrmMatCk::instance()->Command2[0]->click(); }},
    {"FrmMatCk_Command2_1_delete_recipe_line", "材料の登録",
     [](const Shops&) {
         ClickMenu({"ラーメン", "味噌ラーメン"});
         FrmMatCk::instance()->MenuMatList->clickCell(2, 1);
     },
     [] { FrmMatCk::instance()->Command2[1]->click(); }},
    {"FrmMatCk_Bt_0_used_in_quantities", "材料の登録",
     [](const Shops&) {
         ClickMaterial({"具材", "チャーシュー"});
         FrmMatCk::instance()->MatList->setTextMatrix(1, 2, "35");
     },
     [] { FrmMatCk::instance()->Bt[0]->click(); }},
    {"FrmMatCk_Bt_1_delete_used_in_line", "材料の登録",
     [](const Shops&) {
         ClickMaterial({"具材", "チャーシュー"});
         FrmMatCk::instance()->MatList->clickCell(1, 1);
     },
     [] { FrmMatCk::instance()->Bt[1]->click(); }},
    // 住所・建物名の登録
    {"FrmADD2_Command2_1_address", "住所・建物登録",
     [](const Shops&) {
         const QStringList parts = {"仙台市青葉区", "新町", "1", "2", "3"};
         for (int k = 0; k < 5; ++k)
             FrmADD2::instance()->Text2[k]->setText(parts[k]);
     },
     [] { FrmADD2::instance()->Command2[1]->click(); }},
    {"FrmADD2_Command2_5_delete_address", "住所・建物登録",
     [](const Shops&) { ChooseAddress({"仙台市青葉区", "一番町", "3", "1"}); },
     [] { FrmADD2::instance()->Command2[5]->click(); }},
    {"FrmADD2_Command2_7_overwrite_building", "住所・建物登録",
     [](const Shops&) {
         ChooseAddress({"仙台市青葉区", "一番町", "3"});
         FrmADD2::instance()->List5->clickCell(1, 1);
         FrmADD2::instance()->Text4[0]->setText("改名した館");
     },
     [] { FrmADD2::instance()->Command2[7]->click(); }},
    {"FrmADD2_Command2_7_new_building", "住所・建物登録",
     [](const Shops&) {
         ChooseAddress({"仙台市青葉区", "一番町", "3", "1"});
         FrmADD2::instance()->Text4[0]->setText("新しい館");
     },
     [] { FrmADD2::instance()->Command2[7]->click(); }},
    {"FrmADD2_Command2_6_delete_building", "住所・建物登録",
     [](const Shops&) {
         ChooseAddress({"仙台市青葉区", "一番町", "3"});
         FrmADD2::instance()->List5->clickCell(1, 1);
     },
     [] { FrmADD2::instance()->Command2[6]->click(); }},
    // エリアの設定
    {"FrmAria_Command19_rename_prefecture", "エリアの設定",
     [](const Shops&) {
         PickRow(FrmAria::instance()->RList5, "宮城県");
         FrmAria::instance()->TxKen1->setText("宮城");
     },
     [] { FrmAria::instance()->Command19->click(); }},
    {"FrmAria_Command19_new_prefecture", "エリアの設定",
     [](const Shops&) {
         FrmAria::instance()->TxKen1->setText("新県");
         FrmAria::instance()->TxKen2->setText("48");
     },
     [] { FrmAria::instance()->Command19->click(); }},
    {"FrmAria_Command20_delete_prefecture", "エリアの設定",
     [](const Shops&) { PickRow(FrmAria::instance()->RList5, "宮城県"); },
     [] { FrmAria::instance()->Command20->click(); }},
    {"FrmAria_Command17_city_order", "エリアの設定",
     [](const Shops&) {
         PickRow(FrmAria::instance()->RList5, "宮城県");
         FrmAria::instance()->RList6->clickCell(1, 1);
         FrmAria::instance()->Txs2->setText("99");
     },
     [] { FrmAria::instance()->Command17->click(); }},
    // メモの登録
    {"FrmN3REC_Command3_categories", "メモ登録", [](const Shops&) { FrmN3REC::instance()->Text2[0]->setText("配達先"); },
     [] { FrmN3REC::instance()->Command3->click(); }},
    {"FrmN3REC_Command5_templates", "メモ登録",
     [](const Shops&) {
         FrmN3REC::instance()->Command1[0]->click();
         FrmN3REC::instance()->Text3[0]->setText("門の前に置く");
     },
     [] { FrmN3REC::instance()->Command5->click(); }},
    // タイムカード処理: a day's card of the first employee column corrected
    {"FrmSHL_Command4_correction", "タイムカード処理",
     [](const Shops& shops) {
         shops.execBoth("TC.dat", "DELETE FROM Data");
         Module1::gSettings.openHour = 9;
         FlexGrid* grid = FrmSHL::instance()->List3;
         grid->setCurrentCell(9, FrmSHL::kFirstEmployeeCol);
         grid->doubleClickCell(9, FrmSHL::kFirstEmployeeCol);
         const QStringList times = {"17", "00", "", "", "", "", "21", "00"};
         for (int i = 0; i < 8; ++i)
             FrmSHL::instance()->Combo1[i]->setEditText(times[i]);
     },
     [] { FrmSHL::instance()->Command4->click(); }},
    // タイムカード: a clock-in, and the stamps on the card it made
    {"FrmSHT_Command3_clock_in", "タイムカード",
     [](const Shops& shops) {
         shops.execBoth("TC.dat", "DELETE FROM Data");
         ChooseStamp("1", kClockIn);
     },
     [] { FrmSHT::instance()->Command3->click(); }},
    {"FrmSHT_Command3_clock_out", "タイムカード",
     [](const Shops& shops) {
         ClockedIn(shops);
         FrmSHT::instance()->Command1[kClockOut]->click();
     },
     [] { FrmSHT::instance()->Command3->click(); }},
    {"FrmSHT_Command3_break_end", "タイムカード",
     [](const Shops& shops) {
         ClockedIn(shops);
         FrmSHT::instance()->Command1[kBreakStart]->click();
         FrmSHT::instance()->Command3->click();
         FrmSHT::instance()->Command1[kBreakEnd]->click();
     },
     [] { FrmSHT::instance()->Command3->click(); }},
    // ラベルプリント内容設定 and the label screen's expiry
    {"FrmLPSet_Bt_2_chosen_template", "ラベルプリント内容設定",
     [](const Shops&) {
         FrmLPSet::instance()->List->clickCell(1, 1);
         FrmLPSet::instance()->S1[0]->setText("改名した商品");
     },
     [] { FrmLPSet::instance()->Bt[2]->click(); }},
    {"FrmLPSet_Bt_2_new_template", "ラベルプリント内容設定",
     [](const Shops&) { FrmLPSet::instance()->S1[0]->setText("新しい商品"); },
     [] { FrmLPSet::instance()->Bt[2]->click(); }},
    {"FrmLPSet_Bt_0_delete_template", "ラベルプリント内容設定",
     [](const Shops&) { FrmLPSet::instance()->List->clickCell(1, 1); },
     [] { FrmLPSet::instance()->Bt[0]->click(); }},
    {"FrmLP_SaveLabelExpiry", "ラベル作成",
     [](const Shops&) {
         FrmLP::instance()->List->clickCell(1, 1);
         FrmLP::instance()->DTP->setDate(QDate(2026, 12, 15));
     },
     [] { FrmLP::instance()->SaveLabelExpiry(); }},
    // 顧客情報登録: a new customer, an edit of a stored one, its deletion
    {"FrmURec_Command3_9_new_customer", "顧客情報登録",
     [](const Shops&) { FrmURec::openFor(nullptr, FrmURec::Mode::New)->Text17->setText("新しい客"); },
     [] { FrmURec::instance()->Command3[9]->click(); }},
    {"FrmURec_Command3_9_edited_customer", "顧客情報登録",
     [](const Shops& shops) {
         FrmURec* r = FrmURec::openFor(nullptr, FrmURec::Mode::Edit);
         r->ShowStoredCustomer(*customers::ReadCustomer(shops.a + "/SYSTEM.dat", 2));
         r->Text17->setText("改名した客");
     },
     [] { FrmURec::instance()->Command3[9]->click(); }},
    {"FrmURec_Command1_delete_customer", "顧客情報登録",
     [](const Shops& shops) {
         FrmURec* r = FrmURec::openFor(nullptr, FrmURec::Mode::Edit);
         r->ShowStoredCustomer(*customers::ReadCustomer(shops.a + "/SYSTEM.dat", 2));
     },
     [] { FrmURec::instance()->Command1->click(); }},
    // 従業員登録 and 管理者設定
    {"FrmACCREC_Command3", "従業員登録", [](const Shops&) { FrmACCREC::instance()->Text1[0]->setText("別の名前"); },
     [] { FrmACCREC::instance()->Command3->click(); }},
    {"FrmSet_Command1", "管理者設定",
     [](const Shops&) {
         Module1::gSettings.adminPassword = adminpassword::Stored("1234");
         FrmSet* f = FrmSet::instance();
         f->Text1[10]->setText("8");
         f->Text10->setText("1234");
         f->Text11->setText("1234");
     },
     [] { FrmSet::instance()->Command1->click(); }},
};

class FormsAcrossAFolderSwitchTest : public fixture::SampleShopTest, public ::testing::WithParamInterface<Write> {
protected:
    void SetUp() override
    {
        fixture::SampleShopTest::SetUp();
        m_shopB = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_shopB->isValid());
        fixture::createInstallation(m_shopB->path(), true);
    }
    Shops shops() const { return {folder(), m_shopB->path()}; }

private:
    std::unique_ptr<QTemporaryDir> m_shopB;
};

QString RefusalOf(const Write& w)
{
    return QString("データフォルダが変更された為、保存出来ません。") + w.form + "を開き直して下さい。";
}

TEST_P(FormsAcrossAFolderSwitchTest, AWriteAfterTheSwitchIsRefusedAndChangesNeitherShop)
{
    const Write& w = GetParam();
    w.open(shops());
    msgbox::clearShown();
    const QStringList inA = EveryRow(shops().a), inB = EveryRow(shops().b);
    // The switch sets the data folder; the form stays open on the first shop's rows.
    Module1::gDataFolder = shops().b + "/";
    w.press();
    EXPECT_EQ(msgbox::shownTexts().join(" / ").toStdString(), RefusalOf(w).toStdString());
    if (!msgbox::shown().isEmpty()) {
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
        EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
    }
    EXPECT_EQ(ChangedRows(inA, EveryRow(shops().a)).join("\n").toStdString(), "") << "the first shop";
    EXPECT_EQ(ChangedRows(inB, EveryRow(shops().b)).join("\n").toStdString(), "") << "the other shop";
}

// Without a switch the same press writes, into the shop the form was opened
// in only: each row of the table is a write that reaches the files.
TEST_P(FormsAcrossAFolderSwitchTest, WithoutASwitchTheWriteChangesTheShopItWasOpenedIn)
{
    const Write& w = GetParam();
    w.open(shops());
    msgbox::clearShown();
    const QStringList inA = EveryRow(shops().a), inB = EveryRow(shops().b);
    w.press();
    EXPECT_FALSE(msgbox::shownTexts().contains(RefusalOf(w)));
    EXPECT_NE(ChangedRows(inA, EveryRow(shops().a)), QStringList{}) << msgbox::shownTexts().join(" / ").toStdString();
    EXPECT_EQ(ChangedRows(inB, EveryRow(shops().b)).join("\n").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Writes, FormsAcrossAFolderSwitchTest, ::testing::ValuesIn(kWrites),
                         [](const ::testing::TestParamInfo<Write>& info) { return std::string(info.param.name); });

} // namespace
