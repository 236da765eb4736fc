/*
 * Lays out the order pad at fixed twip rectangles: the lines grid, three read-only boxes for the
 * total, count and tax, and five buttons. Presses and grid clicks are turned into signals; the
 * grid clicks carry the row the grid leaves current. The screen drives what is shown. showNewOrder
 * sets up the columns, showLines writes the rows and widens the number column when needed, and
 * showTotals fills the boxes. liftRowsBelow and showWrittenLine keep each row's height in step
 * when lines are deleted or written.
 */
#include "order/OrderPad.h"

#include "customer_panel/CustomerPanelBox.h"
#include "order/OrderGrids.h"
#include "shared/Amounts.h"
#include "shared/ScreenControls.h"
#include "platform/controls.h"
#include "platform/ui.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

using namespace orderscreen;
using controls::place;

OrderPad::OrderPad(QWidget* parent) : QWidget(parent)
{
    setObjectName("OrderPad");
    MList1 = place(new FlexGrid(this), "MList1", ui::twRect(60, 60, 6795, 2460));
    MList1->setFont(sized(MList1, 10));
    // The visible columns are laid out to fit the grid's width.
    MList1->horizontalHeader()->setMinimumSectionSize(0);
    MList1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The headings stay in sight however many lines the order has.
    MList1->keepHeadingInView();
    auto* totalCaption = label(this, QString(), "合計", ui::twRect(60, 2580, 600, 480), 11);
    // The 合計 caption is left without an object name; only the named controls are kept as members.
    totalCaption->setObjectName(QString());
    Text19 = textBox(this, "Text19", ui::twRect(660, 2580, 1800, 480), 16);
    Text19->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label5 = label(this, "Label5", "点数", ui::twRect(2580, 2580, 560, 480), 11);
    Text4 = textBox(this, "Text4", ui::twRect(3140, 2580, 760, 480), 14);
    Text4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label19 = label(this, "Label19", "内消費税", ui::twRect(4020, 2580, 1080, 480), 11);
    Text3 = textBox(this, "Text3", ui::twRect(5100, 2580, 1755, 480), 14);
    Text3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Command31 = button(this, "Command31", "＋１", ui::twRect(60, 3150, 1300, 1000), 14);
    Command5 = button(this, "Command5", "消去", ui::twRect(1400, 3150, 1300, 1000), 14);
    Command4 = button(this, "Command4", "全てクリア", ui::twRect(2740, 3150, 1300, 1000), 11);
    Command8 = button(this, "Command8", "メニュー", ui::twRect(4080, 3150, 1300, 1000), 12);
    Command7 = button(this, "Command7", "精算", ui::twRect(5420, 3150, 1435, 1000), 16);
    ui::setBackColor(Command7, QColor(255, 220, 160));
    for (QLineEdit* t : {Text19, Text3, Text4})
        t->setReadOnly(true);
    // Only the tax box is filtered; the other boxes get no key check here.
    Text3->installEventFilter(this);

    // The row sent is whatever Row() reports when the signal arrives, so it can be the heading row
    // or one past the lines.
    connect(MList1, &FlexGrid::Click, this, [this] { emit lineClicked(MList1->Row()); });
    connect(MList1, &FlexGrid::DblClick, this, [this] { emit lineDoubleClicked(MList1->Row()); });
    connect(Command31, &QPushButton::clicked, this, &OrderPad::incrementPressed);
    connect(Command5, &QPushButton::clicked, this, &OrderPad::deletePressed);
    connect(Command4, &QPushButton::clicked, this, &OrderPad::clearAllPressed);
    connect(Command8, &QPushButton::clicked, this, &OrderPad::menuPressed);
    connect(Command7, &QPushButton::clicked, this, &OrderPad::commitPressed);
}

void OrderPad::showNewOrder()
{
    using namespace ordergrid;
    MList1->Clear();
    // One row means only the heading row; lines are rows 1 and up, added by showLines.
    MList1->setRows(1);
    MList1->setBackColor(ui::windowBackground());
    MList1->setColumns(kLineColumns);
    // Only the quantity column is centred; the others keep the grid's default alignment.
    MList1->setColAlignment(ColQuantity, Qt::AlignCenter);
}

void OrderPad::showStored()
{
    MList1->setBackColor(ui::scrollBars());
}

void OrderPad::showWrittenLine(int row, int heightTwips)
{
    MList1->setRowHeight(row, heightTwips);
    MList1->scrollToCell(row, ordergrid::ColName);
}

void OrderPad::liftRowsBelow(int row)
{
    // Each row from the deleted one down takes the height of the row below it. Example: with 4
    // lines (5 rows), deleting row 2 gives rows 2 and 3 the heights of 3 and 4, and the next
    // showLines drops the last row. QTableView's setRowHeight is called directly, so the pixel
    // height read from rowHeight is set back unchanged.
    for (int r = row; r <= MList1->Rows() - 2; ++r)
        MList1->QTableView::setRowHeight(r, MList1->rowHeight(r + 1));
}

void OrderPad::selectLine(int row)
{
    MList1->selectRow(row);
}

void OrderPad::showCommitEnabled(bool enabled)
{
    Command7->setEnabled(enabled);
}

bool OrderPad::commitEnabled() const
{
    return Command7->isEnabled();
}

bool OrderPad::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text3 && event->type() == QEvent::KeyPress) {
        const auto* e = static_cast<QKeyEvent*>(event);
        // A key that types characters is eaten (true) when its text is not digits. Keys that type
        // nothing fall through to the normal handling.
        if (customerpanel::TypesCharacters(e->key(), e->text()))
            return !customerpanel::TypedCharsFit(customerpanel::TypedChars::Digits, e->text());
    }
    return QWidget::eventFilter(watched, event);
}

void OrderPad::showLines(const order::OrderLines& lines)
{
    using namespace ordergrid;
    const int n = lines.size();
    // One heading row plus one row per line, so grid row r shows line r.
    MList1->setRows(n + 1);
    // The number column is fitted before the cells are written, so the highest number shows whole
    // from the first paint.
    fitNumberColumn(n);
    for (int r = 1; r <= n; ++r) {
        const order::OrderLine& l = lines.at(r);
        const QString cells[ColCount] = {
            QString::number(r),
            l.name,
            QString::number(l.unitPrice),
            QString::number(l.quantity),
            QString::number(l.amount()),
            l.dish,
            l.noodleKind,
            l.modifiers,
            l.toppings,
            l.menuNumber ? QString::number(l.dishPrice) : QString(),
            l.menuNumber ? QString::number(l.toppingPrice) : QString(),
            l.menuNumber ? QString::number(l.flag) : QString(),
            QString::number(l.groupKind),
            l.menuNumber ? QString::number(*l.menuNumber) : QString(),
        };
        // Writing only the cells that differ leaves unchanged cells alone, so rewriting the whole
        // order costs little.
        for (int c = 0; c < ColCount; ++c)
            if (MList1->TextMatrix(r, c) != cells[c])
                MList1->setTextMatrix(r, c, cells[c]);
    }
}

void OrderPad::fitNumberColumn(int lines)
{
    using namespace ordergrid;
    // The room a cell leaves around its text, as the grid draws it: the
    // style's margin on either side, the grid line, and a pixel for a text
    // whose width is not a whole number of pixels.
    const int margins = 2 * (MList1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, MList1) + 1)
                        + (MList1->showGrid() ? 1 : 0) + 1;
    // An empty order still measures "1". With 10 lines the width of "10" is measured, plus the
    // margins.
    const int needed = MList1->fontMetrics().horizontalAdvance(QString::number(std::max(lines, 1))) + margins;
    const int has = MList1->columnWidth(ColNo);
    // The column only ever widens here; it never narrows back when lines go.
    if (has >= needed)
        return;
    // The name column gives up exactly what the number column gains, so the visible columns keep
    // the grid's width without a horizontal scroll bar.
    MList1->setColumnWidth(ColName, MList1->columnWidth(ColName) - (needed - has));
    MList1->setColumnWidth(ColNo, needed);
}

void OrderPad::showTotals(const order::LineTotals& totals)
{
    // The total is shown grouped by Amounts::Grouped; the count and tax are plain numbers.
    Text19->setText(amounts::Grouped(totals.amount));
    Text4->setText(QString::number(totals.count));
    Text3->setText(QString::number(totals.includedTax));
}

void OrderPad::clearTotals(const QString& text)
{
    // All three boxes get the same text: "" for a fresh order, or "0" after the last line.
    for (QLineEdit* t : {Text19, Text3, Text4})
        t->setText(text);
}
