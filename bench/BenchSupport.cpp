/*
 * Benchmark support: one shared Qt application, per-place scratch copies of the installation's
 * SQLite files with today's order count adjusted, thin sqlite3 wrappers for the bare side,
 * starting and tearing down the real program, child processes that answer with one "ms" line, and
 * paired measurements turned into a markdown table. A path normally runs inside runPath: its body
 * asks scratch() for a copy, opens a Program or Bare connections on it, times both sides through
 * runPairs, and files the result with rowOf and addRow. printTable prints every collected row at
 * the end. finish must run before static destructors so that the copies and the QApplication go
 * first.
 */
#include "BenchSupport.h"

#include "order/FrmMain.h"
#include "platform/appfont.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <unistd.h>

namespace bench {

// A function-local static, built on the first call and shared by every caller; the display field
// must be set before ensureApplication runs, because it chooses the platform there.
Options& options()
{
    static Options o;
    return o;
}

namespace {

// Created by ensureApplication and deleted by finish; nothing else owns it.
QApplication* gApp = nullptr;

// At most one copy per Place; destroying a unique_ptr here through erase, clear or reset runs
// ~Scratch, which removes that copy's folder.
std::map<Place, std::unique_ptr<Scratch>>& copies()
{
    static std::map<Place, std::unique_ptr<Scratch>> c;
    return c;
}

} // namespace

void ensureApplication()
{
    // Any existing application, including one made elsewhere, makes this a no-op, so runPath and
    // runAsChild can call it every time.
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv, so they must outlive it; hence static
    // storage.
    static int argc = 1;
    static char name[] = "tarvoni_bench";
    static char* argv[] = {name, nullptr};
    // A display in the options forces the xcb platform on that display; otherwise offscreen is
    // used unless the environment already names a platform.
    if (!options().display.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", options().display.toLocal8Bit());
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The environment above must be set before this constructor, which picks the platform plugin.
    gApp = new QApplication(argc, argv);
    QApplication::setApplicationName("Tarvoni");
    QApplication::setOrganizationName("Tarvoni");
    appfont::apply();
    // The offscreen platform reports every raise() of a window; keep the
    // table readable.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Only messages whose type is QtCriticalMsg or higher in Qt's enum reach stderr, one per
        // line; debug and warning output is dropped.
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

// ---------------------------------------------------------------- scratch copies

QString placeName(Place place)
{
    // Any place other than Data is labelled tmpfs; the label only appears in progress messages.
    return place == Place::Data ? "data folder" : "tmpfs";
}

QString today()
{
    // Four-digit year, then two-digit month and day, slash-separated, so plain text comparison
    // such as USEDAY < ? orders days correctly.
    return clock_::today().toString("yyyy/MM/dd");
}

void flushFile(const QString& path)
{
    // Read-only is enough for fsync, and it also opens a directory, whose fsync writes its
    // entries; a path that cannot be opened is skipped without an error.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

namespace {

int countToday(const QString& useFile)
{
    // A new read-only connection per count, closed when the function returns.
    Bare d(useFile, false);
    Stmt st(d, "SELECT COUNT(*) FROM USE WHERE USEDAY = ?");
    return int(st.bind(1, today()).scalar());
}

// Adds orders to today, copied with their lines from the days before, or
// drops today's latest orders with their lines down to the target, and sets
// today's slip counter after the last order left: the day a shop has when
// the counter reaches that many.
void fillToday(const Scratch& s, int target)
{
    // The count comes from its own connection, closed before the write connection below opens.
    const int have = countToday(s.file("USE.dat"));
    const QString day = today();
    if (have < target) {
        Bare d(s.file("USE.dat"), true);
        // Affects only this connection; the copy is made durable by a later flushFile where one
        // follows.
        d.exec("PRAGMA synchronous=OFF");
        // IMMEDIATE takes the write lock at once, so the maxima read below cannot change before
        // the inserts use them.
        d.exec("BEGIN IMMEDIATE");
        // Today's highest slip number; copies continue from it, and it is 0 when today has no
        // orders yet.
        const sqlite3_int64 lastSlip = Stmt(d, "SELECT COALESCE(MAX(DID), 0) FROM USE WHERE USEDAY = ?")
                                           .bind(1, day)
                                           .scalar();
        // Maps each chosen source order (old USEID) to its position n, counted from 1.
        d.exec("CREATE TEMP TABLE src (old INTEGER, n INTEGER)");
        // Takes the target − have newest earlier-day orders with USEC3 = 1 and numbers them by
        // ascending USEID. With have 300 and target 3000 that is 2700 rows; if fewer qualify,
        // fewer are copied and today stays short.
        Stmt src(d, "INSERT INTO temp.src SELECT USEID, ROW_NUMBER() OVER (ORDER BY USEID)"
                    " FROM (SELECT USEID FROM USE WHERE USEDAY < ? AND USEC3 = 1 ORDER BY USEID DESC LIMIT ?)");
        src.bind(1, day).bind(2, sqlite3_int64(target - have)).run();
        // New USEIDs are lastUse + n, which is above every existing id; an empty table gives NULL,
        // and scalar turns that into 0.
        const sqlite3_int64 lastUse = Stmt(d, "SELECT MAX(USEID) FROM USE").scalar();
        const sqlite3_int64 lastOrd = Stmt(d, "SELECT COALESCE(MAX(ORDID), 0) FROM ORD").scalar();
        // A copy keeps every source column except USEID, USEDAY and DID. With lastUse 50000 and
        // lastSlip 300, copy n = 1 gets USEID 50001, today's date and DID 301.
        Stmt use(d, "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USEADD, USETEL, USETAX,"
                    " USEC1, USEC2, USECLA, USEJUB, USEORD, USEPEP, USEDIM, USEPOI2, USEC3, USEPOI, USEACC2,"
                    " USETIC, USEMEM)"
                    " SELECT ? + s.n, ?, u.USETI, u.USEACC, u.USENAM, ? + s.n, u.USENO,"
                    " u.USEADD, u.USETEL, u.USETAX, u.USEC1, u.USEC2, u.USECLA, u.USEJUB, u.USEORD, u.USEPEP,"
                    " u.USEDIM, u.USEPOI2, u.USEC3, u.USEPOI, u.USEACC2, u.USETIC, u.USEMEM"
                    " FROM temp.src s JOIN USE u ON u.USEID = s.old ORDER BY s.n");
        use.bind(1, lastUse).bind(2, day).bind(3, lastSlip).run();
        // ORDNO links a line to its order's USEID. Each source order's lines are copied under
        // ORDNO = lastUse + n, the new copy, with ORDIDs continuing from lastOrd in (n, old ORDID)
        // order.
        Stmt ord(d, "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB)"
                    " SELECT ? + ROW_NUMBER() OVER (ORDER BY s.n, o.ORDID), ?, ? + s.n,"
                    " o.ORDMEN, o.ORDNU, o.ORDMON, o.ORDTIME, o.ORDJUB"
                    " FROM temp.src s JOIN ORD o ON o.ORDNO = s.old");
        ord.bind(1, lastOrd).bind(2, day).bind(3, lastUse).run();
        d.exec("DROP TABLE temp.src");
        d.exec("COMMIT");
    } else if (have > target) {
        Bare d(s.file("USE.dat"), true);
        d.exec("PRAGMA synchronous=OFF");
        d.exec("BEGIN IMMEDIATE");
        d.exec("CREATE TEMP TABLE dropped (id INTEGER PRIMARY KEY)");
        // The have − target highest USEIDs of today, i.e. the latest orders.
        Stmt(d, "INSERT INTO temp.dropped SELECT USEID FROM USE WHERE USEDAY = ? ORDER BY USEID DESC LIMIT ?")
            .bind(1, day)
            .bind(2, sqlite3_int64(have - target))
            .run();
        // The lines of the dropped orders are removed through ORDNO, then the orders themselves.
        d.exec("DELETE FROM ORD WHERE ORDNO IN (SELECT id FROM temp.dropped)");
        d.exec("DELETE FROM USE WHERE USEID IN (SELECT id FROM temp.dropped)");
        d.exec("DROP TABLE temp.dropped");
        d.exec("COMMIT");
    }
    // The counter of today continues after today's last slip.
    sqlite3_int64 lastSlip = 0;
    {
        // Read after either branch, or when have == target and nothing changed, through a fresh
        // read-only connection, so the counter matches what was committed.
        Bare d(s.file("USE.dat"), false);
        lastSlip = Stmt(d, "SELECT COALESCE(MAX(DID), 0) FROM USE WHERE USEDAY = ?").bind(1, day).scalar();
    }
    // Row 1 of SYSTEM.dat's DID table gets today's date and today's highest DID from USE.dat.
    Bare sys(s.file("SYSTEM.dat"), true);
    Stmt(sys, "UPDATE DID SET DDAY = ?, DID = ? WHERE ID = 1").bind(1, day).bind(2, lastSlip).run();
}

} // namespace

Scratch::Scratch(Place place, int dayOrders) : m_place(place)
{
    // The folder name carries the place and the process id, e.g. it ends in -tmpfs-4242 for pid
    // 4242, so separate runs sharing a base folder do not collide.
    const QString base = place == Place::Data ? options().dataFolder : options().tmpfs;
    m_folder = QDir(base).filePath(QString("tarvoni-bench-%1-%2")
                                       .arg(place == Place::Data ? "data" : "tmpfs")
                                       .arg(QCoreApplication::applicationPid()));
    // Clears a folder of the same name left by this process; QFile::copy does not overwrite
    // existing files. A throw below leaves a partial folder, which the next construction clears
    // here.
    QDir(m_folder).removeRecursively();
    if (!QDir().mkpath(m_folder))
        throw std::runtime_error("cannot create " + m_folder.toStdString());
    // Every database file of the installation: the start-up refuses a
    // folder that lacks one.
    const QStringList files = QDir(options().source).entryList({"*.dat"}, QDir::Files);
    // The three required files are checked before anything is copied; the first one missing is
    // named in the exception.
    for (const char* f : {"SYSTEM.dat", "USE.dat", "SETPORT.dat"})
        if (!files.contains(f))
            throw std::runtime_error(std::string("no ") + f + " in " + options().source.toStdString());
    for (const QString& f : files)
        if (!QFile::copy(options().source + "/" + f, file(f)))
            throw std::runtime_error("cannot copy " + f.toStdString() + " from " + options().source.toStdString());
    // With 0 the generated day is kept as it is.
    if (dayOrders > 0)
        fillToday(*this, dayOrders);
    // Nothing of the copy is left to write back while the disk is measured.
    for (const QString& f : files)
        flushFile(file(f));
    // fsync on the folder writes the names of the copied files.
    flushFile(m_folder);
}

Scratch::~Scratch()
{
    // Runs whenever the map entry is reset, erased or cleared.
    QDir(m_folder).removeRecursively();
}

int Scratch::todaysOrders() const
{
    return countToday(file("USE.dat"));
}

void finish()
{
    // Order matters: the program's windows and state go while the copies still exist, then the
    // copies, and then the application, deleted explicitly rather than left to exit-time
    // destruction.
    closeProgram();
    copies().clear();
    // Before the exit handlers: Qt's own globals are gone by then.
    delete gApp;
    gApp = nullptr;
}

Scratch& scratch(Place place, int dayOrders, bool exact)
{
    // operator[] adds an empty pointer for a place seen the first time.
    std::unique_ptr<Scratch>& s = copies()[place];
    // An existing copy is only re-checked when a count is asked for; with dayOrders 0 it is
    // returned as it is, whatever today holds.
    if (s && dayOrders > 0) {
        const int n = s->todaysOrders();
        // Commits add to the day; a day grown past the one wanted is laid
        // anew.
        if (n < dayOrders)
            fillToday(*s, dayOrders);
        else if (n > (exact ? dayOrders : dayOrders * 3 / 2))
            s.reset();
    }
    // After a reset the old folder is already gone, so the new copy can reuse the same name.
    if (!s) {
        std::fprintf(stderr, "  copying the installation to the %s (%s)...\n", qPrintable(placeName(place)),
                     qPrintable(place == Place::Data ? options().dataFolder : options().tmpfs));
        s = std::make_unique<Scratch>(place, dayOrders);
    }
    return *s;
}

void dropScratch(Place place)
{
    // Erasing a place that has no copy does nothing; the next scratch() call for the place builds
    // a new one.
    copies().erase(place);
}

// ---------------------------------------------------------------- bare side

Bare::Bare(const QString& file, bool write)
{
    // No create flag, so a missing file fails to open; FULLMUTEX opens the handle in serialized
    // mode.
    const int flags = (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even on failure, and that handle still has to be
        // closed.
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + file.toStdString());
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Waits up to 5 s on a locked database before SQLITE_BUSY is returned.
    sqlite3_busy_timeout(m_db, 5000);
    // fillToday switches this back to OFF for its bulk work.
    if (write)
        exec("PRAGMA synchronous=FULL");
}

Bare::~Bare()
{
    sqlite3_close_v2(m_db);
}

void Bare::exec(const char* sql)
{
    char* err = nullptr;
    // sqlite3_exec may run several semicolon-separated statements; its message is freed before the
    // throw, which carries the SQL text.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(msg + " : " + sql);
    }
}

Stmt::Stmt(const Bare& db, const char* sql)
{
    // Length −1 reads up to the terminating zero; only the first statement in sql is prepared. A
    // failure throws before m_st can be finalized, and it is null then.
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db.handle())) + " : " + sql);
}

Stmt::~Stmt()
{
    sqlite3_finalize(m_st);
}

Stmt& Stmt::bind(int i, const QString& text)
{
    m_keep.push_back(text.toUtf8());
    // The exact byte length is passed, and SQLITE_TRANSIENT makes SQLite take its own copy before
    // the call returns.
    sqlite3_bind_text(m_st, i, m_keep.back().constData(), int(m_keep.back().size()), SQLITE_TRANSIENT);
    return *this;
}

Stmt& Stmt::bind(int i, sqlite3_int64 v)
{
    sqlite3_bind_int64(m_st, i, v);
    return *this;
}

int Stmt::all(qint64* bytes)
{
    int rows = 0;
    int rc;
    const int cols = sqlite3_column_count(m_st);
    while ((rc = sqlite3_step(m_st)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < cols; ++c) {
            // Text as the screen shows it, numbers as text too.
            sqlite3_column_text(m_st, c);
            const int n = sqlite3_column_bytes(m_st, c);
            // *bytes is added to, not set, so the caller initializes it and can sum over several
            // runs.
            if (bytes)
                *bytes += n;
        }
    }
    // An error is thrown before the reset, leaving the statement unreset.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(m_st)));
    // The reset keeps the bindings, so calling all() again repeats the same query.
    sqlite3_reset(m_st);
    return rows;
}

QString Stmt::text(int c) const
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_st, c)), sqlite3_column_bytes(m_st, c));
}

sqlite3_int64 Stmt::scalar()
{
    // Only the first column of the first row is read; no row, or a NULL, gives 0.
    sqlite3_int64 v = 0;
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        v = sqlite3_column_int64(m_st, 0);
    else if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(m_st)));
    sqlite3_reset(m_st);
    return v;
}

void Stmt::run()
{
    // Any result other than SQLITE_DONE, including a returned row, throws.
    if (sqlite3_step(m_st) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(m_st)));
    sqlite3_reset(m_st);
}

// ---------------------------------------------------------------- program side

qint64 nowNs()
{
    // The clock starts on the first call, so every value is relative to it and the first call
    // returns about 0.
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t.nsecsElapsed();
}

double msSince(qint64 startNs)
{
    // A difference of 2,500,000 ns gives 2.5 ms.
    return double(nowNs() - startNs) / 1e6;
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    // One pass of the loop after posting, for what the sent events queued, paints included.
    QCoreApplication::processEvents();
}

void settleUntil(const std::function<bool()>& done)
{
    settle();
    // Offscreen, settle alone suffices; there is no 2 s loop.
    if (options().display.isEmpty())
        return;
    const qint64 t0 = nowNs();
    // It ends on done or after 2 s; a timeout does not throw.
    while (!done() && msSince(t0) < 2000)
        QCoreApplication::processEvents();
}

void settleIdle(int ms)
{
    settle();
    QElapsedTimer waited;
    waited.start();
    // Rounds of at most 5 ms each until ms have passed, so settleIdle(20) spins at least four
    // rounds.
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double untilLastPaint(qint64 startNs, const std::function<int()>& paints, const std::function<std::string()>& what)
{
    const bool display = !options().display.isEmpty();
    int seen = 0;
    double lastMs = 0;
    int quietRounds = 0;
    qint64 quietSince = nowNs();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const int now = paints();
        // Any change in the paint count stamps the end of this round as the latest paint and
        // restarts the quiet count.
        if (now != seen) {
            seen = now;
            lastMs = msSince(startNs);
            quietRounds = 0;
            quietSince = nowNs();
            continue;
        }
        ++quietRounds;
        // Paints ending in round 2, then quiet rounds 3, 4 and 5, return the time stamped at round
        // 2 (on a display, only once 50 ms have also passed since).
        if (seen > 0 && quietRounds >= 3 && (!display || msSince(quietSince) >= 50))
            return lastMs;
        // After 2 s a view still painting returns its last stamp; one that never painted throws,
        // naming what().
        if (msSince(startNs) > 2000) {
            if (seen == 0)
                throw std::runtime_error("not painted: " + what());
            return lastMs;
        }
    }
}

void workIn(QWidget& window)
{
    // Offscreen there is no window manager to raise or activate through.
    if (options().display.isEmpty())
        return;
    window.raise();
    window.activateWindow();
    // Waits for activation, at most 2 s, then 20 ms more for the repaints activation causes.
    settleUntil([&] { return window.isActiveWindow(); });
    settleIdle(20);
}

void copyLook(const QWidget& from, QWidget& to)
{
    to.setFont(from.font());
    to.setPalette(from.palette());
    to.setAutoFillBackground(from.autoFillBackground());
}

void closeProgram()
{
    // Widgets already scheduled with deleteLater are destroyed before the window list is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // QPointer becomes null when deleting one window destroys another, and deleting null is a
    // no-op.
    QList<QPointer<QWidget>> all;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            all << w;
    for (const QPointer<QWidget>& w : all)
        delete w.data();
    // A second pass for deleteLater calls made by the destructors above.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (msgbox::scripted())
        msgbox::scriptStop();
    Module1::Reset();
    paths::setProgramFolder(QString());
}

Program::Program(const QString& folder, bool openOrderScreen)
{
    ensureApplication();
    // Whatever an earlier start left is cleared before the new folder is set.
    closeProgram();
    paths::setProgramFolder(folder);
    Module1::gDataFolder = folder + "/";
    msgbox::scriptStart();
    printer::setPdfOnly(true);
    // Locations derived from XDG_DATA_HOME resolve inside the copy's private folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + "/private"));

    // startMs covers creating the menu, showing it and one settle.
    const qint64 t0 = nowNs();
    menu = FrmStart::instance();
    if (menu->mustExit())
        throw std::runtime_error("the program would not start");
    menu->show();
    settle();
    startMs = msSince(t0);
    if (openOrderScreen) {
        // The first button of the menu's Command1 array is clicked as staff would click it, and
        // the order screen is then taken from FrmMain::instance().
        menu->Command1[0]->click();
        order = FrmMain::instance();
        settle();
    }
    // Any message box shown during the start counts as a failure; the texts are joined with " / ".
    if (!msgbox::shown().isEmpty())
        throw std::runtime_error("the start-up said: " + msgbox::shownTexts().join(" / ").toStdString());
}

Program::~Program()
{
    closeProgram();
}

double bareWindow(const QSize& size)
{
    const qint64 t0 = nowNs();
    auto* w = new QWidget;
    w->resize(size);
    w->show();
    settle();
    const double ms = msSince(t0);
    delete w;
    return ms;
}

qint64 heapInUse()
{
    // Bytes allocated in the malloc arenas plus bytes in blocks obtained through mmap.
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

// ---------------------------------------------------------------- a process of its own

namespace {

std::map<QString, ChildBody>& children()
{
    static std::map<QString, ChildBody> c;
    return c;
}

} // namespace

void registerChild(const QString& kind, ChildBody body)
{
    // Registering a kind again replaces its body.
    children()[kind] = std::move(body);
}

ChildResult runChild(const QString& kind, const QString& folder, const QStringList& values)
{
    // The child is this same executable, given --child and --folder ahead of the values.
    return runProcess(QCoreApplication::applicationFilePath(),
                      QStringList{"--child=" + kind, "--folder=" + folder} + values);
}

ChildResult runProcess(const QString& program, const QStringList& arguments)
{
    QProcess child;
    child.setProgram(program);
    child.setArguments(arguments);
    // The child's stderr goes straight to ours; only stdout is read for its line.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildResult r;
    const qint64 t0 = nowNs();
    child.start();
    QByteArray line;
    // Reads until a newline arrives, or until 60 s pass without output or the process ends.
    while (!line.contains('\n')) {
        if (!child.waitForReadyRead(60000))
            break;
        line += child.readAllStandardOutput();
    }
    // The wall time ends at the line's arrival, before the wait for exit.
    r.wallMs = msSince(t0);
    child.waitForFinished(60000);
    line = line.trimmed();
    // "ms 12.5000" gives 12.5; any other output, "error …" lines included, becomes the exception
    // text, or "nothing" when empty.
    if (line.startsWith("ms "))
        r.ownMs = line.mid(3).toDouble();
    else
        throw std::runtime_error("the process " + QFileInfo(program).fileName().toStdString() + " said: "
                                 + (line.isEmpty() ? std::string("nothing") : line.toStdString()));
    return r;
}

void reportMs(double ms)
{
    // Flushed, so the parent sees the line even if the child exits abruptly afterwards.
    std::printf("ms %.4f\n", ms);
    std::fflush(stdout);
}

int runAsChild(const QString& kind, const QString& folder, const QStringList& values)
{
    // Exit code 2 means an unknown kind and 1 a thrown exception; on success nothing is printed
    // here, so the body must call reportMs or runProcess throws.
    const auto it = children().find(kind);
    if (it == children().end()) {
        std::printf("error no such child: %s\n", qPrintable(kind));
        return 2;
    }
    try {
        ensureApplication();
        it->second(folder, values);
    } catch (const std::exception& e) {
        std::printf("error %s\n", e.what());
        std::fflush(stdout);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- pairs

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // {3,1,2} gives 2; {4,1,3,2} gives (2+3)/2 = 2.5. v is a copy, so sorting leaves the caller's
    // vector alone.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

namespace {

std::vector<Row>& table()
{
    static std::vector<Row> rows;
    return rows;
}

QString ms(double v, const QString& unit)
{
    // Megabytes always get one decimal; milliseconds get two below 10 and one from 10 up, e.g.
    // 9.876 → "9.88 ms" and 12.34 → "12.3 ms".
    if (unit == "MB")
        return QString::number(v, 'f', 1) + " MB";
    return QString::number(v, 'f', v < 10 ? 2 : 1) + " ms";
}

QString ratioText(double r)
{
    return QString::number(r, 'f', r < 10 ? 2 : 1) + "×";
}

} // namespace

double Pairs::programMedian() const
{
    return median(program);
}

double Pairs::bareMedian() const
{
    return median(bare);
}

double Pairs::ratioMedian() const
{
    std::vector<double> r;
    for (size_t i = 0; i < program.size(); ++i)
        r.push_back(bare[i] > 0 ? program[i] / bare[i] : 0);
    return median(r);
}

double Pairs::overheadMedian() const
{
    std::vector<double> r;
    // The same pairs give overheads 5, 6, 0 and a median of 5.
    for (size_t i = 0; i < program.size(); ++i)
        r.push_back(program[i] - bare[i]);
    return median(r);
}

Pairs runPairs(int n, const std::function<double()>& program, const std::function<double()>& bare)
{
    Pairs p;
    for (int i = 0; i < n; ++i) {
        double a, b;
        // Pair 0 runs the program first, pair 1 the bare side first, and so on, so warm-up effects
        // fall on each side equally.
        if (i % 2 == 0) {
            a = program();
            b = bare();
        } else {
            b = bare();
            a = program();
        }
        p.program.push_back(a);
        p.bare.push_back(b);
    }
    return p;
}

Row rowOf(const QString& path, const Pairs& p)
{
    Row r;
    r.path = path;
    r.program = p.programMedian();
    r.bare = p.bareMedian();
    r.ratio = p.ratioMedian();
    r.overhead = p.overheadMedian();
    r.pairs = int(p.program.size());
    // With no pairs the maximum stays 0, like the medians.
    r.programMax = p.program.empty() ? 0 : *std::max_element(p.program.begin(), p.program.end());
    return r;
}

void addRow(const Row& row)
{
    table().push_back(row);
    // Rows from a display run get a suffix on their path, so they stand apart from offscreen rows.
    if (!options().display.isEmpty())
        table().back().path += " — Xvfb + openbox";
}

void addFailure(const QString& path, const QString& what)
{
    Row r;
    r.path = path;
    r.failure = what;
    table().push_back(r);
}

void printTable()
{
    QStringList lines;
    lines << "| path | program | bare | ratio | goal | met |" << "|---|---|---|---|---|---|";
    for (const Row& r : table()) {
        // A failed row shows only its path and message; the other cells stay empty.
        if (!r.failure.isEmpty()) {
            lines << QString("| %1 | failed: %2 | | | | |").arg(r.path, r.failure);
            continue;
        }
        QString goal;
        QString met = "—";
        switch (r.goal) {
        case Goal::None:
            goal = "—";
            break;
        case Goal::Ratio:
            goal = "≤ " + QString::number(r.goalRatio) + "×";
            met = r.ratio <= r.goalRatio ? "yes" : "no";
            break;
        case Goal::Overhead:
            goal = QString("program − bare ≤ %1 ms (median %2 ms)")
                       .arg(r.goalOverhead)
                       .arg(QString::number(r.overhead, 'f', 2));
            met = r.overhead <= r.goalOverhead ? "yes" : "no";
            break;
        case Goal::RatioAndCeiling:
            goal = QString("≤ %1×, every pair < %2 ms (slowest %3 ms)")
                       .arg(r.goalRatio)
                       .arg(r.goalCeiling)
                       .arg(QString::number(r.programMax, 'f', 1));
            // The ratio may equal its goal, but the slowest program pair must stay strictly under
            // the ceiling.
            met = r.ratio <= r.goalRatio && r.programMax < r.goalCeiling ? "yes" : "no";
            break;
        }
        QString path = r.path;
        if (!r.note.isEmpty())
            path += " (" + r.note + ")";
        lines << QString("| %1 | %2 | %3 | %4 | %5 | %6 |")
                     .arg(path, ms(r.program, r.unit), ms(r.bare, r.unit), ratioText(r.ratio), goal, met);
    }
    std::printf("\n%s\n", qPrintable(lines.join("\n")));
    std::printf("\nMedians of %s; ratio = median of the per-pair ratios. Source %s, data folder %s, tmpfs %s.\n",
                "each side over its pairs", qPrintable(options().source), qPrintable(options().dataFolder),
                options().tmpfs.isEmpty() ? "none" : qPrintable(options().tmpfs));
    std::fflush(stdout);
}

void runPath(benchmark::State& state, const QString& path, const std::function<void()>& body)
{
    // The number of iterations is decided by the benchmark library; each one logs the path and
    // runs body again.
    for (auto _ : state) {
        std::fprintf(stderr, "%s...\n", qPrintable(path));
        try {
            ensureApplication();
            body();
        } catch (const std::exception& e) {
            // The program is closed so that the next path starts clean; exceptions not derived
            // from std::exception are not caught here.
            closeProgram();
            addFailure(path, QString::fromLocal8Bit(e.what()));
            state.SkipWithError(e.what());
        }
    }
}

} // namespace bench
