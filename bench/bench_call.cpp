// An incoming call and the start-up, on a copy of the installation in the
// data folder:
// - a caller-ID line handed to the main menu's receive path, until the call
//   window shows the customer (lookup by phone, window shown and painted),
//   beside an indexed lookup by phone and a prepared plain-Qt window with
//   the call window's frame, labels and buttons, filled with the row's texts,
//   shown and painted; the program keeps its look-up's connection and
//   statement from call to call, and so does the bare side;
// - the first call after the program started, in a new process that starts
//   the program to its main menu on a caller-ID line (a pseudo-terminal),
//   from the line written to the port until the call window shows the
//   caller painted, as staff feel it; beside a new process that shows a
//   window like the main menu before its bare call;
// - the start-up to the painted main menu with birthday points on: the
//   program's executable started in a new process, from the process's start
//   (its libraries loaded) to the menu's first paint, beside a plain Qt
//   program that shows a window with the same buttons, timed alike.
#include "shared/Module1.h"
#include "order/FrmCall.h"
#include "startup/FrmStart.h"

#include "BenchSupport.h"
#include "fixtures/PtyPair.h"
#include "platform/msgbox.h"
#include "platform/serial.h"
#include "MenuLook.h"

#include <QApplication>
#include <QScopeGuard>
#include <QFile>
#include <QTextStream>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <benchmark/benchmark.h>

using namespace bench;

namespace {

// Paints of the windows a path picks, while it lives.
class WindowPaints : public QObject {
public:
    explicit WindowPaints(std::function<bool(const QWidget*)> ours) : m_ours(std::move(ours))
    {
        qApp->installEventFilter(this);
    }
    ~WindowPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && m_ours(static_cast<QWidget*>(o)->window()))
            ++count;
        return false;
    }

private:
    std::function<bool(const QWidget*)> m_ours;
};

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
        callers.push_back({st.text(0), st.text(1)});
    if (callers.empty())
        throw std::runtime_error("no customers with a phone");
    return callers;
}

// The line, until the call window shows the caller painted; the window is
// dismissed afterwards, untimed.
double programCall(FrmStart* menu, const Caller& c, QSize* windowSize = nullptr,
                   const std::function<void(const FrmCall&)>& shown = {})
{
    const QString line = "NMB 1211 " + c.phone + ";0001";
    WindowPaints painted([](const QWidget* w) { return qobject_cast<const FrmCall*>(w) != nullptr; });
    const qint64 t0 = nowNs();
    menu->callerLine().readLine(line);
    settleUntil([&] { return painted.count > 0; });
    const double ms = msSince(t0);
    FrmCall* w = FrmCall::inSlot(0);
    if (!w || w->Label2->text() != c.name || !w->isVisible())
        throw std::runtime_error("the call window does not show the customer " + c.phone.toStdString());
    if (windowSize)
        *windowSize = w->size();
    if (shown)
        shown(*w);
    w->Form_KeyDown(Qt::Key_F1, {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    return ms;
}

const char* const kBareLookup = "SELECT CUSID, CUSNAM, CUSNAK, CUSADD, CUSBIL, CUSROO, CUSTEL1, CUSTEL2, CUSMEM,"
                                " CUSMEM2, CUSC1 FROM CUSTOMER WHERE CUSTEL1 = ? OR CUSTEL2 = ?";

// The bare call window: a plain Qt window prepared once, as the program
// prepares its own before the call, with the call window's frame, labels and
// buttons where the program's are, in their fonts and colours. A call fills
// the labels from the caller's row and shows and paints it; it is hidden
// again afterwards, untimed.
class BareCallWindow {
public:
    explicit BareCallWindow(const FrmCall& look)
    {
        m_window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_window.resize(look.size());
        copyLook(look, m_window);
        for (const QGroupBox* f : look.findChildren<QGroupBox*>()) {
            auto* frame = new QGroupBox(f->title(), &m_window);
            frame->setGeometry(f->geometry());
            copyLook(*f, *frame);
            for (const QLabel* l : f->findChildren<QLabel*>()) {
                auto* label = new QLabel(l->text(), frame);
                label->setGeometry(l->geometry());
                copyLook(*l, *label);
                m_labels[l->objectName()] = label;
            }
        }
        for (const QPushButton* b : look.findChildren<QPushButton*>()) {
            auto* button = new QPushButton(b->text(), &m_window);
            button->setGeometry(b->geometry());
            copyLook(*b, *button);
        }
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label7"})
            if (!m_labels.value(name))
                throw std::runtime_error(std::string("the call window has no ") + name);
        // Painted once off the screen with texts in its fonts, as the program
        // prepares its window.
        m_window.winId();
        for (QLabel* l : std::as_const(m_labels))
            if (l->text().isEmpty())
                l->setText(QStringLiteral("0123456789:- 非通知登録がありません"));
        QImage image(m_window.size(), QImage::Format_ARGB32_Premultiplied);
        m_window.render(&image);
    }

    // The caller's row looked up by phone on an index (a statement kept
    // from call to call on a connection kept, as the program keeps its own),
    // its texts put on the labels, the window shown and painted.
    double call(Stmt& lookup, const Caller& c)
    {
        const qint64 t0 = nowNs();
        sqlite3_stmt* st = lookup.bind(1, c.phone).bind(2, c.phone).handle();
        if (sqlite3_step(st) != SQLITE_ROW)
            throw std::runtime_error("the bare lookup did not find " + c.phone.toStdString());
        const auto text = [&lookup](int column) { return lookup.text(column); };
        m_labels["Label1"]->setText(c.phone);
        m_labels["Label2"]->setText(text(1));
        m_labels["Label3"]->setText(text(3) + text(4) + text(5));
        m_labels["Label4"]->setText(QTime::currentTime().toString("H:mm:ss"));
        m_labels["Label5"]->setText(text(0));
        m_labels["Label7"]->setText(text(8));
        sqlite3_reset(st);
        WindowPaints painted([this](const QWidget* w) { return w == &m_window; });
        m_window.show();
        settleUntil([&] { return painted.count > 0; });
        const double ms = msSince(t0);
        m_window.hide();
        settle();
        return ms;
    }

private:
    QWidget m_window;
    QHash<QString, QLabel*> m_labels;
};

void BM_CallLineToWindow(benchmark::State& state)
{
    const QString path = "caller-ID line → call window painted with the customer";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        const std::vector<Caller> callers = someCallers(s, 1000);
        Program program(s, true);
        program.menu->callerLine().setModel("V30Slim");
        const Bare keptConnection(s.file("SYSTEM.dat"), false);
        Stmt keptLookup(keptConnection, kBareLookup);
        // A few calls first: the steady state of a running program. The
        // bare window copies the look of the program's window as a call
        // shows it.
        std::unique_ptr<BareCallWindow> bare;
        for (int i = 0; i < 3; ++i)
            programCall(program.menu, callers[i], nullptr, [&](const FrmCall& w) {
                if (!bare)
                    bare = std::make_unique<BareCallWindow>(w);
            });
        size_t next = 3, nextBare = 3;
        const Pairs p = runPairs(
            options().pairs * 3,
            [&] { return programCall(program.menu, callers[next++ % callers.size()]); },
            [&] { return bare->call(keptLookup, callers[nextBare++ % callers.size()]); });
        Row r = rowOf(path, p);
        r.note = "bare: the row looked up, a prepared plain-Qt window with the same frame, labels and buttons "
                 "filled, shown and painted";
        r.goal = Goal::RatioAndCeiling;
        r.goalRatio = 1.5;
        r.goalCeiling = 16;
        addRow(r);
    });
}
BENCHMARK(BM_CallLineToWindow)->Iterations(1);

// ---------------------------------------------------------------- a new process

// A window of the main menu's size with the same buttons, written to a file
// of the copy for the bare processes (see MenuLook.h).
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
        out << at.x() << " " << at.y() << " " << b->width() << " " << b->height() << " " << b->font().pointSize()
            << " " << (b->font().bold() ? 1 : 0) << " " << QString(b->text()).replace('\n', ' ') << "\n";
    }
    // The boxes shown too (the number box), with what they hold.
    for (QLineEdit* e : menu->findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(menu))
            continue;
        const QPoint at = e->mapTo(menu, QPoint(0, 0));
        out << "edit " << at.x() << " " << at.y() << " " << e->width() << " " << e->height() << " "
            << e->font().pointSize() << " " << (e->font().bold() ? 1 : 0) << " " << e->text() << "\n";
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
    while (!in.atEnd())
        lookControl(w, in.readLine());
    w->show();
    settle();
    return msSince(t0);
}

// The port the first call rings on: set in the installation's port table
// for the program's side of the first call, and cleared again after.
constexpr int kFirstCallPort = 1;

void setFirstCallPort(const Scratch& s, bool on)
{
    Bare d(s.file("SETPORT.dat"), true);
    d.exec(on ? "UPDATE PORTC SET CH = 1, MODEL = 'V30Slim' WHERE ID = 1" : "UPDATE PORTC SET CH = 0 WHERE ID = 1");
}

// The children: the program started, or the bare window, each then ready;
// and the first call of each after its start.
const bool registered = [] {
    registerChild("first-call", [](const QString& folder, const QStringList& v) {
        // A fresh start: the main menu only, its line open on the port.
        fixture::PtyPair pty;
        if (!pty.ok())
            throw std::runtime_error("socat is needed for the first call");
        serial::setDeviceOverride(kFirstCallPort, pty.programEnd());
        Program program(folder, false);
        if (!program.menu->MSComm1->isOpen())
            throw std::runtime_error("the caller-ID line did not open");
        // The call's window on the screen; not the one prepared off it.
        WindowPaints painted([](const QWidget* w) { return qobject_cast<const FrmCall*>(w) && w->isVisible(); });
        const qint64 t0 = nowNs();
        pty.write(("NMB 1211 " + v.value(0) + ";0001\r\n").toLatin1());
        // The line comes through the port's reader: waited for, however the
        // run is displayed (a bound only for a run that fails).
        while (painted.count == 0 && msSince(t0) < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double ms = msSince(t0);
        const FrmCall* w = FrmCall::inSlot(0);
        if (!w || w->Label2->text() != v.value(1) || !w->isVisible())
            throw std::runtime_error("the call window does not show the customer " + v.value(0).toStdString() + " ("
                                     + (w ? w->Label2->text().toStdString() : std::string("no window")) + ", "
                                     + std::to_string(program.menu->callerLine().heldCalls()) + " held, "
                                     + msgbox::shownTexts().join(" / ").toStdString() + ")");
        reportMs(ms);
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
            warm.menu->callerLine().setModel("V30Slim");
            programCall(warm.menu, callers[0], &size);
        }
        // The program's side starts on a caller-ID line; the other rows keep
        // the installation as it was.
        setFirstCallPort(s, true);
        const auto portBack = qScopeGuard([&s] { setFirstCallPort(s, false); });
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
        r.note = "each in a new process: from the line written to the port at a fresh start (the main menu only) to"
                 " the call window painted (bare: a window like the menu, then the look-up and window)";
        r.goal = Goal::RatioAndCeiling;
        r.goalRatio = 2;
        r.goalCeiling = 16;
        addRow(r);
    });
}
BENCHMARK(BM_FirstCallAfterStart)->Iterations(1);

// ---------------------------------------------------------------- start-up

// The program's own executable started on the copy (tarvoni_startprobe: the
// same main() and libraries as tarvoni, ending at the main menu's first
// paint) beside a plain Qt program that shows a window with the same buttons
// (tarvoni_bare_menu); both timed from the start of the process to the line
// it writes after that first paint, so loading the libraries counts.
void BM_StartupToMainMenu(benchmark::State& state)
{
    const QString path = "start-up to the main menu, birthday points on";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        {
            Program first(s, false);
            if (!Module1::gSettings.birthdayPointsOn)
                throw std::runtime_error("birthday points are off in this installation; run gen_bench_data again");
            writeMenuLook(s.folder(), first.menu);
        }
        std::vector<double> ownProgram, ownBare;
        const auto start = [&](const QString& program, const QStringList& arguments, std::vector<double>& own) {
            const ChildResult c = runProcess(program, arguments);
            own.push_back(c.ownMs);
            return c.wallMs;
        };
        const Pairs p = runPairs(
            std::max(7, options().pairs),
            [&] {
                // As after the shop's last normal exit: the probe ends at
                // its first paint without giving its lock back, and a start
                // that finds a lock takes the path of a crashed copy.
                QFile::remove(s.folder() + "/Tarvoni.lock");
                return start(TARVONI_START_PROBE_PATH, {s.folder()}, ownProgram);
            },
            [&] { return start(TARVONI_BARE_MENU_PATH, {menuLookFile(s.folder())}, ownBare); });
        Row r = rowOf(path, p);
        r.note = QString("a new process each, from its start to its window's first paint, the program's after a"
                         " normal exit (no lock left); bare: a plain Qt program showing the same %1 buttons and"
                         " boxes in the same font; from main() on: %2 ms and %3 ms")
                     .arg(bareButtons(s.folder()))
                     .arg(QString::number(median(ownProgram), 'f', 0))
                     .arg(QString::number(median(ownBare), 'f', 0));
        r.goal = Goal::Ratio;
        r.goalRatio = 1.3;
        addRow(r);
    });
}
BENCHMARK(BM_StartupToMainMenu)->Iterations(1);

} // namespace
