// The order pad of the order screen: the order's lines (MList1), its total,
// item count and included tax, and the ＋１, 消去, 全てクリア, メニュー and 精算
// buttons. The order screen composes it (its control pointers point here)
// and runs the buttons through the order session.
#pragma once

#include "platform/FlexGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class OrderPad : public QWidget {
    Q_OBJECT
public:
    explicit OrderPad(QWidget* parent);

    FlexGrid* MList1;
    QLineEdit* Text19; // total
    QLineEdit* Text3;  // included tax
    QLineEdit* Text4;  // item count
    QLabel *Label5, *Label19;
    QPushButton* Command31; // ＋１
    QPushButton* Command5;  // 消去
    QPushButton* Command4;  // 全てクリア
    QPushButton* Command8;  // メニュー
    QPushButton* Command7;  // 精算 (commit)
};
