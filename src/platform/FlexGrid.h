// The grid the forms use for lists, order lines and hidden caches: cells
// addressed by row and column, row 0 usually the heading row (FixedRows).
// A view over a table of our own that keeps one text per cell and the rest
// (colours, notes, alignment, other data, read-only cells) only for the
// cells that have them, so a list of thousands of rows costs little more
// than its texts and only the cells in view are ever drawn.
#pragma once

#include "platform/FlexRows.h"

#include <QTableView>
#include <QVarLengthArray>
#include <memory>
#include <span>

class FlexGridModel;
struct FlexGridCell;

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    int Rows() const;
    void setRows(int n);
    int Cols() const;
    void setCols(int n);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);

    // Both throw std::out_of_range outside the grid.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // A whole row's texts at once, column 0 first; the cells past the texts
    // are emptied and the row's colours, notes and other cell settings go,
    // as after a RowWriter that wrote only texts. The row must exist.
    void setRowTexts(int row, std::span<const QString> texts);

    // Current cell.
    int Row() const { return m_row; }
    void setRow(int r);
    int Col() const { return m_col; }
    void setCol(int c);
    // Makes (row, col) the view's current cell, as the keyboard would.
    void setCurrentCell(int row, int col);
    // Scrolls the view until the cell shows.
    void scrollToCell(int row, int col);
    // The heading row stays at the top while the rows below it scroll: row 0
    // shows as the view's column header, its texts those of row 0, and the
    // row itself is hidden (it keeps its number and texts).
    void keepHeadingInView();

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
    // In twips; QTableView::setRowHeight takes pixels.
    void setRowHeight(int row, int twips);
    // Every cell of the column, those written later too; a cell's own
    // alignment (RowWriter::setAlignment) set before is replaced.
    void setColAlignment(int col, Qt::Alignment a);

    // Empties every cell's text; colours and notes stay, and the size.
    void Clear();
    // Empties every cell: texts, colours, notes and settings; keeps the size.
    void clearContents();
    // The same, and nothing stays selected.
    void clear();
    // Appends a row from tab-separated texts.
    void AddItem(const QString& tabbed);
    void RemoveItem(int row);

    // Sum of the numbers in a column over rows r1..r2 (inclusive).
    double Sum(int col, int r1, int r2) const;

    void setBackColor(const QColor& c);
    QColor BackColor() const { return m_back; }
    // A cell's colours and settings: setting them outside the grid does
    // nothing, reading them there gives what an empty cell has.
    void setCellBackColor(int row, int col, const QColor& c);
    QColor cellBackColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& c);
    QColor cellForeColor(int row, int col) const; // invalid: the grid's own
    QString cellToolTip(int row, int col) const;
    // The alignment the cell is shown with.
    Qt::Alignment cellAlignment(int row, int col) const;
    // What RowWriter::setData stored for the role (invalid when nothing).
    QVariant cellData(int row, int col, int role) const;
    // Whether the cell takes typing when the grid's edit triggers allow
    // editing at all; every cell does until it is made read-only.
    bool cellEditable(int row, int col) const;
    void setCellEditable(int row, int col, bool editable);

    // A number format ("#,####") a column shows its numeric cells through;
    // the cells keep their text. "" shows the text as it is.
    void setColFormat(int col, const QString& format);

    // While a BulkFill lives the grid neither repaints nor tells its view
    // about each cell; it hears of them all at once at the end. Rows added
    // or removed meanwhile are told as they happen. For refilling a whole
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
    };

    // One whole row written at once, for lists of many rows: the row is
    // made complete (texts, colours, notes, data) before it joins the grid,
    // so the grid hears of it once. The cells replace the row's earlier ones
    // when the writer ends: nothing of what the row showed before stays.
    // The row must exist; a column outside the grid throws std::out_of_range.
    class RowWriter {
    public:
        RowWriter(FlexGrid* grid, int row);
        ~RowWriter();
        RowWriter(const RowWriter&) = delete;
        RowWriter& operator=(const RowWriter&) = delete;

        void setText(int col, const QString& text);
        void setText(int col, QString&& text);
        void setBackColor(int col, const QColor& c);
        void setForeColor(int col, const QColor& c);
        void setToolTip(int col, const QString& tip);
        void setAlignment(int col, Qt::Alignment a);
        void setData(int col, int role, const QVariant& value);

    private:
        int checked(int col) const;
        FlexGridCell& cell(int col);
        FlexGrid* m_grid;
        int m_row;
        QVarLengthArray<QString, 16> m_texts;
        std::unique_ptr<std::vector<FlexGridCell>> m_cells;
    };

    // Inserts count empty rows before row (row == Rows() appends them).
    void InsertRows(int row, int count);
    // Puts plain rows in before row (row == Rows() appends them), for a
    // long read-only list: their texts stay UTF-8 in the FlexRows, each
    // made a QString only when it is drawn or read; colours, alignment and
    // the other cell settings work on them as on any row. Writing a text of
    // one of them, inserting or removing a row or a column, or putting in
    // other plain rows makes them ordinary rows first (a copy of every
    // text); setRows below them drops them at no cost.
    void InsertBody(int row, FlexRows&& rows);

    // Sets the current cell and emits Click, as a mouse click would.
    void clickCell(int row, int col);
    void doubleClickCell(int row, int col);

signals:
    void Click();
    void DblClick();
    void KeyDown(int key, Qt::KeyboardModifiers mods);

protected:
    bool viewportEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // An activation or deactivation of the grid's window that changes
    // nothing the grid shows.
    bool activationShowsNothing(const QEvent* e) const;
    bool inGrid(int row, int col) const;
    void checkCell(int row, int col) const;
    FlexGridModel* m_model;
    int m_fixedRows = 1;
    bool m_headingInView = false;
    int m_row = 0;
    int m_col = 0;
    QColor m_back;
};
