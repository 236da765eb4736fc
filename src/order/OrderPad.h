// The order pad of the order screen: the order's lines (MList1), its total,
// item count and included tax, and the ＋１, 消去, 全てクリア, メニュー and 精算
// buttons. Its controls are its own: it tells what staff pressed through its
// signals and shows the order the screen hands it.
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
    // A new order: the grid without lines, on the window colour.
    void showNewOrder();
    // A stored order: the grid on the scroll-bar grey.
    void showStored();
    // Line row was just written (added or rewritten): its height in twips,
    // and it scrolls into sight.
    void showWrittenLine(int row, int heightTwips);
    // Before line row is deleted: the rows below move up one, each with its
    // height.
    void liftRowsBelow(int row);
    // Line row is shown chosen.
    void selectLine(int row);
    // Whether 精算 (確定) takes presses.
    void showCommitEnabled(bool enabled);
    bool commitEnabled() const;

signals:
    // A click (or double click) on the grid, with the row it left current.
    void lineClicked(int row);
    void lineDoubleClicked(int row);
    void incrementPressed(); // ＋１
    void deletePressed();    // 消去
    void clearAllPressed();  // 全てクリア
    void menuPressed();      // メニュー
    void commitPressed();    // 精算 (確定)

protected:
    // The tax box takes digits only: a key press that types anything else,
    // Enter too, is refused; one that types nothing (arrows, Delete,
    // function keys, Tab) passes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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

    // Widens the number column (the name column gives way) until the
    // highest line number shows whole.
    void fitNumberColumn(int lines);
};
