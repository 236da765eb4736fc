#include "platform/FlexRows.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

// A row is its cells in column order, each its length in bytes (seven bits
// a byte, low bits first, the high bit set on every byte but the last)
// followed by its bytes; cells past a row's end are empty. Row i lies at
// [starts[i], starts[i + 1]) of one run of bytes that is kept in blocks of a
// fixed size, a row never split over two: the rows grow without ever
// copying what they hold, and touch no more memory than they take.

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

} // namespace

FlexRows::FlexRows() = default;
FlexRows::~FlexRows() = default;

FlexRows::FlexRows(FlexRows&& other) noexcept : m_blocks(std::move(other.m_blocks)), m_starts(std::move(other.m_starts))
{
    other.m_blocks.clear();
    other.m_starts.assign(1, 0);
}

FlexRows& FlexRows::operator=(FlexRows&& other) noexcept
{
    if (this != &other) {
        m_blocks = std::move(other.m_blocks);
        m_starts = std::move(other.m_starts);
        other.m_blocks.clear();
        other.m_starts.assign(1, 0);
    }
    return *this;
}

FlexRows& FlexRows::operator<<(QByteArrayView utf8)
{
    appendCell(utf8);
    return *this;
}

FlexRows& FlexRows::operator<<(QStringView cell)
{
    return *this << QByteArrayView(cell.toUtf8());
}

QByteArrayView FlexRows::row(int i) const
{
    const quint32 start = m_starts[size_t(i)], end = m_starts[size_t(i) + 1];
    if (start == end)
        return {};
    const Block& b = blockAt(start);
    return QByteArrayView(b.data.get() + (start - b.base), end - start);
}

QByteArrayView FlexRows::cell(int row, int col) const
{
    Cells cells(this->row(row));
    QByteArrayView cell;
    for (int c = 0; cells.next(cell); ++c)
        if (c == col)
            return cell;
    return {};
}

QByteArray FlexRows::withCell(QByteArrayView row, int col, QByteArrayView text)
{
    FlexRows one;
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

void FlexRows::appendCell(QByteArrayView cell)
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

void FlexRows::endRow()
{
    const qsizetype end = this->end();
    if (end > qsizetype(std::numeric_limits<quint32>::max()))
        throw std::length_error("the list is too large");
    m_starts.push_back(quint32(end));
}

void FlexRows::fit()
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

void FlexRows::replaceRow(int i, QByteArrayView bytes)
{
    const quint32 start = m_starts[size_t(i)], end = m_starts[size_t(i) + 1];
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

void FlexRows::resize(int n)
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

void FlexRows::empty()
{
    m_blocks.clear();
    std::fill(m_starts.begin(), m_starts.end(), 0);
}

const FlexRows::Block& FlexRows::blockAt(qsizetype at) const
{
    // The last block that starts at or before the offset.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), at,
                                        [](qsizetype a, const Block& b) { return a < b.base; });
    return *(after - 1);
}

// A new block for the row being built and need more bytes; the row's cells
// so far move into it.
void FlexRows::newBlock(qsizetype need)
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
void FlexRows::copyOut(char* out, qsizetype from, qsizetype to) const
{
    for (const Block& b : m_blocks) {
        const qsizetype lo = std::max(from, b.base), hi = std::min(to, b.base + b.used);
        if (lo < hi) {
            memcpy(out, b.data.get() + (lo - b.base), size_t(hi - lo));
            out += hi - lo;
        }
    }
}
