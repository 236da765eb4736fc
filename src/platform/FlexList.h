// A read-only list of many rows that a form fills in one go from a query:
// the grid calls the list screens use (Rows, Cols, TextMatrix, Row, column
// widths, hidden columns, Click, DblClick) over rows kept as UTF-8 text back
// to back in one buffer, so a list of every customer costs little more than
// its texts; a cell becomes a QString only when it is drawn or asked for,
// and only the rows in view are ever drawn. Row 0 is the heading row, shown
// as the list's header; rows 1 and on are the list.
#pragma once

#include "platform/FlexGrid.h"
#include "platform/FlexRows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <span>

class FlexListModel;

class FlexList : public QTableView {
    Q_OBJECT
public:
    explicit FlexList(QWidget* parent = nullptr);

    int Rows() const;
    // Rows below n go; new rows are empty. At least the heading row stays.
    void setRows(int n);
    int Cols() const;
    void setCols(int n);

    // Throws std::out_of_range outside the grid, as FlexGrid does.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    // Current row and column (0 when none was chosen).
    int Row() const { return m_row; }
    void setRow(int r) { m_row = r; }
    int Col() const { return m_col; }

    // Lays the list out in these columns (heading and width in twips; a
    // column of width 0 is hidden), as many as given; the rows stay.
    void setColumns(std::span<const FlexGrid::Column> columns);

    int ColWidth(int col) const; // twips
    void setColWidth(int col, int twips);
    // Height of every row of the list (twips).
    void setRowHeights(int twips);

    // Empties every cell, the headings too; keeps the size.
    void Clear();

    // A column of the list whose text is made from the row's other cells
    // each time it is drawn or read (TextMatrix), instead of being kept; the
    // function gets the row (1 and on). The heading row keeps its own text.
    // Writing such a cell is an error (std::logic_error).
    using ComputedCell = std::function<QString(const FlexList& list, int row)>;
    void setComputedColumn(int col, ComputedCell cell);

    // The rows of a list built one after another, cell by cell (column 0
    // first), for setBody. Cells past the end of a row are empty.
    using Body = FlexRows;
    // Replaces every row below the heading row, in one step, and lays the
    // list out for them at once, so a list on the screen paints them once.
    void setBody(FlexRows&& body);

    // Sets the current cell and emits Click, as a mouse click would.
    void clickCell(int row, int col);
    void doubleClickCell(int row, int col);

signals:
    void Click();
    void DblClick();

protected:
    void changeEvent(QEvent* e) override;

private:
    FlexListModel* m_model;
    int m_row = 0;
    int m_col = 0;
};
