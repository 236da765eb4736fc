/*
 * Registers material groups and materials, and the materials each menu uses, all read from and
 * written to SYSTEM.dat in the data folder stamped at load. The left side holds the material tree,
 * name boxes and a purchase grid for registering or deleting a group or material. Two tab pages
 * sit on the right: one lists the menus that use the selected material, with only their quantities
 * editable, and the other lists the recipe of a menu chosen in the menu tree. Double-clicking the
 * material tree adds materials to that recipe. Tree node keys carry 1-based row numbers into the
 * group and material caches, so the caches must be reloaded before the tree is rebuilt, and
 * quantity snapshots decide which rows a save writes.
 */
#include "menus/FrmMatCk.h"
#include "platform/log.h"

#include "menus/RecipeExpansion.h"
#include "platform/FlexGrid.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/FolderGuard.h"
#include "shared/Trim.h"
#include "shared/TypedBoxes.h"
#include "platform/db.h"
#include <QStringList>
#include "shared/Numbers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>
#include <limits>
#include <optional>
#include <stdexcept>

using namespace Module1;
using namespace controls;
using msgbox::Style;

namespace {

// Title of the yes/no questions in this file; the other messages are titled with
// msgbox::kAppTitle.
const QString kApplicationTitle = "Velmaro System";

// Material master
const QString kNoGroup = "グループ名が選択されていません。\r\nグループ名を選択した上で材料名の登録を行って下さい。";
const QString kNoMaterialName = "材料名が入力されていません。\r\n材料名を入力した上で登録を行って下さい。";
const QString kLoadGroupsFailed = "システムエラーの為、グループを読込みする事が出来ませんでした。";
const QString kLoadMaterialsFailed = "システムエラーの為、材料種類を読込む事が出来ませんでした。";
const QString kShowFailed = "システムエラーの為、登録リストにデータを表示させる事が出来ませんでした。";
const QString kInsertFailed = "システムエラーの為、新規保存作業を完了させる事が出来ませんでした。";
const QString kUpdateFailed = "システムエラーの為、上書き保存を完了させる事が出来ませんでした。";
const QString kDeleteMaterialFailed = "システムエラーの為、システムからデータを削除する事が出来ませんでした。";
const QString kDeleteGroupFailed = "システムエラーの為、削除を完了する事が出来ませんでした。";
const QString kAlreadyDeleted = "削除するデータは既に削除されています。";
const QString kDeleteCancelled = "削除を中止しました。";
const QString kPurchaseNotNumbers = "仕入単位と仕入金額は数値で入力して下さい。";
const QString kQuantityNotNumber = "量は数値で入力して下さい。";

// A purchase unit quantity or price as typed in the purchase grid: a number
// from 0, 0 for an empty cell; nothing for anything else.
std::optional<double> purchaseValue(const QString& typed)
{
    // A cell holding only blanks counts as 0, so an empty purchase unit or price passes the check;
    // "abc" gives no value and refuses the save.
    if (Trim(typed).isEmpty())
        return 0.0;
    return numbers::TypedDecimal(typed, 0, 1e15);
}

// Recipes
const QString kRecipeSaved = "材料の登録が完了しました。";
const QString kRecipeInsertFailed = "システムエラーの為、材料の登録作業を完了させる事が出来ませんでした。";
const QString kRecipeUpdateFailed = "システムエラーの為、材料の上書き作業を完了させる事が出来ませんでした。";
const QString kRecipeNotSelected = "削除する材料が選択されていません。\r\n材料を選択した上で削除を行って下さい。";
const QString kAddMaterialFailed = "システムエラーの為、材料名を一覧に所得させる事が出来ませんでした。";
const QString kMenuPathFailed = "システムエラーの為にメニュー情報をメモリに保存させる事が出来ませんでした。";
const QString kLoadRecipeFailed = "システムエラーの為、登録状況一覧を読込む事が出来ませんでした。";
const QString kLoadUsedInFailed = "システムエラーの為、メニュー一覧を読込む事が出来ませんでした。";
const QString kLoadMenuGroupsFailed = "システムエラーの為、グループ名を読込む事が出来ませんでした。";
const QString kLoadMenusFailed = "システムエラーの為、メニューを読込む事が出来ませんでした。";
const QString kAskSaveFailed = "システムエラーの為、変更判断のみ行う事が出来ませんでした。データには影響はありません。";
const QString kUsedInSaveFailed = "システムエラーの為、上書き保存を行う事が出来ませんでした。";
const QString kUsedInDeleteFailed = "システムエラーの為、登録項目を削除する事が出来ませんでした。";

// Labels of purchase grid rows 1 to 3, indexed by row minus one; they also name the cell in the
// control-character message.
const QStringList kPurchaseLabels = {"仕入れ単位", "仕入れ金額", "表示する単位"};

// The width of the tab strip and its pages (twips), beside the material
// tree; the form ends 120 twips to their right.
constexpr int kPageWidth = 9900;

// Accepts both the main Return key and the keypad Enter key.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A quantity answered in an input box: a whole number (grouping commas
// allowed, rounded half to even); nothing for an empty or cancelled answer,
// a text that is no number or one outside 32 bits.
std::optional<qint32> wholeQuantity(const QString& answer)
{
    try {
        // StrictInt reports a refused text by throwing, and the catch turns any such exception
        // into no value, so the callers only test for a value.
        return qint32(numbers::StrictInt(answer));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Makes the open cell editor of a grid, if any, hand its text to the cell.
void commitOpenEditor(FlexGrid* grid)
{
    // Only a focus widget inside the grid that is not the grid itself is cleared, so a grid with
    // no editor open keeps its focus. Callers run this before reading cells, or the value still in
    // the editor would be missed.
    QWidget* f = QApplication::focusWidget();
    if (f && f != grid && grid->isAncestorOf(f))
        f->clearFocus();
}

QString nodeKey(const QTreeWidgetItem* node)
{
    // A null node gives an empty key, which matches no "R" or "K" key.
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

// A null parent makes the node top-level in the tree; the key is kept under Qt::UserRole in column
// 0.
QTreeWidgetItem* addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key, const QString& text)
{
    auto* n = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    n->setText(0, text);
    n->setData(0, Qt::UserRole, key);
    return n;
}

// Group roots are set apart from their children by bold text on the button-face colour.
void styleRootNode(QTreeWidgetItem* n)
{
    QFont f = n->font(0);
    f.setBold(true);
    n->setFont(0, f);
    n->setBackground(0, ui::buttonFace());
}

} // namespace

// Form_Load runs last, because it fills the controls that buildControls creates and its text
// changes run the handlers that connectHandlers attaches.
FrmMatCk::FrmMatCk()
{
    setObjectName("FrmMatCk");
    setWindowTitle("材料の登録");
    // Within the counter's 1024-pixel screen, its frame included.
    resize(ui::tw(15300), ui::tw(10800));
    buildControls();
    connectHandlers();
    Form_Load();
}

void FrmMatCk::buildControls()
{
    // Groups are the top level of this tree and materials are their children; BuildMaterialTree
    // fills it.
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setGeometry(ui::twRect(120, 120, 5000, 6000));

    Label1[0] = label(this, "Label1(0)", "グループ名", ui::twRect(120, 6240, 1200, 360));
    Text1[1] = textBox(this, "Text1(1)", ui::twRect(1380, 6240, 3740, 360));
    Label1[1] = label(this, "Label1(1)", "材料名", ui::twRect(120, 6720, 1200, 360));
    Text1[2] = textBox(this, "Text1(2)", ui::twRect(1380, 6720, 3740, 360));
    // The path of the clicked node; only the program writes it.
    Text1[0] = textBox(this, "Text1(0)", ui::twRect(120, 6240, 5000, 360));
    Text1[0]->setReadOnly(true);
    Text1[0]->hide();

    Grid = new FlexGrid(this);
    Grid->setObjectName("Grid");
    Grid->setGeometry(ui::twRect(120, 7200, 3060, 1140));
    // Every trigger opens an editor, but ResetPurchaseGrid makes only the value column of rows 1
    // to 3 editable.
    Grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The grid is sized for its header and three rows, so no scrolling is needed.
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Command1[0] = button(this, "Command1(0)", "登録", ui::twRect(120, 8520, 1580, 600));
    Command1[1] = button(this, "Command1(1)", "削除", ui::twRect(1780, 8520, 1580, 600));
    Command1[2] = button(this, "Command1(2)", "クリア", ui::twRect(3440, 8520, 1680, 600));

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName("TabStrip1");
    TabStrip1->addTab("登録一覧");
    TabStrip1->addTab("メニュー");
    // The tab bar takes its natural height; Form_Load places the pages just below it.
    TabStrip1->setGeometry(QRect(ui::tw(5280), ui::tw(120), ui::tw(kPageWidth), TabStrip1->sizeHint().height()));

    // Both pages start on the same rectangle; Form_Load moves them onto the client area under the
    // tab bar and shows only one.
    for (int k = 0; k < 2; ++k)
        Frame1[k] = frame(this, indexed("Frame1", k), QString(), ui::twRect(5280, 600, kPageWidth, 9960));

    // Page 登録一覧: the used-in list.
    QGroupBox* p0 = Frame1[0];
    MatList = new FlexGrid(p0);
    MatList->setObjectName("MatList");
    MatList->setGeometry(ui::twRect(150, 240, 9900, 8600));
    Bt[0] = button(p0, "Bt(0)", QString(), ui::twRect(150, 8960, 1200, 600));
    Bt[1] = button(p0, "Bt(1)", QString(), ui::twRect(1500, 8960, 1200, 600));
    // Wrapped, because LoadMenusUsingMaterial puts a three-line notice here.
    Label2 = label(p0, "Label2", QString(), ui::twRect(2900, 8960, 7150, 900));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Page メニュー: the menu tree and the recipe of the chosen menu.
    QGroupBox* p1 = Frame1[1];
    TreeView2 = new QTreeWidget(p1);
    TreeView2->setObjectName("TreeView2");
    TreeView2->setGeometry(ui::twRect(150, 240, 4000, 9500));
    Frame2 = frame(p1, "Frame2", "選択されている内容", ui::twRect(4300, 240, kPageWidth - 4450, 1640));
    const char* captions[] = {"カテゴリ", "メニュー", "子メニュー"};
    for (int k = 0; k < 3; ++k) {
        Label3[k] = label(Frame2, indexed("Label3", k), captions[k], ui::twRect(150, 360 + k * 400, 1200, 360));
        // Boxes 1 to 3 show the category, menu and child menu of the chosen recipe; they are
        // filled only from mMenuPath in Text2_Change.
        Text2[k + 1] = textBox(Frame2, indexed("Text2", k + 1), ui::twRect(1400, 360 + k * 400, kPageWidth - 6000, 360));
        Text2[k + 1]->setReadOnly(true);
    }
    // Holds the joined path of the clicked menu node; its textChanged signal reloads the recipe
    // list.
    Text2[0] = textBox(p1, "Text2(0)", ui::twRect(4300, 240, kPageWidth - 4450, 360));
    Text2[0]->setReadOnly(true);
    Text2[0]->hide();
    MenuMatList = new FlexGrid(p1);
    MenuMatList->setObjectName("MenuMatList");
    MenuMatList->setGeometry(ui::twRect(4300, 2000, 4400, 7000));
    Command2[0] = button(p1, "Command2(0)", "登録", ui::twRect(4300, 9100, 1200, 600));
    Command2[1] = button(p1, "Command2(1)", "削除", ui::twRect(5600, 9100, 1200, 600));
}

void FrmMatCk::connectHandlers()
{
    // A double-click also delivers a click first, so TreeView1_DblClick finds the selection rows
    // already set by TreeView1_NodeClick.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n, int) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { TreeView1_DblClick(); });
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n, int) { TreeView2_NodeClick(n); });
    // Filtered for focus-in only: entering the menu tree offers to save an unsaved recipe.
    TreeView2->installEventFilter(this);
    connect(Text1[0], &QLineEdit::textChanged, this, [this] { Text1_Change(0); });
    connect(Text2[0], &QLineEdit::textChanged, this, [this] { Text2_Change(0); });
    // Only the group and material boxes are filtered, for the key moves that Text1_KeyDown
    // handles.
    for (int k = 1; k <= 2; ++k)
        Text1[k]->installEventFilter(this);
    connect(Grid, &FlexGrid::KeyDown, this, [this](int key, Qt::KeyboardModifiers) { Grid_KeyDown(key); });
    for (int k = 0; k < 3; ++k)
        connect(Command1[k], &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
    for (int k = 0; k < 2; ++k) {
        connect(Command2[k], &QPushButton::clicked, this, [this, k] { Command2_Click(k); });
        connect(Bt[k], &QPushButton::clicked, this, [this, k] { Bt_Click(k); });
    }
    connect(MenuMatList, &FlexGrid::Click, this, &FrmMatCk::MenuMatList_Click);
    connect(MenuMatList, &FlexGrid::DblClick, this, &FrmMatCk::MenuMatList_DblClick);
    connect(MatList, &FlexGrid::Click, this, &FrmMatCk::MatList_Click);
    connect(MatList, &FlexGrid::DblClick, this, &FrmMatCk::MatList_DblClick);
    connect(MatList, &FlexGrid::KeyDown, this, [this](int key, Qt::KeyboardModifiers) { MatList_KeyDown(key); });
    MatList->installEventFilter(this);
    // currentChanged gives only the new index, so the page being left comes from mCurrentTab; it
    // is hidden before the chosen page shows, and TabStrip1_Click then updates mCurrentTab.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int chosen) {
        TabStrip1_BeforeClick(mCurrentTab);
        TabStrip1_Click(chosen);
    });
}

bool FrmMatCk::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Focus-in drives the recipe save question and disables the material buttons, both handled
    // below.
    if (type == QEvent::FocusIn) {
        // Focus coming back with the window (after a message box, say) is
        // not the operator entering the list.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == TreeView2)
                TreeView2_GotFocus();
            else if (watched == MatList)
                MatList_GotFocus();
        }
    } else if (type == QEvent::KeyPress) {
        // Text1_KeyDown sees every key, but only keys that move the focus are eaten. Other keys
        // still edit the box: Left in the material box moves to the group box and is eaten, while
        // Left in the group box moves its cursor.
        for (int k = 1; k <= 2; ++k) {
            if (watched != Text1[k])
                continue;
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool moves = isEnter(key) || key == Qt::Key_Down || (k == 2 && (key == Qt::Key_Left
                                                                                   || key == Qt::Key_Up
                                                                                   || key == Qt::Key_Right));
            Text1_KeyDown(k, key);
            if (moves)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMatCk::closeEvent(QCloseEvent* event)
{
    // Closing asks nothing; unsaved recipe rows and quantities are dropped.
    event->accept();
    // Only the loaded default instance is unloaded, so the next request builds a fresh form that
    // reads the tables again.
    if (loaded() && instance() == this)
        unload();
}

void FrmMatCk::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The base class handles the event first, so the new size is in place before the page contents
    // are laid out.
    Form_Resize();
}

// ---------------------------------------------------------------- load and layout

void FrmMatCk::Form_Load()
{
    // Stamped before any read, so the caches, lists and every later write refer to one data
    // folder.
    mFolder.stamp();
    ReloadMaterials();
    // Selection rows and ids start at 0, so nothing is selected until a node is clicked.
    ClearEntryFields();
    Frame1[0]->setTitle(QString());
    Frame1[1]->setTitle(QString());
    Bt[1]->setText("削除");
    Bt[0]->setText("保存");

    // The menu caches must be filled before BuildMenuTree, which reads only the caches.
    LoadMenuGroupCache();
    LoadMenuCache();
    BuildMenuTree();
    SetRecipeListHeader();

    // With no menu chosen, double-clicking the material tree adds nothing to a recipe.
    MenuSelected = 0;
    for (QLineEdit* t : Text2)
        t->clear();
    RecipeRowCount = 0;
    RecipeDirty = 0;
    Label2->clear();

    // Every page sits on the tab strip's client area; the first is shown.
    const QRect bar = TabStrip1->geometry();
    // The client area starts just under the tab bar and ends 120 twips above the form's bottom
    // edge.
    const QRect client(bar.left(), bar.bottom() + 1, bar.width(), height() - bar.bottom() - 1 - ui::tw(120));
    for (QGroupBox* page : Frame1) {
        page->setGeometry(client);
        page->setEnabled(false);
        page->hide();
    }
    Frame1[0]->setEnabled(true);
    Frame1[0]->show();
    Frame1[0]->raise();
    {
        // Without the blocker, currentChanged would run TabStrip1_BeforeClick with whatever tab
        // was current before; mCurrentTab is set by hand just after.
        const QSignalBlocker quiet(TabStrip1);
        TabStrip1->setCurrentIndex(0);
    }
    mCurrentTab = 0;
    // The form is placed at the screen's top-left corner, which the counter's screen size calls
    // for.
    move(0, 0);
    Form_Resize();
}

void FrmMatCk::Form_Resize()
{
    // Each child follows the page size: on a page 9000 twips tall, the used-in list is 7650 twips
    // tall and its buttons and notice sit at 8000.
    const QGroupBox* page = Frame1[0];
    const int h = page->height();
    const int w = page->width();
    MatList->resize(qMax(0, w - ui::tw(300)), qMax(0, h - ui::tw(1350)));
    const int top = h - ui::tw(1000);
    Bt[0]->move(Bt[0]->x(), top);
    Bt[1]->move(Bt[1]->x(), top);
    Label2->move(Label2->x(), top);
    Label2->resize(qMax(0, w - Label2->x() - ui::tw(150)), Label2->height());

    // The recipe page follows the same client area.
    const QGroupBox* recipes = Frame1[1];
    // The menu tree and recipe list follow the height of the recipe page, and its two buttons keep
    // 850 twips from the page's bottom.
    TreeView2->resize(TreeView2->width(), qMax(0, recipes->height() - ui::tw(390)));
    MenuMatList->resize(MenuMatList->width(), qMax(0, recipes->height() - ui::tw(3000)));
    for (QPushButton* b : Command2)
        b->move(b->x(), recipes->height() - ui::tw(850));
}

void FrmMatCk::TabStrip1_BeforeClick(int leaving)
{
    // An index outside the pages is ignored, so a tab bar reporting no current tab hides nothing.
    if (leaving >= 0 && leaving < int(Frame1.size())) {
        Frame1[leaving]->setEnabled(false);
        Frame1[leaving]->hide();
    }
}

void FrmMatCk::TabStrip1_Click(int chosen)
{
    // Out-of-range indexes leave mCurrentTab and the pages unchanged.
    if (chosen < 0 || chosen >= int(Frame1.size()))
        return;
    mCurrentTab = chosen;
    Frame1[chosen]->setEnabled(true);
    Frame1[chosen]->show();
    Frame1[chosen]->raise();
}

// ---------------------------------------------------------------- caches and tree

void FrmMatCk::ReloadMaterials()
{
    // The caches are emptied first, so a failed read leaves them empty instead of holding rows
    // that no longer match the tree's keys.
    LCl();
    LoadMaterialGroups();
    LoadMaterials();
    // The used-in list is emptied too, since row numbers in the old tree may no longer match the
    // caches.
    SetUsedInListHeader();
    BuildMaterialTree();
    // Purchase cells are emptied to match the cleared selection.
    ResetPurchaseGrid();
}

void FrmMatCk::LCl()
{
    mMaterials.clear();
    mGroups.clear();
}

void FrmMatCk::LoadMaterialGroups()
{
    try {
        // The whole group list is replaced at once; on an exception it stays as LCl left it.
        mGroups = menus::ReadMaterialGroups(mFolder.file("SYSTEM.dat"));
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kLoadGroupsFailed, Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmMatCk::LoadMaterials()
{
    try {
        mMaterials = menus::ReadMaterials(mFolder.file("SYSTEM.dat"));
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kLoadMaterialsFailed, Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmMatCk::BuildMaterialTree()
{
    // Groups open before a rebuild stay open (by their key; rows move).
    QSet<QString> open;
    // Open groups are remembered by id, kept under Qt::UserRole + 1, because a group's row number
    // can change across a reload.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (TreeView1->topLevelItem(i)->isExpanded())
            open.insert(TreeView1->topLevelItem(i)->data(0, Qt::UserRole + 1).toString());
    TreeView1->clear();
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(true);
    TreeView1->setSortingEnabled(false);
    // Keys carry the 1-based cache row, not the id. Groups with no name get no node, but their row
    // numbers are still used up, so "R1" and "R3" can stand next to each other.
    for (int i = 1; i <= GroupRowCount(); ++i) {
        const GroupRow& g = mGroups[i - 1];
        if (g.name.isEmpty())
            continue;
        QTreeWidgetItem* root = addNode(TreeView1, nullptr, "R" + QString::number(i), g.name);
        styleRootNode(root);
        root->setData(0, Qt::UserRole + 1, g.id);
        // Group and material ids are compared as numbers through numbers::Val, not as text.
        const double key = numbers::Val(g.id);
        for (int j = 1; j <= MaterialRowCount(); ++j)
            if (numbers::Val(mMaterials[j - 1].groupId) == key)
                addNode(TreeView1, root, "K" + QString::number(j), mMaterials[j - 1].name);
        // Groups open before the rebuild stay open; any other group starts collapsed.
        root->setExpanded(open.contains(g.id));
    }
}

QTreeWidgetItem* FrmMatCk::findNode(QTreeWidget* tree, const QString& key)
{
    // The walk is depth-first over every node, groups and materials alike; the first node with the
    // key wins, and none found gives null.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (nodeKey(*it) == key)
            return *it;
    return nullptr;
}

void FrmMatCk::ResetPurchaseGrid()
{
    // Row 0 is given height 0, which hides it, so only the three labelled rows show; the labels in
    // column 0 cannot be edited.
    Grid->Clear();
    Grid->setCols(2);
    Grid->setRows(4);
    Grid->setRowHeight(0, 0);
    Grid->setColWidth(0, 1800);
    Grid->setColWidth(1, 1150);
    for (int r = 1; r <= 3; ++r) {
        Grid->setRowHeight(r, 350);
        Grid->setTextMatrix(r, 0, kPurchaseLabels[r - 1]);
        Grid->setTextMatrix(r, 1, QString());
        Grid->setCellEditable(r, 0, false);
        Grid->setCellEditable(r, 1, true);
    }
    Grid->setCellEditable(0, 0, false);
    Grid->setCellEditable(0, 1, false);
}

void FrmMatCk::EmptyPurchaseValues()
{
    for (int r = 1; r <= 3; ++r)
        Grid->setTextMatrix(r, 1, QString());
}

// ---------------------------------------------------------------- selection

void FrmMatCk::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    // Clicks on empty space give no node and change nothing.
    if (!node)
        return;
    // Both selection rows start from 0, so a group click leaves mNodeMaterialRow at 0 and no stale
    // material is shown. Clearing Text1[0] here also makes the path set below a real change, so
    // its textChanged signal runs even when the same node is clicked again.
    ClearEntryFields();
    const QString key = nodeKey(node);
    // The key's digits after the letter give the cache row: "K12" gives 12.
    const int row = key.mid(1).toInt();
    if (key.startsWith('R')) {
        mNodeGroupRow = row;
    } else if (key.startsWith('K')) {
        mNodeMaterialRow = row;
        // A material's group row comes from its parent's "R" key.
        mNodeGroupRow = node->parent() ? nodeKey(node->parent()).mid(1).toInt() : 0;
    }
    // The path is "group\material" for a material and the group name alone for a group; setting it
    // runs Text1_Change, which fills the boxes and the purchase grid.
    const QString path = node->parent() ? node->parent()->text(0) + "\\" + node->text(0) : node->text(0);
    Text1[0]->setText(path);
    Label2->clear();
    SetUsedInListHeader();
    // Only a material fills the used-in list; for a group it keeps just the header set above.
    LoadMenusUsingMaterial();
}

void FrmMatCk::Text1_Change(int index)
{
    if (index != 0)
        return;
    try {
        ShowNodeSelection();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kShowFailed, Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmMatCk::ShowNodeSelection()
{
    // Rows are checked against the current caches, so a row number from an outdated tree never
    // indexes past them.
    const bool haveGroup = mNodeGroupRow >= 1 && mNodeGroupRow <= GroupRowCount();
    const bool haveMaterial = mNodeMaterialRow >= 1 && mNodeMaterialRow <= MaterialRowCount();
    // With no group, the group box gets the path itself, which here is empty or the text of a
    // group row outside the cache.
    if (Text1[0]->text().isEmpty() || !haveGroup) {
        Text1[1]->setText(Text1[0]->text());
        Text1[2]->clear();
        EmptyPurchaseValues();
        return;
    }
    const GroupRow& g = mGroups[mNodeGroupRow - 1];
    Text1[1]->setText(g.name);
    // The ids decide what a save overwrites and what a delete removes; they stay 0 until a group
    // or material is shown.
    SelectedGroupId = numbers::ValWhole(g.id);
    SelectedGroupName = g.name;
    if (!haveMaterial) {
        Text1[2]->clear();
        EmptyPurchaseValues();
        return;
    }
    const MaterialRow& m = mMaterials[mNodeMaterialRow - 1];
    Text1[2]->setText(m.name);
    SelectedMaterialId = numbers::ValWhole(m.id);
    SelectedMaterialName = m.name;
    // Trimmed values are kept, so a purchase grid the operator has not touched compares equal to
    // them in MaterialEntered.
    LoadedPurchaseUnit = Trim(m.amount);
    LoadedPurchasePrice = Trim(m.price);
    LoadedDisplayUnit = Trim(m.unit);
    Grid->setTextMatrix(1, 1, LoadedPurchaseUnit);
    Grid->setTextMatrix(2, 1, LoadedPurchasePrice);
    Grid->setTextMatrix(3, 1, LoadedDisplayUnit);
}

void FrmMatCk::ClearEntryFields()
{
    // Resetting also enables the three material buttons again, which the recipe side disables.
    mNodeGroupRow = 0;
    mNodeMaterialRow = 0;
    for (int k = 0; k < 3; ++k) {
        Text1[k]->clear();
        Command1[k]->setEnabled(true);
    }
    SelectedGroupId = 0;
    SelectedMaterialId = 0;
    SelectedGroupName.clear();
    SelectedMaterialName.clear();
    LoadedPurchaseUnit.clear();
    LoadedPurchasePrice.clear();
    LoadedDisplayUnit.clear();
}

void FrmMatCk::ReloadAndReselect(qint64 groupId, qint64 materialId)
{
    // Rows move after an insert or delete, so the stored selection is found again by id in the
    // fresh caches; the last matching row wins.
    ReloadMaterials();
    int groupRow = 0;
    int materialRow = 0;
    // A group with an empty name has no node in the tree, so it is not reselected.
    for (int i = 1; groupId >= 1 && i <= GroupRowCount(); ++i)
        if (numbers::ValWhole(mGroups[i - 1].id) == groupId && !mGroups[i - 1].name.isEmpty())
            groupRow = i;
    // A material is reselected only when its stored group is still the given group.
    for (int j = 1; groupRow && materialId >= 1 && j <= MaterialRowCount(); ++j)
        if (numbers::ValWhole(mMaterials[j - 1].id) == materialId && numbers::ValWhole(mMaterials[j - 1].groupId) == groupId)
            materialRow = j;

    ClearEntryFields();
    QTreeWidgetItem* node = nullptr;
    if (materialRow)
        node = findNode(TreeView1, "K" + QString::number(materialRow));
    else if (groupRow)
        node = findNode(TreeView1, "R" + QString::number(groupRow));
    if (!node) {
        // Nothing found leaves the tree and the entry fields cleared, as after 「クリア」.
        TreeView1->setCurrentItem(nullptr);
        return;
    }
    // The group written to is opened, so what was registered shows.
    (node->parent() ? node->parent() : node)->setExpanded(true);
    TreeView1->setCurrentItem(node);
    TreeView1->scrollToItem(node);
    // The rows must be set before the path: setting Text1[0] runs ShowNodeSelection, which reads
    // them.
    mNodeGroupRow = groupRow;
    mNodeMaterialRow = materialRow;
    Text1[0]->setText(node->parent() ? node->parent()->text(0) + "\\" + node->text(0) : node->text(0));
    Label2->clear();
    LoadMenusUsingMaterial();
}

// ---------------------------------------------------------------- material-page buttons

void FrmMatCk::Command1_Click(int index)
{
    // Index 0 registers, 1 deletes and 2 clears the selection and entry area.
    switch (index) {
    case 0:
        // A refused box keeps the focus the check gave it.
        if (!TypedBoxesAccepted())
            return;
        RegisterMaterialOrGroup();
        break;
    case 1:
        DeleteMaterialOrGroup();
        break;
    case 2:
        ClearEntryFields();
        EmptyPurchaseValues();
        TreeView1->setCurrentItem(nullptr);
        break;
    default:
        break;
    }
    // Whatever the button did, the material box gets the focus, ready for the next material name.
    Text1[2]->setFocus();
}

// With nothing selected, every Selected and Loaded value is empty, so any typed material name or
// purchase value counts as entered. With a group selected, an empty material box and an empty
// grid, this is false and only the group is written.
bool FrmMatCk::MaterialEntered() const
{
    // Exact comparisons with what the selection showed when it was made.
    return Text1[2]->text() != SelectedMaterialName || Grid->TextMatrix(1, 1) != LoadedPurchaseUnit
           || Grid->TextMatrix(2, 1) != LoadedPurchasePrice || Grid->TextMatrix(3, 1) != LoadedDisplayUnit;
}

bool FrmMatCk::TypedBoxesAccepted()
{
    // The open grid editor is committed first, so the check sees the value being typed.
    commitOpenEditor(Grid);
    // Control characters (pasted or sent by a scanner) never reach the
    // stored groups and materials, the recipes, prints or workbooks. What
    // the save writes is checked: the group name when it changed, the
    // material's fields when any of them did.
    QVector<typedboxes::TypedBox> boxes;
    // The untrimmed box is compared with the name the selection showed; a changed group name is
    // the only group field written.
    if (Text1[1]->text() != SelectedGroupName)
        boxes.append({Text1[1], Text1[1]->text(), "グループ名"});
    if (MaterialEntered()) {
        boxes.append({Text1[2], Text1[2]->text(), "材料名"});
        for (int r = 1; r <= 3; ++r)
            boxes.append({Grid, Grid->TextMatrix(r, 1), kPurchaseLabels[r - 1], false, r, 1});
    }
    return typedboxes::Accepted(this, boxes);
}

void FrmMatCk::RegisterMaterialOrGroup()
{
    commitOpenEditor(Grid);
    // Checks run in order: a group name is required, then a material name when material fields
    // were entered, then numeric purchase values; the first failure shows its message and stops
    // the save.
    if (Trim(Text1[1]->text()).isEmpty()) {
        msgbox::show(kNoGroup, Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }
    if (MaterialEntered() && Trim(Text1[2]->text()).isEmpty()) {
        msgbox::show(kNoMaterialName, Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }
    // Only the purchase unit and price must be numbers; the display unit in row 3 is free text.
    if (MaterialEntered() && (!purchaseValue(Grid->TextMatrix(1, 1)) || !purchaseValue(Grid->TextMatrix(2, 1)))) {
        msgbox::show(kPurchaseNotNumbers, Style::Exclamation, msgbox::kInputError, this);
        return;
    }
    SaveMaterialOrGroup();
}

void FrmMatCk::SaveMaterialOrGroup()
{
    menus::MaterialEntry entry;
    // Ids of 0 mean nothing is selected, so the entry names a new group or material.
    entry.groupId = SelectedGroupId;
    entry.materialId = SelectedMaterialId;
    entry.writeGroup = Text1[1]->text() != SelectedGroupName;
    entry.groupName = Trim(Text1[1]->text());
    entry.writeMaterial = MaterialEntered();
    if (entry.writeMaterial) {
        entry.materialName = Trim(Text1[2]->text());
        // Call only after RegisterMaterialOrGroup's checks: when MaterialEntered is true, they
        // have refused any purchase value that purchaseValue rejects, so these hold a value.
        entry.purchaseUnit = *purchaseValue(Grid->TextMatrix(1, 1));
        entry.purchasePrice = *purchaseValue(Grid->TextMatrix(2, 1));
        entry.displayUnit = Trim(Grid->TextMatrix(3, 1));
    }
    // Worked out before any write, because it chooses both the failure message and the selection
    // kept afterwards.
    const bool over = menus::StoresOver(entry);
    // The selection is another shop's once the folder changed: written by
    // key, it would overwrite that shop's group or material.
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    qint64 groupId = 0;
    bool stored = false;
    {
        ui::BusyCursor busy;
        try {
            // The returned group id is the one to reselect, including the id of a group created by
            // this save.
            groupId = menus::SaveMaterial(mFolder.file("SYSTEM.dat"), entry);
            stored = true;
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    if (!stored) {
        // What was typed stays in the boxes for another try.
        msgbox::show(over ? kUpdateFailed : kInsertFailed, Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }
    if (over) {
        // The same material stays selected with what is now stored, so a
        // second 登録 writes the same values again.
        ReloadAndReselect(groupId, entry.materialId);
        return;
    }
    // The group the material went into stays selected, as stored; the
    // material box is ready for the next material of that group.
    ReloadAndReselect(groupId, 0);
    Text1[2]->clear();
    Text1[2]->setFocus();
}

void FrmMatCk::DeleteMaterialOrGroup()
{
    // With no group selected there is nothing to delete, and no message is shown.
    if (SelectedGroupId < 1)
        return;
    // Asked before the question: another shop's keys delete nothing here.
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    const qint64 groupId = SelectedGroupId;
    // With no material selected, the selected group and every material under it are deleted
    // together.
    if (SelectedMaterialId < 1) {
        const int a = msgbox::show(Trim(SelectedGroupName) + "以下登録されている材料名を全て削除してもよろしいですか？",
                                   Style::YesNoQuestion, kApplicationTitle, this);
        if (a != msgbox::Yes) {
            msgbox::show(kDeleteCancelled, Style::Exclamation, "操作中断", this);
            return;
        }
        bool groupFound = false;
        if (!DeleteGroupWithMaterials(groupFound))
            return;
        // The group is gone, so the reload selects nothing.
        ReloadAndReselect(0, 0);
        if (groupFound)
            msgbox::show("グループ名と以下の登録データを全て削除しました。", Style::Information, msgbox::kAppTitle, this);
        else
            msgbox::show(kAlreadyDeleted, Style::Exclamation, msgbox::kOperationError, this);
        return;
    }

    const qint64 materialId = SelectedMaterialId;
    const int a = msgbox::show(Trim(SelectedMaterialName) + "を削除してもよろしいですか？", Style::YesNoQuestion,
                               kApplicationTitle, this);
    if (a != msgbox::Yes) {
        msgbox::show(kDeleteCancelled, Style::Exclamation, "操作中断", this);
        return;
    }
    bool deleted = false;
    try {
        deleted = menus::DeleteMaterial(mFolder.file("SYSTEM.dat"), materialId);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kDeleteMaterialFailed, Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }
    // The material's group stays selected after the reload, found by the id kept before the
    // delete.
    ReloadAndReselect(groupId, 0);
    if (deleted)
        msgbox::show("削除しました。", Style::Information, msgbox::kAppTitle, this);
    else
        msgbox::show(kAlreadyDeleted, Style::Exclamation, msgbox::kOperationError, this);
}

bool FrmMatCk::DeleteGroupWithMaterials(bool& groupFound)
{
    try {
        // A return of true means the delete ran; groupFound reports whether a group with that id
        // was still stored, and a group already gone gives the "already deleted" message.
        groupFound = menus::DeleteGroup(mFolder.file("SYSTEM.dat"), SelectedGroupId);
        return true;
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kDeleteGroupFailed, Style::Exclamation, msgbox::kAppTitle, this);
        return false;
    }
}

void FrmMatCk::Text1_KeyDown(int index, int keyCode)
{
    // Enter or Down in the group box moves to the material box with its text selected for
    // overtyping.
    if (index == 1 && (isEnter(keyCode) || keyCode == Qt::Key_Down)) {
        Text1[2]->setFocus();
        Text1[2]->selectAll();
    } else if (index == 2) {
        // In the material box, Enter and Down go to the purchase grid, Left and Up go back to the
        // group box, and Right goes to 登録.
        if (isEnter(keyCode) || keyCode == Qt::Key_Down) {
            Grid->setFocus();
        } else if (keyCode == Qt::Key_Left || keyCode == Qt::Key_Up) {
            Text1[1]->setFocus();
            Text1[1]->selectAll();
        } else if (keyCode == Qt::Key_Right) {
            Command1[0]->setFocus();
        }
    }
}

void FrmMatCk::Grid_KeyDown(int keyCode)
{
    // Enter registers as 登録 does, and not while the material buttons are
    // disabled for the recipe side.
    if (isEnter(keyCode) && Command1[0]->isEnabled())
        Command1_Click(0);
}

// ---------------------------------------------------------------- menu tree

void FrmMatCk::LoadMenuGroupCache()
{
    // Cleared first, so a failed read leaves an empty cache and the tree shows no categories.
    mMenuGroups.clear();
    try {
        mMenuGroups = menus::ReadMenuCategories(mFolder.file("SYSTEM.dat"));
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kLoadMenuGroupsFailed, Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmMatCk::LoadMenuCache()
{
    // Cleared for the same reason: a failed read leaves no menus in the tree.
    mMenus.clear();
    try {
        mMenus = menus::ReadMenus(mFolder.file("SYSTEM.dat"));
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kLoadMenusFailed, Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmMatCk::BuildMenuTree()
{
    // Keys are built like the material tree's, from 1-based cache rows; menu clicks use the node
    // texts, not the keys.
    TreeView2->clear();
    TreeView2->setHeaderHidden(true);
    TreeView2->setRootIsDecorated(true);
    TreeView2->setSortingEnabled(false);
    for (int g = 1; g <= int(mMenuGroups.size()); ++g) {
        const MenuGroupRow& group = mMenuGroups[g - 1];
        if (group.name.isEmpty())
            continue;
        const double id = numbers::Val(group.id);
        const double kind = numbers::Val(group.kind);
        QTreeWidgetItem* root = addNode(TreeView2, nullptr, "R" + QString::number(g), group.name);
        styleRootNode(root);
        for (int m = 1; m <= int(mMenus.size()); ++m) {
            const MenuRow& menu = mMenus[m - 1];
            // A menu's group number is zero-based while the category id is one-based: a menu with
            // group number 0 goes under the category whose id is 1. Menus with blank names are
            // left out.
            if (numbers::Val(menu.groupNo) + 1 != id || Trim(menu.name).isEmpty())
                continue;
            QTreeWidgetItem* item = addNode(TreeView2, root, "K" + QString::number(m), menu.name);
            // Only categories of kind 1 give their menus child nodes, one per entry of
            // recipes::NoodleVariants; their text becomes the child menu part of the path.
            if (kind != 1)
                continue;
            const QStringList& variants = recipes::NoodleVariants();
            for (int c = 1; c <= int(variants.size()); ++c)
                addNode(TreeView2, item, "Y" + QString::number(m) + QString::number(c), variants[c - 1]);
        }
    }
}

void FrmMatCk::TreeView2_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Choosing a menu disables the material buttons, so Enter in the purchase grid does not
    // register a material while the recipe side is in use.
    for (QPushButton* b : Command1)
        b->setEnabled(false);
    QStringList parts;
    // The path is gathered from the node up to its root: a child menu gives three parts, a menu
    // two, a category one.
    for (QTreeWidgetItem* n = node; n; n = n->parent())
        parts.prepend(n->text(0));
    mMenuPath = parts;
    // The same node clicked again leaves the path, and so the list, as it is.
    Text2[0]->setText(parts.join("\\"));
}

void FrmMatCk::Text2_Change(int index)
{
    if (index != 0)
        return;
    try {
        // The three boxes and MenuSelected are reset first, so a category node, whose path has one
        // part, leaves no menu chosen.
        for (int k = 1; k <= 3; ++k)
            Text2[k]->clear();
        MenuSelected = 0;
        // The parts come from the node itself, so a "\" inside a name
        // cannot shift them.
        if (!Text2[0]->text().isEmpty() && (mMenuPath.size() == 2 || mMenuPath.size() == 3))
            for (int k = 0; k < mMenuPath.size(); ++k)
                Text2[k + 1]->setText(mMenuPath[k]);
        // The recipe list is emptied before loading, so a failed read or a path with no menu shows
        // only the header.
        SetRecipeListHeader();
        LoadMenuRecipe();
        // A recipe can be edited only when both the category and menu boxes are filled.
        MenuSelected = !Text2[1]->text().isEmpty() && !Text2[2]->text().isEmpty() ? 1 : 0;
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kMenuPathFailed, Style::Exclamation, msgbox::kAppTitle, this);
    }
}

QString FrmMatCk::SelectedMenuText() const
{
    // Recipes are stored under the text recipes::MenuText builds from the menu and child menu
    // boxes.
    return recipes::MenuText(Text2[2]->text(), Text2[3]->text());
}

// ---------------------------------------------------------------- recipe list

void FrmMatCk::SetRecipeListHeader()
{
    // Clearing and setting one row leaves only the header row.
    MenuMatList->clear();
    MenuMatList->setCols(4);
    MenuMatList->setRows(1);
    const QStringList heads = {"ID", "材料名", "量", "単位"};
    const int widths[] = {500, 2300, 500, 700};
    for (int c = 0; c < 4; ++c) {
        MenuMatList->setTextMatrix(0, c, heads[c]);
        MenuMatList->setColWidth(c, widths[c]);
    }
}

void FrmMatCk::LoadMenuRecipe()
{
    RecipeRowCount = 0;
    RecipeDirty = 0;
    // Index 0 is a placeholder matching the header row, so row r of the list compares with element
    // r.
    RecipeQuantitySnapshot = QStringList{QString()};
    const QString menu = SelectedMenuText();
    // No menu in the boxes gives an empty list with nothing marked.
    if (menu.isEmpty()) {
        RecipeMarkedRow = 0;
        return;
    }
    try {
        const QVector<menus::RecipeRow> rows = menus::ReadRecipe(mFolder.file("SYSTEM.dat"), menu);
        // Rows are sized before the bulk fill; the sizing after the try cuts the list back to what
        // was read, if the read fails part way.
        MenuMatList->setRows(int(rows.size()) + 1);
        FlexGrid::BulkFill bulk(MenuMatList);
        for (const menus::RecipeRow& r : rows) {
            ++RecipeRowCount;
            MenuMatList->setTextMatrix(RecipeRowCount, 0, r.id);
            MenuMatList->setTextMatrix(RecipeRowCount, 1, r.material);
            MenuMatList->setTextMatrix(RecipeRowCount, 2, r.amount);
            MenuMatList->setTextMatrix(RecipeRowCount, 3, r.unit);
            RecipeQuantitySnapshot << r.amount;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kLoadRecipeFailed, Style::Exclamation, msgbox::kAppTitle, this);
    }
    MenuMatList->setRows(RecipeRowCount + 1);
    // The last row starts out marked, so delete and double-click act on it until another row is
    // clicked.
    RecipeMarkedRow = RecipeRowCount;
}

void FrmMatCk::TreeView2_GotFocus()
{
    // Only edits made in the recipe list set RecipeDirty, so entering the menu tree asks nothing
    // otherwise.
    if (RecipeDirty == 1)
        AskSaveRecipe();
}

void FrmMatCk::AskSaveRecipe()
{
    try {
        const int a = msgbox::show("保存されていないデータが存在します。変更を保存しますか？", Style::YesNo,
                                   kApplicationTitle, this);
        // Answering No keeps RecipeDirty at 1, so the question comes back the next time the tree
        // gets the focus, until a new menu is loaded.
        if (a == msgbox::Yes)
            Command2_Click(0); // 登録
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kAskSaveFailed, Style::Information, msgbox::kAppTitle, this);
    }
}

void FrmMatCk::MenuMatList_Click()
{
    // The clicked row is kept for the double-click and the delete that follow.
    RecipeMarkedRow = MenuMatList->Row();
    for (QPushButton* b : Command1)
        b->setEnabled(false);
}

void FrmMatCk::MenuMatList_DblClick()
{
    // The header row and rows past the list cannot be changed.
    if (RecipeMarkedRow < 1 || RecipeMarkedRow > RecipeRowCount)
        return;
    const QString answer = msgbox::input("変更する値を入力して下さい。", Text2[2]->text() + "の材料入力変更",
                                         QString(), this);
    const std::optional<qint32> q = wholeQuantity(answer);
    // A cancelled or non-numeric answer, or 0, leaves the cell as it was.
    if (!q || *q == 0)
        return;
    MenuMatList->setTextMatrix(RecipeMarkedRow, 2, QString::number(*q));
    // RecipeDirty marks the list as changed; the quantity itself is written only by 登録.
    RecipeDirty = 1;
}

// ---------------------------------------------------------------- adding materials

void FrmMatCk::TreeView1_DblClick()
{
    // Materials are added only while a menu is chosen on the recipe page.
    if (MenuSelected != 1)
        return;
    // A material node adds just that material; a group node goes through each material of the
    // group.
    if (mNodeMaterialRow >= 1)
        AddMaterialToMenu();
    else if (mNodeGroupRow >= 1)
        AddGroupMaterialsToMenu();
}

void FrmMatCk::AppendRecipeRow(const QString& material, qint32 quantity, const QString& unit)
{
    // The new row's ID cell is left empty, which is how SaveRecipeRows tells a line to insert from
    // a stored one.
    ++RecipeRowCount;
    MenuMatList->setRows(RecipeRowCount + 1);
    MenuMatList->setTextMatrix(RecipeRowCount, 0, QString());
    MenuMatList->setTextMatrix(RecipeRowCount, 1, material);
    MenuMatList->setTextMatrix(RecipeRowCount, 2, QString::number(quantity));
    MenuMatList->setTextMatrix(RecipeRowCount, 3, unit);
    RecipeDirty = 1;
}

void FrmMatCk::AddGroupMaterialsToMenu()
{
    if (mNodeGroupRow < 1 || mNodeGroupRow > GroupRowCount())
        return;
    // Materials are matched to the group numerically, through numbers::Val of the trimmed group
    // id.
    const double groupId = numbers::Val(mGroups[mNodeGroupRow - 1].id);
    QStringList names;
    QStringList units;
    for (const MaterialRow& m : mMaterials) {
        if (numbers::Val(Trim(m.groupId)) != groupId)
            continue;
        names << Trim(m.name);
        units << Trim(m.unit);
    }
    const QString menu = SelectedMenuText();
    // The operator is asked once per material of the group, in cache order. For three materials
    // answered "2", "0" and Cancel, one row is added and the third is skipped.
    for (int k = 0; k < names.size(); ++k) {
        const QString answer =
            msgbox::input(menu + "に登録する" + names[k] + "の量を" + units[k] + "単位で入力して下さい。",
                          Text2[2]->text() + "への材料の登録", QString(), this);
        const std::optional<qint32> q = wholeQuantity(answer);
        // Cancel or a text that is no number ends the run; what was added
        // so far stays in the list.
        if (!q)
            return;
        if (*q != 0)
            AppendRecipeRow(names[k], *q, units[k]);
    }
}

void FrmMatCk::AddMaterialToMenu()
{
    if (mNodeMaterialRow < 1 || mNodeMaterialRow > MaterialRowCount())
        return;
    const MaterialRow& m = mMaterials[mNodeMaterialRow - 1];
    const QString name = Trim(m.name);
    const QString unit = Trim(m.unit);
    const QString answer =
        msgbox::input(SelectedMenuText() + "に登録する" + name + "の量を" + unit + "単位で入力して下さい。",
                      Text2[2]->text() + "への材料の登録", QString(), this);
    // A blank answer is treated as Cancel and shows no message.
    if (Trim(answer).isEmpty())
        return; // cancelled
    const std::optional<qint32> q = wholeQuantity(answer);
    if (!q) {
        msgbox::show(kAddMaterialFailed, Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }
    // A quantity of 0 adds no row.
    if (*q != 0)
        AppendRecipeRow(name, *q, unit);
}

// ---------------------------------------------------------------- storing and deleting

void FrmMatCk::Command2_Click(int index)
{
    // Index 0 is the recipe page's 登録 and index 1 its 削除.
    if (index == 0) {
        SaveRecipeRows();
    } else if (index == 1) {
        DeleteRecipeRow();
    }
}

bool FrmMatCk::SaveRecipeRows()
{
    const QString menu = SelectedMenuText();
    // Nothing is written unless a menu is chosen and its stored name is not empty.
    if (MenuSelected != 1 || menu.isEmpty())
        return false;

    QVector<menus::NewRecipeLine> inserts;
    QVector<menus::QuantityChange> updates;
    bool valid = true;
    // Rows are limited by both the counted rows and the grid's rows, so a list trimmed after a
    // failed read is never read past its end.
    for (int r = 1; r <= RecipeRowCount && r < MenuMatList->Rows(); ++r) {
        const QString id = Trim(MenuMatList->TextMatrix(r, 0));
        const QString quantity = MenuMatList->TextMatrix(r, 2);
        const bool isNew = id.isEmpty();
        // Stored rows whose quantity matches the snapshot are skipped; rows past the snapshot
        // compare with an empty string. New rows, with an empty ID, are always sent.
        if (!isNew && quantity == RecipeQuantitySnapshot.value(r))
            continue;
        try {
            // A quantity that StrictNumber refuses clears valid; then nothing is written and the
            // failure message shows, but the loop still walks every row.
            const double q = numbers::StrictNumber(quantity);
            if (isNew)
                inserts.append({MenuMatList->TextMatrix(r, 1), q, MenuMatList->TextMatrix(r, 3)});
            else
                updates.append({numbers::ValWhole(id), q});
        } catch (const std::exception&) {
            valid = false;
        }
    }

    // The folder check runs only when there is something valid to write.
    if (valid && !datafolder::WriteAllowed(mFolder, this))
        return false;
    bool stored = false;
    if (valid) {
        try {
            menus::SaveRecipe(mFolder.file("SYSTEM.dat"), menu, inserts, updates);
            stored = true;
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    if (!stored) {
        // Nothing of this save was written; the list keeps what is unsaved.
        msgbox::show(inserts.isEmpty() && !updates.isEmpty() ? kRecipeUpdateFailed : kRecipeInsertFailed,
                     Style::Exclamation, msgbox::kAppTitle, this);
        return false;
    }
    // A successful save reloads the list, which resets RecipeDirty and refreshes the snapshots and
    // IDs from the store.
    SetRecipeListHeader();
    LoadMenuRecipe();
    msgbox::show(kRecipeSaved, Style::Exclamation, msgbox::kAppTitle, this);
    return true;
}

void FrmMatCk::DeleteRecipeRow()
{
    const QString menu = SelectedMenuText();
    // The marked row must be a listed row within the grid.
    if (RecipeMarkedRow < 1 || RecipeMarkedRow > RecipeRowCount || RecipeMarkedRow >= MenuMatList->Rows())
        return;
    const qint64 id = numbers::ValWhole(MenuMatList->TextMatrix(RecipeMarkedRow, 0));
    // A row whose ID reads as 0, such as a line added but not yet saved, is not deleted.
    if (id == 0 || !datafolder::WriteAllowed(mFolder, this))
        return;
    const QString material = MenuMatList->TextMatrix(RecipeMarkedRow, 1);
    try {
        // The line is checked before the question, so a line already removed elsewhere leads to
        // the logged error and the "nothing selected" message, not a question.
        if (!menus::RecipeLineExists(mFolder.file("SYSTEM.dat"), id))
            throw db::Error("recipe line " + QString::number(id) + " is no longer stored");
        const int a = msgbox::show(menu + "に登録されている" + material + "のデータを削除してもよろしいですか？",
                                   Style::YesNo, kApplicationTitle, this);
        if (a == msgbox::Yes) {
            if (!menus::DeleteRecipeLine(mFolder.file("SYSTEM.dat"), id))
                throw db::Error("recipe line " + QString::number(id) + " is no longer stored");
            msgbox::show("削除完了", Style::Information, msgbox::kAppTitle, this);
        } else {
            msgbox::show(kDeleteCancelled, Style::Exclamation, msgbox::kAppTitle, this);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kRecipeNotSelected, Style::Exclamation, msgbox::kOperationError, this);
    }
    // The list is reloaded from the store after every outcome, so lines added but not yet saved
    // leave the list as well.
    SetRecipeListHeader();
    LoadMenuRecipe();
}

// ---------------------------------------------------------------- used-in list

void FrmMatCk::SetUsedInListHeader()
{
    MatList->clear();
    MatList->setCols(4);
    MatList->setRows(1);
    const QStringList heads = {"ID", "メニュー名", "量", "単位"};
    const int widths[] = {600, 5650, 800, 800};
    for (int c = 0; c < 4; ++c) {
        MatList->setTextMatrix(0, c, heads[c]);
        MatList->setColWidth(c, widths[c]);
        MatList->setCellEditable(0, c, false);
    }
    // Editing stays off until a double-click or a typing key lands in the quantity column.
    SetUsedInEditing(false);
}

void FrmMatCk::LoadMenusUsingMaterial()
{
    UsedInRowCount = 0;
    // Index 0 is the header placeholder, so row i compares with element i.
    UsedInQuantitySnapshot = QStringList{QString()};
    // Only a material has menus that use it.
    if (mNodeMaterialRow < 1 || mNodeMaterialRow > MaterialRowCount())
        return;
    const QString material = Trim(mMaterials[mNodeMaterialRow - 1].name);
    try {
        const QVector<menus::RecipeRow> rows = menus::ReadRecipesUsing(mFolder.file("SYSTEM.dat"), material);
        MatList->setRows(int(rows.size()) + 1);
        for (const menus::RecipeRow& r : rows) {
            ++UsedInRowCount;
            MatList->setTextMatrix(UsedInRowCount, 0, r.id);
            MatList->setTextMatrix(UsedInRowCount, 1, r.menu);
            MatList->setTextMatrix(UsedInRowCount, 2, r.amount);
            MatList->setTextMatrix(UsedInRowCount, 3, r.unit);
            for (int c = 0; c < 4; ++c)
                MatList->setCellEditable(UsedInRowCount, c, c == 2);
            UsedInQuantitySnapshot << r.amount;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kLoadUsedInFailed, Style::Exclamation, msgbox::kAppTitle, this);
    }
    MatList->setRows(UsedInRowCount + 1);
    // The notice is set only for a material; for a group it stays as the caller left it.
    Label2->setText(material + "が登録されているメニュー一覧を表示しています。\r\n量のみ変更する事が可能です。\r\n"
                               "登録内容を変更する場合は「メニュー」タブをクリックして下さい。");
}

void FrmMatCk::SetUsedInEditing(bool on)
{
    // Editing turned on allows double-click, the edit key and typing to open a cell's editor;
    // turned off, no cell can be edited.
    MatList->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                      | QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);
}

void FrmMatCk::MatList_Click()
{
    // The row and column are kept for the delete button and the quantity-column check.
    UsedInRow = MatList->Row();
    UsedInCol = MatList->Col();
}

void FrmMatCk::MatList_GotFocus()
{
    // While the used-in list has the focus, the material buttons cannot be used and Enter in the
    // purchase grid registers nothing.
    for (QPushButton* b : Command1)
        b->setEnabled(false);
}

void FrmMatCk::MatList_DblClick()
{
    UsedInRow = MatList->Row();
    UsedInCol = MatList->Col();
    // A double-click on the quantity column allows editing; any other column turns editing off and
    // shows the warning.
    if (UsedInCol == 2) {
        SetUsedInEditing(true);
        return;
    }
    SetUsedInEditing(false);
    msgbox::show("ここでは「量」以外は編集する事が出来ません。", Style::Exclamation, msgbox::kAppTitle, this);
}

void FrmMatCk::MatList_KeyDown(int keyCode)
{
    UsedInRow = MatList->Row();
    UsedInCol = MatList->Col();
    // Moving about the list edits nothing and needs no warning.
    switch (keyCode) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Escape:
        return;
    default:
        break;
    }
    // A typing key in the quantity column turns editing on; in any other column it turns editing
    // off and shows the warning.
    if (UsedInCol == 2) {
        SetUsedInEditing(true);
        return;
    }
    SetUsedInEditing(false);
    msgbox::show("ここでは「量」以外は編集する事が出来ません。", Style::Exclamation, msgbox::kAppTitle, this);
}

void FrmMatCk::Bt_Click(int index)
{
    // Index 0 saves the changed quantities and index 1 deletes the clicked line.
    if (index == 0)
        SaveUsedInQuantities();
    else if (index == 1)
        DeleteUsedInRow();
}

void FrmMatCk::SaveUsedInQuantities()
{
    // The editor still open is committed first, so the last typed quantity is compared.
    commitOpenEditor(MatList);
    // The changed quantities as typed: numbers from 0, or nothing is stored.
    QVector<menus::QuantityChange> changes;
    for (int i = 1; i <= UsedInRowCount && i < MatList->Rows(); ++i) {
        const QString quantity = MatList->TextMatrix(i, 2);
        if (quantity == UsedInQuantitySnapshot.value(i))
            continue;
        const std::optional<double> typed = numbers::TypedDecimal(quantity, 0, 1e15);
        // The first quantity that is not a number from 0 stops the whole save, so no change is
        // written.
        if (!typed) {
            msgbox::show(kQuantityNotNumber, Style::Exclamation, msgbox::kInputError, this);
            return;
        }
        // The line is identified by the number in the ID column.
        changes.append({numbers::ValWhole(MatList->TextMatrix(i, 0)), *typed});
    }
    if (!changes.isEmpty() && !datafolder::WriteAllowed(mFolder, this))
        return;
    bool stored = false;
    {
        ui::BusyCursor busy;
        try {
            if (!changes.isEmpty())
                menus::SaveRecipe(mFolder.file("SYSTEM.dat"), QString(), {}, changes);
            stored = true;
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    if (!stored) {
        // Nothing was written; the typed quantities stay for another try.
        msgbox::show(kUsedInSaveFailed, Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }
    // After a save, or with nothing changed, the list is reloaded so that the snapshots match what
    // is stored.
    SetUsedInListHeader();
    LoadMenusUsingMaterial();
    if (changes.isEmpty())
        msgbox::show("変更箇所が無かった為、保存作業は行われませんでした。", Style::Information, msgbox::kAppTitle, this);
    else
        msgbox::show("上書き保存をしました。", Style::Information, msgbox::kAppTitle, this);
}

void FrmMatCk::DeleteUsedInRow()
{
    // UsedInRow comes from the last click or key in the list; a header row or a row past the list
    // deletes nothing.
    if (UsedInRow < 1 || UsedInRow > UsedInRowCount || UsedInRow >= MatList->Rows())
        return;
    const qint64 id = numbers::ValWhole(MatList->TextMatrix(UsedInRow, 0));
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    const int a = msgbox::show(MatList->TextMatrix(UsedInRow, 1) + "を削除してもいいですか？", Style::YesNo,
                               kApplicationTitle, this);
    if (a != msgbox::Yes) {
        msgbox::show(kDeleteCancelled, Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }
    // Three outcomes: -1 for a failed delete, 0 for a line already gone and 1 for a line deleted.
    int deleted = 0;
    {
        ui::BusyCursor busy;
        try {
            deleted = menus::DeleteRecipeLine(mFolder.file("SYSTEM.dat"), id) ? 1 : 0;
        } catch (const std::exception& e) {
            logging::failure(e);
            deleted = -1;
        }
    }
    // After a failure the list is left as it was, with no reload.
    if (deleted < 0) {
        msgbox::show(kUsedInDeleteFailed, Style::Exclamation, msgbox::kAppTitle, this);
        return;
    }
    SetUsedInListHeader();
    LoadMenusUsingMaterial();
    if (deleted > 0)
        msgbox::show("削除を完了しました。", Style::Information, msgbox::kAppTitle, this);
    else
        msgbox::show(kAlreadyDeleted, Style::Exclamation, msgbox::kOperationError, this);
}
