// A read-only list of many rows that a form fills in one go from a query:
// the grid calls the list screens use (Rows, Cols, TextMatrix, Row, column
// widths, hidden columns, Click, DblClick) over one text per row, so a list
// of every customer costs little more than its texts, and only the rows in
// view are ever drawn. Row 0 is the heading row, shown as the list's header;
// rows 1 and on are the list.
#pragma once

#include <QList>
#include <QString>
#include <QTableView>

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

    int ColWidth(int col) const; // twips
    void setColWidth(int col, int twips);
    // Height of every row of the list (twips).
    void setRowHeights(int twips);

    // Empties every cell, the headings too; keeps the size.
    void Clear();

    // One row's text, built cell by cell (column 0 first) for setBody; one
    // RowText builds every row of a list in turn.
    class RowText {
    public:
        RowText& operator<<(QStringView cell);
        // The row built (exactly its size); the next cell starts a new row.
        QString take();

    private:
        QString m_text;
    };
    // Replaces every row below the heading row, in one step.
    void setBody(QList<QString> rows);

    // Sets the current cell and emits Click, as a mouse click would.
    void clickCell(int row, int col);
    void doubleClickCell(int row, int col);

signals:
    void Click();
    void DblClick();

private:
    FlexListModel* m_model;
    int m_row = 0;
    int m_col = 0;
};
