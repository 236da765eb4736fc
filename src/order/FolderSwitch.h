// The switch of a counter's data folder (ネットワーク設定 → 参照): the one
// place that gives the counter another data folder once the start-up has
// settled it. Everything on a counter refers to the rows of its folder by
// key or number (the order on screen, a call's caller, a form's rows, a
// pad's row), so the folder changes only on a counter at rest: the main
// menu, the data-folder screen and an order screen that holds nothing are
// the only windows open, no call is shown or waits to be written (no call
// window, no notice of calls waiting, no call kept for its row), and no
// form, pad or box is open. The check is made once the folder is chosen:
// whatever came while the folder browser was open counts.
#pragma once

#include <QString>
#include <QStringList>

namespace order {

class Questions;

namespace folderswitch {

// What is open on the counter as the switch is asked for, besides what the
// call flow knows of the calls.
struct Counter {
    // Each form, pad or box open besides the main menu, the data-folder
    // screen, the order screen, the call windows and the notice of calls
    // waiting, by the name staff see on it.
    QStringList windows;
    // Why the order screen keeps the folder (OrderDesk::whyFolderStays):
    // empty when it holds nothing, or is not open.
    QString orderHeld;
};

// Why the folder may not change now, naming what to close or finish; empty
// when the counter is at rest. Calls waiting for their row while no notice
// of them is up are written first where the order log takes them now.
QString WhyNotAtRest(const Counter& counter, Questions& staff);

// The switch: when the counter is at rest, and the new folder's shop (its
// settings row and its staff) can be read, the data folder becomes folder
// (with its final separator), the settings and the staff list are that
// shop's, and true; else staff are told why and nothing changes. Every
// switch after the start goes through here, whether or not the order screen
// is loaded: nothing of the first shop's settings (tax and point rates,
// receipt texts, the administrator's password, the opening hour) or staff
// outlives the switch.
bool Switch(const QString& folder, const Counter& counter, Questions& staff);

// What Switch tells staff when the new folder's shop cannot be read (the
// storage's note follows it).
inline constexpr const char* kShopNotRead =
    "選択したフォルダの管理者設定と従業員を読み込めなかった為、データフォルダは変更出来ません。";

} // namespace folderswitch
} // namespace order
