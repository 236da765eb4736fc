// The grid the forms use for lists, order lines and hidden caches: cells
// addressed by row and column, row 0 usually the heading row (FixedRows).
#pragma once

#include <QTableWidget>
#include <QVarLengthArray>
#include <span>

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    int Rows() const { return rowCount(); }
    void setRows(int n);
    int Cols() const { return columnCount(); }
    void setCols(int n);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    // Current cell.
    int Row() const { return m_row; }
    void setRow(int r);
    int Col() const { return m_col; }
    void setCol(int c);

    // One column of a grid's layout: its heading in row 0 and its width in
    // twips; a column of width 0 is hidden.
    struct Column {
        const char* heading; // UTF-8
        int width;
    };
    // Lays the grid out in these columns, as many as given; the rows and
    // the cells below the heading row stay as they are.
    void setColumns(std::span<const Column> columns);

    int ColWidth(int col) const; // twips
    void setColWidth(int col, int twips);
    void setRowHeight(int row, int twips);
    void setColAlignment(int col, Qt::Alignment a);

    // Empties every cell, keeps the size.
    void Clear();
    // Appends a row from tab-separated texts.
    void AddItem(const QString& tabbed);
    void RemoveItem(int row);

    // Sum of the numbers in a column over rows r1..r2 (inclusive).
    double Sum(int col, int r1, int r2) const;

    void setBackColor(const QColor& c);
    QColor BackColor() const { return m_back; }
    void setCellBackColor(int row, int col, const QColor& c);
    QColor cellBackColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& c);
    QColor cellForeColor(int row, int col) const; // invalid: the grid's own
    // A number format ("#,####") a column shows its numeric cells through;
    // the cells keep their text. "" shows the text as it is.
    void setColFormat(int col, const QString& format);

    // While a BulkFill lives the grid neither repaints nor tells its view
    // about each cell; it is redrawn once at the end. For refilling a whole
    // list (the grid's size set first).
    class BulkFill {
    public:
        explicit BulkFill(FlexGrid* grid);
        ~BulkFill();
        BulkFill(const BulkFill&) = delete;
        BulkFill& operator=(const BulkFill&) = delete;

    private:
        FlexGrid* m_grid;
        bool m_updates;
        bool m_blocked;
    };

    // One whole row written at once, for lists of many rows: every cell is
    // made complete (text, colours, note, data) before it joins the grid,
    // so the grid hears of it once, and a cell left empty gets no item.
    // The cells replace the row's earlier ones when the writer ends: nothing
    // of what the row showed before stays. The row must exist.
    class RowWriter {
    public:
        RowWriter(FlexGrid* grid, int row);
        ~RowWriter();
        RowWriter(const RowWriter&) = delete;
        RowWriter& operator=(const RowWriter&) = delete;

        void setText(int col, const QString& text);
        void setBackColor(int col, const QColor& c);
        void setForeColor(int col, const QColor& c);
        void setToolTip(int col, const QString& tip);
        void setAlignment(int col, Qt::Alignment a);
        void setData(int col, int role, const QVariant& value);

    private:
        QTableWidgetItem* cell(int col);
        FlexGrid* m_grid;
        int m_row;
        QVarLengthArray<QTableWidgetItem*, 16> m_cells;
    };

    // Inserts count empty rows before row (row == Rows() appends them).
    void InsertRows(int row, int count);

    // Sets the current cell and emits Click, as a mouse click would.
    void clickCell(int row, int col);
    void doubleClickCell(int row, int col);

signals:
    void Click();
    void DblClick();
    void KeyDown(int key, Qt::KeyboardModifiers mods);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QTableWidgetItem* cell(int row, int col);
    QTableWidgetItem* makeItem(int row, int col, const QString& text) const;
    void styleFixedRows();
    int m_fixedRows = 1;
    int m_row = 0;
    int m_col = 0;
    QColor m_back;
    Qt::Alignment m_defaultAlign = Qt::AlignLeft | Qt::AlignVCenter;
    QVector<Qt::Alignment> m_colAlign;
};
