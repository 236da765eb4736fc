// The order pad of the order screen: the order's lines (MList1), its total,
// item count and included tax, and the ＋１, 消去, 全てクリア, メニュー and 精算
// buttons. The order screen composes it, shows the order through its setters
// and runs the buttons through the order session.
#pragma once

#include "order/OrderLines.h"
#include "platform/FlexGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class OrderPad : public QWidget {
    Q_OBJECT
public:
    explicit OrderPad(QWidget* parent);

    // The grid shows the lines, one row each, writing only the cells that
    // changed.
    void showLines(const order::OrderLines& lines);
    // The total, item count and included tax of the lines.
    void showTotals(const order::LineTotals& totals);
    // The three boxes as a new order leaves them: empty, or "0" once the
    // last line is gone.
    void clearTotals(const QString& text);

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

private:
    // Widens the number column (the name column gives way) until the
    // highest line number shows whole.
    void fitNumberColumn(int lines);
};
