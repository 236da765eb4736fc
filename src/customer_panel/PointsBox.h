// The points row of the order screen: the points the order earns and their
// shares (Frame5: Point_List, Label2(1), 分配), the guests (Frame7), the
// points the order uses (Frame9: Label15, ポイント利用) and the two cash
// buttons 両替 and 清算. The order screen composes it, shows the order
// through its show and allow calls and answers its signals; the controls
// are the box's own.
#pragma once

#include "platform/FlexGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVector>
#include <QWidget>
#include <array>
#include <optional>
#include <span>

class PointsBox : public QWidget {
    Q_OBJECT
public:
    // Sits in the order screen's client area below the customer panel.
    explicit PointsBox(QWidget* parent);

    // One row of the point list: the recipient (0: none shown) and their
    // points as the order screen writes them.
    struct Recipient {
        qint64 customerNo = 0;
        QString name;
        QString points;
    };
    // The point list emptied to its headings, laid out by columns.
    void clearPointList(std::span<const FlexGrid::Column> columns);
    // The points the order earns, who gets them, and the points it uses
    // (empty: none typed).
    void showPoints(qint64 earned, const QVector<Recipient>& recipients, const std::optional<QString>& used);
    // Whether the points of the order's customer may be used.
    void allowPointUse(bool usable);
    // Whether the order's points may be shared (分配).
    void allowSharing(bool shareable);
    // The guests of the order.
    void showGuests(qint64 guests);
    // Whether 両替 and 清算 are offered.
    void showCashButtons(bool shown);

signals:
    void shareWanted();          // 分配
    void pointUseWanted();       // ポイント利用
    void guestsStepped(int step); // ▼ -1, ▲ +1
    void cashDrawerWanted();     // 両替
    void checkoutWanted();       // 清算

private:
    QGroupBox* Frame5;
    FlexGrid* Point_List;
    QPushButton* Command34; // 分配
    std::array<QLabel*, 2> Label2{}; // only element 1 exists
    QLabel* Label4;
    QGroupBox* Frame7;
    QLineEdit* Text31; // guests, as the order holds them
    std::array<QPushButton*, 2> Command27{}; // 0 down, 1 up
    QGroupBox* Frame9;
    QLabel* Label15; // points this order uses
    QPushButton* Command36; // ポイント利用
    QPushButton* Command41; // 両替
    QPushButton* Command42; // 清算
};
