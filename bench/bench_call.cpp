// An incoming call and the start-up, on a copy of the installation in the
// data folder:
// - a caller-ID line handed to the main menu's receive path, until the call
//   window shows the customer (lookup by phone, window shown and painted),
//   beside an indexed lookup by phone and an empty top-level window of the
//   call window's size, shown and painted; the program keeps its look-up's
//   connection and statement from call to call, and so does the bare side;
// - the first call after the program started, in a new process that starts
//   the program, beside a new process that shows a window like the main
//   menu before its bare call;
// - the start-up to the painted main menu with birthday points on, in a new
//   process from its application object on (what every Qt program pays
//   before that is left out), beside a new process that shows a window
//   with the same buttons.
#include "shared/Module1.h"
#include "order/FrmCall.h"
#include "startup/FrmStart.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QPushButton>
#include <benchmark/benchmark.h>

using namespace bench;

namespace {

struct Caller {
    QString phone;
    QString name;
};

// Customers spread over the whole table, each with the number it calls from.
std::vector<Caller> someCallers(const Scratch& s, int count)
{
    Bare d(s.file("SYSTEM.dat"), false);
    Stmt st(d, "SELECT CUSTEL1, CUSNAM FROM CUSTOMER WHERE CUSTEL1 <> ''"
               " AND CUSTEL1 NOT IN (SELECT CUSTEL2 FROM CUSTOMER WHERE CUSTEL2 <> '')"
               " ORDER BY (CUSID * 7919) % 30011 LIMIT ?");
    st.bind(1, sqlite3_int64(count));
    std::vector<Caller> callers;
    while (sqlite3_step(st.handle()) == SQLITE_ROW)
        callers.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 0))),
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 1)))});
    if (callers.empty())
        throw std::runtime_error("no customers with a phone");
    return callers;
}

// The line, until the call window shows the caller painted; the window is
// dismissed afterwards, untimed.
double programCall(FrmStart* menu, const Caller& c, QSize* windowSize = nullptr)
{
    const QString line = "NMB 1211 " + c.phone + ";0001";
    const qint64 t0 = nowNs();
    menu->HandOverCallerLine(line);
    settle();
    const double ms = msSince(t0);
    FrmCall* w = FrmCall::inSlot(0);
    if (!w || w->Label2->text() != c.name || !w->isVisible())
        throw std::runtime_error("the call window does not show the customer " + c.phone.toStdString());
    if (windowSize)
        *windowSize = w->size();
    w->Form_KeyDown(Qt::Key_F1, {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    return ms;
}

const char* const kBareLookup = "SELECT CUSID, CUSNAM, CUSNAK, CUSADD, CUSBIL, CUSROO, CUSTEL1, CUSTEL2, CUSMEM,"
                                " CUSMEM2, CUSC1 FROM CUSTOMER WHERE CUSTEL1 = ? OR CUSTEL2 = ?";

// The caller's row looked up by phone on an index, with a statement kept
// from call to call on a connection kept as the program keeps its own, and
// an empty window of the call window's size shown and painted.
double bareCall(Stmt& lookup, const Caller& c, const QSize& size)
{
    const qint64 t0 = nowNs();
    if (lookup.bind(1, c.phone).bind(2, c.phone).all() != 1)
        throw std::runtime_error("the bare lookup did not find " + c.phone.toStdString());
    const double ms = msSince(t0);
    return ms + bareWindow(size);
}

void BM_CallLineToWindow(benchmark::State& state)
{
    const QString path = "caller-ID line → call window painted with the customer";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        const std::vector<Caller> callers = someCallers(s, 1000);
        Program program(s, true);
        program.menu->mPortModel = "V30Slim";
        const Bare keptConnection(s.file("SYSTEM.dat"), false);
        Stmt keptLookup(keptConnection, kBareLookup);
        QSize size;
        // A few calls first: the steady state of a running program.
        for (int i = 0; i < 3; ++i)
            programCall(program.menu, callers[i], &size);
        size_t next = 3, nextBare = 3;
        const Pairs p = runPairs(
            options().pairs * 3,
            [&] { return programCall(program.menu, callers[next++ % callers.size()]); },
            [&] { return bareCall(keptLookup, callers[nextBare++ % callers.size()], size); });
        Row r = rowOf(path, p);
        r.goal = Goal::RatioAndCeiling;
        r.goalRatio = 2;
        r.goalCeiling = 16;
        addRow(r);
    });
}
BENCHMARK(BM_CallLineToWindow)->Iterations(1);

// ---------------------------------------------------------------- a new process

// A window of the main menu's size with the same buttons, written to a file
// of the copy for the bare processes: "width height", then "x y w h text".
QString menuLookFile(const QString& folder)
{
    return folder + "/bench-menu-look.txt";
}

void writeMenuLook(const QString& folder, FrmStart* menu)
{
    QFile f(menuLookFile(folder));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the menu look");
    QTextStream out(&f);
    out << menu->width() << " " << menu->height() << "\n";
    for (QPushButton* b : menu->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(menu))
            continue;
        const QPoint at = b->mapTo(menu, QPoint(0, 0));
        out << at.x() << " " << at.y() << " " << b->width() << " " << b->height() << " "
            << QString(b->text()).replace('\n', ' ') << "\n";
    }
}

int bareButtons(const QString& folder)
{
    QFile f(menuLookFile(folder));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) - 1 : 0;
}

// A window of the main menu's size with the same buttons, shown and painted.
double bareMenu(const QString& folder)
{
    const qint64 t0 = nowNs();
    QFile f(menuLookFile(folder));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no menu look");
    QTextStream in(&f);
    int width = 0, height = 0;
    in >> width >> height;
    in.readLine();
    auto* w = new QWidget;
    w->resize(width, height);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList parts = line.split(' ');
        if (parts.size() < 4)
            continue;
        auto* button = new QPushButton(parts.mid(4).join(' '), w);
        button->setGeometry(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    }
    w->show();
    settle();
    return msSince(t0);
}

// The children: the program started, or the bare window, each then ready;
// and the first call of each after its start.
const bool registered = [] {
    registerChild("start", [](const QString& folder, const QStringList&) {
        Program program(folder, false);
        if (Module1::gSettings.birthdayPointsOn != 1)
            throw std::runtime_error("birthday points are off in this installation; run gen_bench_data again");
        reportMs(program.startMs);
        closeProgram();
    });
    registerChild("start-bare", [](const QString& folder, const QStringList&) {
        reportMs(bareMenu(folder));
    });
    registerChild("first-call", [](const QString& folder, const QStringList& v) {
        Program program(folder, true);
        program.menu->mPortModel = "V30Slim";
        reportMs(programCall(program.menu, {v.value(0), v.value(1)}));
        closeProgram();
    });
    registerChild("first-call-bare", [](const QString& folder, const QStringList& v) {
        bareMenu(folder);
        const qint64 t0 = nowNs();
        {
            Bare d(folder + "/SYSTEM.dat", false);
            Stmt st(d, kBareLookup);
            if (st.bind(1, v.value(0)).bind(2, v.value(0)).all() != 1)
                throw std::runtime_error("the bare lookup did not find " + v.value(0).toStdString());
        }
        const double lookup = msSince(t0);
        reportMs(lookup + bareWindow(QSize(v.value(2).toInt(), v.value(3).toInt())));
    });
    return true;
}();

void BM_FirstCallAfterStart(benchmark::State& state)
{
    const QString path = "first call after start-up → call window painted";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        const std::vector<Caller> callers = someCallers(s, 100);
        QSize size;
        {
            Program warm(s, true);
            writeMenuLook(s.folder(), warm.menu);
            warm.menu->mPortModel = "V30Slim";
            programCall(warm.menu, callers[0], &size);
        }
        size_t next = 1;
        const Pairs p = runPairs(
            std::max(5, options().pairs / 2),
            [&] {
                const Caller& c = callers[next++ % callers.size()];
                return runChild("first-call", s.folder(), {c.phone, c.name}).ownMs;
            },
            [&] {
                const Caller& c = callers[next % callers.size()];
                return runChild("first-call-bare", s.folder(),
                                {c.phone, c.name, QString::number(size.width()), QString::number(size.height())})
                    .ownMs;
            });
        Row r = rowOf(path, p);
        r.note = "each in a new process, after the main menu and order screen (bare: a window like the menu)";
        r.goal = Goal::RatioAndCeiling;
        r.goalRatio = 2;
        r.goalCeiling = 16;
        addRow(r);
    });
}
BENCHMARK(BM_FirstCallAfterStart)->Iterations(1);

// ---------------------------------------------------------------- start-up

void BM_StartupToMainMenu(benchmark::State& state)
{
    const QString path = "start-up to the main menu, birthday points on";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        {
            Program first(s, false);
            if (Module1::gSettings.birthdayPointsOn != 1)
                throw std::runtime_error("birthday points are off in this installation; run gen_bench_data again");
            writeMenuLook(s.folder(), first.menu);
        }
        std::vector<double> wallProgram, wallBare;
        const auto child = [&](const QString& kind, std::vector<double>& wall) {
            const ChildResult c = runChild(kind, s.folder());
            wall.push_back(c.wallMs);
            return c.ownMs;
        };
        const Pairs p = runPairs(
            std::max(5, options().pairs / 2), [&] { return child("start", wallProgram); },
            [&] { return child("start-bare", wallBare); });
        Row r = rowOf(path, p);
        r.note = QString("a new process each, from its application object to the painted window; bare: a window "
                         "with the same %1 buttons; the whole process until then: %2 ms and %3 ms")
                     .arg(bareButtons(s.folder()))
                     .arg(QString::number(median(wallProgram), 'f', 0))
                     .arg(QString::number(median(wallBare), 'f', 0));
        r.goal = Goal::Ratio;
        r.goalRatio = 1.5;
        addRow(r);
    });
}
BENCHMARK(BM_StartupToMainMenu)->Iterations(1);

} // namespace
