// The menu pad of the order screen (Picture2): the category buttons, the
// item buttons with their prices, the noodle-kind and modifier buttons, the
// pending line's name and unit price, and クリア and 決定. The order screen
// composes it (its control pointers point here) and runs the buttons
// through the order session.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

class MenuPad : public QWidget {
    Q_OBJECT
public:
    explicit MenuPad(QWidget* parent);

    std::array<QPushButton*, 5> Command1{};  // categories
    QWidget* Picture1;
    std::array<QPushButton*, 25> Command2{}; // items
    std::array<QLineEdit*, 25> Text25{};     // item prices
    std::array<QLineEdit*, 5> Text9{};       // category kinds (hidden)
    std::array<QWidget*, 2> Picture3{};      // holders of the modifier buttons (hidden)
    std::array<QPushButton*, 10> Command3{}; // 0-2 noodle kinds, 3-9 modifiers
    QLabel* Label3;  // pending line name
    QLabel* Label16; // pending unit price
    QPushButton* Command28; // クリア
    QPushButton* Command29; // 決定 (add the line)
};
