// The rows of a read-only list as plain data: each row its cells as UTF-8
// text back to back in one run of bytes, so a list of many rows costs
// little more than its texts. Built one row after another, cell by cell
// (column 0 first); a cell becomes a QString only when it is asked for.
// The lists (FlexList, and a FlexGrid's body rows) show it as it is.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

class FlexRows {
public:
    FlexRows();
    ~FlexRows();
    FlexRows(FlexRows&& other) noexcept;
    FlexRows& operator=(FlexRows&& other) noexcept;
    FlexRows(const FlexRows&) = delete;
    FlexRows& operator=(const FlexRows&) = delete;

    // A cell as UTF-8 text, or as text.
    FlexRows& operator<<(QByteArrayView utf8);
    FlexRows& operator<<(QStringView cell);
    // Ends the row being built; the next cell starts a new row. Throws
    // std::length_error past 4 GB of text.
    void endRow();
    // Finished rows.
    int rows() const { return int(m_starts.size()) - 1; }

    // A cell of a finished row as UTF-8 (valid until the rows change);
    // empty past the row's end.
    QByteArrayView cell(int row, int col) const;
    QString text(int row, int col) const { return QString::fromUtf8(cell(row, col)); }
    // A row's cells as they are kept (see FlexRows.cpp).
    QByteArrayView row(int i) const;

    // Gives back the room kept for rows to come.
    void fit();
    // Row i replaced by one of cells kept the same way (a row() of another
    // FlexRows); the rows gather into one block.
    void replaceRow(int i, QByteArrayView bytes);
    // The row with cell col replaced by text.
    static QByteArray withCell(QByteArrayView row, int col, QByteArrayView text);
    // Rows past n go; new rows are empty.
    void resize(int n);
    // Every row empty; as many rows as before.
    void empty();

private:
    struct Block {
        std::unique_ptr<char[]> data;
        qsizetype base = 0; // where its bytes lie in the run of all rows
        qsizetype used = 0;
        qsizetype capacity = 0;
    };
    static constexpr qsizetype kBlock = 64 * 1024;

    void appendCell(QByteArrayView cell);
    qsizetype end() const { return m_blocks.empty() ? 0 : m_blocks.back().base + m_blocks.back().used; }
    const Block& blockAt(qsizetype at) const;
    void newBlock(qsizetype need);
    void copyOut(char* out, qsizetype from, qsizetype to) const;

    std::vector<Block> m_blocks;
    std::vector<quint32> m_starts{0};
};
