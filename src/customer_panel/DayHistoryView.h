// The day history of the order screen: the list of the day's order-log rows
// (List2) with 確認, 配達 and the list's counts (Label13), and the history
// pad beside it: ◀, 当日, ▶, メニュー, the day shown and its counts. The
// order screen composes both (its control pointers point here) and runs
// them through the day history.
#pragma once

#include "platform/FlexGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

// The list panel; fills its parent.
class DayHistoryView : public QWidget {
    Q_OBJECT
public:
    explicit DayHistoryView(QWidget* parent);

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

    QPushButton* Command20; // ◀ the day before
    QPushButton* Command21; // 当日
    QPushButton* Command22; // ▶ the day after
    QPushButton* Command14; // メニュー
    QLabel *Label10, *Label26, *Label27, *Label9, *Label28;
};
