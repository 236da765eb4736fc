// Materials screen: the material groups (MATGROUP), the materials with their
// purchase unit, price and display unit (MENUSTOCK), and the recipes, the
// materials each menu item and each noodle variant of a noodle dish uses
// (MENUMAT).
//
// The material tree sits beside the tab strip, so both pages use it: on the
// page "登録一覧" a click selects a group or material for the entry fields
// and lists the menus that use the material; on the page "メニュー" a
// double-click adds the material, or every material of the group, to the
// recipe of the menu chosen in the menu tree.
//
// A node is selected by the cache row behind it, never by its name, so two
// materials of the same name in different groups stay apart.
#pragma once

#include "menus/MaterialBook.h"
#include "platform/Form.h"
#include "shared/FolderStamp.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTreeWidget>
#include <QVector>
#include <array>

class FlexGrid;

class FrmMatCk : public QWidget, public DefaultInstance<FrmMatCk> {
    Q_OBJECT
public:
    FrmMatCk();

    // ---- caches, rebuilt from the tables; tree keys are "R"/"K" + row
    // number counted from 1
    using GroupRow = menus::MaterialGroup;
    using MaterialRow = menus::Material;
    using MenuGroupRow = menus::MenuCategory;
    using MenuRow = menus::MenuItem;
    const QVector<GroupRow>& GList() const { return mGroups; }
    const QVector<MaterialRow>& MList() const { return mMaterials; }
    const QVector<MenuGroupRow>& MGList() const { return mMenuGroups; }
    const QVector<MenuRow>& MMList() const { return mMenus; }
    int GroupRowCount() const { return int(mGroups.size()); }
    int MaterialRowCount() const { return int(mMaterials.size()); }

    // ---- beside the tab strip: the material tree
    QTreeWidget* TreeView1;
    QTabBar* TabStrip1;
    std::array<QGroupBox*, 2> Frame1{}; // the pages of the two tabs

    // ---- material master (beside the tree, for both pages)
    std::array<QLineEdit*, 3> Text1{}; // 0 node path (hidden), 1 group name, 2 material name
    std::array<QLabel*, 2> Label1{};   // グループ名, 材料名
    FlexGrid* Grid;                     // purchase unit, price, display unit
    std::array<QPushButton*, 3> Command1{}; // 登録, 削除, クリア

    // ---- page 登録一覧: the menus that use the selected material
    FlexGrid* MatList;
    std::array<QPushButton*, 2> Bt{}; // 保存, 削除
    QLabel* Label2;

    // ---- page メニュー: recipes
    QTreeWidget* TreeView2;
    QGroupBox* Frame2;                  // 選択されている内容
    std::array<QLineEdit*, 4> Text2{};  // 0 node path (hidden), 1 category, 2 menu, 3 noodle variant
    std::array<QLabel*, 3> Label3{};    // カテゴリ, メニュー, 子メニュー
    FlexGrid* MenuMatList;
    std::array<QPushButton*, 2> Command2{}; // 登録, 削除

    // ---- material selection
    qint64 SelectedGroupId = 0;
    qint64 SelectedMaterialId = 0;
    QString SelectedGroupName;    // as stored
    QString SelectedMaterialName; // as stored
    QString LoadedPurchaseUnit, LoadedPurchasePrice, LoadedDisplayUnit;

    // ---- recipe state
    int RecipeRowCount = 0;
    int RecipeMarkedRow = 0;
    QStringList RecipeQuantitySnapshot; // index 0 unused
    int RecipeDirty = 0;
    int MenuSelected = 0;
    int UsedInRowCount = 0;
    QStringList UsedInQuantitySnapshot; // index 0 unused
    int UsedInRow = 0;
    int UsedInCol = 0;

    // ---- loading and layout
    void Form_Load();
    void Form_Resize();
    void TabStrip1_BeforeClick(int leaving);
    void TabStrip1_Click(int chosen);

    // ---- material master
    void ReloadMaterials();
    void LCl();
    void LoadMaterialGroups();
    void LoadMaterials();
    void BuildMaterialTree();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Text1_Change(int index);
    void Command1_Click(int index);
    // Whether the entry fields hold no control character; else (told, the
    // box focused) false.
    bool TypedBoxesAccepted();
    void RegisterMaterialOrGroup();
    void SaveMaterialOrGroup();
    void DeleteMaterialOrGroup();
    bool DeleteGroupWithMaterials(bool& groupFound);
    void ClearEntryFields();
    void Text1_KeyDown(int index, int keyCode);
    void Grid_KeyDown(int keyCode);

    // ---- recipes
    void LoadMenuGroupCache();
    void LoadMenuCache();
    void BuildMenuTree();
    void SetRecipeListHeader();
    void LoadMenuRecipe();
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    void Text2_Change(int index);
    void TreeView2_GotFocus();
    void AskSaveRecipe();
    void MenuMatList_Click();
    void MenuMatList_DblClick();
    void TreeView1_DblClick();
    void AddGroupMaterialsToMenu();
    void AddMaterialToMenu();
    void Command2_Click(int index);
    bool SaveRecipeRows();
    void DeleteRecipeRow();

    // ---- used-in list
    void SetUsedInListHeader();
    void LoadMenusUsingMaterial();
    void MatList_Click();
    void MatList_GotFocus();
    void MatList_DblClick();
    void MatList_KeyDown(int keyCode);
    void Bt_Click(int index);
    void SaveUsedInQuantities();
    void DeleteUsedInRow();

    // The tree node with the given key ("R1", "K3", "Y2" + "4"), or null.
    static QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& key);
    // The recipe menu text of the current selection: menu and variant
    // trimmed, joined by ">".
    QString SelectedMenuText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void ResetPurchaseGrid();
    void EmptyPurchaseValues();
    // Fills the entry fields and the selection from the clicked node's rows.
    void ShowNodeSelection();
    // A material name or purchase value differs from the selection's.
    bool MaterialEntered() const;
    // After a write: the caches and the tree afresh, and the same group and
    // material selected again as they are now stored.
    void ReloadAndReselect(qint64 groupId, qint64 materialId);
    void AppendRecipeRow(const QString& material, qint32 quantity, const QString& unit);
    void SetUsedInEditing(bool on);

    QVector<GroupRow> mGroups;
    QVector<MaterialRow> mMaterials;
    QVector<MenuGroupRow> mMenuGroups;
    QVector<MenuRow> mMenus;

    // Cache rows (from 1) of the clicked material-tree node; 0 for none.
    int mNodeGroupRow = 0;
    int mNodeMaterialRow = 0;
    // Category, menu and variant of the clicked menu-tree node.
    QStringList mMenuPath;
    int mCurrentTab = 0;
    // The data folder the caches were read from: every later read and
    // write goes there, and a write is refused once the counter works in
    // another data folder.
    datafolder::FolderStamp mFolder{"材料の登録"};
};
