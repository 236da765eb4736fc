#include "platform/FlexList.h"

#include "platform/ui.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

// The rows of a list as UTF-8, back to back. A row is its cells in column
// order, each its length in bytes (seven bits a byte, low bits first, the
// high bit set on every byte but the last) followed by its bytes; cells past
// a row's end are empty. Row i lies at [starts[i], starts[i + 1]) of one run
// of bytes that is kept in blocks of a fixed size, a row never split over
// two: a list grows without ever copying what it holds, and it touches no
// more memory than its rows take.
class FlexListRows {
public:
    int rows() const { return int(m_starts.size()) - 1; }

    QByteArrayView row(int i) const
    {
        const quint32 start = m_starts[i], end = m_starts[i + 1];
        if (start == end)
            return {};
        const Block& b = blockAt(start);
        return QByteArrayView(b.data.get() + (start - b.base), end - start);
    }

    void appendCell(QByteArrayView cell)
    {
        char head[10];
        int used = 0;
        for (auto n = quint64(cell.size());; n >>= 7) {
            head[used++] = char((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
            if (n <= 0x7F)
                break;
        }
        const qsizetype need = used + cell.size();
        if (m_blocks.empty() || m_blocks.back().used + need > m_blocks.back().capacity)
            newBlock(need);
        Block& b = m_blocks.back();
        char* out = b.data.get() + b.used;
        memcpy(out, head, size_t(used));
        if (!cell.isEmpty())
            memcpy(out + used, cell.data(), size_t(cell.size()));
        b.used += need;
    }

    void endRow()
    {
        const qsizetype end = this->end();
        if (end > qsizetype(std::numeric_limits<quint32>::max()))
            throw std::length_error("the list is too large");
        m_starts.push_back(quint32(end));
    }

    // Gives the last block back what it does not use.
    void fit()
    {
        if (!m_blocks.empty() && m_blocks.back().used == 0)
            m_blocks.pop_back();
        if (!m_blocks.empty()) {
            Block& last = m_blocks.back();
            if (last.used < last.capacity) {
                std::unique_ptr<char[]> exact(new char[size_t(last.used)]);
                memcpy(exact.get(), last.data.get(), size_t(last.used));
                last.data = std::move(exact);
                last.capacity = last.used;
            }
        }
        m_starts.shrink_to_fit();
    }

    void replaceRow(int i, QByteArrayView bytes)
    {
        const quint32 start = m_starts[i], end = m_starts[i + 1];
        const qsizetype total = this->end();
        const qsizetype grows = bytes.size() - qsizetype(end - start);
        if (total + grows > qsizetype(std::numeric_limits<quint32>::max()))
            throw std::length_error("the list is too large");
        // A written cell is rare: the rows are gathered into one block.
        Block one;
        one.capacity = one.used = total + grows;
        one.data.reset(new char[size_t(std::max<qsizetype>(one.capacity, 1))]);
        copyOut(one.data.get(), 0, start);
        if (!bytes.isEmpty())
            memcpy(one.data.get() + start, bytes.data(), size_t(bytes.size()));
        copyOut(one.data.get() + start + bytes.size(), end, total);
        m_blocks.clear();
        m_blocks.push_back(std::move(one));
        for (size_t k = size_t(i) + 1; k < m_starts.size(); ++k)
            m_starts[k] = quint32(m_starts[k] + grows);
    }

    void resize(int n)
    {
        if (n < rows()) {
            const quint32 cut = m_starts[size_t(n)];
            while (!m_blocks.empty() && m_blocks.back().base >= cut)
                m_blocks.pop_back();
            if (!m_blocks.empty())
                m_blocks.back().used = std::min(m_blocks.back().used, cut - m_blocks.back().base);
            m_starts.resize(size_t(n) + 1);
            fit();
        } else {
            m_starts.resize(size_t(n) + 1, quint32(end()));
        }
    }

    // Every row empty; as many rows as before.
    void empty()
    {
        m_blocks.clear();
        std::fill(m_starts.begin(), m_starts.end(), 0);
    }

private:
    struct Block {
        std::unique_ptr<char[]> data;
        qsizetype base = 0; // where its bytes lie in the run of all rows
        qsizetype used = 0;
        qsizetype capacity = 0;
    };
    static constexpr qsizetype kBlock = 64 * 1024;

    qsizetype end() const { return m_blocks.empty() ? 0 : m_blocks.back().base + m_blocks.back().used; }

    const Block& blockAt(qsizetype at) const
    {
        // The last block that starts at or before the offset.
        const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), at,
                                            [](qsizetype a, const Block& b) { return a < b.base; });
        return *(after - 1);
    }

    // A new block for the row being built and need more bytes; the row's
    // cells so far move into it.
    void newBlock(qsizetype need)
    {
        const qsizetype rowStart = m_starts.back();
        qsizetype partial = 0;
        if (!m_blocks.empty())
            partial = end() - rowStart;
        Block b;
        b.base = rowStart;
        b.capacity = std::max(kBlock, partial + need);
        b.data.reset(new char[size_t(b.capacity)]);
        if (partial) {
            Block& old = m_blocks.back();
            memcpy(b.data.get(), old.data.get() + (rowStart - old.base), size_t(partial));
            old.used -= partial;
        }
        b.used = partial;
        if (!m_blocks.empty() && m_blocks.back().used == 0)
            m_blocks.pop_back();
        m_blocks.push_back(std::move(b));
    }

    // Copies the bytes of the run [from, to) to out.
    void copyOut(char* out, qsizetype from, qsizetype to) const
    {
        for (const Block& b : m_blocks) {
            const qsizetype lo = std::max(from, b.base), hi = std::min(to, b.base + b.used);
            if (lo < hi) {
                memcpy(out, b.data.get() + (lo - b.base), size_t(hi - lo));
                out += hi - lo;
            }
        }
    }

    std::vector<Block> m_blocks;
    std::vector<quint32> m_starts{0};
};

namespace {

// The cells of one row, in column order.
class Cells {
public:
    explicit Cells(QByteArrayView row) : m_row(row) {}
    // The next cell; false past the row's end.
    bool next(QByteArrayView& cell)
    {
        if (m_at >= m_row.size())
            return false;
        quint64 n = 0;
        for (int shift = 0; m_at < m_row.size(); shift += 7) {
            const auto b = quint8(m_row[m_at++]);
            n |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80))
                break;
        }
        cell = m_row.sliced(m_at, qsizetype(n));
        m_at += qsizetype(n);
        return true;
    }

private:
    QByteArrayView m_row;
    qsizetype m_at = 0;
};

QByteArrayView cellOf(QByteArrayView row, int col)
{
    Cells cells(row);
    QByteArrayView cell;
    for (int c = 0; cells.next(cell); ++c)
        if (c == col)
            return cell;
    return {};
}

// The row with one cell replaced.
QByteArray withCell(QByteArrayView row, int col, QByteArrayView text)
{
    FlexListRows one;
    Cells cells(row);
    QByteArrayView cell;
    int c = 0;
    for (; cells.next(cell); ++c)
        one.appendCell(c == col ? text : cell);
    for (; c <= col; ++c)
        one.appendCell(c == col ? text : QByteArrayView());
    one.endRow();
    return one.row(0).toByteArray();
}

} // namespace

class FlexListModel : public QAbstractTableModel {
public:
    explicit FlexListModel(FlexList* list) : QAbstractTableModel(list), m_list(list) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows.rows(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_cols; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return cell(index.row() + 1, index.column());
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

    QString cell(int row, int col) const
    {
        if (row == 0)
            return m_heading.value(col);
        if (const auto computed = m_computed.find(col); computed != m_computed.end())
            return computed.value()(*m_list, row);
        return QString::fromUtf8(cellOf(m_rows.row(row - 1), col));
    }
    void setCell(int row, int col, const QString& text)
    {
        if (row == 0) {
            if (m_heading.size() <= col)
                m_heading.resize(col + 1);
            m_heading[col] = text;
            emit headerDataChanged(Qt::Horizontal, col, col);
            return;
        }
        if (m_computed.contains(col))
            throw std::logic_error("a computed column is not written");
        m_rows.replaceRow(row - 1, withCell(m_rows.row(row - 1), col, text.toUtf8()));
        const QModelIndex at = index(row - 1, col);
        emit dataChanged(at, at);
    }
    void setComputed(int col, FlexList::ComputedCell cell)
    {
        beginResetModel();
        if (cell)
            m_computed.insert(col, std::move(cell));
        else
            m_computed.remove(col);
        endResetModel();
    }
    void setBodyRows(int n)
    {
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
    void setBody(FlexListRows&& rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        // The list holds its rows and no room to grow.
        m_rows.fit();
        endResetModel();
    }
    void clear()
    {
        beginResetModel();
        m_heading.fill(QString());
        m_rows.empty();
        endResetModel();
    }

private:
    FlexList* m_list;
    QStringList m_heading;
    FlexListRows m_rows;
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
    horizontalHeader()->setFont(font());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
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
    return m_model->rowCount() + 1;
}

void FlexList::setRows(int n)
{
    m_model->setBodyRows(std::max(n, 1) - 1);
}

int FlexList::Cols() const
{
    return m_model->columnCount();
}

void FlexList::setCols(int n)
{
    if (n != Cols())
        m_model->setCols(std::max(n, 0));
}

QString FlexList::TextMatrix(int row, int col) const
{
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
    setCols(int(columns.size()));
    for (int c = 0; c < int(columns.size()); ++c) {
        setTextMatrix(0, c, QString::fromUtf8(columns[c].heading));
        setColWidth(c, columns[c].width);
        setColumnHidden(c, columns[c].width == 0);
    }
}

int FlexList::ColWidth(int col) const
{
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

FlexList::Body::Body() : m_rows(std::make_unique<FlexListRows>()) {}
FlexList::Body::~Body() = default;
FlexList::Body::Body(Body&&) noexcept = default;
FlexList::Body& FlexList::Body::operator=(Body&&) noexcept = default;

FlexList::Body& FlexList::Body::operator<<(QByteArrayView utf8)
{
    m_rows->appendCell(utf8);
    return *this;
}

FlexList::Body& FlexList::Body::operator<<(QStringView cell)
{
    return *this << QByteArrayView(cell.toUtf8());
}

void FlexList::Body::endRow()
{
    m_rows->endRow();
}

int FlexList::Body::rows() const
{
    return m_rows->rows();
}

void FlexList::setBody(Body&& body)
{
    m_model->setBody(std::move(*body.m_rows));
    body.m_rows = std::make_unique<FlexListRows>();
}

void FlexList::clickCell(int row, int col)
{
    m_row = row;
    m_col = col;
    if (row >= 1 && row < Rows())
        selectRow(row - 1);
    emit Click();
}

void FlexList::doubleClickCell(int row, int col)
{
    m_row = row;
    m_col = col;
    emit DblClick();
}
