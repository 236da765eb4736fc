/*
 * Builds the order screen's home pad: eight buttons set on a grid of three columns and three rows,
 * each click passed on as one of the pad's own signals. The pad does nothing with a press itself;
 * whoever holds it connects the signals and decides where each press leads.
 */
#include "order/HomePad.h"

#include "platform/ui.h"
#include "shared/ScreenControls.h"

using namespace orderscreen;

HomePad::HomePad(QWidget* parent) : QWidget(parent)
{
    setObjectName("Picture4");
    setGeometry(ui::twRect(0, 0, 6915, 4215));
    ui::setBackColor(this, QColor(200, 215, 235));
    // Three columns of up to three buttons.
    auto homeButton = [this](const char* name, const char* caption, int col, int row) {
        return button(this, name, QString::fromUtf8(caption), ui::twRect(240 + col * 2200, 240 + row * 1300, 2040, 1140),
                      13);
    };
    Command9 = homeButton("Command9", "検索メニュー", 0, 0);
    Command10 = homeButton("Command10", "履歴表示", 0, 1);
    Command11 = homeButton("Command11", "注文入力", 0, 2);
    Command12 = homeButton("Command12", "顧客登録", 1, 0);
    Command15 = homeButton("Command15", "集計", 1, 1);
    Command16 = homeButton("Command16", "従業員登録", 1, 2);
    Command17 = homeButton("Command17", "ヘルプ", 2, 0);
    // Column 2, row 1 stays empty: 終了 sits at row 2, below ヘルプ with a gap between them.
    Command18 = homeButton("Command18", "終了", 2, 2);

    connect(Command9, &QPushButton::clicked, this, &HomePad::searchMenuWanted);
    connect(Command10, &QPushButton::clicked, this, &HomePad::historyWanted);
    connect(Command11, &QPushButton::clicked, this, &HomePad::orderEntryWanted);
    connect(Command12, &QPushButton::clicked, this, &HomePad::newCustomerWanted);
    connect(Command15, &QPushButton::clicked, this, &HomePad::totalsWanted);
    connect(Command16, &QPushButton::clicked, this, &HomePad::staffRegistrationWanted);
    connect(Command17, &QPushButton::clicked, this, &HomePad::helpWanted);
    connect(Command18, &QPushButton::clicked, this, &HomePad::closeWanted);
}
