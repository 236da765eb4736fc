// The statistics screen's 集計 on the installation: the day, weekday and
// month grids, the chart on view and the scratch workbook, as the staff's
// click gives them, over three years and over the last month (the other
// chart is drawn when its tab is chosen; the scratch workbook is written on
// a thread of its own while the screen is painted, and is waited for,
// untimed, before the bare side runs). Its bare side is
// the least the screen needs: one query grouped by day over the period on a
// connection opened for it, every row read.
#include "platform/msgbox.h"
#include "statistics/FrmTotal.h"
#include "statistics/SalesQueries.h"

#include "BenchSupport.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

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
        std::vector<double> untilWritten;
        const Pairs p = runPairs(
            std::max(5, options().pairs / 3),
            [&] {
                const qint64 t0 = nowNs();
                f->Command12->click();
                settle();
                const double ms = msSince(t0);
                // The scratch workbook is written off the screen's thread
                // while the screen paints: it ends before the bare side
                // runs, so that the two never share the machine, and the
                // time until it is written is a row of its own.
                f->WaitForScratch();
                untilWritten.push_back(msSince(t0));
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
        r.note = QString("%1 days; grids, the chart on view, scratch workbook; bare: one query grouped by day").arg(days);
        r.goal = Goal::Ratio;
        r.goalRatio = goal;
        addRow(r);

        Row w = r;
        w.path = path + ", until the scratch workbook is written";
        Pairs written = p;
        written.program = untilWritten;
        w.program = written.programMedian();
        w.ratio = written.ratioMedian();
        w.overhead = written.overheadMedian();
        w.programMax = *std::max_element(untilWritten.begin(), untilWritten.end());
        w.note = "the same clicks timed until the workbook's thread has ended";
        addRow(w);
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
