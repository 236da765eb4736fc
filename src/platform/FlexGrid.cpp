#include "platform/FlexGrid.h"

#include "platform/Workbook.h"
#include "platform/contrast.h"
#include "platform/ui.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <stdexcept>

// What a cell has besides its text; kept only for the cells that have any.
struct FlexGridCell {
    int col = 0;
    QColor back; // invalid: none of its own
    QColor fore;
    QString tip;
    Qt::Alignment align; // empty: the column's
    bool readOnly = false;
    QVarLengthArray<std::pair<int, QVariant>, 1> data; // other roles
};

namespace {

using RowCells = std::vector<FlexGridCell>;

const FlexGridCell* findCell(const RowCells* cells, int col)
{
    if (cells)
        for (const FlexGridCell& c : *cells)
            if (c.col == col)
                return &c;
    return nullptr;
}

FlexGridCell& cellIn(RowCells& cells, int col)
{
    for (FlexGridCell& c : cells)
        if (c.col == col)
            return c;
    cells.push_back(FlexGridCell{});
    cells.back().col = col;
    return cells.back();
}

QColor colourOf(const QVariant& value)
{
    return value.canConvert<QBrush>() && value.userType() != QMetaType::QColor ? value.value<QBrush>().color()
                                                                               : value.value<QColor>();
}

// The roles the grid shows go to their own fields; any other is kept as given.
void setRole(FlexGridCell& cell, int role, const QVariant& value)
{
    switch (role) {
    case Qt::BackgroundRole:
        cell.back = colourOf(value);
        return;
    case Qt::ForegroundRole:
        cell.fore = colourOf(value);
        return;
    case Qt::ToolTipRole:
        cell.tip = value.toString();
        return;
    case Qt::TextAlignmentRole:
        cell.align = Qt::Alignment(value.toInt());
        return;
    default:
        break;
    }
    for (auto& [r, v] : cell.data)
        if (r == role) {
            v = value;
            return;
        }
    cell.data.append({role, value});
}

// Shows the numeric cells of a column through a number format.
class FormatDelegate : public QStyledItemDelegate {
public:
    FormatDelegate(QString format, QObject* parent) : QStyledItemDelegate(parent), m_format(std::move(format)) {}
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        const QString text = value.toString();
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok)
            return QStyledItemDelegate::displayText(value, locale);
        return xl::formatNumber(v, m_format);
    }

private:
    QString m_format;
};

} // namespace

// The cells of a FlexGrid: one text per cell in one block, row by row, and
// per row the few cells that have more than a text. A run of rows may be a
// body of plain rows (FlexRows) instead, read-only data kept as UTF-8: its
// texts are not in the block, which holds only the grid's own rows. Writing
// a text of a body row, or changing the grid's shape around the body, first
// turns the body into own rows.
class FlexGridModel : public QAbstractTableModel {
public:
    explicit FlexGridModel(QObject* parent) : QAbstractTableModel(parent), m_fixedBack(ui::buttonFace()) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_cols; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int r = index.row(), c = index.column();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return text(r, c);
        const FlexGridCell* cell = findCell(m_cells[r].get(), c);
        switch (role) {
        case Qt::BackgroundRole:
            if (cell && cell->back.isValid())
                return QBrush(cell->back);
            if (r < m_fixedRows)
                return QBrush(m_fixedBack);
            return {};
        case Qt::ForegroundRole: {
            // On a cell's own colour, its text in a colour that can be read
            // there (its own where it can, a shade of it, or black or white).
            const QColor fore = cell && cell->fore.isValid() ? cell->fore : QColor();
            if (cell && cell->back.isValid())
                return QBrush(contrast::readableShadeOn(cell->back, fore.isValid() ? fore : QColor(Qt::black)));
            return fore.isValid() ? QVariant(QBrush(fore)) : QVariant();
        }
        case Qt::ToolTipRole:
            return cell && !cell->tip.isEmpty() ? QVariant(cell->tip) : QVariant();
        case Qt::TextAlignmentRole: {
            const Qt::Alignment a = alignment(cell, c);
            return a ? QVariant(int(a)) : QVariant();
        }
        default:
            if (cell)
                for (const auto& [k, v] : cell->data)
                    if (k == role)
                        return v;
            return {};
        }
    }

    // The heading row as the view's column header (FlexGrid::keepHeadingInView).
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && m_fixedRows > 0 && m_rows > 0 && section >= 0 && section < m_cols) {
            if (role == Qt::DisplayRole)
                return text(0, section);
            if (role == Qt::BackgroundRole)
                return QBrush(m_fixedBack);
        }
        return QAbstractTableModel::headerData(section, o, role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid())
            return false;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            setText(index.row(), index.column(), value.toString());
        else {
            setRole(cellAt(index.row(), index.column()), role, value);
            changed(index.row(), index.column(), index.row(), index.column());
        }
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const FlexGridCell* cell = findCell(m_cells[index.row()].get(), index.column());
        const Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        return cell && cell->readOnly ? f : f | Qt::ItemIsEditable;
    }

    // ---- texts

    QString text(int r, int c) const { return inBody(r) ? m_body->text(r - m_bodyFirst, c) : m_text[at(r, c)]; }
    void setText(int r, int c, const QString& t)
    {
        if (inBody(r)) {
            if (text(r, c) == t)
                return;
            ownBody(true);
        }
        QString& s = m_text[at(r, c)];
        if (s == t)
            return;
        s = t;
        changed(r, c, r, c);
    }
    // Moves texts and cells into row r, replacing all it had.
    void replaceRow(int r, std::span<QString> texts, std::unique_ptr<RowCells> cells)
    {
        if (inBody(r))
            ownBody(true);
        QString* row = m_text.data() + at(r, 0);
        const int n = std::min<int>(int(texts.size()), m_cols);
        for (int c = 0; c < n; ++c)
            row[c] = std::move(texts[c]);
        for (int c = n; c < m_cols; ++c)
            row[c] = QString();
        if (cells)
            std::erase_if(*cells, [this](const FlexGridCell& cell) { return cell.col >= m_cols; });
        m_cells[r] = cells && !cells->empty() ? std::move(cells) : nullptr;
        changed(r, 0, r, m_cols - 1);
    }
    void clearTexts()
    {
        ownBody(false);
        for (QString& s : m_text)
            s = QString();
        changedAll();
    }
    void clearAll()
    {
        ownBody(false);
        for (QString& s : m_text)
            s = QString();
        for (auto& c : m_cells)
            c.reset();
        changedAll();
    }

    // ---- cells beyond their text

    const FlexGridCell* cell(int r, int c) const { return findCell(m_cells[r].get(), c); }
    FlexGridCell& cellAt(int r, int c)
    {
        auto& cells = m_cells[r];
        if (!cells)
            cells = std::make_unique<RowCells>();
        return cellIn(*cells, c);
    }
    Qt::Alignment alignment(const FlexGridCell* cell, int c) const
    {
        if (cell && cell->align)
            return cell->align;
        return c < int(m_colAlign.size()) ? m_colAlign[c] : Qt::Alignment();
    }
    void setColAlignment(int c, Qt::Alignment a)
    {
        if (int(m_colAlign.size()) <= c)
            m_colAlign.resize(c + 1);
        m_colAlign[c] = a;
        for (auto& cells : m_cells)
            if (cells)
                for (FlexGridCell& cell : *cells)
                    if (cell.col == c)
                        cell.align = {};
        if (m_rows > 0 && c < m_cols)
            changed(0, c, m_rows - 1, c);
    }
    void setFixedRows(int n)
    {
        const int before = m_fixedRows;
        m_fixedRows = n;
        const int last = std::min(std::max(before, n), m_rows) - 1;
        if (last >= 0 && m_cols > 0)
            changed(0, 0, last, m_cols - 1);
    }
    void cellChanged(int r, int c) { changed(r, c, r, c); }

    // ---- shape

    void setRowCount(int n)
    {
        if (m_body && n < m_bodyFirst + m_bodyRows) {
            if (n <= m_bodyFirst)
                dropBody();
            else
                ownBody(true);
        }
        if (n > m_rows) {
            beginInsertRows({}, m_rows, n - 1);
            m_text.resize(at(n, 0));
            m_cells.resize(n);
            m_rows = n;
            endInsertRows();
        } else if (n < m_rows) {
            beginRemoveRows({}, n, m_rows - 1);
            m_text.resize(at(n, 0));
            m_cells.resize(n);
            m_rows = n;
            endRemoveRows();
        }
    }
    void setColCount(int n)
    {
        if (n == m_cols)
            return;
        ownBody(true);
        if (n > m_cols)
            beginInsertColumns({}, m_cols, n - 1);
        else
            beginRemoveColumns({}, n, m_cols - 1);
        std::vector<QString> texts(size_t(m_rows) * n);
        const int kept = std::min(n, m_cols);
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < kept; ++c)
                texts[size_t(r) * n + c] = std::move(m_text[at(r, c)]);
        m_text = std::move(texts);
        m_first = 0;
        if (n < m_cols)
            for (auto& cells : m_cells)
                if (cells) {
                    std::erase_if(*cells, [n](const FlexGridCell& cell) { return cell.col >= n; });
                    if (cells->empty())
                        cells.reset();
                }
        const bool grew = n > m_cols;
        m_cols = n;
        if (grew)
            endInsertColumns();
        else
            endRemoveColumns();
    }
    void insertRowsAt(int row, int count)
    {
        ownBody(true);
        beginInsertRows({}, row, row + count - 1);
        const size_t cells = size_t(count) * m_cols;
        if (row < m_rows && 2 * row <= m_rows) {
            // Rows put in near the top (the newest first, as the day's
            // history has them) move only the rows above them, into the
            // room kept before the first row.
            if (m_first < cells) {
                const size_t room = std::max<size_t>(cells, size_t(std::min(m_rows, kTopRoomRows)) * m_cols);
                m_text.insert(m_text.begin(), room, QString());
                m_first += room;
            }
            const auto top = m_text.begin() + ptrdiff_t(m_first);
            std::move(top, top + ptrdiff_t(row) * m_cols, top - ptrdiff_t(cells));
            m_first -= cells;
            std::fill(m_text.begin() + ptrdiff_t(at(row, 0)), m_text.begin() + ptrdiff_t(at(row + count, 0)),
                      QString());
        } else {
            m_text.insert(m_text.begin() + ptrdiff_t(at(row, 0)), cells, QString());
        }
        m_cells.resize(m_cells.size() + count);
        std::rotate(m_cells.begin() + row, m_cells.end() - count, m_cells.end());
        m_rows += count;
        endInsertRows();
    }
    void removeRowAt(int row)
    {
        ownBody(true);
        beginRemoveRows({}, row, row);
        const auto first = m_text.begin() + ptrdiff_t(at(row, 0));
        m_text.erase(first, first + m_cols);
        m_cells.erase(m_cells.begin() + row);
        --m_rows;
        endRemoveRows();
    }

    // ---- a body of plain rows

    // The rows put in before row `row` as read-only plain rows; a body the
    // grid had before becomes own rows first.
    void insertBody(int row, FlexRows&& rows)
    {
        ownBody(true);
        const int count = rows.rows();
        if (count <= 0)
            return;
        beginInsertRows({}, row, row + count - 1);
        // Own rows keep their places in the block: the body's rows are
        // counted out of it.
        m_body = std::make_unique<FlexRows>(std::move(rows));
        m_body->fit();
        m_bodyFirst = row;
        m_bodyRows = count;
        m_cells.resize(m_cells.size() + size_t(count));
        std::rotate(m_cells.begin() + row, m_cells.end() - count, m_cells.end());
        m_rows += count;
        endInsertRows();
    }

    // ---- telling the view

    void beginBulk() { ++m_bulk; }
    void endBulk()
    {
        if (--m_bulk == 0)
            changedAll();
    }

private:
    void changed(int r1, int c1, int r2, int c2)
    {
        if (m_bulk || r2 < r1 || c2 < c1)
            return;
        emit dataChanged(index(r1, c1), index(r2, c2));
        if (r1 == 0 && m_fixedRows > 0)
            emit headerDataChanged(Qt::Horizontal, c1, c2);
    }
    void changedAll()
    {
        if (m_rows > 0 && m_cols > 0)
            changed(0, 0, m_rows - 1, m_cols - 1);
    }

    bool inBody(int r) const { return m_body && r >= m_bodyFirst && r < m_bodyFirst + m_bodyRows; }
    // Where the text of a cell of an own row is kept: the body's rows are
    // not in the block.
    size_t at(int r, int c) const
    {
        const int own = !m_body || r < m_bodyFirst ? r : std::max(m_bodyFirst, r - m_bodyRows);
        return m_first + size_t(own) * m_cols + c;
    }
    // The body's rows become own rows, with their texts or empty; the
    // view sees no change of shape.
    void ownBody(bool keepTexts)
    {
        if (!m_body)
            return;
        std::vector<QString> texts(size_t(m_bodyRows) * m_cols);
        if (keepTexts)
            for (int r = 0; r < m_bodyRows; ++r)
                for (int c = 0; c < m_cols; ++c)
                    texts[size_t(r) * m_cols + c] = m_body->text(r, c);
        const auto where = m_text.begin() + ptrdiff_t(at(m_bodyFirst, 0));
        m_text.insert(where, std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
        m_body.reset();
        m_bodyRows = 0;
        m_bodyFirst = 0;
    }
    // The body's rows and every row after them go from the grid.
    void dropBody()
    {
        beginRemoveRows({}, m_bodyFirst, m_rows - 1);
        m_text.resize(at(m_bodyFirst, 0));
        m_cells.resize(size_t(m_bodyFirst));
        m_rows = m_bodyFirst;
        m_body.reset();
        m_bodyRows = 0;
        m_bodyFirst = 0;
        endRemoveRows();
    }
    // The most rows of room made at once before the first row when a row is
    // put in near the top (as many as the grid has, up to this).
    static constexpr int kTopRoomRows = 256;

    int m_rows = 0;
    int m_cols = 0;
    // The texts, row by row, from m_first on; the cells before it are empty
    // room for rows put in near the top.
    std::vector<QString> m_text;
    size_t m_first = 0;
    std::vector<std::unique_ptr<RowCells>> m_cells;
    // The body of plain rows, rows m_bodyFirst.. of the grid, or none.
    std::unique_ptr<FlexRows> m_body;
    int m_bodyFirst = 0;
    int m_bodyRows = 0;
    std::vector<Qt::Alignment> m_colAlign;
    int m_fixedRows = 1;
    QColor m_fixedBack;
    int m_bulk = 0;
};

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    setModel(m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab move on to the next and the previous control, not
    // from cell to cell.
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_back = ui::windowBackground();
    m_model->setRowCount(2);
    m_model->setColCount(2);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        m_row = i.row();
        m_col = i.column();
        emit Click();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        m_row = i.row();
        m_col = i.column();
        emit DblClick();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (i.row() >= 0)
            m_row = i.row();
        if (i.column() >= 0)
            m_col = i.column();
    });
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::checkCell(int row, int col) const
{
    if (row < 0 || row >= m_model->rowCount() || col < 0 || col >= m_model->columnCount())
        throw std::out_of_range("Subscript out of range");
}

int FlexGrid::Rows() const
{
    return m_model->rowCount();
}

void FlexGrid::setRows(int n)
{
    m_model->setRowCount(n < 0 ? 0 : n);
}

int FlexGrid::Cols() const
{
    return m_model->columnCount();
}

void FlexGrid::setCols(int n)
{
    m_model->setColCount(n < 0 ? 0 : n);
}

void FlexGrid::setFixedRows(int n)
{
    m_fixedRows = n;
    m_model->setFixedRows(n);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    return m_model->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    m_model->setText(row, col, text);
}

void FlexGrid::setRowTexts(int row, std::span<const QString> texts)
{
    if (row < 0 || row >= Rows())
        throw std::out_of_range("Subscript out of range");
    QVarLengthArray<QString, 16> copy(texts.begin(), texts.end());
    m_model->replaceRow(row, copy, nullptr);
}

void FlexGrid::setRow(int r)
{
    m_row = r;
}

void FlexGrid::setCol(int c)
{
    m_col = c;
}

void FlexGrid::setCurrentCell(int row, int col)
{
    setCurrentIndex(m_model->index(row, col));
}

void FlexGrid::scrollToCell(int row, int col)
{
    // The view sizes its scroll bars to rows just added only when it next
    // lays itself out: scrolled before that, a new last row would stay just
    // below the rows in view.
    executeDelayedItemsLayout();
    updateGeometries();
    scrollTo(m_model->index(row, col));
}

void FlexGrid::keepHeadingInView()
{
    if (m_headingInView)
        return;
    m_headingInView = true;
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->show();
    if (Rows() > 0)
        setRowHidden(0, true);
    // A heading row put in again (the grid emptied to no rows) is hidden too.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
        if (first == 0)
            setRowHidden(0, true);
    });
}

int FlexGrid::ColWidth(int col) const
{
    return columnWidth(col) * 15;
}

void FlexGrid::setColumns(std::span<const Column> columns)
{
    setCols(int(columns.size()));
    for (int c = 0; c < int(columns.size()); ++c) {
        setTextMatrix(0, c, QString::fromUtf8(columns[c].heading));
        setColWidth(c, columns[c].width);
        setColumnHidden(c, columns[c].width == 0);
    }
}

void FlexGrid::setColWidth(int col, int twips)
{
    setColumnWidth(col, ui::tw(twips));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    QTableView::setRowHeight(row, ui::tw(twips));
}

void FlexGrid::setColAlignment(int col, Qt::Alignment a)
{
    if (col < 0)
        return;
    m_model->setColAlignment(col, a);
}

void FlexGrid::Clear()
{
    m_model->clearTexts();
}

void FlexGrid::clearContents()
{
    m_model->clearAll();
}

void FlexGrid::clear()
{
    selectionModel()->clear();
    m_model->clearAll();
}

void FlexGrid::AddItem(const QString& tabbed)
{
    const int r = Rows();
    setRows(r + 1);
    const QStringList parts = tabbed.split('\t');
    for (int c = 0; c < parts.size() && c < Cols(); ++c)
        m_model->setText(r, c, parts[c]);
}

void FlexGrid::RemoveItem(int row)
{
    if (row >= 0 && row < Rows())
        m_model->removeRowAt(row);
}

double FlexGrid::Sum(int col, int r1, int r2) const
{
    double s = 0;
    for (int r = r1; r <= r2 && r < Rows(); ++r) {
        QString t = TextMatrix(r, col);
        t.remove(',');
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        if (ok)
            s += v;
    }
    return s;
}

void FlexGrid::setBackColor(const QColor& c)
{
    m_back = c;
    // The cells stand on the viewport's own colour; the frame, the headings
    // and the scroll bars do not show it, so only the viewport takes it and
    // is painted again (a commit greys the order's lines without painting
    // the screen behind the grid).
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Base, c);
    viewport()->setPalette(p);
}

bool FlexGrid::inGrid(int row, int col) const
{
    return row >= 0 && row < m_model->rowCount() && col >= 0 && col < m_model->columnCount();
}

// Colours and settings of a cell outside the grid are set on nothing and
// read as the grid's own.
void FlexGrid::setCellBackColor(int row, int col, const QColor& c)
{
    if (!inGrid(row, col))
        return;
    m_model->cellAt(row, col).back = c;
    m_model->cellChanged(row, col);
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    const FlexGridCell* cell = inGrid(row, col) ? m_model->cell(row, col) : nullptr;
    if (cell && cell->back.isValid())
        return cell->back;
    return row < m_fixedRows ? ui::buttonFace() : m_back;
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& c)
{
    if (!inGrid(row, col))
        return;
    m_model->cellAt(row, col).fore = c;
    m_model->cellChanged(row, col);
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    const FlexGridCell* cell = inGrid(row, col) ? m_model->cell(row, col) : nullptr;
    return cell ? cell->fore : QColor();
}

QString FlexGrid::cellToolTip(int row, int col) const
{
    const FlexGridCell* cell = inGrid(row, col) ? m_model->cell(row, col) : nullptr;
    return cell ? cell->tip : QString();
}

Qt::Alignment FlexGrid::cellAlignment(int row, int col) const
{
    const Qt::Alignment a = inGrid(row, col) ? m_model->alignment(m_model->cell(row, col), col) : Qt::Alignment();
    return a ? a : Qt::AlignLeft | Qt::AlignVCenter;
}

QVariant FlexGrid::cellData(int row, int col, int role) const
{
    return inGrid(row, col) ? m_model->data(m_model->index(row, col), role) : QVariant();
}

bool FlexGrid::cellEditable(int row, int col) const
{
    const FlexGridCell* cell = inGrid(row, col) ? m_model->cell(row, col) : nullptr;
    return inGrid(row, col) && !(cell && cell->readOnly);
}

void FlexGrid::setCellEditable(int row, int col, bool editable)
{
    if (!inGrid(row, col))
        return;
    m_model->cellAt(row, col).readOnly = !editable;
}

void FlexGrid::setColFormat(int col, const QString& format)
{
    QAbstractItemDelegate* old = itemDelegateForColumn(col);
    setItemDelegateForColumn(col, format.isEmpty() ? nullptr : new FormatDelegate(format, this));
    delete old;
}

void FlexGrid::clickCell(int row, int col)
{
    m_row = row;
    m_col = col;
    if (row >= 0 && row < Rows())
        selectRow(row);
    emit Click();
}

void FlexGrid::doubleClickCell(int row, int col)
{
    m_row = row;
    m_col = col;
    emit DblClick();
}

// An item view paints its cells and headings again whenever its window is
// activated or deactivated, for the inactive selection colours. Where the
// palette has none of its own the grid would look the same, so it is not
// painted again: a dialog that opens or closes over a window full of grids
// does not repaint them.
bool FlexGrid::activationShowsNothing(const QEvent* e) const
{
    return (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate)
           && palette().isEqual(QPalette::Active, QPalette::Inactive);
}

bool FlexGrid::viewportEvent(QEvent* e)
{
    // The cells: what the viewport's children are told goes on as before.
    if (activationShowsNothing(e))
        return false;
    return QTableView::viewportEvent(e);
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* e)
{
    // The headings' views (their viewports have no children).
    if (activationShowsNothing(e)
        && (watched == horizontalHeader()->viewport() || watched == verticalHeader()->viewport()))
        return true;
    return QTableView::eventFilter(watched, e);
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    emit KeyDown(e->key(), e->modifiers());
    QTableView::keyPressEvent(e);
}

void FlexGrid::InsertBody(int row, FlexRows&& rows)
{
    if (row < 0 || row > Rows())
        throw std::out_of_range("Subscript out of range");
    m_model->insertBody(row, std::move(rows));
}

void FlexGrid::InsertRows(int row, int count)
{
    if (row < 0 || row > Rows())
        throw std::out_of_range("Subscript out of range");
    if (count <= 0)
        return;
    m_model->insertRowsAt(row, count);
}

// Only the cells' area stops repainting: turning the whole grid's updates
// back on would repaint its frame, its scroll bars and, through the frame,
// the widget behind it as well.
FlexGrid::BulkFill::BulkFill(FlexGrid* grid) : m_grid(grid), m_updates(grid->viewport()->updatesEnabled())
{
    m_grid->viewport()->setUpdatesEnabled(false);
    m_grid->m_model->beginBulk();
}

FlexGrid::BulkFill::~BulkFill()
{
    m_grid->m_model->endBulk();
    m_grid->viewport()->setUpdatesEnabled(m_updates);
}

FlexGrid::RowWriter::RowWriter(FlexGrid* grid, int row) : m_grid(grid), m_row(row), m_texts(grid->Cols())
{
    if (row < 0 || row >= grid->Rows())
        throw std::out_of_range("Subscript out of range");
}

FlexGrid::RowWriter::~RowWriter()
{
    // The grid may have changed shape while the row was written.
    if (m_row < m_grid->Rows())
        m_grid->m_model->replaceRow(m_row, m_texts, std::move(m_cells));
}

int FlexGrid::RowWriter::checked(int col) const
{
    if (col < 0 || col >= m_texts.size())
        throw std::out_of_range("Subscript out of range");
    return col;
}

FlexGridCell& FlexGrid::RowWriter::cell(int col)
{
    checked(col);
    if (!m_cells)
        m_cells = std::make_unique<std::vector<FlexGridCell>>();
    return cellIn(*m_cells, col);
}

void FlexGrid::RowWriter::setText(int col, const QString& text)
{
    m_texts[checked(col)] = text;
}

void FlexGrid::RowWriter::setText(int col, QString&& text)
{
    m_texts[checked(col)] = std::move(text);
}

void FlexGrid::RowWriter::setBackColor(int col, const QColor& c)
{
    cell(col).back = c;
}

void FlexGrid::RowWriter::setForeColor(int col, const QColor& c)
{
    cell(col).fore = c;
}

void FlexGrid::RowWriter::setToolTip(int col, const QString& tip)
{
    cell(col).tip = tip;
}

void FlexGrid::RowWriter::setAlignment(int col, Qt::Alignment a)
{
    cell(col).align = a;
}

void FlexGrid::RowWriter::setData(int col, int role, const QVariant& value)
{
    setRole(cell(col), role, value);
}
