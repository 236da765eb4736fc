// The day history of the order screen: the list of the day's order-log rows
// (List2) with 確認, 配達 and the list's keys (Label13), and the history
// pad beside it: ◀, 当日, ▶, メニュー, the day shown and its counts. Each
// keeps its controls to itself, shows what it is given and says what staff
// asked for; the order screen decides.
#pragma once

#include "customer_panel/DayHistory.h"
#include "platform/FlexGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <span>
#include <vector>

// The list panel; fills its parent.
class DayHistoryView : public QWidget {
    Q_OBJECT
public:
    explicit DayHistoryView(QWidget* parent);

    // The list emptied to its heading row, with these columns.
    void showEmptyList(std::span<const FlexGrid::Column> columns);
    // The list shows lines (list row r is lines[r - 1]) in place of all it
    // showed, sized and painted once; no row stays chosen, as in a list
    // made anew.
    void showRows(std::vector<customerpanel::HistoryLine>&& lines);
    // One step of an update of the list, in the order given.
    void showChange(customerpanel::HistoryChange&& change);

signals:
    // A click chose list row row (0 the heading row).
    void rowClicked(int row);
    // The row chosen last was double-clicked.
    void rowDoubleClicked();
    // A key (F1 delete, F4 confirmation, F8 guests, ...) pressed on the
    // list while row was its current row; typed characters too, though
    // they never move the current row.
    void keyPressed(int row, int key, Qt::KeyboardModifiers modifiers);
    void confirmationWanted();   // 確認
    void deliveryPersonWanted(); // 配達

private:
    void writeRow(int r, customerpanel::HistoryLine&& line);

    FlexGrid* List2;
    QPushButton* Command35; // 確認
    QPushButton* Command39; // 配達
    QLabel* Label13;
};

// The history pad; fills its parent.
class DayHistoryPad : public QWidget {
    Q_OBJECT
public:
    explicit DayHistoryPad(QWidget* parent);

    // The day the list shows ("yyyy/MM/dd").
    void showDay(const QString& day);
    // The counts of the rows listed.
    void showCounts(const customerpanel::HistoryCounts& counts);
    // The day could not be read: said in place of the day shown, and no
    // counts (the rows listed before stay).
    void showUnreadDay(const QString& day);

signals:
    void dayBeforeWanted(); // ◀
    void todayWanted();     // 当日
    void dayAfterWanted();  // ▶
    void menuWanted();      // メニュー

private:
    QPushButton* Command20; // ◀ the day before
    QPushButton* Command21; // 当日
    QPushButton* Command22; // ▶ the day after
    QPushButton* Command14; // メニュー
    QLabel *Label10, *Label26, *Label27, *Label9, *Label28;
};
