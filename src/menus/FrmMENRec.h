// Menu registration: the five categories (MENUGROUP) and the 25 item slots
// of each category (MENU) that the order screen shows as buttons. The screen
// rewrites fields of the existing rows only; each save writes back just the
// rows that differ from what was last read or written.
#pragma once

#include "menus/MenuBook.h"
#include "platform/Form.h"
#include "shared/FolderStamp.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class FrmMENRec : public QWidget, public DefaultInstance<FrmMENRec> {
    Q_OBJECT
public:
    FrmMENRec();

    static constexpr int kCategories = 5;
    static constexpr int kSlots = 25;

    // ---- categories: one column each
    std::array<QPushButton*, kCategories> Command1{}; // category buttons
    std::array<QLineEdit*, kCategories> Text2{};      // category names
    std::array<QCheckBox*, kCategories> Check1{};     // 麺の判断 (kind 1)
    std::array<QCheckBox*, kCategories> Check2{};     // トッピング (kind 2)
    QPushButton* Command3;                            // category save (保存)

    // ---- item slots of the selected category
    std::array<QPushButton*, kSlots> Command2{}; // item buttons: caption and colour
    std::array<QLineEdit*, kSlots> Text3{};      // item names
    std::array<QLineEdit*, kSlots> Text1{};      // prices
    std::array<QLabel*, kSlots> Label2{};        // "円"
    QPushButton* Command5;                       // item save (保存)
    QPushButton* Command4;                       // reload (クリア)
    QLabel* Label4;                              // instruction
    std::array<QPushButton*, 2> Command7{};      // 材料の登録, 抜き関係の設定 (hidden)

    // ---- state
    bool mCategoryChosen = false; // false until a category button is pressed
    int mGroupIndex = 0;          // selected category (0 before any choice)
    QString mGroupName;           // its caption when chosen; empty before any choice
    QStringList mGroupSnapshot;   // per category: name + "/" + kind digit
    QStringList mNameSnapshot;    // per loaded slot: name
    QStringList mColourSnapshot;  // per loaded slot: colour number as text, "" when none
    QStringList mPriceSnapshot;   // per loaded slot: price text
    // The colour number each item button shows (the button face is stored
    // as the system colour number).
    std::array<qint64, kSlots> mSlotColour{};
    // The data folder the categories were read from: the slots are read
    // from there too, the saves write there only and are refused once the
    // counter works in another data folder.
    datafolder::FolderStamp mFolder{"メニュー登録"};

    void Form_Load();
    void ClearCategories();
    void ClearMenuSlots();
    void LoadCategories();
    void LoadCategoryMenus();
    // Writes the categories given in one transaction; false (told) when
    // nothing could be written or the data folder changed.
    bool SaveCategories(const QVector<int>& indexes);
    // What a changed slot is written with; none (told) when its name or
    // price is refused.
    std::optional<menus::SlotEntry> SlotToSave(int slot);
    // Writes the slots given in one transaction; false (told) when nothing
    // could be written or the data folder changed.
    bool SaveMenuSlots(const QVector<menus::SlotEntry>& entries);

    void Command1_MouseDown(int index);
    void Command1_Click(int index);
    void Check1_Click(int index);
    void Check2_Click(int index);
    void Text2_KeyUp(int index);
    void Text2_LostFocus(int index);
    void Text3_GotFocus(int index);
    void Text3_KeyUp(int index);
    void Text3_LostFocus(int index);
    void Command2_Click(int index);
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command7_Click(int index);

    // Sets an item button's colour number and background.
    void SetSlotColour(int slot, qint64 colourNumber);

    // The colour dialog, opened on the given colour; an invalid colour when
    // the operator cancels. Shared by the screens that colour buttons.
    static QColor ChooseColor(const QColor& initial, QWidget* owner);
    // Tests answer the colour dialog with a function (given the colour the
    // dialog would open on).
    static void setChooseColorScript(std::function<QColor(const QColor& initial)> script);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
};
