/*
 * A read-only grid view over FlexRows, where row 0 is the heading shown in the horizontal header
 * and rows 1 and on are the body. FlexListModel keeps the headings, the body rows, the column
 * count and any computed-column callbacks, and serves Qt's rows shifted by one. FlexList is the
 * QTableView that exposes the grid calls, checks their bounds against that numbering, and forwards
 * them to the model. Clicks record the current grid row and column before Click or DblClick is
 * emitted.
 */
#include "platform/FlexList.h"

#include "platform/ui.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <algorithm>
#include <stdexcept>
#include <vector>

class FlexListModel : public QAbstractTableModel {
public:
    // The model is parented to the list, so it is deleted with the list. m_list is what
    // computed-column callbacks receive.
    explicit FlexListModel(FlexList* list) : QAbstractTableModel(list), m_list(list) {}

    // The table is flat, so only the invalid root has rows. The count excludes the heading row.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows.rows(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_cols; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Qt row r is grid row r + 1. For example, view row 0 reads grid row 1, which is FlexRows
        // row 0.
        if (role == Qt::DisplayRole && index.isValid())
            return cell(index.row() + 1, index.column());
        // Alignment is returned for any index, valid or not, so every cell is left-aligned.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return m_heading.value(section);
        return {};
    }

    // Takes a grid row. The heading wins first, then a computed column, then the stored text. A
    // computed callback gets the grid row, 1 and on.
    QString cell(int row, int col) const
    {
        if (row == 0)
            return m_heading.value(col);
        if (const auto computed = m_computed.find(col); computed != m_computed.end())
            return computed.value()(*m_list, row);
        return m_rows.text(row - 1, col);
    }
    void setCell(int row, int col, const QString& text)
    {
        if (row == 0) {
            // Headings grow on demand. Writing column 3 into a one-heading list resizes it to 4,
            // leaving columns 1 and 2 empty.
            if (m_heading.size() <= col)
                m_heading.resize(col + 1);
            m_heading[col] = text;
            emit headerDataChanged(Qt::Horizontal, col, col);
            return;
        }
        // Throws before anything is changed.
        if (m_computed.contains(col))
            throw std::logic_error("a computed column is not written");
        // Rebuilds the whole row with the one cell swapped in. replaceRow then gathers every row
        // into one block, so the cost follows the total text, not the cell.
        m_rows.replaceRow(row - 1, FlexRows::withCell(m_rows.row(row - 1), col, text.toUtf8()));
        const QModelIndex at = index(row - 1, col);
        emit dataChanged(at, at);
    }
    void setComputed(int col, FlexList::ComputedCell cell)
    {
        // A computed column can change the text of every row in that column, so the whole model is
        // reset.
        beginResetModel();
        if (cell)
            m_computed.insert(col, std::move(cell));
        else
            m_computed.remove(col);
        endResetModel();
    }
    void setBodyRows(int n)
    {
        // An unchanged count skips the reset, so the view keeps its selection and scroll position.
        if (n == m_rows.rows())
            return;
        beginResetModel();
        m_rows.resize(n);
        endResetModel();
    }
    void setCols(int n)
    {
        beginResetModel();
        m_cols = n;
        endResetModel();
    }
    void setBody(FlexRows&& rows)
    {
        beginResetModel();
        // Move assignment leaves the caller's FlexRows empty.
        m_rows = std::move(rows);
        // The list holds its rows and no room to grow.
        m_rows.fit();
        endResetModel();
    }
    void clear()
    {
        beginResetModel();
        // Both steps keep the sizes: the heading count stays, and m_rows.empty keeps its row
        // count.
        m_heading.fill(QString());
        m_rows.empty();
        endResetModel();
    }

private:
    FlexList* m_list;
    QStringList m_heading;
    FlexRows m_rows;
    QHash<int, FlexList::ComputedCell> m_computed;
    int m_cols = 2;
};

FlexList::FlexList(QWidget* parent) : QTableView(parent), m_model(new FlexListModel(this))
{
    setModel(m_model);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The heading row looks the same whatever row is chosen.
    horizontalHeader()->setHighlightSections(false);
    // Set here once; changeEvent keeps it in step with later font changes.
    horizontalHeader()->setFont(font());
    // The list is read-only, selects whole rows, and allows one row at a time.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // The view row becomes the grid row before Click is emitted, so a handler reading Row()
        // and Col() sees the clicked cell.
        m_row = i.row() + 1;
        m_col = i.column();
        emit Click();
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        m_row = i.row() + 1;
        m_col = i.column();
        emit DblClick();
    });
}

void FlexList::changeEvent(QEvent* e)
{
    // The heading row is written in the list's own font (a header view
    // otherwise takes the smaller font the platform gives headers).
    if (e->type() == QEvent::FontChange)
        horizontalHeader()->setFont(font());
    QTableView::changeEvent(e);
}

int FlexList::Rows() const
{
    // The count includes the heading row, so a list with no body rows reports 1.
    return m_model->rowCount() + 1;
}

void FlexList::setRows(int n)
{
    // Values below 1 are clamped so the heading stays. setRows(0) and setRows(1) both leave no
    // body rows, and setRows(5) leaves 4.
    m_model->setBodyRows(std::max(n, 1) - 1);
}

int FlexList::Cols() const
{
    return m_model->columnCount();
}

void FlexList::setCols(int n)
{
    // A negative count becomes 0, and an unchanged count avoids a model reset.
    if (n != Cols())
        m_model->setCols(std::max(n, 0));
}

QString FlexList::TextMatrix(int row, int col) const
{
    // Bounds cover the heading row too, so Rows() - 1 is the last body row.
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        throw std::out_of_range("Subscript out of range");
    return m_model->cell(row, col);
}

void FlexList::setTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        throw std::out_of_range("Subscript out of range");
    m_model->setCell(row, col, text);
}

void FlexList::setColumns(std::span<const FlexGrid::Column> columns)
{
    // The column count is set first so that each setTextMatrix below passes its bounds check.
    setCols(int(columns.size()));
    for (int c = 0; c < int(columns.size()); ++c) {
        setTextMatrix(0, c, QString::fromUtf8(columns[c].heading));
        setColWidth(c, columns[c].width);
        setColumnHidden(c, columns[c].width == 0);
    }
}

int FlexList::ColWidth(int col) const
{
    // The pixel width is reported in twips at 15 to a pixel.
    return columnWidth(col) * 15;
}

void FlexList::setColWidth(int col, int twips)
{
    setColumnWidth(col, ui::tw(twips));
}

void FlexList::setRowHeights(int twips)
{
    verticalHeader()->setDefaultSectionSize(ui::tw(twips));
}

void FlexList::Clear()
{
    m_model->clear();
}

void FlexList::setComputedColumn(int col, ComputedCell cell)
{
    m_model->setComputed(col, std::move(cell));
}

void FlexList::setBody(FlexRows&& body)
{
    m_model->setBody(std::move(body));
    // Laid out now rather than after the view's zero-time timer: the rows
    // are painted once, not first as the view was laid out for the rows
    // before and again when its layout has run. The row heading counts its
    // rows first: counting them while the list is laid out would ask for
    // another layout (an emptied list), and another paint.
    verticalHeader()->doItemsLayout();
    executeDelayedItemsLayout();
}

void FlexList::clickCell(int row, int col)
{
    m_row = row;
    m_col = col;
    // Only an existing body row is selected. Row 0 or an out-of-range row still sets the current
    // cell and emits Click.
    if (row >= 1 && row < Rows())
        selectRow(row - 1);
    emit Click();
}

void FlexList::doubleClickCell(int row, int col)
{
    m_row = row;
    m_col = col;
    // Unlike clickCell, this leaves the selection as it is.
    emit DblClick();
}
