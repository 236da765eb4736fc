// The material totals screen's month run (月報) on the installation: the
// click on 集計開始 with last month chosen, until the month tables, the lists
// of the month's last day and the monthly sheet (saved, handed to the
// desktop) are done. Its bare side is the least the run needs from the
// order log: one connection, one query of the valid orders grouped by day
// and hour and one of the order lines grouped by day and menu, every row
// read.
#include "platform/desktop.h"
#include "platform/msgbox.h"
#include "platform/spreadsheet.h"
#include "reports/material_totals/FrmNI.h"

#include "BenchSupport.h"

#include <QDir>
#include <benchmark/benchmark.h>

using namespace bench;

namespace {

void BM_MaterialMonthReport(benchmark::State& state)
{
    const QString path = "material totals: month run (月報) of last month";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        Program program(s, false);
        const QString docs = s.file("docs");
        QDir().mkpath(docs);
        spreadsheet::setDocumentsFolder(docs);
        int sheets = 0;
        desktop::setOpenHook([&](const QString&) {
            ++sheets;
            return desktop::Opened::Yes;
        });
        const QDate first = QDate::currentDate().addMonths(-1);
        const QDate from(first.year(), first.month(), 1);
        const QDate to(first.year(), first.month(), first.daysInMonth());
        FrmNI* f = FrmNI::instance();
        f->show();
        f->TabStrip1->setCurrentIndex(2);
        f->Combo1->setCurrentText(from.toString("yyyy/MM"));
        settle();

        int hourRows = 0, menuRows = 0;
        const Pairs p = runPairs(
            std::max(5, options().pairs / 2),
            [&] {
                const int before = sheets;
                const qint64 t0 = nowNs();
                f->Command1[0]->click();
                settle();
                const double ms = msSince(t0);
                if (sheets != before + 1 || f->mMonthDayCount != to.day() || !msgbox::shown().isEmpty())
                    throw std::runtime_error("the month run failed");
                return ms;
            },
            [&] {
                const qint64 t0 = nowNs();
                {
                    Bare d(s.file("USE.dat"), false);
                    Stmt hours(d, "SELECT USEDAY, CAST(substr(USETI, 1, instr(USETI, ':') - 1) AS INTEGER) AS h,"
                                  " COUNT(*), SUM(USETAX), SUM(USEDIM) FROM USE"
                                  " WHERE USEJUB = 0 AND USEDAY BETWEEN ? AND ? AND instr(USETI, ':') > 1"
                                  " GROUP BY USEDAY, h");
                    hourRows = hours.bind(1, from.toString("yyyy/MM/dd")).bind(2, to.toString("yyyy/MM/dd")).all();
                    Stmt menus(d, "SELECT ORDDAY, ORDMEN, SUM(ORDNU) FROM ORD WHERE ORDDAY BETWEEN ? AND ?"
                                  " GROUP BY ORDDAY, ORDMEN");
                    menuRows = menus.bind(1, from.toString("yyyy/MM/dd")).bind(2, to.toString("yyyy/MM/dd")).all();
                    if (hourRows == 0 || menuRows == 0)
                        throw std::runtime_error("no sales in the month");
                }
                return msSince(t0);
            });
        desktop::setOpenHook({});
        spreadsheet::setDocumentsFolder(QString());
        Row r = rowOf(path, p);
        r.note = QString("%1 days: month tables, lists, monthly sheet saved; bare: one query by day and hour (%2 rows),"
                         " one by day and menu (%3 rows)")
                     .arg(to.day())
                     .arg(hourRows)
                     .arg(menuRows);
        r.goal = Goal::Ratio;
        r.goalRatio = 2;
        addRow(r);
    });
}
BENCHMARK(BM_MaterialMonthReport)->Iterations(1);

} // namespace
