// An incoming call on a large installation: one complete caller-ID line
// handed to the main menu's receive path, until the call window shows the
// customer (lookup by phone, window created, filled, placed and painted).
//
// The installation folder is the one tarvoni_bench is given (the first
// argument that is not a benchmark flag, default /tmp/bench); its databases
// are copied into a scratch folder first.
#include "order/FrmMain.h"
#include "platform/paths.h"
#include "shared/Module1.h"
#include "startup/FrmCall.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include "BenchSupport.h"

#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

struct Caller {
    QString phone;
    QString name;
};

// Customers spread over the whole table, each with the number it calls from.
std::vector<Caller> someCallers(const QString& systemFile, int count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(systemFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open SYSTEM.dat");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT CUSTEL1, CUSNAM FROM CUSTOMER WHERE CUSTEL1 <> ''"
                       " AND CUSTEL1 NOT IN (SELECT CUSTEL2 FROM CUSTOMER WHERE CUSTEL2 <> '')"
                       " ORDER BY (CUSID * 7919) % 30011 LIMIT ?",
                       -1, &st, nullptr);
    sqlite3_bind_int(st, 1, count);
    std::vector<Caller> callers;
    while (sqlite3_step(st) == SQLITE_ROW)
        callers.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))});
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (callers.empty())
        throw std::runtime_error("no customers with a phone");
    return callers;
}

void CallLineToWindow(benchmark::State& state)
{
    bench::ensureApplication();
    const QString source = bench::sourceFolder();
    QTemporaryDir scratch;
    for (const char* f : {"SYSTEM.dat", "USE.dat", "SETPORT.dat"})
        if (!QFile::copy(source + "/" + f, scratch.filePath(f)))
            throw std::runtime_error(std::string("cannot copy ") + f + " from " + source.toStdString());
    paths::setProgramFolder(scratch.path());

    const std::vector<Caller> callers = someCallers(scratch.filePath("SYSTEM.dat"), 1000);
    FrmStart* menu = FrmStart::instance();
    menu->mPortModel = "V30Slim";
    FrmMain::instance(); // the order screen is loaded before the first call

    // The offscreen platform reports every raise() of a window; keep the
    // benchmark's output readable.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::vector<double> ms;
    size_t next = 0;
    for (auto _ : state) {
        const Caller& c = callers[next++ % callers.size()];
        const QString line = "NMB 1211 " + c.phone + ";0001";
        QElapsedTimer t;
        t.start();
        menu->HandOverCallerLine(line);
        FrmCall* w = FrmCall::inSlot(0);
        QCoreApplication::processEvents();
        const double elapsed = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1000.0);
        ms.push_back(elapsed);
        if (!w || w->Label2->text() != c.name || !w->isVisible()) {
            state.SkipWithError("the call window does not show the customer");
            break;
        }
        w->Form_KeyDown(Qt::Key_F1, {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["max_ms"] = ms.back();
    }
    qInstallMessageHandler(previous);
    FrmMain::unload();
    FrmStart::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Module1::Reset();
    paths::setProgramFolder(QString());
}

void BM_CallLineToWindowWithCustomer(benchmark::State& state)
{
    try {
        CallLineToWindow(state);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_CallLineToWindowWithCustomer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

} // namespace
