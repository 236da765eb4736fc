// What every path of tarvoni_bench shares: the options, scratch copies of
// the generated installation, the running program, connections opened as
// the program opens them, and the pairs of measurements with their table.
//
// Each path is measured as pairs: the program side (the real screens and
// functions the shop uses) and its bare reference (the least work that gives
// the same result) run one after the other on the same files, alternating
// which goes first. A row reports the median of each side and the median of
// the per-pair ratios, so one slow fsync or a page-cache miss moves a single
// pair, not the row.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

class FrmStart;
class FrmMain;

namespace bench {

// ---------------------------------------------------------------- options

struct Options {
    QString source = "/tmp/bench"; // made by gen_bench_data
    QString dataFolder;            // scratch copies on the disk (default: beside the source)
    QString tmpfs = "/dev/shm";    // scratch copies on tmpfs; empty: no tmpfs rows
    int pairs = 21;                // pairs of a quick path (slow paths take fewer)
    QString display;               // set: every path runs on this X display (Xvfb with openbox)
};
Options& options();

// One application object for the whole run, with the program's font: on
// the offscreen platform, or on the X display of the options.
void ensureApplication();
// The program closed, the scratch copies removed, the application object gone.
void finish();

// ---------------------------------------------------------------- scratch copies

enum class Place { Data, Tmpfs };
QString placeName(Place place);

// The generated installation copied into a folder of its own under the data
// folder or tmpfs, flushed to the disk before anything is measured. Today
// holds the generated day (about 300 orders) or, topped up, 3,000 orders;
// the slip counter is today's, continuing after today's last slip.
class Scratch {
public:
    Scratch(Place place, int dayOrders);
    ~Scratch();
    QString folder() const { return m_folder; }
    QString file(const QString& name) const { return m_folder + "/" + name; }
    Place place() const { return m_place; }
    int todaysOrders() const;

private:
    Place m_place;
    QString m_folder;
};
// The copy a path runs on, kept between paths that want the same one; with
// dayOrders, today holds that many orders (or, unless exact, a few more
// that earlier paths committed).
Scratch& scratch(Place place, int dayOrders = 0, bool exact = false);
// The copy of a place dropped: a path that changed it beyond what later
// paths expect (the clean-up empties a year of the log) leaves the next
// path a fresh copy.
void dropScratch(Place place);
// Today as the program reads it.
QString today();
// A file's (or a folder's) contents and names written to the disk.
void flushFile(const QString& path);

// ---------------------------------------------------------------- bare side

// A connection opened the way the program opens one for each operation: a
// new handle, the same flags and busy timeout, synchronous FULL when
// writing. Nothing is kept between operations.
class Bare {
public:
    Bare(const QString& file, bool write);
    ~Bare();
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;
    sqlite3* handle() const { return m_db; }
    void exec(const char* sql);

private:
    sqlite3* m_db = nullptr;
};

class Stmt {
public:
    Stmt(const Bare& db, const char* sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& bind(int i, const QString& text);
    Stmt& bind(int i, sqlite3_int64 v);
    // Steps through every row, reading every column as the screen would
    // read it; gives the rows. bytes adds the size of what was read.
    int all(qint64* bytes = nullptr);
    sqlite3_int64 scalar();
    // The text of column c of the row the statement stands on.
    QString text(int c) const;
    void run();
    sqlite3_stmt* handle() const { return m_st; }

private:
    sqlite3_stmt* m_st = nullptr;
    std::vector<QByteArray> m_keep;
};

// ---------------------------------------------------------------- program side

// The program started on a scratch copy as the shop starts it: the main menu
// (settings, caches, slip counter, the birthday pass), message boxes answered
// by a script, prints as PDF files in the copy; optionally the order screen
// opened from the main menu.
class Program {
public:
    Program(const QString& folder, bool openOrderScreen);
    Program(const Scratch& copy, bool openOrderScreen) : Program(copy.folder(), openOrderScreen) {}
    ~Program();
    FrmStart* menu = nullptr;
    FrmMain* order = nullptr;
    // Milliseconds from the start until the main menu was shown and painted.
    double startMs = 0;
};
// Everything the running program left on screen removed, its state reset.
void closeProgram();

// The control of a form by its object name ("Text22"); throws unless the form
// has exactly one of that name and type.
template <class W>
W* control(QObject* form, const char* name)
{
    const QList<W*> found = form->findChildren<W*>(QString::fromLatin1(name));
    if (found.size() != 1)
        throw std::runtime_error(form->objectName().toStdString() + " has " + std::to_string(found.size())
                                 + " controls named " + name);
    return found.first();
}
// The element index of a control array ("Command2(3)").
template <class W>
W* control(QObject* form, const char* name, int index)
{
    return control<W>(form, (std::string(name) + "(" + std::to_string(index) + ")").c_str());
}

// Posted events handled, windows painted.
void settle();
// settle, then, on a real display, events until done (at most 2 s): a
// window shown there is painted only once the window manager has mapped it,
// so both sides of a pair wait for their window's first paint. Offscreen a
// shown window is painted by settle already.
void settleUntil(const std::function<bool()>& done);
// settle, then events for ms more: what a view puts off to a timer of its
// own (an item view's delayed layout and repaint) is done too, as it is
// before anyone's next tap.
void settleIdle(int ms);
// Events handled in rounds (posted events sent, then what the loop has,
// zero-time timers included) from startNs on, until widget has painted
// since `paints` was first counted and then stays idle: a view resets, lays
// its rows out after a zero-time timer of its own and may paint again, so
// the first paint is not the list staff see. Idle: three rounds in a row
// (on a real display also 50 ms) without another paint. Gives the
// milliseconds from startNs to the end of the round that painted last; the
// idle rounds after it are not counted. Throws when nothing was painted
// within 2 s. paints gives the paints counted so far.
double untilLastPaint(qint64 startNs, const std::function<int()>& paints, const std::function<std::string()>& what);
// A bare widget takes the font, palette and background filling of the
// program's widget it stands for.
void copyLook(const QWidget& from, QWidget& to);
// The window staff are working in, before anything of a pair is timed: the
// active window, raised by the window manager, with what its activation
// painted done. On a real display the two sides of a pair each have windows
// on the screen; otherwise one side's press would deactivate the other
// side's window and its repaint be timed with the press.
void workIn(QWidget& window);
// Milliseconds since t0 (a QElapsedTimer's nsecsElapsed()).
double msSince(qint64 startNs);
qint64 nowNs();

// A top-level window of that size with nothing on it, shown and painted;
// gives the milliseconds. The window is deleted afterwards, untimed.
double bareWindow(const QSize& size);

// Heap in use, in bytes (every arena).
qint64 heapInUse();

// ---------------------------------------------------------------- a process of its own

// Paths that begin with a start of the program run in a new process of this
// executable (tarvoni_bench --child=KIND --folder=FOLDER [VALUE...]), so
// nothing of an earlier start is warm. The child writes one line: "ms
// <milliseconds>" that it measured itself, or "error <text>".
struct ChildResult {
    double wallMs = 0; // from the start of the process to its line
    double ownMs = 0;  // what the child measured
};
ChildResult runChild(const QString& kind, const QString& folder, const QStringList& values = {});
// Starts another executable that writes the same one line; the wall time
// runs from its start to its line.
ChildResult runProcess(const QString& program, const QStringList& arguments);
// The body of a child; gives the process's exit code.
using ChildBody = std::function<void(const QString& folder, const QStringList& values)>;
void registerChild(const QString& kind, ChildBody body);
int runAsChild(const QString& kind, const QString& folder, const QStringList& values);
// What a child reports: its own measurement.
void reportMs(double ms);

// ---------------------------------------------------------------- pairs and the table

double median(std::vector<double> v);

struct Pairs {
    std::vector<double> program, bare;
    double programMedian() const;
    double bareMedian() const;
    double ratioMedian() const;    // median of program/bare per pair
    double overheadMedian() const; // median of program-bare per pair
};
// Runs n pairs; each side measures itself (untimed preparation inside) and
// gives milliseconds. Even pairs run the program first, odd pairs the bare side.
Pairs runPairs(int n, const std::function<double()>& program, const std::function<double()>& bare);

enum class Goal { None, Ratio, Overhead, RatioAndCeiling };
struct Row {
    QString path;
    QString unit = "ms";
    double program = 0, bare = 0, ratio = 0, overhead = 0;
    int pairs = 0;
    Goal goal = Goal::None;
    double goalRatio = 0;     // Ratio: ratio <= goalRatio
    double goalOverhead = 0;  // Overhead: program - bare <= goalOverhead
    double goalCeiling = 0;   // RatioAndCeiling: also the slowest program pair under it
    double programMax = 0;
    QString note;
    QString failure;
};
// A row from pairs of milliseconds.
Row rowOf(const QString& path, const Pairs& p);
void addRow(const Row& row);
void addFailure(const QString& path, const QString& what);
void printTable();

// Runs body as one benchmark of the run; a failure becomes a row of its own.
void runPath(benchmark::State& state, const QString& path, const std::function<void()>& body);

} // namespace bench
