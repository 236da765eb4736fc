#include "platform/FlexList.h"

#include "platform/ui.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <stdexcept>

namespace {

// A row is one text: each cell is its length (one character) followed by
// its characters. Cells past the row's end are empty.
constexpr qsizetype kMaxCell = 0xFFFF;

QStringView cellOf(const QString& row, int col)
{
    qsizetype at = 0;
    for (int c = 0; at < row.size(); ++c) {
        const qsizetype len = row[at].unicode();
        if (c == col)
            return QStringView(row).mid(at + 1, len);
        at += 1 + len;
    }
    return {};
}

void appendCell(QString& row, QStringView cell)
{
    const QStringView kept = cell.left(kMaxCell);
    row += QChar(char16_t(kept.size()));
    row += kept;
}

QString withCell(const QString& row, int col, const QString& text)
{
    QString out;
    out.reserve(row.size() + text.size() + col + 1);
    qsizetype at = 0;
    for (int c = 0; c <= col; ++c) {
        const QStringView old = at < row.size() ? QStringView(row).mid(at + 1, row[at].unicode()) : QStringView();
        if (at < row.size())
            at += 1 + old.size();
        appendCell(out, c == col ? QStringView(text) : old);
    }
    if (at < row.size())
        out += QStringView(row).mid(at);
    return out;
}

} // namespace

class FlexListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_cols; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return cellOf(m_rows[index.row()], index.column()).toString();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return cellOf(m_heading, section).toString();
        return {};
    }

    QString cell(int row, int col) const
    {
        return cellOf(row == 0 ? m_heading : m_rows[row - 1], col).toString();
    }
    void setCell(int row, int col, const QString& text)
    {
        if (row == 0) {
            m_heading = withCell(m_heading, col, text);
            emit headerDataChanged(Qt::Horizontal, col, col);
            return;
        }
        m_rows[row - 1] = withCell(m_rows[row - 1], col, text);
        const QModelIndex at = index(row - 1, col);
        emit dataChanged(at, at);
    }
    void setBodyRows(int n)
    {
        if (n == m_rows.size())
            return;
        beginResetModel();
        m_rows.resize(n);
        m_rows.squeeze();
        endResetModel();
    }
    void setCols(int n)
    {
        beginResetModel();
        m_cols = n;
        endResetModel();
    }
    void setBody(QList<QString> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    void clear()
    {
        beginResetModel();
        m_heading.clear();
        for (QString& r : m_rows)
            r.clear();
        endResetModel();
    }

private:
    QString m_heading;
    QList<QString> m_rows;
    int m_cols = 2;
};

FlexList::FlexList(QWidget* parent) : QTableView(parent), m_model(new FlexListModel(this))
{
    setModel(m_model);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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

FlexList::RowText& FlexList::RowText::operator<<(QStringView cell)
{
    appendCell(m_text, cell);
    return *this;
}

QString FlexList::RowText::take()
{
    // A copy of exactly the row's size: the builder keeps its room for the
    // next row, and the list holds no spare room.
    QString row(m_text.constData(), m_text.size());
    m_text.resize(0);
    return row;
}

void FlexList::setBody(QList<QString> rows)
{
    m_model->setBody(std::move(rows));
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
