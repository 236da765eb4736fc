// The customer lists and the history lists, on a copy of the installation in
// the data folder, each beside a bare indexed query on a connection opened
// for it that returns the same rows:
// - the touch pad listing every customer (its time, and the memory the list
//   holds beside the size of its rows);
// - the order screen's kana search, and its phone search by part of a
//   number and by a whole number, each beside the same queries with the
//   list and the customer panel shown in a plain window; registration's
//   address search beside the same rows shown in a plain table;
// - the day's history list on a day of 3,000 orders;
// - one regular customer's usage history (about 500 rows); its bare side
//   reads the same rows and shows them in a plain window of the history
//   window's size: a table view over the rows, the month sums in a second
//   table and the totals in labels, shown and painted;
// - the address list of every customer (全データ所得); bare: one query of
//   the columns the list shows;
// - the sales list over three years (売上表示), its time and the memory it
//   holds; bare: the same rows read by one query in the table's order, each
//   cell copied once into fixed blocks, and shown in a plain table view of
//   the list's size and headings, kept on the screen as the list is.
#include "customer_panel/FrmKK.h"
#include "customers/FrmRH.h"
#include "customers/FrmURec.h"
#include "labels/FrmLabelP.h"
#include "order/FrmMain.h"
#include "platform/msgbox.h"
#include "statistics/FrmTotal.h"

#include "BenchSupport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace bench;

namespace {

// ---------------------------------------------------------------- memory

// VmRSS of this process, in bytes.
qint64 statusBytes(const char* field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

double mb(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// The row of the memory a list holds (median of the runs) beside the size
// of its rows, with a goal of twice that.
void addMemoryRow(const QString& path, const std::vector<double>& held, qint64 rowBytes, const QString& note)
{
    Row m;
    m.path = path;
    m.unit = "MB";
    m.program = median(held);
    m.bare = mb(rowBytes);
    m.ratio = m.bare > 0 ? m.program / m.bare : 0;
    m.pairs = int(held.size());
    m.note = note;
    m.goal = Goal::Ratio;
    m.goalRatio = 2;
    addRow(m);
}

// ---------------------------------------------------------------- touch pad

void BM_TouchPadListsEveryCustomer(benchmark::State& state)
{
    const QString path = "touch pad listing every customer";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        Program program(s, true);
        int customers = 0;
        {
            Bare d(s.file("SYSTEM.dat"), false);
            customers = int(Stmt(d, "SELECT COUNT(*) FROM CUSTOMER").scalar());
        }
        std::vector<double> held;
        double firstGrowth = 0;
        qint64 rowBytes = 0;
        const Pairs p = runPairs(
            std::max(5, options().pairs / 3),
            [&] {
                // The pad opened for a search by name, nothing typed.
                control<QPushButton>(program.order, "Command43(1)")->click();
                settle();
                FrmKK* pad = FrmKK::instance();
                const qint64 heap0 = heapInUse();
                const qint64 rss0 = statusBytes("VmRSS:");
                const qint64 t0 = nowNs();
                pad->Command1->click();
                settle();
                const double ms = msSince(t0);
                // The first list grows the process; later ones reuse what
                // the one before gave back.
                if (held.empty())
                    firstGrowth = mb(statusBytes("VmRSS:") - rss0);
                held.push_back(mb(heapInUse() - heap0));
                if (pad->hitCount() != customers || !msgbox::shown().isEmpty())
                    throw std::runtime_error("the pad did not list every customer");
                FrmKK::unload();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                settle();
                return ms;
            },
            [&] {
                const qint64 t0 = nowNs();
                qint64 bytes = 0;
                {
                    Bare d(s.file("SYSTEM.dat"), false);
                    Stmt st(d, "SELECT CUSID, CUSNAM, CUSTEL1, CUSNAK, CUSMAI, CUSADD, CUSBIL, CUSTEL2, CUSMAD,"
                               " CUSMEM, CUSMAP, CUSC1, CUSMEM2, CUSROO, CUSBIR, CUSTI, CUSTI3, CUSTI2, CUSBIRF"
                               " FROM CUSTOMER ORDER BY CUSNAK DESC");
                    if (st.all(&bytes) != customers)
                        throw std::runtime_error("the bare query did not give every customer");
                }
                rowBytes = bytes;
                return msSince(t0);
            });
        Row r = rowOf(path, p);
        r.note = QString("%1 rows").arg(customers);
        r.goal = Goal::Ratio;
        r.goalRatio = 2;
        addRow(r);

        addMemoryRow("touch pad list: memory it holds", held, rowBytes,
                     QString("heap held by the list; bare: the size of its rows; the first list grew the process by %1 MB")
                         .arg(QString::number(firstGrowth, 'f', 1)));
    });
}
BENCHMARK(BM_TouchPadListsEveryCustomer)->Iterations(1);

// ---------------------------------------------------------------- bare search window

// A read-only table over rows of texts, the least model a view needs.
class TextRows : public QAbstractTableModel {
public:
    TextRows(QStringList headers, std::vector<QStringList> rows)
        : m_headers(std::move(headers)), m_rows(std::move(rows))
    {
    }
    int rowCount(const QModelIndex& = {}) const override { return int(m_rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return int(m_headers.size()); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows[size_t(i.row())].value(i.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(m_headers.value(section)) : QVariant();
    }
    // Other rows in place of these, the views told.
    void reset(std::vector<QStringList> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

private:
    QStringList m_headers;
    std::vector<QStringList> m_rows;
};

// A plain window standing for a screen that lists what a search found: a
// table where the screen's list is, with its headings, column widths, row
// height and font, and, where the screen shows the last customer found, a
// line edit or label where each of the panel's boxes and written labels is. Shown
// once and kept, as the screen is. show() puts the rows into the table and
// the texts into the boxes, and the window is painted again.
class BareSearchWindow {
public:
    BareSearchWindow(const QWidget& screen, const FlexGrid& list, const QWidget* panel)
    {
        m_window.setWindowTitle(screen.windowTitle());
        m_window.resize(screen.size());
        copyLook(screen, m_window);
        m_table = new QTableView(&m_window);
        m_table->setGeometry(QRect(list.mapTo(&screen, QPoint(0, 0)), list.size()));
        copyLook(list, *m_table);
        m_table->verticalHeader()->setVisible(false);
        QStringList headings;
        for (int c = 1; c < list.Cols(); ++c)
            headings << list.TextMatrix(0, c);
        m_rows = std::make_unique<TextRows>(headings, std::vector<QStringList>());
        m_table->setModel(m_rows.get());
        for (int c = 1; c < list.Cols(); ++c)
            m_table->setColumnWidth(c - 1, list.columnWidth(c));
        m_table->horizontalHeader()->setFixedHeight(list.rowHeight(0));
        m_table->verticalHeader()->setDefaultSectionSize(list.rowHeight(0));
        if (panel) {
            for (const QLineEdit* from : panel->findChildren<QLineEdit*>()) {
                if (!from->isVisibleTo(&screen))
                    continue;
                auto* box = new QLineEdit(&m_window);
                box->setGeometry(QRect(from->mapTo(&screen, QPoint(0, 0)), from->size()));
                copyLook(*from, *box);
                m_boxes.push_back(box);
            }
            // The labels the screen writes for a customer: sex, age band
            // and visits; the captions stay as they are.
            for (const QLabel* from : panel->findChildren<QLabel*>()) {
                if (!from->isVisibleTo(&screen) || !from->objectName().startsWith("Label11("))
                    continue;
                auto* label = new QLabel(&m_window);
                label->setGeometry(QRect(from->mapTo(&screen, QPoint(0, 0)), from->size()));
                copyLook(*from, *label);
                m_labels.push_back(label);
            }
        }
        m_window.show();
        settle();
    }

    // rows: one text per list column; panel: the last customer's texts,
    // given to the boxes and labels in turn.
    void show(std::vector<QStringList> rows, const QStringList& panel)
    {
        m_rows->reset(std::move(rows));
        if (!panel.isEmpty()) {
            int i = 0;
            for (QLineEdit* box : m_boxes)
                box->setText(panel[i++ % panel.size()]);
            for (QLabel* label : m_labels)
                label->setText(panel[i++ % panel.size()]);
        }
        settle();
    }

private:
    std::unique_ptr<TextRows> m_rows;
    QWidget m_window;
    QTableView* m_table = nullptr;
    std::vector<QLineEdit*> m_boxes;
    std::vector<QLabel*> m_labels;
};

// What the order screen's search does, done bare: on a connection of its
// own, in one read transaction, the list's columns of the customers found
// (`sql`, key bound as ?1) and every column of the last of them; on a
// connection to the order log, that customer's points and visits; then the
// list and the panel shown in `window`. Gives the customers found.
int bareOrderScreenSearch(const Scratch& s, const char* sql, const QString& key, BareSearchWindow& window)
{
    std::vector<QStringList> rows;
    QStringList panel;
    sqlite3_int64 last = 0;
    {
        Bare d(s.file("SYSTEM.dat"), false);
        d.exec("BEGIN");
        {
            Stmt st(d, sql);
            st.bind(1, key);
            while (sqlite3_step(st.handle()) == SQLITE_ROW) {
                rows.push_back({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4) + st.text(5) + st.text(6)});
                last = sqlite3_column_int64(st.handle(), 0);
            }
        }
        if (last != 0) {
            Stmt one(d, "SELECT * FROM CUSTOMER WHERE CUSID = ?");
            one.bind(1, last);
            if (sqlite3_step(one.handle()) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(one.handle()); ++c)
                    panel << one.text(c);
        }
        d.exec("COMMIT");
    }
    if (last != 0) {
        Bare u(s.file("USE.dat"), false);
        Stmt sum(u, "SELECT USENO, SUM(USEPOI), SUM(USEPOI2), SUM(USEC3) FROM USE"
                    " WHERE USENO = ? AND IFNULL(USEJUB, 0) <> 1 GROUP BY USENO");
        sum.bind(1, last);
        if (sqlite3_step(sum.handle()) == SQLITE_ROW)
            panel << QString::number(sqlite3_column_int64(sum.handle(), 1) - sqlite3_column_int64(sum.handle(), 2))
                  << sum.text(3);
    }
    const int found = int(rows.size());
    window.show(std::move(rows), panel);
    return found;
}

// ---------------------------------------------------------------- kana search

// The order screen's 検索 with `typed` in `box` and its other two search
// boxes empty: the time from the press until the list is shown; `hits` is
// the rows listed. `what` names the search when it finds nothing.
double timeOrderScreenSearch(FrmMain* screen, QLineEdit* box, const QString& typed, const char* what, int& hits)
{
    for (QLineEdit* b : {control<QLineEdit>(screen, "Text20"), control<QLineEdit>(screen, "Text22"),
                         control<QLineEdit>(screen, "Text23")})
        if (b != box)
            b->clear();
    box->setText(typed);
    QPushButton* search = control<QPushButton>(screen, "Command19");
    settle();
    const qint64 t0 = nowNs();
    search->click();
    settle();
    const double ms = msSince(t0);
    hits = control<FlexGrid>(screen, "List1")->Rows() - 1;
    if (hits <= 0 || !msgbox::shown().isEmpty())
        throw std::runtime_error(std::string("the ") + what + " found nothing");
    return ms;
}

void BM_OrderScreenKanaSearch(benchmark::State& state)
{
    const QString path = "order-screen kana search";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        Program program(s, true);
        FrmMain* screen = program.order;
        // Typed as the box takes it, in half-width kana; the readings are
        // stored in full-width katakana, their folded copies too.
        const QString typed = "ｻﾄｳ";
        const QString folded = "サトウ";
        // The bare side asks what the screen asks (the reading contains the
        // key) of the folded column, in the order of its index, and shows
        // the list and the last customer as the screen does.
        const char* const bareSql = "SELECT CUSID, CUSNAM, CUSTEL1, CUSTEL2, CUSADD, CUSBIL, CUSROO FROM CUSTOMER"
                                    " WHERE CUSNAKFOLD LIKE ? ESCAPE '\\' ORDER BY CUSNAKFOLD DESC, CUSID";
        BareSearchWindow window(*screen, *control<FlexGrid>(screen, "List1"), screen->customerPanel());
        int programHits = 0, bareHits = 0;
        const Pairs p = runPairs(
            options().pairs,
            [&] {
                return timeOrderScreenSearch(screen, control<QLineEdit>(screen, "Text20"), typed, "kana search",
                                             programHits);
            },
            [&] {
                const qint64 t0 = nowNs();
                bareHits = bareOrderScreenSearch(s, bareSql, "%" + folded + "%", window);
                return msSince(t0);
            });
        if (programHits != bareHits)
            throw std::runtime_error(
                QString("the search lists %1 customers, the bare query %2").arg(programHits).arg(bareHits).toStdString());
        // For comparison: the index range of readings that begin with the
        // key, which on these readings gives the same customers.
        std::vector<double> range;
        int rangeHits = 0;
        for (int i = 0; i < options().pairs; ++i) {
            const qint64 t0 = nowNs();
            {
                Bare d(s.file("SYSTEM.dat"), false);
                Stmt st(d, "SELECT CUSID, CUSNAM, CUSTEL1, CUSTEL2, CUSADD, CUSBIL, CUSROO FROM CUSTOMER"
                           " WHERE CUSNAKFOLD >= ? AND CUSNAKFOLD < ? ORDER BY CUSNAKFOLD DESC, CUSID");
                rangeHits = st.bind(1, folded).bind(2, folded + QChar(0xFFFF)).all();
            }
            range.push_back(msSince(t0));
        }
        Row r = rowOf(path, p);
        r.note = QString("%1 hits; bare: the same condition on CUSNAKFOLD in its index order, %2 rows, the last"
                         " customer and their points read, the list and panel shown in a plain window;"
                         " a prefix range of the index: %3 rows, %4 ms")
                     .arg(programHits)
                     .arg(bareHits)
                     .arg(rangeHits)
                     .arg(QString::number(median(range), 'f', 2));
        r.goal = Goal::Ratio;
        r.goalRatio = 2;
        addRow(r);
    });
}
BENCHMARK(BM_OrderScreenKanaSearch)->Iterations(1);

// ---------------------------------------------------------------- phone and address searches

// A customer's telephone, part of it and its town, spread into the table.
struct SearchKeysOf {
    QString phone, part, town;
};
SearchKeysOf someCustomer(const Scratch& s)
{
    Bare d(s.file("SYSTEM.dat"), false);
    Stmt st(d, "SELECT CUSTEL1, CUSC1 FROM CUSTOMER WHERE length(CUSTEL1) >= 10 ORDER BY CUSID LIMIT 1 OFFSET 12345");
    if (sqlite3_step(st.handle()) != SQLITE_ROW)
        throw std::runtime_error("no customer to search for");
    SearchKeysOf k;
    k.phone = st.text(0);
    k.part = k.phone.mid(4, 4);
    k.town = st.text(1);
    return k;
}

// The order screen's search by telephone (電話 Text22, 検索): the list and
// the panel showing the last customer found, beside the least SQL that
// finds the same customers in the list's order (for part of a number, one
// pass over the table and a sort; for a whole number, the equality on the
// indexed digits columns) with the same list and panel shown bare.
void orderScreenPhoneSearch(const QString& path, bool whole)
{
    Scratch& s = scratch(Place::Data);
    const SearchKeysOf keys = someCustomer(s);
    const QString typed = whole ? keys.phone : keys.part;
    Program program(s, true);
    FrmMain* screen = program.order;
    const char* const bareSql =
        whole ? "SELECT CUSID, CUSNAM, CUSTEL1, CUSTEL2, CUSADD, CUSBIL, CUSROO FROM CUSTOMER"
                " WHERE CUSTEL1DIG = ?1 OR CUSTEL2DIG = ?1 ORDER BY CUSNAKFOLD DESC, CUSID"
              : "SELECT CUSID, CUSNAM, CUSTEL1, CUSTEL2, CUSADD, CUSBIL, CUSROO FROM CUSTOMER"
                " WHERE instr(CUSTEL1DIG, ?1) > 0 OR instr(CUSTEL2DIG, ?1) > 0 ORDER BY +CUSNAKFOLD DESC, CUSID";
    BareSearchWindow window(*screen, *control<FlexGrid>(screen, "List1"), screen->customerPanel());
    int programHits = 0, bareHits = 0;
    const Pairs p = runPairs(
        options().pairs,
        [&] {
            return timeOrderScreenSearch(screen, control<QLineEdit>(screen, "Text22"), typed, "phone search",
                                         programHits);
        },
        [&] {
            const qint64 t0 = nowNs();
            bareHits = bareOrderScreenSearch(s, bareSql, typed, window);
            return msSince(t0);
        });
    if (programHits != bareHits)
        throw std::runtime_error(
            QString("the search lists %1 customers, the bare query %2").arg(programHits).arg(bareHits).toStdString());
    // The query alone, for comparison.
    std::vector<double> queryOnly;
    for (int i = 0; i < options().pairs; ++i) {
        const qint64 t0 = nowNs();
        {
            Bare d(s.file("SYSTEM.dat"), false);
            Stmt st(d, bareSql);
            st.bind(1, typed).all();
        }
        queryOnly.push_back(msSince(t0));
    }
    Row r = rowOf(path, p);
    r.note = QString("%1 hits for %2; bare: %3, the last customer and their points read, the list and panel shown"
                     " in a plain window; the query alone %4 ms")
                 .arg(programHits)
                 .arg(typed,
                      whole ? "the indexed equality on the digits columns" : "one pass over the table and a sort",
                      QString::number(median(queryOnly), 'f', 2));
    r.goal = Goal::Ratio;
    r.goalRatio = 1.5;
    addRow(r);
}

void BM_OrderScreenPhoneSearchPart(benchmark::State& state)
{
    const QString path = "order-screen phone search, part of a number";
    runPath(state, path, [&] { orderScreenPhoneSearch(path, false); });
}
BENCHMARK(BM_OrderScreenPhoneSearchPart)->Iterations(1);

void BM_OrderScreenPhoneSearchWhole(benchmark::State& state)
{
    const QString path = "order-screen phone search, whole number";
    runPath(state, path, [&] { orderScreenPhoneSearch(path, true); });
}
BENCHMARK(BM_OrderScreenPhoneSearchWhole)->Iterations(1);

// Registration's address search (住所 Text33, 検索): the customers whose
// address holds the key listed with every field, beside one pass over the
// table for the same condition and a sort, every column read and shown in
// a plain table where the list is.
void BM_RegistrationAddressSearch(benchmark::State& state)
{
    const QString path = "registration address search";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        const QString typed = someCustomer(s).town + "2丁目";
        Program program(s, true);
        control<QPushButton>(program.order, "Command12")->click(); // 顧客登録
        settle();
        FrmURec* reg = FrmURec::instance();
        BareSearchWindow window(*reg, *reg->List, nullptr);
        int programHits = 0, bareHits = 0;
        const Pairs p = runPairs(
            options().pairs,
            [&] {
                reg->Text33->setText(typed);
                settle();
                const qint64 t0 = nowNs();
                reg->Command4->click();
                settle();
                const double ms = msSince(t0);
                programHits = reg->List->Rows() - 1;
                if (programHits <= 0 || !msgbox::shown().isEmpty())
                    throw std::runtime_error("the address search found nothing");
                return ms;
            },
            [&] {
                const qint64 t0 = nowNs();
                std::vector<QStringList> rows;
                {
                    Bare d(s.file("SYSTEM.dat"), false);
                    Stmt st(d, "SELECT * FROM CUSTOMER WHERE CUSADD LIKE ? ESCAPE '\\'"
                               " ORDER BY +CUSNAKFOLD DESC, CUSID");
                    st.bind(1, "%" + typed + "%");
                    const int columns = std::min(17, sqlite3_column_count(st.handle()));
                    while (sqlite3_step(st.handle()) == SQLITE_ROW) {
                        QStringList row;
                        for (int c = 0; c < columns; ++c)
                            row << st.text(c);
                        rows.push_back(std::move(row));
                    }
                }
                bareHits = int(rows.size());
                window.show(std::move(rows), {});
                return msSince(t0);
            });
        if (programHits != bareHits)
            throw std::runtime_error(
                QString("the search lists %1 customers, the bare query %2").arg(programHits).arg(bareHits).toStdString());
        Row r = rowOf(path, p);
        r.note = QString("%1 hits for %2; bare: one pass over the table and a sort, every column read, the rows"
                         " shown in a plain table of the list's size")
                     .arg(programHits)
                     .arg(typed);
        r.goal = Goal::Ratio;
        r.goalRatio = 1.5;
        addRow(r);
        FrmURec::unload();
    });
}
BENCHMARK(BM_RegistrationAddressSearch)->Iterations(1);

// ---------------------------------------------------------------- history lists

void BM_DayHistory3000(benchmark::State& state)
{
    const QString path = "day history list, day of 3,000 orders";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data, 3000, true);
        Program program(s, true);
        FrmMain* screen = program.order;
        control<QPushButton>(screen, "Command10")->click(); // the history panels
        settle();
        int rows = 0, bareRows = 0;
        const Pairs p = runPairs(
            options().pairs,
            [&] {
                const qint64 t0 = nowNs();
                screen->refreshHistory();
                settle();
                const double ms = msSince(t0);
                rows = bench::control<FlexGrid>(screen->historyView(), "List2")->Rows() - 1;
                return ms;
            },
            [&] {
                const qint64 t0 = nowNs();
                {
                    Bare d(s.file("USE.dat"), false);
                    Stmt st(d, "SELECT USEID, USEJUB, USEC2, DID, USEACC, USETEL, USECLA, USENAM, USETAX, USEACC2,"
                               " USEPEP, USEADD, USEMEM, USENO, USETI FROM USE WHERE USEDAY = ? ORDER BY USEID DESC");
                    bareRows = st.bind(1, today()).all();
                }
                return msSince(t0);
            });
        if (rows != bareRows)
            throw std::runtime_error(QString("the list shows %1 rows, the day has %2").arg(rows).arg(bareRows).toStdString());
        Row r = rowOf(path, p);
        r.note = QString("%1 rows").arg(rows);
        r.goal = Goal::Ratio;
        r.goalRatio = 3;
        addRow(r);
    });
}
BENCHMARK(BM_DayHistory3000)->Iterations(1);

// The bare usage history: the customer's rows read by one indexed query,
// summed by month, and shown in a plain window of the history window's
// size (the rows in a word-wrapping table view, the months in a second
// one, the totals in labels), shown and painted; gives the rows.
int bareUsageHistory(const QString& file, sqlite3_int64 customer, const QSize& size)
{
    std::vector<QStringList> rows;
    struct MonthSum {
        QString month;
        qint64 visits = 0, amount = 0;
    };
    std::vector<MonthSum> sums;
    qint64 amount = 0;
    {
        Bare d(file, false);
        Stmt st(d, "SELECT USEDAY, USETI, DID, USEPEP, USETAX, USEPOI, USEPOI2, USEORD, USEC3, USENAM,"
                   " USEJUB FROM USE WHERE USENO = ? ORDER BY USEDAY DESC");
        st.bind(1, customer);
        sqlite3_stmt* h = st.handle();
        while (sqlite3_step(h) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < 11; ++c)
                row << st.text(c);
            const qint64 tax = sqlite3_column_int64(h, 4);
            amount += tax;
            const QString month = row[0].left(7);
            if (sums.empty() || sums.back().month != month)
                sums.push_back({month});
            ++sums.back().visits;
            sums.back().amount += tax;
            rows.push_back(std::move(row));
        }
    }
    std::vector<QStringList> months;
    for (const MonthSum& m : sums)
        months.push_back({m.month, QString::number(m.visits), QString::number(m.amount)});
    const int n = int(rows.size());
    auto* w = new QWidget;
    w->resize(size);
    auto* title = new QLabel(QString("%1 rows").arg(n), w);
    title->setGeometry(8, 8, 360, 24);
    auto* total = new QLabel(QString("合計　%1円の利用").arg(amount), w);
    total->setGeometry(size.width() - 380, size.height() - 60, 360, 24);
    auto* list = new QTableView(w);
    list->setGeometry(8, 40, size.width() - 16, size.height() * 3 / 5);
    list->setWordWrap(true);
    list->verticalHeader()->hide();
    list->setModel(new TextRows({"日付", "時間", "伝票", "人数", "金額", "加算pt", "利用Pt", "オーダー", "", "", ""},
                                std::move(rows)));
    auto* monthList = new QTableView(w);
    monthList->setGeometry(8, size.height() * 3 / 5 + 48, size.width() / 2, size.height() / 4);
    monthList->verticalHeader()->hide();
    monthList->setModel(new TextRows({"月別", "利用回数", "利用金額"}, std::move(months)));
    w->show();
    settle();
    delete w;
    return n;
}

void BM_UsageHistory(benchmark::State& state)
{
    const QString path = "usage history of a regular customer";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        sqlite3_int64 customer = 0;
        {
            Bare d(s.file("USE.dat"), false);
            customer = Stmt(d, "SELECT USENO FROM USE WHERE USENO <> 0 GROUP BY USENO ORDER BY COUNT(*) DESC LIMIT 1")
                           .scalar();
        }
        Program program(s, true);
        FrmMain* screen = program.order;
        bench::control<QLineEdit>(screen->customerPanel(), "Text24")->setText(QString::number(customer));
        int rows = 0, bareRows = 0;
        // The bare window takes the history window's size, as one opening
        // shows it.
        bench::control<QPushButton>(screen->customerPanel(), "Command37")->click();
        settle();
        const QSize windowSize = FrmRH::instance()->size();
        FrmRH::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        const Pairs p = runPairs(
            options().pairs,
            [&] {
                const qint64 t0 = nowNs();
                bench::control<QPushButton>(screen->customerPanel(), "Command37")->click();
                settle();
                const double ms = msSince(t0);
                rows = int(FrmRH::instance()->mHistoryRows);
                if (FrmRH::instance()->size() != windowSize)
                    throw std::runtime_error("the history window changed its size");
                FrmRH::unload();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                settle();
                return ms;
            },
            [&] {
                const qint64 t0 = nowNs();
                bareRows = bareUsageHistory(s.file("USE.dat"), customer, windowSize);
                return msSince(t0);
            });
        if (rows != bareRows)
            throw std::runtime_error(QString("the history shows %1 rows, the customer has %2").arg(rows).arg(bareRows).toStdString());
        Row r = rowOf(path, p);
        r.note = QString("%1 rows; bare: the same rows in a plain window of the history window's size, a table view "
                         "over them, the month sums and totals")
                     .arg(rows);
        r.goal = Goal::Ratio;
        r.goalRatio = 3;
        addRow(r);
    });
}
BENCHMARK(BM_UsageHistory)->Iterations(1);

} // namespace

namespace {

// ---------------------------------------------------------------- address list

void BM_AddressListEveryCustomer(benchmark::State& state)
{
    const QString path = "address list 全データ所得, every customer";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        Program program(s, false);
        FrmLabelP* f = FrmLabelP::instance();
        f->show();
        settle();
        int rows = 0, bareRows = 0;
        const Pairs p = runPairs(
            std::max(5, options().pairs / 3),
            [&] {
                const qint64 t0 = nowNs();
                f->Command4->click();
                settle();
                const double ms = msSince(t0);
                rows = f->labelCount() - 1;
                if (!msgbox::shown().isEmpty())
                    throw std::runtime_error("the address list failed");
                return ms;
            },
            [&] {
                const qint64 t0 = nowNs();
                {
                    Bare d(s.file("SYSTEM.dat"), false);
                    Stmt st(d, "SELECT CUSNAM, CUSMAI, CUSADD, CUSBIL, CUSROO FROM CUSTOMER WHERE CUSID >= 1"
                               " ORDER BY CUSNAK DESC");
                    bareRows = st.all();
                }
                return msSince(t0);
            });
        if (rows != bareRows)
            throw std::runtime_error(QString("the list shows %1 rows, the query %2").arg(rows).arg(bareRows).toStdString());
        Row r = rowOf(path, p);
        r.note = QString("%1 rows; bare: the five columns the list shows").arg(rows);
        r.goal = Goal::Ratio;
        r.goalRatio = 1.5;
        addRow(r);
        FrmLabelP::unload();
    });
}
BENCHMARK(BM_AddressListEveryCustomer)->Iterations(1);

// ---------------------------------------------------------------- sales list

// Rows read as they come, leanly: every cell's UTF-8 text copied once into
// blocks of a fixed size that are never moved (no buffer grown and copied
// again), found by its block, where it starts and its length; a cell becomes
// a string only when the view paints it.
class PlainRows : public QAbstractTableModel {
public:
    explicit PlainRows(int columns) : m_columns(columns) { m_cells.reserve(size_t(columns) * 400000); }
    void add(const char* text, int bytes)
    {
        if (m_blocks.empty() || m_used + bytes > kBlock) {
            m_blocks.push_back(std::make_unique<char[]>(std::max(kBlock, qsizetype(bytes))));
            m_used = 0;
        }
        if (bytes > 0)
            std::memcpy(m_blocks.back().get() + m_used, text, size_t(bytes));
        m_cells.push_back({quint32(m_blocks.size() - 1), quint32(m_used), quint32(bytes)});
        m_used += bytes;
        m_bytes += bytes;
    }
    qint64 bytes() const { return m_bytes; }
    int rowCount(const QModelIndex& = {}) const override { return int(m_cells.size() / size_t(m_columns)); }
    int columnCount(const QModelIndex& = {}) const override { return m_columns; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        const Cell& c = m_cells[size_t(i.row()) * size_t(m_columns) + size_t(i.column())];
        return QString::fromUtf8(m_blocks[c.block].get() + c.from, c.size);
    }

private:
    static constexpr qsizetype kBlock = 1 << 20;
    struct Cell {
        quint32 block, from, size;
    };
    int m_columns;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    qsizetype m_used = 0;
    qint64 m_bytes = 0;
    std::vector<Cell> m_cells;
};

void BM_SalesListThreeYears(benchmark::State& state)
{
    const QString path = "sales list 売上表示 over three years";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        Program program(s, false);
        FrmTotal* f = FrmTotal::instance();
        const QDate to = QDate::currentDate();
        const QDate from = to.addYears(-3);
        f->DTP1->setDate(from);
        f->DTP2->setDate(to);
        f->show();
        settle();
        std::vector<double> held;
        qint64 rowBytes = 0;
        int rows = 0, bareRows = 0;
        // The bare list: a plain table view of the list's size and look,
        // standing on the screen as the program's list window does; each run
        // gives it a new model of its rows.
        QTableView view;
        view.resize(f->TList1->size());
        copyLook(*f->TList1, view);
        view.verticalHeader()->setVisible(f->TList1->verticalHeader()->isVisible());
        view.horizontalHeader()->setVisible(f->TList1->horizontalHeader()->isVisible());
        view.verticalHeader()->setDefaultSectionSize(f->TList1->rowHeight(1));
        view.show();
        settle();
        std::unique_ptr<PlainRows> shown;
        const Pairs p = runPairs(
            5,
            [&] {
                // The list emptied first, untimed, so it holds only what this
                // run gives it.
                f->TList1->setRows(1);
                settle();
                const qint64 heap0 = heapInUse();
                const qint64 t0 = nowNs();
                f->Command1->click();
                settle();
                const double ms = msSince(t0);
                held.push_back(mb(heapInUse() - heap0));
                rows = f->mLastDataRow;
                if (!msgbox::shown().isEmpty())
                    throw std::runtime_error("the sales list failed");
                return ms;
            },
            [&] {
                const qint64 t0 = nowNs();
                {
                    // The same rows in the table's order, into the table
                    // view, painted.
                    auto model = std::make_unique<PlainRows>(14);
                    Bare d(s.file("USE.dat"), false);
                    Stmt st(d, "SELECT USEID, USEDAY, DID, USETI, USENO, USENAM, USEC2, USEPOI, USEPOI2, USEACC,"
                               " USETAX, USEPEP, USEORD, USEC1 FROM USE WHERE +USEDAY BETWEEN ? AND ? AND USEC3 = 1"
                               " ORDER BY USEID");
                    st.bind(1, from.toString("yyyy/MM/dd")).bind(2, to.toString("yyyy/MM/dd"));
                    sqlite3_stmt* h = st.handle();
                    const int cols = sqlite3_column_count(h);
                    int rc;
                    while ((rc = sqlite3_step(h)) == SQLITE_ROW)
                        for (int c = 0; c < cols; ++c)
                            model->add(reinterpret_cast<const char*>(sqlite3_column_text(h, c)),
                                       sqlite3_column_bytes(h, c));
                    if (rc != SQLITE_DONE)
                        throw std::runtime_error("the bare sales query failed");
                    bareRows = model->rowCount();
                    rowBytes = model->bytes();
                    view.setModel(model.get());
                    settle();
                    // The rows shown before go once the new ones are shown,
                    // as the program's list lets go of its earlier rows.
                    shown = std::move(model);
                }
                return msSince(t0);
            });
        if (rows != bareRows)
            throw std::runtime_error(QString("the list shows %1 rows, the query %2").arg(rows).arg(bareRows).toStdString());
        Row r = rowOf(path, p);
        r.note = QString("%1 rows; bare: the same rows in the table's order read leanly (each cell copied once into"
                         " fixed blocks), shown in a plain table view of the list's size and headings")
                     .arg(rows);
        r.goal = Goal::Ratio;
        r.goalRatio = 1.5;
        addRow(r);

        addMemoryRow("sales list over three years: memory it holds", held, rowBytes,
                     "heap held by the list after the click; bare: the rows' own text (UTF-8 bytes)");
        FrmTotal::unload();
    });
}
BENCHMARK(BM_SalesListThreeYears)->Iterations(1);

} // namespace
