// Staff registration: the fifteen fixed rows of ACC, listed by rank. A save
// that finds any change stores every screen row back under the key it was
// read from: a rank change moves an entry on the screen and in the staff
// dialog, never to another employee code, so stored time cards stay with
// their person.
#pragma once

#include "platform/Form.h"
#include "shared/FolderStamp.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVector>
#include <array>

class FrmACCREC : public QWidget, public DefaultInstance<FrmACCREC> {
    Q_OBJECT
public:
    FrmACCREC();

    static constexpr int kRows = 15;

    std::array<QComboBox*, kRows> Combo2{};   // rank "1" to "15"
    std::array<QComboBox*, kRows> Combo1{};   // category (ACCGROUP names; any text may be typed)
    std::array<QLineEdit*, kRows> Text1{};    // name
    std::array<QLineEdit*, kRows> Text2{};    // phone 1
    std::array<QLineEdit*, kRows> Text3{};    // phone 2
    std::array<QLineEdit*, kRows> Text4{};    // mail address
    std::array<QLineEdit*, kRows> Text5{};    // memo
    std::array<QPushButton*, kRows> Command1{}; // クリア
    std::array<QLabel*, kRows> Label3{};      // ID: the employee code (ACCID) of each row
    std::array<QLabel*, 8> Label2{};          // column headers
    QLabel* Label1;                           // note
    QPushButton* Command3;                    // save (保存)

    // Per loaded row: its seven stored values (rank, category, name, phone 1,
    // phone 2, mail, memo).
    QVector<QStringList> mSnapshot;
    // Per loaded row: the key (employee code) it was read from.
    QVector<qint64> mKeys;
    // The data folder the rows were read from: a save writes there only, and
    // is refused once the counter works in another data folder.
    datafolder::FolderStamp mFolder{"従業員登録"};

    void Form_Load();
    void FillRankCombos();
    void ClearStaffRows();
    void LoadStaffRows();
    void Command3_Click();
    // Whether the rows the save writes hold no control character; else
    // (told, the box focused) false.
    bool TypedBoxesAccepted();
    bool WriteStaffRows();
    void Command1_Click(int index);
    void Form_QueryUnload();

    // The seven texts of a screen row, in the stored order.
    QStringList RowTexts(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // Where Enter moves the focus from each control of the rows.
    QHash<QObject*, QWidget*> mEnterNext;
};
