// The customer lists and the history lists, on a copy of the installation in
// the data folder, each beside a bare indexed query on a connection opened
// for it that returns the same rows:
// - the touch pad listing every customer (its time, and the memory the list
//   holds beside the size of its rows);
// - the search dialog's (検索メニュー) phone search by a whole number and by
//   part of one, its kana search on its keyboard by reading and by building
//   name (the address search staff have) and by a row key, each from the
//   press until the list is painted and the dialog idle, beside the columns
//   the list shows read by a plain query into a plain model in a plain copy
//   of the dialog, timed alike;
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
#include "customer_panel/CustomerPanel.h"
#include "customer_panel/FrmCallBack.h"
#include "customer_panel/FrmKK.h"
#include "customers/FrmRH.h"
#include "labels/FrmLabelP.h"
#include "order/FrmMain.h"
#include "platform/msgbox.h"
#include "statistics/FrmTotal.h"

#include "BenchSupport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <map>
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

// ---------------------------------------------------------------- searches: paints and bare rows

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

// Counts, from its making on, the paints of a list's viewport and of every
// widget of the window the list is in.
class ScreenPaints : public QObject {
public:
    explicit ScreenPaints(QAbstractItemView* list) : m_list(list->viewport()), m_window(list->window())
    {
        qApp->installEventFilter(this);
    }
    ~ScreenPaints() override { qApp->removeEventFilter(this); }
    // The window's paints, counted once the list has painted (0 before).
    int afterList() const { return list > 0 ? all : 0; }
    std::string what() const
    {
        const QWidget* view = m_list->parentWidget();
        return QString("%1 %2, %3×%4, %5 in %6")
            .arg(view->metaObject()->className(), view->objectName())
            .arg(m_list->width())
            .arg(m_list->height())
            .arg(m_list->isVisible() ? "shown" : "hidden", m_window->windowTitle())
            .toStdString();
    }
    int list = 0, all = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == m_window) {
            ++all;
            if (o == m_list)
                ++list;
        }
        return false;
    }

private:
    QWidget* m_list;
    QWidget* m_window;
};

// What a search did, timed from startNs until its list is on the screen as
// staff see it: the list's viewport painted after the rows changed, and its
// window painted and idle (untilLastPaint). Gives the milliseconds.
double untilListPainted(qint64 startNs, const ScreenPaints& paints)
{
    return untilLastPaint(startNs, [&] { return paints.afterList(); }, [&] { return paints.what(); });
}

// A plain copy of a window, made once and kept on the screen as the window
// is: each of its controls (push and radio buttons, line edits, labels,
// group boxes and plain containers with what they hold) as a plain
// Qt control of the same kind with the same text, place, size, look and
// visibility, in the same stacking order; other lists and controls are
// left out. Its result list becomes a table view of the same size over the
// list's shown columns (headings, widths, row height, word wrapping), its
// heading row as the table's header. show() puts rows into the table; what
// else changes with them is done by the caller on the copies (copyOf).
class BareWindowCopy {
public:
    // headings: the list's heading row, every column; headingHeight: the
    // height of that row on the screen.
    BareWindowCopy(const QWidget& window, const QTableView& list, QStringList headings, int headingHeight)
        : m_list(&list), m_headings(std::move(headings)), m_headingHeight(headingHeight)
    {
        m_window.setWindowTitle(window.windowTitle());
        m_window.resize(window.size());
        copyLook(window, m_window);
        copyChildren(window, m_window);
        if (!m_table)
            throw std::runtime_error("the window has no list to copy");
        m_window.show();
        settle();
        if (!m_table->isVisible() || m_table->viewport()->width() <= 0 || m_table->viewport()->height() <= 0)
            throw std::runtime_error("the bare table is not on the screen");
    }

    template <class W = QWidget>
    W* copyOf(const QWidget* original) const
    {
        const auto it = m_copies.find(original);
        W* copy = it == m_copies.end() ? nullptr : qobject_cast<W*>(it->second);
        if (!copy)
            throw std::runtime_error("no copy of " + original->objectName().toStdString());
        return copy;
    }
    QTableView* table() const { return m_table; }
    // The columns of the list that show, in order.
    const QList<int>& shownColumns() const { return m_shown; }
    // The rows in place of the table's, laid out at once, so the table
    // paints them once; gives at once (the caller waits for the paint).
    void show(std::vector<QStringList> rows)
    {
        m_rows->reset(std::move(rows));
        m_table->doItemsLayout();
    }

private:
    void copyChildren(const QWidget& from, QWidget& to)
    {
        for (QObject* o : from.children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow())
                continue;
            QWidget* copy = nullptr;
            if (w == m_list) {
                copy = copyList(to);
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                auto* box = new QGroupBox(g->title(), &to);
                copyChildren(*g, *box);
                copy = box;
            } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
                auto* radio = new QRadioButton(r->text(), &to);
                radio->setChecked(r->isChecked());
                copy = radio;
            } else if (auto* b = qobject_cast<QPushButton*>(w)) {
                copy = new QPushButton(b->text(), &to);
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                auto* edit = new QLineEdit(e->text(), &to);
                edit->setReadOnly(e->isReadOnly());
                copy = edit;
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                copy = new QLabel(l->text(), &to);
            } else if (auto* a = qobject_cast<QScrollArea*>(w); a && a->widget()) {
                // A window fitted to a small screen scrolls its controls.
                auto* area = new QScrollArea(&to);
                area->setFrameShape(a->frameShape());
                auto* content = new QWidget;
                content->resize(a->widget()->size());
                copyLook(*a->widget(), *content);
                copyChildren(*a->widget(), *content);
                area->setWidget(content);
                copy = area;
            } else if (qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QAbstractButton*>(w)
                       || w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
                continue;
            } else {
                // A plain container: its controls go into a plain widget.
                auto* box = new QWidget(&to);
                copyChildren(*w, *box);
                copy = box;
            }
            copy->setGeometry(w->geometry());
            copyLook(*w, *copy);
            copy->setFocusPolicy(w->focusPolicy());
            copy->setVisible(!w->isHidden());
            m_copies[w] = copy;
        }
    }

    QTableView* copyList(QWidget& to)
    {
        QStringList headings;
        for (int c = 0; c < m_list->model()->columnCount(); ++c)
            if (!m_list->isColumnHidden(c) && m_list->columnWidth(c) > 0) {
                m_shown << c;
                headings << m_headings.value(c);
            }
        m_table = new QTableView(&to);
        m_rows = std::make_unique<TextRows>(headings, std::vector<QStringList>());
        m_table->setModel(m_rows.get());
        for (int i = 0; i < m_shown.size(); ++i)
            m_table->setColumnWidth(i, m_list->columnWidth(m_shown[i]));
        m_table->verticalHeader()->setVisible(m_list->verticalHeader()->isVisible());
        m_table->horizontalHeader()->setFixedHeight(m_headingHeight);
        m_table->verticalHeader()->setDefaultSectionSize(m_list->verticalHeader()->defaultSectionSize());
        m_table->setWordWrap(m_list->wordWrap());
        m_table->setSelectionBehavior(m_list->selectionBehavior());
        return m_table;
    }

    const QTableView* m_list;
    QStringList m_headings;
    int m_headingHeight;
    QWidget m_window;
    QTableView* m_table = nullptr;
    std::unique_ptr<TextRows> m_rows;
    QList<int> m_shown;
    std::map<const QWidget*, QWidget*> m_copies;
};

// A statement's rows, each made by row from the statement standing on it.
std::vector<QStringList> bareRows(Stmt& st, const std::function<QStringList(const Stmt&)>& row)
{
    std::vector<QStringList> rows;
    int rc;
    while ((rc = sqlite3_step(st.handle())) == SQLITE_ROW)
        rows.push_back(row(st));
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st.handle())));
    return rows;
}

// ---------------------------------------------------------------- the search dialog

// The search dialog (検索メニュー) opened from the order screen.
FrmCallBack* openSearchDialog(const Program& program)
{
    control<QPushButton>(program.order, "Command9")->click();
    settle();
    if (!FrmCallBack::loaded())
        throw std::runtime_error("検索メニュー opened no search dialog");
    FrmCallBack* d = FrmCallBack::instance();
    workIn(*d);
    return d;
}

// The plain copy of the search dialog: its list's headings are its row 0,
// shown as the list's header.
std::unique_ptr<BareWindowCopy> copyOfDialog(FrmCallBack* d)
{
    FlexList* list = control<FlexList>(d, "List");
    QStringList headings;
    for (int c = 0; c < list->Cols(); ++c)
        headings << list->TextMatrix(0, c);
    auto copy = std::make_unique<BareWindowCopy>(*d, *list, headings, list->horizontalHeader()->height());
    if (copy->shownColumns() != QList<int>{1, 2, 6, 7, 8})
        throw std::runtime_error("the dialog's list shows other columns than the bare rows have");
    return copy;
}

// The columns the dialog's list shows, in the copy's order: ID, name, the
// address as the list shows it, building, room; read by the bare queries
// (CUSID, CUSNAM, CUSADD, CUSBIL, CUSROO) and made into the shown texts.
const char* const kDialogShownFields = "CUSID, CUSNAM, CUSADD, CUSBIL, CUSROO";
QStringList dialogRow(const Stmt& st)
{
    return {st.text(0), st.text(1), customerpanel::ShortAddress(st.text(2)), st.text(3), st.text(4)};
}

// The keys of the dialog's digit pad pressed for the digits of text.
void typeDigits(FrmCallBack* d, const QString& text)
{
    for (QChar c : text)
        if (c.isDigit())
            control<QPushButton>(d, "Command1", c.digitValue())->click();
}

// The dialog's search pressed, until its list is painted and the dialog
// idle: gives the milliseconds and the rows listed; none listed fails the
// path.
double timeDialogSearch(FrmCallBack* d, QPushButton* search, int& hits)
{
    FlexList* list = control<FlexList>(d, "List");
    settle();
    const ScreenPaints paints(list);
    const qint64 t0 = nowNs();
    search->click();
    const double ms = untilListPainted(t0, paints);
    hits = list->Rows() - 1;
    if (hits <= 0 || !msgbox::shown().isEmpty())
        throw std::runtime_error("the search dialog listed nothing");
    return ms;
}

// The bare side of a dialog search: the shown columns of the rows read on a
// connection kept for the dialog's life (d), put into the copy's table,
// until the table is painted and its window idle; what else the search
// changes on the window (alsoDo) is done on the copies.
double timeBareSearch(BareWindowCopy& copy, const Bare& d, const QString& sql, const QStringList& keys, int& hits,
                      const std::function<void()>& alsoDo = {})
{
    settle();
    const ScreenPaints paints(copy.table());
    const qint64 t0 = nowNs();
    std::vector<QStringList> rows;
    {
        Stmt st(d, sql.toUtf8().constData());
        for (int i = 0; i < keys.size(); ++i)
            st.bind(i + 1, keys[i]);
        rows = bareRows(st, dialogRow);
    }
    hits = int(rows.size());
    copy.show(std::move(rows));
    if (alsoDo)
        alsoDo();
    return untilListPainted(t0, paints);
}

// The customers of the copy the searches run on.
int customerCount()
{
    Bare d(scratch(Place::Data).file("SYSTEM.dat"), false);
    return int(Stmt(d, "SELECT COUNT(*) FROM CUSTOMER").scalar());
}

void addSearchRow(const QString& path, const Pairs& p, int programHits, int bareHits, const QString& note,
                  double goal)
{
    if (programHits != bareHits)
        throw std::runtime_error(
            QString("the screen lists %1 customers, the bare query %2").arg(programHits).arg(bareHits).toStdString());
    Row r = rowOf(path, p);
    r.note = QString("%1 hits of %2 customers; both until the list is painted and the window idle; %3")
                 .arg(programHits)
                 .arg(customerCount())
                 .arg(note);
    r.goal = Goal::Ratio;
    r.goalRatio = goal;
    addRow(r);
}

// A customer's telephone and part of it.
struct SearchKeysOf {
    QString phone, part;
};
SearchKeysOf someCustomer(const Scratch& s)
{
    Bare d(s.file("SYSTEM.dat"), false);
    Stmt st(d, "SELECT CUSTEL1 FROM CUSTOMER WHERE length(CUSTEL1) >= 10 ORDER BY CUSID LIMIT 1 OFFSET 12345");
    if (sqlite3_step(st.handle()) != SQLITE_ROW)
        throw std::runtime_error("no customer to search for");
    SearchKeysOf k;
    // The digits, as the dialog's pad types them.
    for (QChar c : st.text(0))
        if (c.isDigit())
            k.phone += c;
    k.part = k.phone.mid(4, 4);
    return k;
}

// The search dialog's telephone search (the digit pad, 検索): from the
// press until the list is painted and the dialog idle, beside the least SQL
// that finds the same customers in the list's order (a whole number: the
// equality on the indexed digits columns; part of one: one pass over the
// table and a sort) on a connection kept for the row, the columns the list
// shows read into a plain model in a plain copy of the dialog.
void searchDialogPhone(const QString& path, bool whole)
{
    Scratch& s = scratch(Place::Data);
    const SearchKeysOf keys = someCustomer(s);
    const QString typed = whole ? keys.phone : keys.part;
    Program program(s, true);
    FrmCallBack* d = openSearchDialog(program);
    typeDigits(d, typed);
    const QString bareSql =
        QString("SELECT %1 FROM CUSTOMER WHERE ").arg(kDialogShownFields)
        + (whole ? "CUSTEL1DIG = ?1 OR CUSTEL2DIG = ?1 ORDER BY CUSNAKFOLD DESC, CUSID"
                 : "instr(CUSTEL1DIG, ?1) > 0 OR instr(CUSTEL2DIG, ?1) > 0 ORDER BY +CUSNAKFOLD DESC, CUSID");
    const std::unique_ptr<BareWindowCopy> copy = copyOfDialog(d);
    const Bare kept(s.file("SYSTEM.dat"), false);
    QPushButton* search = control<QPushButton>(d, "Command2", 0);
    int programHits = 0, bareHits = 0;
    const Pairs p = runPairs(
        options().pairs, [&] { return timeDialogSearch(d, search, programHits); },
        [&] { return timeBareSearch(*copy, kept, bareSql, {typed}, bareHits); });
    addSearchRow(path, p, programHits, bareHits,
                 QString("%1 typed on the pad; bare: %2 on a connection kept for the row, the columns the list shows"
                         " read into a plain model in a plain copy of the dialog")
                     .arg(typed, whole ? "the indexed equality on the digits columns"
                                       : "one pass over the table and a sort"),
                 1.3);
    FrmCallBack::unload();
}

void BM_SearchDialogPhoneWhole(benchmark::State& state)
{
    const QString path = "search dialog phone search, whole number";
    runPath(state, path, [&] { searchDialogPhone(path, true); });
}
BENCHMARK(BM_SearchDialogPhoneWhole)->Iterations(1);

void BM_SearchDialogPhonePart(benchmark::State& state)
{
    const QString path = "search dialog phone search, part of a number";
    runPath(state, path, [&] { searchDialogPhone(path, false); });
}
BENCHMARK(BM_SearchDialogPhonePart)->Iterations(1);

// The search dialog's kana search on its keyboard (キーボード, the kana
// keys, 検索), by reading (名前フリガナ検索) or by building name (マンション名
// 検索): from the press of 検索 until the list is painted with the keyboard
// closed and the dialog idle, beside the index range of the folded readings
// or building names that begin with the kana on a connection kept for the
// row, the columns the list shows read into a plain model in the plain
// copy, its keyboard closed there too.
void searchDialogKeyboard(const QString& path, const QString& typed, bool byBuilding, const QString& what)
{
    Scratch& s = scratch(Place::Data);
    Program program(s, true);
    FrmCallBack* d = openSearchDialog(program);
    // The search kind chosen once, as staff choose it beside the row keys;
    // the keyboard takes it over each time it opens.
    control<QRadioButton>(d, "Option1", byBuilding ? 1 : 0)->setChecked(true);
    QPushButton* keyboard = control<QPushButton>(d, "Bt1");
    QWidget* frame1 = control<QGroupBox>(d, "Frame1");
    QWidget* frame2 = control<QGroupBox>(d, "Frame2");
    keyboard->click();
    settle();
    std::vector<QPushButton*> keys;
    for (QChar c : typed) {
        QPushButton* key = nullptr;
        for (int i = 0; i < 50 && !key; ++i) {
            QPushButton* b = control<QPushButton>(d, "Bt", i);
            if (b->text() == QString(c))
                key = b;
        }
        if (!key)
            throw std::runtime_error("no kana key for " + QString(c).toStdString());
        keys.push_back(key);
    }
    QPushButton* search = control<QPushButton>(d, "Bt", 50);
    // Copied with the keyboard open, as the dialog is before each search.
    const std::unique_ptr<BareWindowCopy> copy = copyOfDialog(d);
    QWidget* bareFrame1 = copy->copyOf(frame1);
    QWidget* bareFrame2 = copy->copyOf(frame2);
    const Bare kept(s.file("SYSTEM.dat"), false);
    const QString bareSql = QString("SELECT %1 FROM CUSTOMER WHERE %2 >= ?1 AND %2 < ?2 ORDER BY CUSNAKFOLD, CUSID")
                                .arg(kDialogShownFields, byBuilding ? "CUSBILFOLD" : "CUSNAKFOLD");
    int programHits = 0, bareHits = 0;
    const Pairs p = runPairs(
        options().pairs,
        [&] {
            keyboard->click();
            for (QPushButton* key : keys)
                key->click();
            settle();
            if (!frame2->isVisible() || !control<QRadioButton>(d, "Option2", byBuilding ? 1 : 0)->isChecked())
                throw std::runtime_error("the keyboard did not open for its search kind");
            return timeDialogSearch(d, search, programHits);
        },
        [&] {
            bareFrame1->hide();
            bareFrame2->show();
            settle();
            return timeBareSearch(*copy, kept, bareSql, {typed, typed + QChar(0xFFFF)}, bareHits, [&] {
                bareFrame2->hide();
                bareFrame1->show();
            });
        });
    if (frame2->isVisible())
        throw std::runtime_error("the keyboard stayed open after the search");
    addSearchRow(path, p, programHits, bareHits,
                 QString("%1 beginning with %2; bare: the index range of the folded %1 on a connection kept for the"
                         " row, the columns the list shows read into a plain model in a plain copy of the dialog, its"
                         " keyboard closed")
                     .arg(what, typed),
                 1.3);
    FrmCallBack::unload();
}

void BM_SearchDialogKana(benchmark::State& state)
{
    const QString path = "search dialog kana search, keyboard";
    runPath(state, path, [&] { searchDialogKeyboard(path, QString::fromUtf8("サトウ"), false, "readings"); });
}
BENCHMARK(BM_SearchDialogKana)->Iterations(1);

// The address search staff reach: the order screen's own search pad with its
// building key is not shown in this edition (検索メニュー opens the dialog),
// and the touch pad looks customers up by number, reading or telephone
// only; the dialog's building-name search (マンション名検索) is the one that
// looks customers up by where they live.
void BM_SearchDialogBuilding(benchmark::State& state)
{
    const QString path = "search dialog building name search, keyboard";
    runPath(state, path, [&] { searchDialogKeyboard(path, QString::fromUtf8("ハイム"), true, "building names"); });
}
BENCHMARK(BM_SearchDialogBuilding)->Iterations(1);

// The search dialog's row key of the syllabary with the most customers
// (さ行: readings from サ to ゾ): from the press until the list is painted
// and the dialog idle, beside the index range of the folded readings on a
// connection kept for the row, the columns the list shows read into a
// plain model in a plain copy of the dialog.
void BM_SearchDialogRowKey(benchmark::State& state)
{
    const QString path = "search dialog kana search, row key さ行";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        Program program(s, true);
        FrmCallBack* d = openSearchDialog(program);
        QPushButton* rowKey = control<QPushButton>(d, "Command3", 2);
        if (rowKey->text() != QString::fromUtf8("さ行"))
            throw std::runtime_error("the dialog's third row key is not さ行");
        const std::unique_ptr<BareWindowCopy> copy = copyOfDialog(d);
        const Bare kept(s.file("SYSTEM.dat"), false);
        const QString bareSql = QString("SELECT %1 FROM CUSTOMER WHERE CUSNAKFOLD >= ?1 AND CUSNAKFOLD < ?2"
                                        " ORDER BY CUSNAKFOLD, CUSID")
                                    .arg(kDialogShownFields);
        int programHits = 0, bareHits = 0;
        const Pairs p = runPairs(
            options().pairs, [&] { return timeDialogSearch(d, rowKey, programHits); },
            [&] {
                return timeBareSearch(*copy, kept, bareSql, {QString::fromUtf8("サ"), QString::fromUtf8("タ")},
                                      bareHits);
            });
        addSearchRow(path, p, programHits, bareHits,
                     "bare: the index range of the folded readings on a connection kept for the row, the columns the"
                     " list shows read into a plain model in a plain copy of the dialog",
                     1.3);
        FrmCallBack::unload();
    });
}
BENCHMARK(BM_SearchDialogRowKey)->Iterations(1);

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
