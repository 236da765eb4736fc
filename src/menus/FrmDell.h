// Order-line modifier settings: names and colours of the ten MESGROUP rows
// that the order screen shows as modifier buttons. The names of the first
// three rows are fixed here; every colour can be chosen. Registering writes
// the rows that differ from what the screen loaded.
#pragma once

#include "platform/Form.h"
#include "shared/FolderStamp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <array>

class FrmDell : public QWidget, public DefaultInstance<FrmDell> {
    Q_OBJECT
public:
    FrmDell();

    static constexpr int kRows = 10;

    std::array<QLineEdit*, kRows> Text1{};    // names; rows 0-2 read-only
    std::array<QPushButton*, kRows> Command2{}; // colour buttons
    QPushButton* Command1;                    // 登録

    // What the load read; kept unchanged after registering.
    QStringList mNameSnapshot;
    QStringList mColourSnapshot;
    // The colour number each colour button shows.
    std::array<qint64, kRows> mRowColour{};
    // The data folder the rows were read from: registering writes there
    // only, and is refused once the counter works in another data folder.
    datafolder::FolderStamp mFolder{"メニュー追加項目の設定"};

    void Form_Load();
    void LoadModifiers();
    void Command1_Click();
    void Command2_Click(int index);
    bool SaveModifierRow(int row);
    void Text1_KeyDown(int index, int keyCode, Qt::KeyboardModifiers shift);
    void Form_QueryUnload();

    void SetRowColour(int row, qint64 colourNumber);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
};
