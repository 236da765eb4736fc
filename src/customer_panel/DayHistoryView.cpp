#include "customer_panel/DayHistoryView.h"

#include "platform/controls.h"
#include "platform/ui.h"
#include "shared/ScreenControls.h"

using namespace orderscreen;
using controls::place;

DayHistoryView::DayHistoryView(QWidget* parent) : QWidget(parent)
{
    setObjectName("DayHistoryView");
    setGeometry(0, 0, parent->width(), parent->height());
    List2 = place(new FlexGrid(this), "List2", ui::twRect(60, 60, 7575, 8900));
    List2->setFont(sized(List2, 10));
    Command35 = button(this, "Command35", "確認", ui::twRect(60, 9060, 1800, 1100), 14);
    Command39 = button(this, "Command39", "配達", ui::twRect(1980, 9060, 1800, 1100), 14);
    Label13 = label(this, "Label13", QString(), ui::twRect(3960, 9060, 3675, 1100), 10);
}

DayHistoryPad::DayHistoryPad(QWidget* parent) : QWidget(parent)
{
    setObjectName("DayHistoryPad");
    setGeometry(0, 0, parent->width(), parent->height());
    Command20 = button(this, "Command20", "◀", ui::twRect(240, 240, 1200, 1000), 16);
    Command21 = button(this, "Command21", "当日", ui::twRect(1560, 240, 1800, 1000), 14);
    Command22 = button(this, "Command22", "▶", ui::twRect(3480, 240, 1200, 1000), 16);
    Command14 = button(this, "Command14", "メニュー", ui::twRect(4800, 240, 1875, 1000), 12);
    Label10 = label(this, "Label10", QString(), ui::twRect(240, 1400, 6435, 500), 12);
    Label26 = label(this, "Label26", QString(), ui::twRect(240, 2000, 2100, 500), 11);
    Label27 = label(this, "Label27", QString(), ui::twRect(2400, 2000, 2100, 500), 11);
    Label9 = label(this, "Label9", QString(), ui::twRect(4560, 2000, 2100, 500), 11);
    Label28 = label(this, "Label28", QString(), ui::twRect(240, 2640, 6435, 600), 14);
}
