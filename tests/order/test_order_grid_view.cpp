// What the order grid shows as lines are added: the line just added is in
// view, each line number whole, and the headings stay at the top however far
// the lines have scrolled.
#include "order/OrderGrids.h"
#include "order/OrderPad.h"
#include "order/OrderScreen.h"
#include "platform/appfont.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using namespace ordertest;
using namespace ordergrid;

namespace {

class OrderGridViewTest : public OrderScreenTest {
protected:
    // The program's font, the previous one after the test.
    void SetUp() override
    {
        m_font = QApplication::font();
        appfont::apply();
        OrderScreenTest::SetUp();
    }
    void TearDown() override
    {
        OrderScreenTest::TearDown();
        QApplication::setFont(m_font);
    }
    QFont m_font;
    FlexGrid* grid() const { return ordertest::control<FlexGrid>(f->orderPad(), "MList1"); }
    // Whether the cell lies wholly inside the rows in view.
    bool inView(int row, int col) const
    {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, col));
        return !cell.isEmpty() && grid()->viewport()->rect().contains(cell);
    }
};

TEST_F(OrderGridViewTest, TwelveLinesEachInViewAsItIsAddedWithItsNumberWholeUnderTheHeadings)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        addItem(Sides, (n - 1) % 3);
        QApplication::processEvents();
        ASSERT_EQ(lines(), n);
        EXPECT_TRUE(inView(n, ColName)) << "line " << n << " is out of view";
        EXPECT_TRUE(inView(n, ColNo));
        // The number fits its column: nothing of it is cut to "…".
        EXPECT_EQ(cell(n, ColNo), QString::number(n));
        // What the grid needs to draw the numbers in view (the new one
        // among them) whole, its grid line included.
        EXPECT_GE(grid()->columnWidth(ColNo), static_cast<QAbstractItemView*>(grid())->sizeHintForColumn(ColNo));
        // The name column gives way: the columns still fit the grid.
        int used = 0;
        for (int c = 0; c < ColCount; ++c)
            if (!grid()->isColumnHidden(c))
                used += grid()->columnWidth(c);
        EXPECT_LE(used, grid()->viewport()->width());
    }
    // The first lines have scrolled away; the headings have not.
    EXPECT_FALSE(inView(1, ColName));
    const QHeaderView* headings = grid()->horizontalHeader();
    ASSERT_TRUE(headings->isVisible());
    EXPECT_EQ(headings->geometry().top(), grid()->viewport()->geometry().top() - headings->height());
    for (int c : {ColName, ColUnitPrice, ColQuantity, ColAmount})
        EXPECT_EQ(grid()->model()->headerData(c, Qt::Horizontal).toString(), cell(0, c)) << c;
    EXPECT_EQ(grid()->model()->headerData(ColName, Qt::Horizontal).toString(), "商品名");
    EXPECT_TRUE(grid()->isRowHidden(0));

    // 全てクリア: the grid starts again with its headings and no lines.
    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
    EXPECT_EQ(lines(), 0);
    EXPECT_TRUE(grid()->isRowHidden(0));
    EXPECT_EQ(grid()->model()->headerData(ColName, Qt::Horizontal).toString(), "商品名");
}

} // namespace
