#include "platform/FlexList.h"

#include "fixtures/PaintCount.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The text of cell c of row r of a list of many rows: empty cells, kana and
// kanji, and lengths that need one, two and three bytes to write.
QString cellText(int r, int c)
{
    switch ((r + c) % 6) {
    case 0:
        return {};
    case 1:
        return QString::number(r);
    case 2:
        return QString("佐藤　花子%1").arg(r);
    case 3:
        return QString(130 + r % 7, QChar(u'ア'));
    case 4:
        return QString(r % 500 == 4 ? 30000 : 3, QChar(u'x'));
    default:
        return QString("仙台市青葉区一番町%1丁目").arg(c);
    }
}

constexpr int kCols = 5;

// A list of n rows whose row r has r % (kCols + 1) cells: the cells past a
// row's end are empty.
void fill(FlexList& list, int n)
{
    list.setCols(kCols);
    FlexList::Body body;
    for (int r = 1; r <= n; ++r) {
        for (int c = 0; c < r % (kCols + 1); ++c)
            body << cellText(r, c);
        body.endRow();
    }
    EXPECT_EQ(body.rows(), n);
    list.setBody(std::move(body));
}

QString expected(int r, int c)
{
    return c < r % (kCols + 1) ? cellText(r, c) : QString();
}

void expectRows(const FlexList& list, int n)
{
    ASSERT_EQ(list.Rows(), n + 1);
    for (int r = 1; r <= n; ++r)
        for (int c = 0; c < kCols; ++c)
            ASSERT_EQ(list.TextMatrix(r, c), expected(r, c)) << r << "," << c;
}

TEST(FlexList, ManyRowsReadBackAsBuilt)
{
    // Far more than one block of storage, with rows of 30,000 characters
    // among them.
    FlexList list;
    fill(list, 4000);
    expectRows(list, 4000);
    // What the view draws is the same text.
    EXPECT_EQ(list.model()->data(list.model()->index(2, 2)).toString(), expected(3, 2));
    EXPECT_EQ(list.model()->rowCount(), 4000);
}

TEST(FlexList, WritingACellLeavesEveryOtherCell)
{
    FlexList list;
    fill(list, 3000);
    list.setTextMatrix(0, 1, "名前");
    list.setTextMatrix(1500, 4, QString(200, QChar(u'長'))); // past the row's cells
    list.setTextMatrix(2998, 2, "");
    list.setTextMatrix(1, 0, "先頭");
    for (int r = 1; r <= 3000; ++r)
        for (int c = 0; c < kCols; ++c) {
            QString want = expected(r, c);
            if (r == 1500 && c == 4)
                want = QString(200, QChar(u'長'));
            else if (r == 2998 && c == 2)
                want.clear();
            else if (r == 1 && c == 0)
                want = "先頭";
            ASSERT_EQ(list.TextMatrix(r, c), want) << r << "," << c;
        }
    EXPECT_EQ(list.TextMatrix(0, 1), "名前");
    EXPECT_THROW(list.TextMatrix(3001, 0), std::out_of_range);
    EXPECT_THROW(list.setTextMatrix(1, kCols, "x"), std::out_of_range);
}

TEST(FlexList, RowsCutGrowAndClear)
{
    FlexList list;
    fill(list, 2000);
    list.setTextMatrix(0, 0, "番号");
    list.setRows(1200); // the heading row and 1,199 rows stay
    expectRows(list, 1199);
    list.setRows(1205);
    ASSERT_EQ(list.Rows(), 1205);
    for (int c = 0; c < kCols; ++c)
        EXPECT_EQ(list.TextMatrix(1204, c), "");
    list.setTextMatrix(1204, 3, "新");
    EXPECT_EQ(list.TextMatrix(1204, 3), "新");
    EXPECT_EQ(list.TextMatrix(1199, 0), expected(1199, 0));

    list.Clear();
    ASSERT_EQ(list.Rows(), 1205);
    EXPECT_EQ(list.TextMatrix(0, 0), "");
    EXPECT_EQ(list.TextMatrix(17, 2), "");
    list.setRows(0);
    EXPECT_EQ(list.Rows(), 1);
}

TEST(FlexList, ComputedColumnIsMadeFromTheRowWhenRead)
{
    FlexList list;
    list.setCols(3);
    list.setComputedColumn(2, [](const FlexList& l, int row) { return l.TextMatrix(row, 0) + l.TextMatrix(row, 1); });
    list.setTextMatrix(0, 2, "住所");
    FlexList::Body body;
    body << QByteArrayView("一番町") << QStringView(u"101") << QByteArrayView("not kept");
    body.endRow();
    list.setBody(std::move(body));
    EXPECT_EQ(list.TextMatrix(1, 2), "一番町101");
    EXPECT_EQ(list.model()->data(list.model()->index(0, 2)).toString(), "一番町101");
    EXPECT_EQ(list.TextMatrix(0, 2), "住所");
    list.setTextMatrix(1, 1, "202");
    EXPECT_EQ(list.TextMatrix(1, 2), "一番町202");
    EXPECT_THROW(list.setTextMatrix(1, 2, "x"), std::logic_error);
}

TEST(FlexList, HeadingRowTakesTheListFont)
{
    FlexList list;
    fill(list, 3);
    QFont f = list.font();
    f.setPointSize(17);
    list.setFont(f);
    EXPECT_EQ(list.horizontalHeader()->font().pointSize(), 17);
    list.clickCell(2, 0); // a chosen row does not change the heading's look
    EXPECT_FALSE(list.horizontalHeader()->highlightSections());
}

TEST(FlexList, ClicksSetTheCurrentRow)
{
    FlexList list;
    fill(list, 10);
    QSignalSpy clicks(&list, &FlexList::Click), doubles(&list, &FlexList::DblClick);
    list.clickCell(4, 1);
    EXPECT_EQ(list.Row(), 4);
    EXPECT_EQ(list.Col(), 1);
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_EQ(list.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list.selectionModel()->selectedRows().front().row(), 3);
    list.doubleClickCell(7, 0);
    EXPECT_EQ(list.Row(), 7);
    EXPECT_EQ(doubles.count(), 1);
}

// New rows replace a list on the screen in one paint: the list lays them
// out as it takes them, instead of painting them first and again once its
// delayed layout has run.
TEST(FlexList, NewRowsAreLaidOutAndPaintedOnce)
{
    FlexList list;
    list.resize(400, 300);
    fill(list, 3);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    fixture::untilIdle();
    for (int rows : {1, 200, 0, 5, 2, 0, 0, 1}) {
        SCOPED_TRACE(rows);
        fixture::PaintCount painted(list.viewport());
        fill(list, rows);
        fixture::untilIdle();
        EXPECT_EQ(painted.paints, 1);
        expectRows(list, rows);
    }
}

} // namespace
