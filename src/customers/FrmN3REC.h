// Memo template registration: the ten memo categories and, per category,
// the text and button colour of its ten templates (Touch.dat). The rows are
// fixed slots; each save writes back just the slots that differ from what
// was last read or written, all in one transaction, and the two saves are
// independent.
#pragma once

#include "customers/MemoTemplates.h"
#include "platform/Form.h"
#include "shared/FolderStamp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <array>

class FrmN3REC : public QWidget, public DefaultInstance<FrmN3REC> {
    Q_OBJECT
public:
    FrmN3REC();

    static constexpr int kCategories = memotemplates::kCategories;
    static constexpr int kSlots = memotemplates::kTemplates;

    std::array<QPushButton*, kCategories> Command1{}; // category buttons
    std::array<QLineEdit*, kCategories> Text2{};      // category names
    std::array<QPushButton*, kSlots> Command2{};      // template buttons: caption and colour
    std::array<QLineEdit*, kSlots> Text3{};           // template texts
    QPushButton* Command3; // category save (保存)
    QPushButton* Command4; // reload the templates (クリア)
    QPushButton* Command5; // template save (保存)
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;

    // ---- state
    int mGroupIndex = 0;        // selected category slot
    QString mGroupName;         // its caption when chosen; empty before any choice
    bool mGroupChosen = false;  // a category was chosen in this opening
    QStringList mGroupSnapshot; // category names as last loaded or saved
    QStringList mNameSnapshot;  // per loaded template slot: text
    QStringList mColourSnapshot; // per loaded template slot: colour number as text, "" when none
    // The colour number each template button shows (the button face is
    // stored as the system colour number).
    std::array<qint64, kSlots> mSlotColour{};
    // The data folder the categories were read from: the templates are read
    // from there too, the saves write there only and are refused once the
    // counter works in another data folder.
    datafolder::FolderStamp mFolder{"メモ登録"};

    void Form_Load();
    void Form_QueryUnload();
    void ClearCategories();
    void ClearMemoSlots();
    void LoadCategories();
    void LoadMemoSlots();
    // Whether the box holds no control character; else (told, naming the
    // box by caption, the box focused) false.
    bool TypedBoxAccepted(QLineEdit* box, const QString& caption);
    // Store the changed rows in one transaction; false (logged) on failure.
    bool SaveCategoryRows(const QVector<memotemplates::CategoryName>& names);
    bool SaveMemoRows(const QVector<memotemplates::TemplateSlot>& edits);

    void Command1_MouseDown(int index);
    void Command1_Click(int index);
    void Command2_Click(int index);
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Text2_KeyUp(int index);
    void Text2_LostFocus(int index);
    void Text3_GotFocus(int index);
    void Text3_KeyUp(int index);
    void Text3_LostFocus(int index);

    void SetSlotColour(int slot, qint64 colourNumber);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
};
