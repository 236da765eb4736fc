// The statistics screen's period totals over the three years of the
// installation: the day, weekday and month totals each filled into their
// grid by the screen, beside the day totals as one bare query on a
// connection opened for it. No goal: rows for reference.
#include "platform/msgbox.h"
#include "statistics/FrmTotal.h"
#include "statistics/SalesQueries.h"

#include "BenchSupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace bench;

namespace {

enum class View { Day, Weekday, Month };

void PeriodTotals(benchmark::State& state, View view, const QString& path)
{
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        // The indexes the start-up gives the order log.
        statistics::ensureIndexes(s.file("USE.dat"));
        Program program(s, false);
        FrmTotal* f = FrmTotal::instance();
        const QDate to = QDate::currentDate();
        const QDate from = to.addYears(-3);
        f->DTP7->setDate(from);
        f->DTP8->setDate(to);
        f->TabStrip1->setCurrentIndex(1);

        // Every view folds the day totals: the floor is the day-grouped query
        // that the order log's totals index answers alone.
        const char* bare = "SELECT USEDAY, SUM(USETAX), COUNT(*), SUM(USEPEP) FROM USE"
                           " WHERE USEDAY BETWEEN ? AND ? AND USEJUB = 0 GROUP BY USEDAY";
        const Pairs p = runPairs(
            std::max(5, options().pairs / 3),
            [&] {
                const qint64 t0 = nowNs();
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
                const double ms = msSince(t0);
                if (!ok || !msgbox::shown().isEmpty())
                    throw std::runtime_error("the totals failed");
                return ms;
            },
            [&] {
                const qint64 t0 = nowNs();
                {
                    Bare d(s.file("USE.dat"), false);
                    Stmt st(d, bare);
                    if (st.bind(1, from.toString("yyyy/MM/dd")).bind(2, to.toString("yyyy/MM/dd")).all() == 0)
                        throw std::runtime_error("no sales in the period");
                }
                return msSince(t0);
            });
        Row r = rowOf(path, p);
        r.note = "bare: the day totals, indexed";
        addRow(r);
    });
}

void BM_Statistics_DayTotals_ThreeYears(benchmark::State& state)
{
    PeriodTotals(state, View::Day, "statistics: day totals over three years");
}
BENCHMARK(BM_Statistics_DayTotals_ThreeYears)->Iterations(1);

void BM_Statistics_WeekdayTotals_ThreeYears(benchmark::State& state)
{
    PeriodTotals(state, View::Weekday, "statistics: weekday totals over three years");
}
BENCHMARK(BM_Statistics_WeekdayTotals_ThreeYears)->Iterations(1);

void BM_Statistics_MonthTotals_ThreeYears(benchmark::State& state)
{
    PeriodTotals(state, View::Month, "statistics: month totals over three years");
}
BENCHMARK(BM_Statistics_MonthTotals_ThreeYears)->Iterations(1);

} // namespace
