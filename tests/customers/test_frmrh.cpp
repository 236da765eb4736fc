// The customer usage history: the rows of one customer, the totals and
// points, the monthly summary, the deleted-order marks, the layout and the
// openers of the order screen.
#include "customers/FrmRH.h"
#include "customer_panel/Points.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "platform/db.h"
#include <QStringList>
#include "shared/Numbers.h"

#include <QApplication>
#include <gtest/gtest.h>


namespace {

// One row of the USE log, with its fields in the order of add()'s column list: customer USENO,
// day, time, slip DID, guests USEPEP, amount USETAX, earned USEPOI, used USEPOI2, order text,
// visit USEC3, name and status USEJUB. The QVariant fields let a row store NULL.
struct UseRow {
    int customer;
    QString day;
    QString time;
    QVariant slip;
    int guests;
    QVariant amount;
    int earned;
    int used;
    QString order;
    int visit;
    QString name;
    QVariant status;
};

class FrmRHTest : public fixture::InstallationTest {
protected:
    // Opens USE.dat afresh for each row and binds the fields by position, so the brace order of a
    // UseRow must match the column list.
    void add(const UseRow& u)
    {
        db::Database d(file("USE.dat"), db::Mode::Shared);
        d.exec("INSERT INTO USE (USENO, USEDAY, USETI, DID, USEPEP, USETAX, USEPOI, USEPOI2, USEORD, USEC3, USENAM, USEJUB)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {u.customer, u.day, u.time, u.slip, u.guests, u.amount, u.earned, u.used, u.order, u.visit, u.name,
                u.status});
    }
    // The history is loaded before the form is shown, so a test can read the grids and captions as
    // soon as this returns.
    FrmRH* open(int customer)
    {
        FrmRH* f = FrmRH::instance();
        f->ShowCustomerHistory(customer);
        f->show();
        return f;
    }
    // Reads every column, the zero-width number and visit columns too, so a List row compares as
    // eleven cells and a summary row as seven.
    static QStringList row(const FlexGrid* g, int r)
    {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c)
            cells << g->TextMatrix(r, c);
        return cells;
    }
    // The three point labels: earned, used and their difference.
    static QStringList points(const FrmRH* f)
    {
        return {f->Label2[0]->text(), f->Label2[1]->text(), f->Label2[2]->text()};
    }
};

// ---------------------------------------------------------------- the rows

TEST_F(FrmRHTest, ListsTheCustomersRowsNewestDayFirstAsRead)
{
    add({7, "2026/11/20", "18:05:00", 5, 1, 500, 5, 3, "醤油ラーメン×1", 1, "山田", 0});
    add({7, "2026/12/06", "9:30:00", 3, 2, 1000, 10, 0, "味噌ラーメン×2", 1, "山田", 0});
    add({8, "2026/12/07", "12:00:00", 4, 1, 700, 7, 0, "他の客", 1, "青木", 0});
    // NULL slip, amount and status with visit 0: listed with empty cells, counted in no visit.
    add({7, "2026/12/01", "11:00:00", QVariant(), 0, QVariant(), 0, 0, "", 0, "山田", QVariant()});
    FrmRH* f = open(7);

    EXPECT_EQ(f->windowTitle(), "利用履歴");
    // A header plus customer 7's three rows; customer 8's row is left out.
    ASSERT_EQ(f->List->Rows(), 4);
    EXPECT_EQ(f->mHistoryRows, 3);
    EXPECT_EQ(row(f->List, 0), QStringList({"", "日付", "曜", "時間", "伝票", "人数", "金額", "加算pt", "利用Pt",
                                            "オーダー", ""}));
    EXPECT_EQ(row(f->List, 1), QStringList({"1", "2026/12/06", "日", "9:30:00", "3", "2", "1000", "10", "0",
                                            "味噌ラーメン×2", "1"}));
    // A call row: empty fields give empty cells.
    EXPECT_EQ(row(f->List, 2), QStringList({"2", "2026/12/01", "火", "11:00:00", "", "0", "", "0", "0", "", "0"}));
    EXPECT_EQ(row(f->List, 3), QStringList({"3", "2026/11/20", "金", "18:05:00", "5", "1", "500", "5", "3",
                                            "醤油ラーメン×1", "1"}));
    EXPECT_EQ(f->List->ColWidth(FrmRH::hNo), 0);
    EXPECT_EQ(f->List->ColWidth(FrmRH::hVisit), 0);
    EXPECT_EQ(f->List->ColWidth(FrmRH::hDay), 1350); // a whole date at the program font

    EXPECT_EQ(f->Label1[0]->text(), "山田様の利用履歴");
    // Visits are the sum of the visit field: 1 + 0 + 1 = 2. The total is 1000 + 500 = 1500, the
    // points 15 earned, 3 used, 12 left.
    EXPECT_EQ(f->Label1[1]->text(), "利用回数  2回");
    EXPECT_EQ(f->Label1[2]->text(), "合計　1500円の利用");
    EXPECT_EQ(points(f), QStringList({"15", "3", "12"}));
    EXPECT_EQ(f->Label3[2]->text(), "現在のポイント");
}

TEST_F(FrmRHTest, RowHeightFollowsTheOrderTextLength)
{
    // Pairs of order-text length and expected height in twips. The height steps up at 55, 110 and
    // 165 characters, one step per 55.
    const QList<QPair<int, int>> cases{{54, 300}, {55, 500}, {109, 500}, {110, 750}, {164, 750}, {165, 1000}};
    // Days count down from the 20th, so case k lands on grid row k + 1 in the newest-first list.
    for (int k = 0; k < cases.size(); ++k)
        add({7, QString("2026/12/%1").arg(20 - k, 2, 10, QChar('0')), "12:00:00", k + 1, 1, 100, 0, 0,
             QString(cases[k].first, QChar(u'麺')), 1, "山田", 0});
    FrmRH* f = open(7);
    ASSERT_EQ(f->mHistoryRows, cases.size());
    for (int k = 0; k < cases.size(); ++k)
        EXPECT_EQ(f->List->rowHeight(k + 1), ui::tw(cases[k].second)) << cases[k].first << " characters";
}

TEST_F(FrmRHTest, TitleCarriesTheNameOfTheOldestRowAndPointsMayGoNegative)
{
    add({7, "2026/12/06", "12:00:00", 3, 1, 800, 2, 30, "", 1, "山田 太郎", 0});
    // The older row's name titles the form: the ﾔﾏﾀﾞ row of October, not the December one.
    add({7, "2026/10/01", "12:00:00", 1, 1, 600, 6, 0, "", 1, "ﾔﾏﾀﾞ", 0});
    FrmRH* f = open(7);
    EXPECT_EQ(f->Label1[0]->text(), "ﾔﾏﾀﾞ様の利用履歴");
    // 2 + 6 = 8 earned against 30 used gives a balance of -22, shown as it is.
    EXPECT_EQ(points(f), QStringList({"8", "30", "-22"}));
}

TEST_F(FrmRHTest, CustomerWithoutRowsShowsZeroTotalsAndNoMonths)
{
    // Only customer 8 has a row, so customer 7 gets zero totals and a title with no name.
    add({8, "2026/12/07", "12:00:00", 4, 1, 700, 7, 0, "", 1, "青木", 0});
    FrmRH* f = open(7);
    EXPECT_EQ(f->List->Rows(), 1);
    EXPECT_EQ(f->Label1[0]->text(), "様の利用履歴");
    EXPECT_EQ(f->Label1[1]->text(), "利用回数  0回");
    EXPECT_EQ(f->Label1[2]->text(), "合計　0円の利用");
    EXPECT_EQ(points(f), QStringList({"0", "0", "0"}));
    EXPECT_EQ(f->S_List->Rows(), 1);
}

TEST_F(FrmRHTest, NoCustomerShowsEmptyGridsAndCaptions)
{
    // Customer 0 gets blank captions even though a USE row carries number 0. A customer with no
    // rows gets zeros instead.
    add({0, "2026/12/07", "12:00:00", 4, 1, 700, 7, 0, "", 1, "", 0});
    FrmRH* f = open(0);
    EXPECT_EQ(f->List->Rows(), 1);
    EXPECT_EQ(f->List->TextMatrix(0, FrmRH::hOrder), "オーダー");
    EXPECT_EQ(f->S_List->Rows(), 1);
    EXPECT_EQ(f->S_List->TextMatrix(0, FrmRH::sMonth), "月別");
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(f->Label1[k]->text(), "") << k;
        EXPECT_EQ(f->Label2[k]->text(), "") << k;
    }
}

// ---------------------------------------------------------------- deleted orders

TEST_F(FrmRHTest, DeletedOrdersAreMarkedAndLeftOutOfVisitsGuestsAndPoints)
{
    add({7, "2026/12/09", "12:00:00", 9, 2, 800, 8, 0, "", 1, "山田", 1});    // deleted
    add({7, "2026/12/08", "12:00:00", 8, 1, -800, 0, 4, "", 1, "山田", 1});   // deleted and returned
    add({7, "2026/12/07", "12:00:00", 7, 1, -300, 0, 0, "", 1, "山田", 0});   // negative, not deleted
    add({7, "2026/12/06", "12:00:00", 6, 3, 1200, 12, 2, "", 1, "山田", 0});  // plain order
    FrmRH* f = open(7);
    ASSERT_EQ(f->mHistoryRows, 4);

    // Only the slip column carries the deleted marks, so colour and tip are read there.
    const auto colour = [f](int r) { return f->List->cellForeColor(r, FrmRH::hSlip); };
    const auto tip = [f](int r) { return f->List->cellToolTip(r, FrmRH::hSlip); };
    // Row 1 is status 1 with a positive amount: magenta.
    EXPECT_EQ(colour(1), QColor(255, 0, 255));
    EXPECT_EQ(tip(1), "このデータは削除されています。");
    // Row 2 is status 1 with a negative amount: red, as a return. Row 3 is negative but status 0,
    // so it stays unmarked.
    EXPECT_EQ(colour(2), QColor(255, 0, 0));
    EXPECT_EQ(tip(2), "返品処理されたデータになります。");
    for (int r : {3, 4}) {
        EXPECT_FALSE(colour(r).isValid()) << r;
        EXPECT_EQ(tip(r), "") << r;
    }

    // The amount takes every row; visits, guests and points only the kept orders.
    EXPECT_EQ(f->Label1[1]->text(), "利用回数  2回");
    // 800 - 800 - 300 + 1200 = 900. The visits, 2, and the points, 12 earned and 2 used, come only
    // from the two status-0 rows.
    EXPECT_EQ(f->Label1[2]->text(), "合計　900円の利用");
    EXPECT_EQ(points(f), QStringList({"12", "2", "10"}));
    ASSERT_EQ(f->S_List->Rows(), 2);
    // The month uses the same split: the guests are 1 + 3 = 4 from the kept rows, while the amount
    // counts every row.
    EXPECT_EQ(row(f->S_List, 1), QStringList({"", "2026/12", "2", "900", "12", "2", "4"}));
}

// The points and visits are summed while the rows are read; they are the
// customer's point totals, also where the log holds more than whole numbers.
TEST_F(FrmRHTest, PointsAndVisitsAreThoseOfThePointTotals)
{
    struct Case {
        const char* what;
        // Flat list, four values per inserted row.
        QVariantList rows; // per row: status, earned, used, visit
    };
    const QList<Case> cases{
        {"whole numbers, a deleted order and empty fields",
         {0, 12, 2, 1, 1, 50, 5, 1, QVariant(), 7, QVariant(), 1, 3, QVariant(), 0, 0}},
        {"only deleted orders", {1, 12, 0, 1, 1, 3, 1, 1}},
        {"a fraction of a point", {0, 2.5, 0, 1, 0, 1.25, 0.5, 1}},
        {"a number stored as text", {0, "12", 0, 1, 0, "7pt", 0, 1}},
        {"a status stored as text", {"1x", 10, 0, 1, 0, 5, 1, 1}},
        {"a status with a fraction", {1.5, 10, 0, 1, 0, 5, 1, 1}},
    };
    for (const Case& c : cases) {
        {
            db::Database d(file("USE.dat"), db::Mode::Shared);
            d.exec("DELETE FROM USE");
            // The k + 3 bound skips an incomplete trailing group instead of reading past the list.
            for (qsizetype k = 0; k + 3 < c.rows.size(); k += 4)
                d.exec("INSERT INTO USE (USENO, USEDAY, USETI, DID, USEPEP, USETAX, USEJUB, USEPOI, USEPOI2, USEC3,"
                       " USENAM) VALUES (7, '2026/12/05', '12:00:00', 1, 1, 100, ?, ?, ?, ?, '山田')",
                       {c.rows[k], c.rows[k + 1], c.rows[k + 2], c.rows[k + 3]});
        }
        // The expected labels come from the shared point reader, so the form must agree with it
        // for odd stored values as well as whole numbers.
        const points::PointTotals totals = points::ReadPointTotals(7);
        FrmRH* f = open(7);
        EXPECT_EQ(points(f), QStringList({numbers::DecimalText(totals.earned), numbers::DecimalText(totals.used),
                                          numbers::DecimalText(totals.earned - totals.used)}))
            << c.what;
        EXPECT_EQ(f->Label1[1]->text(), "利用回数  " + QString::number(totals.visits) + "回") << c.what;
        // Unloading and flushing makes the next case's open() work on a newly created form.
        FrmRH::unload();
        forms::flushUnloaded();
    }
}

// ---------------------------------------------------------------- monthly summary

TEST_F(FrmRHTest, MonthlySummaryHasOneRowPerMonthNewestFirst)
{
    add({7, "2026/12/05", "12:00:00", 3, 2, 1000, 10, 0, "", 1, "山田", 0});
    // Status 3 with visit 0 and no amount: it adds nothing to December's sums.
    add({7, "2026/12/01", "11:00:00", 0, 0, QVariant(), 0, 0, "", 0, "山田", 3}); // call, no slip
    add({7, "2026/12/03", "19:00:00", 4, 1, 650, 6, 5, "", 1, "山田", 0});
    add({7, "2026/11/20", "12:00:00", 5, 1, 500, 5, 3, "", 1, "山田", 0});
    // October holds only calls, yet it still gets a summary row of zeros.
    add({7, "2026/10/02", "10:00:00", 0, 0, QVariant(), 0, 0, "", 0, "山田", 3}); // calls-only month
    add({7, "2026/10/01", "10:00:00", QVariant(), 0, QVariant(), 0, 0, "", 0, "山田", QVariant()});
    FrmRH* f = open(7);

    EXPECT_EQ(row(f->S_List, 0), QStringList({"", "月別", "利用回数", "利用金額", "発生Pt", "利用Pt", "来店人数"}));
    ASSERT_EQ(f->S_List->Rows(), 4);
    // December sums the 5th and the 3rd: visits 2, amount 1000 + 650 = 1650, points 10 + 6 = 16
    // earned and 0 + 5 = 5 used, guests 2 + 1 = 3.
    EXPECT_EQ(row(f->S_List, 1), QStringList({"", "2026/12", "2", "1650", "16", "5", "3"}));
    EXPECT_EQ(row(f->S_List, 2), QStringList({"", "2026/11", "1", "500", "5", "3", "1"}));
    EXPECT_EQ(row(f->S_List, 3), QStringList({"", "2026/10", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(f->S_List->ColWidth(FrmRH::sMonth), 1050);
    EXPECT_EQ(f->S_List->ColWidth(FrmRH::sGuests), 1050);
}

TEST_F(FrmRHTest, DateWithoutSlashEndsTheSummaryWithoutAMessage)
{
    add({7, "2026/12/05", "12:00:00", 3, 2, 1000, 10, 0, "", 1, "山田", 0});
    // A day written with dots gives no year and month to split at a slash.
    add({7, "2026.11.20", "12:00:00", 5, 1, 500, 5, 3, "", 1, "山田", 0});
    FrmRH* f = open(7);
    // Every row is listed and the captions are written; the summary keeps
    // the month it had begun, without its sums.
    EXPECT_EQ(f->mHistoryRows, 2);
    EXPECT_EQ(f->Label1[2]->text(), "合計　1500円の利用");
    ASSERT_EQ(f->S_List->Rows(), 2);
    EXPECT_EQ(row(f->S_List, 1), QStringList({"", "2026/12", "", "", "", "", ""}));
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

// ---------------------------------------------------------------- layout

TEST_F(FrmRHTest, ResizeLaysTheControlsOutForTheFormSize)
{
    FrmRH* f = open(0);
    // Sizes are given in twips through ui::tw. W and H turn the resulting pixel size back into
    // twips at 15 per pixel, so the layout's edge offsets can be checked directly.
    f->resize(ui::tw(15000), ui::tw(9000));
    QApplication::processEvents();
    const int W = f->width() * 15, H = f->height() * 15;
    EXPECT_EQ(f->List->height(), ui::tw(H - 2945));
    EXPECT_EQ(f->List->width(), ui::tw(W - 350));
    EXPECT_EQ(f->List->pos(), QPoint(ui::tw(120), ui::tw(600)));
    // The order column takes the list width left after 6600 twips of other columns, converted to
    // pixels and then back to twips.
    EXPECT_EQ(f->List->ColWidth(FrmRH::hOrder), ui::tw(W - 350 - 6600) * 15);
    EXPECT_EQ(f->S_List->pos(), QPoint(ui::tw(120), ui::tw(H - 2200)));
    EXPECT_EQ(f->Label1[1]->pos(), QPoint(ui::tw(W - 2445), ui::tw(H - 930)));
    EXPECT_EQ(f->Label1[2]->pos(), QPoint(ui::tw(W - 5805), ui::tw(H - 930)));
    EXPECT_EQ(f->Label3[1]->pos(), QPoint(ui::tw(W - 3435), ui::tw(H - 1650)));
    EXPECT_EQ(f->Label2[2]->pos(), QPoint(ui::tw(W - 1725), ui::tw(H - 1410)));
    EXPECT_EQ(f->Label1[0]->pos(), QPoint(ui::tw(120), ui::tw(120)));

    // Made too small, the form keeps the last layout.
    const QRect list = f->List->geometry();
    // Smaller than the layout needs: the geometry is checked to be unchanged.
    f->resize(ui::tw(3000), ui::tw(1500));
    QApplication::processEvents();
    EXPECT_EQ(f->List->geometry(), list);
}

// ---------------------------------------------------------------- openers

TEST_F(FrmRHTest, OrderScreenOpensTheHistoryOfItsCustomerAndKeepsIt)
{
    add({2, "2026/12/05", "12:00:00", 3, 1, 900, 9, 0, "", 1, "青木", 0});
    add({3, "2026/12/04", "12:00:00", 4, 1, 700, 7, 0, "", 1, "山田", 0});
    add({3, "2026/12/03", "12:00:00", 5, 1, 700, 7, 0, "", 1, "山田", 0});
    // The customers are stored so the order screen's panel can show them when picked.
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM) VALUES (2, '青木'), (3, '山田')");
    FrmMain* m = FrmMain::instance();
    // The order is for customer n, chosen on the touch pad.
    auto orderFor = [m](int n) { ordertest::showCustomer(m, n); };
    orderFor(2);
    // The panel's history button opens the form for customer 2, parented to the order screen.
    ordertest::control<QPushButton>(m->customerPanel(), "Command37")->click();
    ASSERT_TRUE(FrmRH::loaded());
    FrmRH* f = FrmRH::instance();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->parentWidget(), m);
    EXPECT_EQ(f->mHistoryRows, 1);
    EXPECT_EQ(f->Label1[0]->text(), "青木様の利用履歴");

    // Open already: brought to the front with the rows it loaded.
    orderFor(3);
    // The form is already loaded, so the menu action only raises it. Customer 3 is shown now, but
    // the form keeps customer 2's single row.
    ordertest::control<QAction>(m, "k2")->trigger();
    EXPECT_EQ(FrmRH::instance(), f);
    EXPECT_EQ(f->mHistoryRows, 1);

    // Closed and opened again: the shown customer's rows.
    f->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmRH::loaded());
    // Once the form is unloaded, the action builds a new one for the customer now shown: customer
    // 3, with two rows.
    ordertest::control<QAction>(m, "k2")->trigger();
    EXPECT_EQ(FrmRH::instance()->mHistoryRows, 2);
    EXPECT_EQ(FrmRH::instance()->Label1[0]->text(), "山田様の利用履歴");
}

} // namespace
