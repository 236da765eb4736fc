/*
 * Builds and drives the two widgets of the day history: the list panel, which turns HistoryLine
 * values into grid rows, and the history pad, which shows the day and its counts. Neither decides
 * anything: clicks, keys and button presses become signals, with the list's current row where
 * there is one, and the screen that owns them acts. A full reading goes through showRows, which
 * sizes the grid once and fills it inside one bulk fill. Later updates go through showChange one
 * step at a time, so the steps must come in the order DayHistory::update returns them, because
 * each row index already counts the steps before it.
 */
#include "customer_panel/DayHistoryView.h"

#include "platform/controls.h"
#include "platform/ui.h"
#include "shared/Numbers.h"
#include "shared/ScreenControls.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

using namespace orderscreen;
using controls::place;
using namespace customerpanel;

namespace {

// Item data of the type cell: the row's note.
constexpr int kNoteRole = Qt::UserRole + 3;

// Background of the type cell for each note (memo, deleted order, returned order); writeRow picks
// one from HistoryNote.
const QColor kMemoNote(200, 200, 200);
const QColor kDeletedNote(255, 0, 255);
const QColor kReturnedNote(255, 0, 0);

// Typed characters never reach the list (its own key search would move the
// current row); the key still counts as pressed.
class TypedKeysSwallower : public QObject {
public:
    // Parented to the grid, so the filter is destroyed with the list it watches.
    explicit TypedKeysSwallower(FlexGrid* grid) : QObject(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses on the grid itself are looked at; every other object and event goes on
        // to the default filter.
        if (watched == m_grid && event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            // A key counts as typed when its text starts with a printable character; function keys
            // and arrows carry empty or non-printable text and reach the grid unchanged.
            if (!e->text().isEmpty() && e->text().at(0).isPrint()) {
                // KeyDown is emitted here so the screen still hears the typed key through
                // keyPressed, and returning true keeps the key from the grid's own search.
                emit m_grid->KeyDown(e->key(), e->modifiers());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FlexGrid* m_grid;
};

// Nothing of the list stays chosen, as in a list made anew: no data row
// is selected, and a current cell on one moves up to the heading row (as
// the view moves it when its row goes).
void unchooseDataRows(FlexGrid* list)
{
    // If the current cell is on a data row, it moves to row 0 in the same column. Otherwise the
    // whole data block is deselected: with 5 rows and 13 columns, that is from (1,0) to (4,12).
    const QAbstractItemModel* model = list->model();
    if (const QModelIndex current = list->currentIndex(); current.isValid() && current.row() > 0)
        list->setCurrentIndex(model->index(0, current.column()));
    else if (list->Rows() > 1 && list->Cols() > 0)
        list->selectionModel()->select(
            QItemSelection(model->index(1, 0), model->index(list->Rows() - 1, list->Cols() - 1)),
            QItemSelectionModel::Deselect);
}

} // namespace

DayHistoryView::DayHistoryView(QWidget* parent) : QWidget(parent)
{
    setObjectName("DayHistoryView");
    // Fills the parent, which must not be null because its size is read here.
    setGeometry(0, 0, parent->width(), parent->height());
    List2 = place(new FlexGrid(this), "List2", ui::twRect(60, 60, 7575, 8900));
    List2->setFont(sized(List2, 10));
    Command35 = button(this, "Command35", "確認", ui::twRect(60, 9060, 1800, 1100), 14);
    Command39 = button(this, "Command39", "配達", ui::twRect(1980, 9060, 1800, 1100), 14);
    Label13 = label(this, "Label13", "[F1]=データの削除･[F4]=オーダーの確認\r\n[F8]=利用人数の編集",
                    ui::twRect(3960, 9060, 3675, 1100), 10);

    // rowClicked carries the grid's current row as it is when the click arrives.
    connect(List2, &FlexGrid::Click, this, [this] { emit rowClicked(List2->Row()); });
    connect(List2, &FlexGrid::DblClick, this, &DayHistoryView::rowDoubleClicked);
    connect(List2, &FlexGrid::KeyDown, this,
            [this](int key, Qt::KeyboardModifiers modifiers) { emit keyPressed(List2->Row(), key, modifiers); });
    List2->installEventFilter(new TypedKeysSwallower(List2));
    connect(Command35, &QPushButton::clicked, this, &DayHistoryView::confirmationWanted);
    connect(Command39, &QPushButton::clicked, this, &DayHistoryView::deliveryPersonWanted);
}

void DayHistoryView::showEmptyList(std::span<const FlexGrid::Column> columns)
{
    // Clear followed by one row leaves only the heading row before the columns are set.
    List2->Clear();
    List2->setRows(1);
    List2->setColumns(columns);
}

void DayHistoryView::writeRow(int r, HistoryLine&& line)
{
    // The cells are moved out of line, so line holds no cell texts afterwards.
    FlexGrid::RowWriter row(List2, r);
    for (int c = 0; c < hCols; ++c)
        row.setText(c, std::move(line.cells[c]));
    // Only a row with a note gets a colour, note text, tooltip and alignment in its type cell; for
    // HistoryNote::None only the texts are written.
    if (line.note != HistoryNote::None) {
        // Returned is the remaining case, so any note other than Memo or Deleted gets the red.
        const QColor& colour = line.note == HistoryNote::Memo      ? kMemoNote
                               : line.note == HistoryNote::Deleted ? kDeletedNote
                                                                   : kReturnedNote;
        row.setBackColor(hType, colour);
        // The note text is kept as item data under kNoteRole and also shown as the cell's tooltip.
        row.setData(hType, kNoteRole, line.noteText);
        row.setToolTip(hType, line.noteText);
        row.setAlignment(hType, Qt::AlignRight | Qt::AlignTop);
    }
}

void DayHistoryView::showRows(std::vector<HistoryLine>&& lines)
{
    // The grid is sized once and repainted once: a busy day has thousands
    // of rows. Rows it had keep their place (a day listed again mostly has
    // the rows it had); the lines below replace all they showed.
    List2->verticalHeader()->setDefaultSectionSize(ui::tw(400));
    // One heading row plus one row per line: 250 lines make 251 rows.
    List2->setRows(1 + int(lines.size()));
    // Called before the fill, so no data row keeps a choice left over from the day shown before.
    unchooseDataRows(List2);
    // The bulk fill is held until the end of the function, covering every writeRow call below.
    const FlexGrid::BulkFill fill(List2);
    for (int r = 1; r <= int(lines.size()); ++r)
        writeRow(r, std::move(lines[r - 1]));
}

void DayHistoryView::showChange(HistoryChange&& change)
{
    switch (change.kind) {
    case HistoryChange::Insert:
        // InsertRows opens an empty row at change.row and pushes the rows below it down by one;
        // writeRow then fills the new row.
        List2->InsertRows(change.row, 1);
        writeRow(change.row, std::move(change.line));
        break;
    case HistoryChange::Replace:
        writeRow(change.row, std::move(change.line));
        break;
    case HistoryChange::Remove:
        // The rows below move up by one, which the steps that follow already take into account.
        List2->RemoveItem(change.row);
        break;
    }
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

    connect(Command20, &QPushButton::clicked, this, &DayHistoryPad::dayBeforeWanted);
    connect(Command21, &QPushButton::clicked, this, &DayHistoryPad::todayWanted);
    connect(Command22, &QPushButton::clicked, this, &DayHistoryPad::dayAfterWanted);
    connect(Command14, &QPushButton::clicked, this, &DayHistoryPad::menuWanted);
}

void DayHistoryPad::showDay(const QString& day)
{
    Label10->setText(day + "の対応履歴を表示しています。");
}

void DayHistoryPad::showUnreadDay(const QString& day)
{
    Label10->setText(day + "の対応履歴を読み込めませんでした。");
    // Label10 keeps the failure message; the four count labels are emptied.
    for (QLabel* l : {Label26, Label27, Label9, Label28})
        l->clear();
}

void DayHistoryPad::showCounts(const HistoryCounts& c)
{
    Label26->setText("履歴： " + QString::number(c.listed) + " 件");
    Label27->setText("注文： " + QString::number(c.orders) + " 件");
    // Guests are shown only when at least one valid order has guests stored, e.g. guestRows 2 and
    // guests 5 give "人数： 5 人"; otherwise a fixed zero text is shown.
    Label9->setText(c.guestRows > 0 ? "人数： " + numbers::NumberText(c.guests) + " 人" : QString("枚数： 0 件"));
    Label28->setText(SalesTotalText(c));
}
