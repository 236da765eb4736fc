// The grid the lists are made of: rows written whole, bulk fills told once,
// cell settings moving with their rows, editing through the view, the
// current cell, and what a cell shows.
#include "platform/FlexGrid.h"
#include "platform/ui.h"

#include "fixtures/PaintCount.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// Reads every column of row r through TextMatrix, so a whole row can be compared against one
// QStringList.
QStringList rowTexts(const FlexGrid& g, int r)
{
    QStringList cells;
    for (int c = 0; c < g.Cols(); ++c)
        cells << g.TextMatrix(r, c);
    return cells;
}

class FlexGridTest : public ::testing::Test {
protected:
    // Three columns and four rows, so valid cells are rows 0 to 3 and columns 0 to 2. Every test
    // here relies on these bounds for its out-of-range cases.
    void SetUp() override
    {
        g.setCols(3);
        g.setRows(4);
        g.resize(400, 300);
    }
    // The spy is created after the setup and only when a test asks for it, so it counts only the
    // model changes made after that point.
    QSignalSpy changes() { return QSignalSpy(g.model(), &QAbstractItemModel::dataChanged); }
    FlexGrid g;
};

TEST_F(FlexGridTest, ARowWriterReplacesTheWholeRowAndIsHeardOnce)
{
    // Texts, a colour and an editable flag already in row 2, which the writer must wipe rather
    // than merge with.
    g.setTextMatrix(2, 0, "old");
    g.setTextMatrix(2, 2, "old too");
    g.setCellBackColor(2, 1, Qt::red);
    g.setCellEditable(2, 1, false);
    QSignalSpy spy = changes();
    {
        // Nothing reaches the grid until this writer is destroyed at the closing brace, as the
        // check at the end of the block shows.
        FlexGrid::RowWriter w(&g, 2);
        w.setText(1, "new");
        w.setForeColor(1, Qt::blue);
        w.setToolTip(1, "note");
        w.setAlignment(1, Qt::AlignRight | Qt::AlignTop);
        w.setData(1, Qt::UserRole + 3, 42);
        w.setData(0, Qt::BackgroundRole, QBrush(Qt::cyan));
        // Column 3 is one past the last column, so the writer refuses it right away instead of
        // when it ends.
        EXPECT_THROW(w.setText(3, "x"), std::out_of_range);
        EXPECT_EQ(g.TextMatrix(2, 0), "old") << "the row changes when the writer ends";
    }
    // Six settings across two cells produce a single dataChanged for the row.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(rowTexts(g, 2), (QStringList{"", "new", ""}));
    // The red colour from before is gone: a cell with no colour of its own reports the grid's
    // BackColor.
    EXPECT_EQ(g.cellBackColor(2, 1), g.BackColor()) << "nothing of the earlier row stays";
    EXPECT_TRUE(g.cellEditable(2, 1));
    EXPECT_EQ(g.cellForeColor(2, 1), QColor(Qt::blue));
    EXPECT_EQ(g.cellToolTip(2, 1), "note");
    EXPECT_EQ(g.cellAlignment(2, 1), Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(g.cellData(2, 1, Qt::UserRole + 3).toInt(), 42);
    EXPECT_EQ(g.cellBackColor(2, 0), QColor(Qt::cyan)) << "a shown role set as data is shown";
    EXPECT_EQ(g.model()->index(2, 1).data(Qt::ToolTipRole).toString(), "note");

    // Two texts for three columns: the third cell reads empty, the tooltip the writer set is
    // cleared, and the row counts as one more change.
    const QString texts[] = {"a", "b"};
    g.setRowTexts(2, texts);
    EXPECT_EQ(rowTexts(g, 2), (QStringList{"a", "b", ""}));
    EXPECT_EQ(g.cellToolTip(2, 1), "");
    EXPECT_EQ(spy.count(), 2);
    // Row 4 is one past the last of the 4 rows, so the writer cannot be made at all.
    EXPECT_THROW(FlexGrid::RowWriter(&g, 4), std::out_of_range);
}

TEST_F(FlexGridTest, ABulkFillIsHeardOnceAtItsEndAndKeepsTheRowsItAddsAndTheirHeights)
{
    QSignalSpy spy = changes();
    QSignalSpy inserted(g.model(), &QAbstractItemModel::rowsInserted);
    {
        FlexGrid::BulkFill fill(&g);
        // Growing from 4 to 11 rows inside the fill adds 10 rows, which are reported in one
        // rowsInserted when the fill ends.
        g.setRows(11);
        for (int r = 1; r < 11; ++r) {
            g.setTextMatrix(r, 1, QString::number(r));
            // The height is converted by ui::tw, as the check after the fill shows, and it
            // survives the rows being written afterwards.
            g.setRowHeight(r, 500);
            FlexGrid::RowWriter w(&g, r);
            w.setText(0, "k" + QString::number(r));
            w.setText(1, QString::number(r));
        }
        EXPECT_EQ(spy.count(), 0);
        // Only the cells' area holds its paint: the frame and scroll bars
        // are not repainted when it ends.
        EXPECT_FALSE(g.viewport()->updatesEnabled());
        EXPECT_TRUE(g.updatesEnabled());
    }
    // One dataChanged covers every cell written during the fill, whether through setTextMatrix or
    // through writers.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_TRUE(g.viewport()->updatesEnabled());
    EXPECT_EQ(g.Rows(), 11);
    // The writer replaced the text set just before it, so row 10 shows the writer's texts and an
    // empty third cell.
    EXPECT_EQ(rowTexts(g, 10), (QStringList{"k10", "10", ""}));
    EXPECT_EQ(g.rowHeight(10), ui::tw(500));
}

TEST_F(FlexGridTest, CellSettingsMoveWithTheirRowsAndColumnsGoWithTheirCells)
{
    for (int r = 0; r < 4; ++r)
        g.setTextMatrix(r, 0, QString::number(r));
    g.setCellBackColor(2, 0, Qt::green);
    // Inserting 2 rows at 1 moves row 2 to row 4, with its text and its green colour, and leaves
    // the new rows 1 and 2 empty.
    g.InsertRows(1, 2);
    EXPECT_EQ(g.Rows(), 6);
    EXPECT_EQ(g.TextMatrix(4, 0), "2");
    EXPECT_EQ(g.cellBackColor(4, 0), QColor(Qt::green));
    EXPECT_EQ(g.TextMatrix(1, 0), "");
    // Removing row 1 moves the green cell from row 4 up to row 3.
    g.RemoveItem(1);
    g.RemoveItem(99); // outside: nothing happens
    EXPECT_EQ(g.cellBackColor(3, 0), QColor(Qt::green));
    // Rows are now 5, and inserting at 7 is past the end. Inserting at Rows() is allowed, as
    // appending elsewhere in these tests shows.
    EXPECT_THROW(g.InsertRows(7, 1), std::out_of_range);

    g.setTextMatrix(3, 2, "right");
    g.setCellForeColor(3, 2, Qt::red);
    // Dropping column 2 and adding it back gives an empty cell with no colour, while column 0
    // keeps its text and its green colour.
    g.setCols(2);
    g.setCols(3);
    EXPECT_EQ(g.TextMatrix(3, 2), "");
    EXPECT_FALSE(g.cellForeColor(3, 2).isValid());
    EXPECT_EQ(g.TextMatrix(3, 0), "2");
    EXPECT_EQ(g.cellBackColor(3, 0), QColor(Qt::green));

    // AddItem splits on tabs. The fourth piece has no column and is dropped.
    g.AddItem("x\ty\tz\tbeyond");
    EXPECT_EQ(rowTexts(g, g.Rows() - 1), (QStringList{"x", "y", "z"}));
    // Rows cut to 2 and grown back to 4 come back empty, with default colours.
    g.setRows(2);
    g.setRows(4);
    EXPECT_EQ(g.cellBackColor(3, 0), g.BackColor()) << "rows cut away lose their settings";
}

// Rows put in near the top, as the day's history adds its newest, many
// times over: every row keeps its texts and settings, beside removals,
// appends, a change of columns and a cut, as a plain list of rows would.
TEST_F(FlexGridTest, RowsPutInNearTheTopKeepEveryRowAsAListWould)
{
    QList<QStringList> expected;
    // Inserts one row in the grid and the same row in the plain list, so the two can be compared
    // at the end.
    const auto put = [&](int r, const QString& text) {
        g.InsertRows(r, 1);
        g.setRowTexts(r, std::vector<QString>{text, text + "b"});
        expected.insert(r, {text, text + "b", ""});
    };
    g.setRows(0);
    for (int i = 0; i < 4; ++i)
        put(g.Rows(), QString("a%1").arg(i));
    // Rows go in at 0, 1 and 2 in turn. Every 50th step removes row 1, and every 97th inserts just
    // above the last row. That is 4 + 700 − 14 + 8 rows, and the two single puts that follow bring
    // it to 700.
    for (int i = 0; i < 700; ++i) {
        put(i % 3, QString("n%1").arg(i));
        if (i % 50 == 0) {
            g.RemoveItem(1);
            expected.removeAt(1);
        }
        if (i % 97 == 0)
            put(g.Rows() - 1, QString("m%1").arg(i));
    }
    // Putting a row in at 2 moves the green cell from row 5 to row 6.
    g.setCellBackColor(5, 1, Qt::green);
    put(2, "last");
    ASSERT_EQ(g.Rows(), expected.size());
    for (int r = 0; r < g.Rows(); ++r)
        ASSERT_EQ(rowTexts(g, r), expected[r]) << r;
    EXPECT_EQ(g.cellBackColor(6, 1), QColor(Qt::green));

    g.setCols(2);
    g.setCols(3);
    put(0, "after");
    // Cuts the 700 rows to the first 300. The dropped and restored third column reads empty in
    // every one of them.
    g.setRows(300);
    expected = expected.mid(0, 300);
    for (QStringList& row : expected)
        row[2].clear();
    for (int r = 0; r < g.Rows(); ++r)
        ASSERT_EQ(rowTexts(g, r), expected[r]) << r;
    // Clear empties the texts but keeps all the rows.
    g.Clear();
    EXPECT_EQ(rowTexts(g, 0), (QStringList{"", "", ""}));
}

// Out-of-range reads and writes of text throw. Colour setters outside the grid do nothing, and the
// getters return the grid's defaults.
TEST_F(FlexGridTest, OutsideTheGridTextsThrowAndColoursAreNone)
{
    EXPECT_THROW(g.TextMatrix(4, 0), std::out_of_range);
    EXPECT_THROW(g.setTextMatrix(0, 3, "x"), std::out_of_range);
    EXPECT_THROW(g.TextMatrix(-1, 0), std::out_of_range);
    g.setCellBackColor(9, 9, Qt::red);
    g.setCellForeColor(-1, 0, Qt::red);
    EXPECT_EQ(g.cellBackColor(9, 9), g.BackColor());
    EXPECT_FALSE(g.cellForeColor(9, 9).isValid());
    EXPECT_EQ(g.cellToolTip(9, 9), "");
}

TEST_F(FlexGridTest, FixedRowsColumnsAlignmentAndNumberFormatsShowAsSet)
{
    // Reads the background the model hands to the view, which can differ from what cellBackColor
    // reports.
    const auto background = [this](int r, int c) { return g.model()->index(r, c).data(Qt::BackgroundRole); };
    // Row 0 is fixed by default, so it shows the button face. Body cells give the model no
    // background, which leaves the choice to the view.
    EXPECT_EQ(g.cellBackColor(0, 1), ui::buttonFace());
    EXPECT_EQ(background(0, 1).value<QBrush>().color(), ui::buttonFace());
    EXPECT_FALSE(background(1, 1).isValid());
    g.setFixedRows(2);
    EXPECT_EQ(g.cellBackColor(1, 1), ui::buttonFace());
    // A colour set on a cell wins over the fixed-row colour.
    g.setCellBackColor(1, 1, Qt::yellow);
    EXPECT_EQ(g.cellBackColor(1, 1), QColor(Qt::yellow));

    // The temporary writer is destroyed at the end of this statement, so the alignment is applied
    // right away.
    FlexGrid::RowWriter(&g, 2).setAlignment(2, Qt::AlignLeft | Qt::AlignTop);
    // A cell that was never given an alignment is left-aligned and centred vertically.
    EXPECT_EQ(g.cellAlignment(3, 2), Qt::AlignLeft | Qt::AlignVCenter);
    g.setColAlignment(2, Qt::AlignCenter);
    g.setRows(6);
    EXPECT_EQ(g.cellAlignment(2, 2), Qt::AlignCenter) << "the column's alignment replaces the cell's";
    EXPECT_EQ(g.cellAlignment(5, 2), Qt::AlignCenter) << "and holds for rows added later";

    g.setTextMatrix(3, 2, "1234567");
    // The format changes only what the delegate shows. TextMatrix keeps the digits, and Sum reads
    // the stored text.
    g.setColFormat(2, "#,####");
    const QString shown =
        static_cast<QStyledItemDelegate*>(g.itemDelegateForColumn(2))->displayText(QString("1234567"), QLocale());
    EXPECT_EQ(shown, "1,234,567");
    EXPECT_EQ(g.TextMatrix(3, 2), "1234567");
    EXPECT_DOUBLE_EQ(g.Sum(2, 1, 5), 1234567);

    g.setTextMatrix(3, 1, "kept");
    // Clear empties the texts and keeps the cells' colours. clearContents also drops those
    // settings and keeps the row count.
    g.Clear();
    EXPECT_EQ(g.TextMatrix(3, 1), "");
    EXPECT_EQ(g.cellBackColor(1, 1), QColor(Qt::yellow)) << "Clear empties the texts only";
    g.clearContents();
    EXPECT_EQ(g.cellBackColor(1, 1), ui::buttonFace());
    EXPECT_EQ(g.Rows(), 6);
}

TEST_F(FlexGridTest, EditableCellsTakeTypingAndReadOnlyCellsOpenNoEditor)
{
    // F2 is the edit key on the platforms Qt supports, so with these triggers it opens the editor
    // and nothing else does.
    g.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    g.setTextMatrix(1, 1, "before");
    g.setCellEditable(0, 1, false);
    g.show();
    // Key and mouse events need a shown window, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));

    g.setCurrentCell(1, 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
    QTest::keyClick(&g, Qt::Key_F2);
    auto* editor = g.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "before");
    editor->setText("after");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits and closes its editor a moment later.
    QCoreApplication::processEvents();
    // Deleting the closed editor now keeps a leftover QLineEdit from being found by the check on
    // the read-only cell below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g.TextMatrix(1, 1), "after");

    g.setCurrentCell(0, 1);
    QTest::keyClick(&g, Qt::Key_F2);
    // No editor opens on a cell marked not editable, even on the current cell with the edit key.
    EXPECT_EQ(g.viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_FALSE(g.cellEditable(0, 1));

    // The keyboard moves the current cell; a click reports it.
    g.setCurrentCell(1, 0);
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.Row(), 2);
    QSignalSpy clicks(&g, &FlexGrid::Click);
    // The click lands at the centre of cell (3,2) as the viewport lays it out, so it moves the
    // current cell there and raises Click once.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(3, 2)).center());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 2);
}

} // namespace

namespace {

// Plain rows "b<i>.<c>" for a body, each row one cell fewer than the grid
// has columns (the cells past a row's end read empty).
FlexRows bodyRows(int n, int cells)
{
    // endRow closes each row after its cells, so a row can have fewer cells than the grid has
    // columns.
    FlexRows rows;
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < cells; ++c)
            rows << QString("b%1.%2").arg(i).arg(c);
        rows.endRow();
    }
    return rows;
}

// The texts of bodyRows, padded with empty strings up to cols columns, in the form rowTexts
// returns.
QList<QStringList> bodyTexts(int n, int cells, int cols)
{
    QList<QStringList> rows;
    for (int i = 0; i < n; ++i) {
        QStringList r;
        for (int c = 0; c < cols; ++c)
            r << (c < cells ? QString("b%1.%2").arg(i).arg(c) : QString());
        rows << r;
    }
    return rows;
}

} // namespace

// Every change a list makes after its plain rows are put in, each checked
// against the same change on a list of texts.
TEST_F(FlexGridTest, PlainRowsReadWriteAndChangeShapeAsOrdinaryRows)
{
    // Each step changes the grid and makes the same change to the expected list, which starts as a
    // heading row, five body rows and a total row.
    struct Step {
        const char* what;
        std::function<void(FlexGrid&, QList<QStringList>&)> change;
    };
    // "Write a body cell as it is" writes the text that row 3 already has, so the expected list
    // stays unchanged. "Cut the rows within it" keeps the heading and three body rows, and "cut
    // the rows above it" keeps only the heading.
    const std::vector<Step> steps{
        {"read", [](FlexGrid&, QList<QStringList>&) {}},
        {"write a body cell",
         [](FlexGrid& g, QList<QStringList>& e) {
             g.setTextMatrix(3, 1, "x");
             e[3][1] = "x";
         }},
        {"write a body cell as it is", [](FlexGrid& g, QList<QStringList>&) { g.setTextMatrix(3, 1, "b2.1"); }},
        {"write a row after it",
         [](FlexGrid& g, QList<QStringList>& e) {
             g.setTextMatrix(g.Rows() - 1, 2, "t");
             e.last()[2] = "t";
         }},
        {"cut the rows within it",
         [](FlexGrid& g, QList<QStringList>& e) {
             g.setRows(4);
             e = e.mid(0, 4);
         }},
        {"cut the rows above it",
         [](FlexGrid& g, QList<QStringList>& e) {
             g.setRows(1);
             e = e.mid(0, 1);
         }},
        {"grow after it",
         [](FlexGrid& g, QList<QStringList>& e) {
             g.setRows(g.Rows() + 2);
             e << QStringList{"", "", ""} << QStringList{"", "", ""};
         }},
        {"insert a row in it",
         [](FlexGrid& g, QList<QStringList>& e) {
             g.InsertRows(3, 1);
             e.insert(3, {"", "", ""});
         }},
        {"remove a row of it",
         [](FlexGrid& g, QList<QStringList>& e) {
             g.RemoveItem(2);
             e.removeAt(2);
         }},
        {"fewer columns",
         [](FlexGrid& g, QList<QStringList>& e) {
             g.setCols(2);
             for (QStringList& r : e)
                 r.removeLast();
         }},
        {"empty every text",
         [](FlexGrid& g, QList<QStringList>& e) {
             g.Clear();
             for (QStringList& r : e)
                 r.fill("");
         }},
        {"more plain rows",
         [](FlexGrid& g, QList<QStringList>& e) {
             g.InsertBody(2, bodyRows(2, 3));
             const QList<QStringList> more = bodyTexts(2, 3, 3);
             // Both rows go in at 2 in reverse order, so more[0] ends at row 2 and more[1] at row
             // 3, matching the grid.
             e.insert(2, more[1]);
             e.insert(2, more[0]);
         }},
    };
    // Each step gets a fresh grid. Inserting five body rows at 1 pushes the total row from 1 to 6,
    // for 7 rows in all.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        FlexGrid grid;
        grid.setCols(3);
        grid.setRows(2);
        grid.setTextMatrix(0, 0, "head");
        grid.setTextMatrix(1, 1, "total");
        grid.InsertBody(1, bodyRows(5, 2));
        QList<QStringList> expected{{"head", "", ""}};
        expected << bodyTexts(5, 2, 3) << QStringList{"", "total", ""};
        // Row 2 is the second body row. The read step checks that the colour stays on it.
        grid.setCellBackColor(2, 1, Qt::green);
        step.change(grid, expected);
        ASSERT_EQ(grid.Rows(), expected.size());
        for (int r = 0; r < grid.Rows(); ++r)
            ASSERT_EQ(rowTexts(grid, r), expected[r]) << r;
        if (std::string(step.what) == "read") {
            EXPECT_EQ(grid.cellBackColor(2, 1), QColor(Qt::green));
            // Model row 4 is grid row 4, the fourth body row, so the model reads the same text as
            // TextMatrix.
            EXPECT_EQ(grid.model()->data(grid.model()->index(4, 0)).toString(), "b3.0");
        }
    }
}

TEST(FlexGridPlainRows, PutInAtTheEndOfAListAndDroppedBelowThem)
{
    FlexGrid g;
    g.setCols(2);
    g.setRows(1);
    QSignalSpy inserted(g.model(), &QAbstractItemModel::rowsInserted);
    // A thousand body rows go in with one rowsInserted signal.
    g.InsertBody(1, bodyRows(1000, 2));
    EXPECT_EQ(inserted.size(), 1);
    ASSERT_EQ(g.Rows(), 1001);
    EXPECT_EQ(g.TextMatrix(1000, 1), "b999.1");
    // Position 1002 is past the 1001 rows, so the body is refused.
    EXPECT_THROW(g.InsertBody(1002, bodyRows(1, 1)), std::out_of_range);
    // Cutting to 1 row drops the body, and growing again gives empty rows rather than the old body
    // texts.
    g.setRows(1);
    g.setRows(3);
    EXPECT_EQ(rowTexts(g, 1), (QStringList{"", ""}));
    EXPECT_EQ(rowTexts(g, 2), (QStringList{"", ""}));
}

// A dialog opening or closing over a window of grids activates and
// deactivates that window: the cells and headings, which look the same
// either way, are not painted again; with an inactive selection colour of
// its own, a grid is.
TEST_F(FlexGridTest, ItsWindowLosingAndRegainingTheFocusRepaintsNothingThatLooksTheSame)
{
    g.setTextMatrix(0, 0, "品名");
    g.setTextMatrix(1, 0, "餃子");
    // A heading kept in view and a selected cell give both the cells and the heading something
    // that activation could change.
    g.keepHeadingInView();
    g.clickCell(1, 0);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QCoreApplication::processEvents();
    // Sends a deactivate and then an activate to the grid, and counts the paints of the cells'
    // viewport and the heading's viewport across both.
    const auto paintsOnActivation = [this] {
        fixture::PaintCount cells(g.viewport());
        fixture::PaintCount headings(g.horizontalHeader()->viewport());
        for (QEvent::Type t : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
            QEvent e(t);
            QCoreApplication::sendEvent(&g, &e);
            QCoreApplication::processEvents();
        }
        return std::pair{cells.paints, headings.paints};
    };
    EXPECT_EQ(paintsOnActivation(), std::pair(0, 0));

    // A grey inactive highlight makes the selection look different when the window is inactive, so
    // the cells must be repainted.
    QPalette p = g.palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
    g.setPalette(p);
    QCoreApplication::processEvents();
    EXPECT_GT(paintsOnActivation().first, 0);
}
