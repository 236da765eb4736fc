// The customer panel of the order screen (Frame6(2), 顧客情報): the shown
// customer's number, names, phones, address, memos, birthday, mail,
// referrer, points and the hidden boxes the order reads, with 履歴 and 詳細.
// The order screen composes it (its control pointers point here) and runs
// the boxes and buttons.
#pragma once

#include "platform/controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <optional>

class CustomerPanelBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CustomerPanelBox(QWidget* parent);

    // The point balance of the customer shown (empty: not read, shown as 0),
    // on light red while it may be used.
    void showBalance(std::optional<qint64> balance, bool usable);

    QLineEdit* Text24; // customer number
    QLineEdit* Text17; // name
    QLineEdit* Text16; // kana
    QLineEdit* Text15; // phone 1
    QLineEdit* Text34; // phone 2
    QLineEdit* Text33; // address
    QLineEdit* Text18; // building
    QLineEdit* Text21; // room
    controls::MemoBox* Text12; // memo, several lines
    controls::MemoBox* Text27; // delivery memo, several lines
    QLineEdit* Text11; // mail address
    QLineEdit* Text13;
    std::array<QLineEdit*, 3> Text28{}; // birthday year, month, day
    QLineEdit* Text29; // referrer number
    QLineEdit* Text26; // current points
    QLineEdit* Text10; // area (hidden)
    QLineEdit* Text14; // new or repeat customer (hidden)
    QLineEdit* Text30; // postal code (hidden)
    QLineEdit* Text32; // birthday flag (hidden)
    std::array<QLabel*, 3> Label11{}; // sex, age band, visits
    QPushButton* Command37; // 履歴
    QPushButton* Command23; // 詳細
    QLabel *Label14, *Label34, *Label17, *Label12, *Label18;
    std::array<QLabel*, 8> Label21{};
};
