// The statistics screen's 集計 on the installation: the day, weekday and
// month grids, both charts and the scratch workbook, as the staff's click
// gives them, over three years and over the last month. Its bare side is
// the least the screen needs: one query grouped by day over the period on a
// connection opened for it, every row read.
#include "platform/msgbox.h"
#include "statistics/FrmTotal.h"
#include "statistics/SalesQueries.h"

#include "BenchSupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace bench;

namespace {

void PeriodTotals(benchmark::State& state, const QString& path, const QDate& from, double goal)
{
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        // The indexes the start-up gives the order log.
        statistics::ensureIndexes(s.file("USE.dat"));
        Program program(s, false);
        FrmTotal* f = FrmTotal::instance();
        const QDate to = QDate::currentDate();
        f->DTP7->setDate(from);
        f->DTP8->setDate(to);
        f->TabStrip1->setCurrentIndex(1);
        settle();

        const char* bare = "SELECT USEDAY, SUM(USETAX), COUNT(*), SUM(USEPEP) FROM USE"
                           " WHERE USEDAY BETWEEN ? AND ? AND USEJUB = 0 GROUP BY USEDAY";
        int days = 0;
        const Pairs p = runPairs(
            std::max(5, options().pairs / 3),
            [&] {
                const qint64 t0 = nowNs();
                f->Command12->click();
                settle();
                const double ms = msSince(t0);
                if (!f->mTotalsReady || !msgbox::shown().isEmpty())
                    throw std::runtime_error("the totals failed");
                return ms;
            },
            [&] {
                const qint64 t0 = nowNs();
                {
                    Bare d(s.file("USE.dat"), false);
                    Stmt st(d, bare);
                    days = st.bind(1, from.toString("yyyy/MM/dd")).bind(2, to.toString("yyyy/MM/dd")).all();
                    if (days == 0)
                        throw std::runtime_error("no sales in the period");
                }
                return msSince(t0);
            });
        Row r = rowOf(path, p);
        r.note = QString("%1 days; grids, charts, scratch workbook; bare: one query grouped by day").arg(days);
        r.goal = Goal::Ratio;
        r.goalRatio = goal;
        addRow(r);
    });
}

void BM_Statistics_Totals_ThreeYears(benchmark::State& state)
{
    PeriodTotals(state, "statistics: 集計 over three years", QDate::currentDate().addYears(-3), 2);
}
BENCHMARK(BM_Statistics_Totals_ThreeYears)->Iterations(1);

void BM_Statistics_Totals_Month(benchmark::State& state)
{
    PeriodTotals(state, "statistics: 集計 over a month", QDate::currentDate().addMonths(-1), 3);
}
BENCHMARK(BM_Statistics_Totals_Month)->Iterations(1);

} // namespace
