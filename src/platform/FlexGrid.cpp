#include "platform/FlexGrid.h"

#include "platform/Workbook.h"
#include "platform/ui.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace {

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

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_back = ui::windowBackground();
    setRowCount(2);
    setColumnCount(2);
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) {
        m_row = r;
        m_col = c;
        emit Click();
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        m_row = r;
        m_col = c;
        emit DblClick();
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
        if (r >= 0)
            m_row = r;
        if (c >= 0)
            m_col = c;
    });
}

QTableWidgetItem* FlexGrid::makeItem(int row, int col, const QString& text) const
{
    // Everything is set before the item joins the grid, so the grid hears
    // of it once.
    auto* it = new QTableWidgetItem(text);
    // The view shows a cell without an alignment of its own at the grid's
    // default; only other alignments are stored.
    const Qt::Alignment a = col < m_colAlign.size() && m_colAlign[col] ? m_colAlign[col] : m_defaultAlign;
    if (a != m_defaultAlign)
        it->setTextAlignment(a);
    if (row < m_fixedRows)
        it->setBackground(ui::buttonFace());
    return it;
}

QTableWidgetItem* FlexGrid::cell(int row, int col)
{
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = makeItem(row, col, QString());
        setItem(row, col, it);
    }
    return it;
}

void FlexGrid::setRows(int n)
{
    setRowCount(n < 0 ? 0 : n);
    styleFixedRows();
}

void FlexGrid::setCols(int n)
{
    setColumnCount(n < 0 ? 0 : n);
    styleFixedRows();
}

void FlexGrid::setFixedRows(int n)
{
    m_fixedRows = n;
    styleFixedRows();
}

void FlexGrid::styleFixedRows()
{
    for (int r = 0; r < m_fixedRows && r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            cell(r, c)->setBackground(ui::buttonFace());
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        throw std::out_of_range("Subscript out of range");
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        throw std::out_of_range("Subscript out of range");
    if (QTableWidgetItem* it = item(row, col)) {
        if (it->text() != text)
            it->setText(text);
        return;
    }
    setItem(row, col, makeItem(row, col, text));
}

void FlexGrid::setRow(int r)
{
    m_row = r;
}

void FlexGrid::setCol(int c)
{
    m_col = c;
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
    QTableWidget::setRowHeight(row, ui::tw(twips));
}

void FlexGrid::setColAlignment(int col, Qt::Alignment a)
{
    if (m_colAlign.size() <= col)
        m_colAlign.resize(col + 1);
    m_colAlign[col] = a;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, col))
            it->setTextAlignment(a);
}

void FlexGrid::Clear()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c))
                it->setText(QString());
}

void FlexGrid::AddItem(const QString& tabbed)
{
    const int r = rowCount();
    setRowCount(r + 1);
    const QStringList parts = tabbed.split('\t');
    for (int c = 0; c < parts.size() && c < columnCount(); ++c)
        cell(r, c)->setText(parts[c]);
}

void FlexGrid::RemoveItem(int row)
{
    removeRow(row);
}

double FlexGrid::Sum(int col, int r1, int r2) const
{
    double s = 0;
    for (int r = r1; r <= r2 && r < rowCount(); ++r) {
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
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& c)
{
    cell(row, col)->setBackground(c);
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    const QTableWidgetItem* it = item(row, col);
    if (!it || it->background().style() == Qt::NoBrush)
        return m_back;
    return it->background().color();
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& c)
{
    cell(row, col)->setForeground(c);
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    const QTableWidgetItem* it = item(row, col);
    if (!it || it->foreground().style() == Qt::NoBrush)
        return QColor();
    return it->foreground().color();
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
    if (row >= 0 && row < rowCount())
        selectRow(row);
    emit Click();
}

void FlexGrid::doubleClickCell(int row, int col)
{
    m_row = row;
    m_col = col;
    emit DblClick();
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    emit KeyDown(e->key(), e->modifiers());
    QTableWidget::keyPressEvent(e);
}

FlexGrid::BulkFill::BulkFill(FlexGrid* grid)
    : m_grid(grid), m_updates(grid->updatesEnabled()), m_blocked(grid->model()->signalsBlocked())
{
    m_grid->setUpdatesEnabled(false);
    m_grid->model()->blockSignals(true);
}

FlexGrid::BulkFill::~BulkFill()
{
    m_grid->model()->blockSignals(m_blocked);
    if (!m_blocked)
        emit m_grid->model()->layoutChanged();
    m_grid->setUpdatesEnabled(m_updates);
}

FlexGrid::RowWriter::RowWriter(FlexGrid* grid, int row) : m_grid(grid), m_row(row), m_cells(grid->columnCount(), nullptr)
{
    if (row < 0 || row >= grid->rowCount())
        throw std::out_of_range("Subscript out of range");
}

FlexGrid::RowWriter::~RowWriter()
{
    for (int c = 0; c < m_cells.size(); ++c) {
        if (m_cells[c])
            m_grid->setItem(m_row, c, m_cells[c]);
        else if (m_grid->item(m_row, c))
            delete m_grid->takeItem(m_row, c);
    }
}

QTableWidgetItem* FlexGrid::RowWriter::cell(int col)
{
    if (col < 0 || col >= m_cells.size())
        throw std::out_of_range("Subscript out of range");
    if (!m_cells[col])
        m_cells[col] = m_grid->makeItem(m_row, col, QString());
    return m_cells[col];
}

void FlexGrid::RowWriter::setText(int col, const QString& text)
{
    if (col >= 0 && col < m_cells.size() && !m_cells[col]) {
        // A new cell takes its text as it is made; an empty one is none.
        if (!text.isEmpty())
            m_cells[col] = m_grid->makeItem(m_row, col, text);
        return;
    }
    cell(col)->setText(text);
}

void FlexGrid::RowWriter::setBackColor(int col, const QColor& c)
{
    cell(col)->setBackground(c);
}

void FlexGrid::RowWriter::setForeColor(int col, const QColor& c)
{
    cell(col)->setForeground(c);
}

void FlexGrid::RowWriter::setToolTip(int col, const QString& tip)
{
    cell(col)->setToolTip(tip);
}

void FlexGrid::RowWriter::setAlignment(int col, Qt::Alignment a)
{
    cell(col)->setTextAlignment(a);
}

void FlexGrid::RowWriter::setData(int col, int role, const QVariant& value)
{
    cell(col)->setData(role, value);
}

void FlexGrid::InsertRows(int row, int count)
{
    if (row < 0 || row > rowCount())
        throw std::out_of_range("Subscript out of range");
    if (count <= 0)
        return;
    model()->insertRows(row, count);
}
