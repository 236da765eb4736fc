// The points row of the order screen: the points the order earns and their
// shares (Frame5: Point_List, Label2(1), 分配), the guests (Frame7), the
// points the order uses (Frame9: Label15, ポイント利用) and the two cash
// buttons 両替 and 清算. The order screen composes it (its control pointers
// point here) and runs the buttons.
#pragma once

#include "platform/FlexGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

class PointsBox : public QWidget {
    Q_OBJECT
public:
    // Sits in the order screen's client area below the customer panel.
    explicit PointsBox(QWidget* parent);

    QGroupBox* Frame5;
    FlexGrid* Point_List;
    QPushButton* Command34; // 分配
    std::array<QLabel*, 2> Label2{}; // only element 1 exists
    QLabel* Label4;
    QGroupBox* Frame7;
    QLineEdit* Text31; // guests
    std::array<QPushButton*, 2> Command27{}; // 0 down, 1 up
    QGroupBox* Frame9;
    QLabel* Label15; // points this order uses
    QPushButton* Command36; // ポイント利用
    QPushButton* Command41; // 両替
    QPushButton* Command42; // 清算
};
