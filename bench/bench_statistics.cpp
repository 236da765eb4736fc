// The statistics screen's period totals over the three years of a large
// installation: the day, weekday and month totals each filled into their
// grid by the screen, beside the same aggregate as one bare SQL query on the
// same file. Counters: screen_ms, bare_ms and their ratio; the day
// benchmark also times the whole totals button (three views, the charts and
// the scratch workbook) as button_ms.
//
// The installation folder is the one tarvoni_bench is given (the first
// argument that is not a benchmark flag, default /tmp/bench); its USE.dat
// is copied into a scratch folder and given the indexes the start-up adds.
#include "platform/FlexGrid.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/Module1.h"
#include "statistics/FrmTotal.h"
#include "statistics/SalesQueries.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "BenchSupport.h"

#include <sqlite3.h>
#include <stdexcept>

namespace {

// USE.dat of the installation in a scratch folder, as the start-up leaves it.
class ScratchUse {
public:
    ScratchUse()
    {
        if (!m_dir.isValid() || !QFile::copy(bench::sourceFolder() + "/USE.dat", m_dir.filePath("USE.dat")))
            throw std::runtime_error("cannot copy USE.dat of " + bench::sourceFolder().toStdString());
        statistics::ensureIndexes(m_dir.filePath("USE.dat"));
    }
    QString folder() const { return m_dir.path(); }
    QString file() const { return m_dir.filePath("USE.dat"); }

private:
    QTemporaryDir m_dir;
};

// The aggregate as one bare query, every row stepped through.
double bareSeconds(const QString& file, const char* sql, const QString& from, const QString& to)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open USE.dat");
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const QByteArray a = from.toUtf8(), b = to.toUtf8();
    sqlite3_bind_text(st, 1, a.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, b.constData(), -1, SQLITE_STATIC);
    sqlite3_int64 check = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        check += sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    const double s = t.nsecsElapsed() / 1e9;
    sqlite3_close_v2(db);
    if (check <= 0)
        throw std::runtime_error("no sales in the period");
    return s;
}

enum class View { Day, Weekday, Month };

void PeriodTotals(benchmark::State& state, View view)
{
    bench::ensureApplication();
    ScratchUse scratch;
    Module1::Reset();
    paths::setProgramFolder(scratch.folder());
    Module1::gDataFolder = scratch.folder() + "/";
    msgbox::scriptStart();
    FrmTotal* f = FrmTotal::instance();
    const QDate to = QDate::currentDate();
    const QDate from = to.addYears(-3);
    f->DTP7->setDate(from);
    f->DTP8->setDate(to);
    f->TabStrip1->setCurrentIndex(1);

    const char* bare = nullptr;
    switch (view) {
    case View::Day:
        bare = "SELECT USEDAY, SUM(USETAX), COUNT(*), SUM(USEPEP) FROM USE"
               " WHERE USEDAY BETWEEN ? AND ? AND USEJUB = 0 GROUP BY USEDAY";
        break;
    case View::Weekday:
        bare = "SELECT strftime('%w', replace(USEDAY, '/', '-')) AS w, SUM(USETAX), COUNT(*), SUM(USEPEP) FROM USE"
               " WHERE USEDAY BETWEEN ? AND ? AND USEJUB = 0 GROUP BY w";
        break;
    case View::Month:
        bare = "SELECT substr(USEDAY, 1, 7) AS m, SUM(USETAX), COUNT(*), SUM(USEPEP) FROM USE"
               " WHERE USEDAY BETWEEN ? AND ? AND USEJUB = 0 GROUP BY m";
        break;
    }

    double screenTotal = 0, bareTotal = 0, buttonTotal = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        bool ok = false;
        switch (view) {
        case View::Day:
            ok = f->TotalByDay();
            break;
        case View::Weekday:
            ok = f->TotalByWeekday();
            break;
        case View::Month:
            ok = f->TotalByMonth();
            break;
        }
        const double screen = t.nsecsElapsed() / 1e9;
        if (!ok || !msgbox::shown().isEmpty())
            throw std::runtime_error("the totals failed");
        const double floor = bareSeconds(scratch.file(), bare, from.toString("yyyy/MM/dd"), to.toString("yyyy/MM/dd"));
        if (view == View::Day) {
            t.start();
            f->Command12->click();
            buttonTotal += t.nsecsElapsed() / 1e9;
        }
        state.SetIterationTime(screen);
        screenTotal += screen;
        bareTotal += floor;
    }
    const double n = double(state.iterations());
    state.counters["screen_ms"] = screenTotal / n * 1e3;
    state.counters["bare_ms"] = bareTotal / n * 1e3;
    state.counters["ratio"] = bareTotal > 0 ? screenTotal / bareTotal : 0;
    if (view == View::Day)
        state.counters["button_ms"] = buttonTotal / n * 1e3;

    FrmTotal::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgbox::scriptStop();
    paths::setProgramFolder(QString());
    Module1::Reset();
}

void BM_Statistics_DayTotals_ThreeYears(benchmark::State& state)
{
    try {
        PeriodTotals(state, View::Day);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_Statistics_DayTotals_ThreeYears)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Statistics_WeekdayTotals_ThreeYears(benchmark::State& state)
{
    try {
        PeriodTotals(state, View::Weekday);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_Statistics_WeekdayTotals_ThreeYears)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Statistics_MonthTotals_ThreeYears(benchmark::State& state)
{
    try {
        PeriodTotals(state, View::Month);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_Statistics_MonthTotals_ThreeYears)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
