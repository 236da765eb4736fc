/*
 * Builds the points row's controls in twips and turns their clicks into the box's signals. The
 * order screen fills the shown values through the show and allow calls. The box keeps no order
 * state of its own: what it shows is what the caller last passed. Frames and cash buttons are
 * placed in order-screen coordinates through at. Each frame's children are placed relative to
 * their frame.
 */
#include "customer_panel/PointsBox.h"

#include "platform/controls.h"
#include "platform/ui.h"
#include "shared/ScreenControls.h"

using namespace orderscreen;
using controls::place;

// The controls are designed in twips from the client area's corner; the box
// starts at (120, 4680) there.
PointsBox::PointsBox(QWidget* parent) : QWidget(parent)
{
    setObjectName("PointsBox");
    // The box's rectangle on its parent, the corner that at subtracts. For example, Frame7 at
    // (2880, 4680) lands at (2760, 0) inside the box.
    setGeometry(ui::twRect(120, 4680, 6915, 1380));
    auto at = [](int left, int top, int width, int height) {
        return ui::twRect(left - 120, top - 4680, width, height);
    };

    Frame5 = frame(this, "Frame5", "発生ポイント", at(120, 4680, 2700, 1380));
    Point_List = place(new FlexGrid(Frame5), "Point_List", ui::twRect(60, 260, 1800, 1060));
    Point_List->setFont(sized(Point_List, 8));
    Label2[1] = label(Frame5, "Label2(1)", QString(), ui::twRect(1900, 280, 520, 400), 12);
    Label2[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4 = label(Frame5, "Label4", "Pt", ui::twRect(2430, 280, 240, 400), 10);
    Command34 = button(Frame5, "Command34", "分配", ui::twRect(1900, 760, 760, 560), 10);

    Frame7 = frame(this, "Frame7", "来店人数", at(2880, 4680, 1500, 1380));
    Text31 = textBox(Frame7, "Text31", ui::twRect(120, 280, 1260, 460), 14);
    Text31->setAlignment(Qt::AlignCenter);
    // Guests change only with the two buttons below.
    Text31->setReadOnly(true);
    Command27[0] = button(Frame7, "Command27(0)", "▼", ui::twRect(120, 800, 600, 520), 12);
    Command27[1] = button(Frame7, "Command27(1)", "▲", ui::twRect(780, 800, 600, 520), 12);

    Frame9 = frame(this, "Frame9", "今回利用ポイント", at(4440, 4680, 1500, 1380));
    Frame9->setFont(sized(Frame9, 8, true)); // its title fits the frame
    Label15 = label(Frame9, "Label15", QString(), ui::twRect(120, 280, 1260, 460), 14);
    Label15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Command36 = button(Frame9, "Command36", "ポイント利用", ui::twRect(120, 800, 1260, 520), 9);

    Command41 = button(this, "Command41", "両替", at(6000, 4740, 1035, 640), 12);
    Command42 = button(this, "Command42", "清算", at(6000, 5420, 1035, 640), 12);

    connect(Command34, &QPushButton::clicked, this, &PointsBox::shareWanted);
    connect(Command36, &QPushButton::clicked, this, &PointsBox::pointUseWanted);
    // The guest buttons only emit a step; Text31 changes only when the order screen calls
    // showGuests.
    connect(Command27[0], &QPushButton::clicked, this, [this] { emit guestsStepped(-1); });
    connect(Command27[1], &QPushButton::clicked, this, [this] { emit guestsStepped(+1); });
    connect(Command41, &QPushButton::clicked, this, &PointsBox::cashDrawerWanted);
    connect(Command42, &QPushButton::clicked, this, &PointsBox::checkoutWanted);
}

void PointsBox::clearPointList(std::span<const FlexGrid::Column> columns)
{
    // One row is left, for the headings that setColumns lays out.
    Point_List->Clear();
    Point_List->setRows(1);
    Point_List->setColumns(columns);
}

void PointsBox::showPoints(qint64 earned, const QVector<Recipient>& recipients, const std::optional<QString>& used)
{
    Label2[1]->setText(QString::number(earned));
    const int n = int(recipients.size());
    // One grid row per recipient below the heading row, so recipient r - 1 fills grid row r.
    Point_List->setRows(n + 1);
    for (int r = 1; r <= n; ++r) {
        const Recipient& who = recipients[r - 1];
        // A customer number of 0 shows an empty cell, not 0.
        Point_List->setTextMatrix(r, 0, who.customerNo != 0 ? QString::number(who.customerNo) : QString());
        Point_List->setTextMatrix(r, 1, who.name);
        Point_List->setTextMatrix(r, 2, who.points);
    }
    // With no used points typed, Label15 is emptied.
    Label15->setText(used.value_or(QString()));
}

void PointsBox::allowPointUse(bool usable)
{
    Command36->setEnabled(usable);
}

void PointsBox::allowSharing(bool shareable)
{
    Command34->setEnabled(shareable);
}

void PointsBox::showCashButtons(bool shown)
{
    Command41->setVisible(shown);
    Command42->setVisible(shown);
}

void PointsBox::showGuests(qint64 guests)
{
    // The text is set only when it differs, so repeating the same count leaves the box and its
    // cursor as they are.
    if (Text31->text() != QString::number(guests))
        Text31->setText(QString::number(guests));
}
