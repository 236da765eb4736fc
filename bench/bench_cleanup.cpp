// The yearly history clean-up of about 100,000 order-log rows (a year of the
// generated installation), on a copy in the data folder, beside the bare
// reference: the same rows streamed into a CSV file (the same columns and
// quoting, synced to the disk before the delete, as a backup must be) and
// deleted by one statement in one transaction. Each side runs on a fresh
// copy of the same log, made untimed; the paths after it get a new copy of
// the whole installation.
#include "customers/HistoryCleanup.h"
#include "customers/frmRireki.h"
#include "platform/clock.h"
#include "platform/msgbox.h"

#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace bench;

namespace {

// The log to clean, copied over the scratch copy's USE.dat and synced; no
// backup of an earlier side is left.
void freshLog(const Scratch& s, const QString& log)
{
    QFile::remove(s.file("USE.dat"));
    if (!QFile::copy(log, s.file("USE.dat")))
        throw std::runtime_error("cannot copy the log to clean");
    flushFile(s.file("USE.dat"));
    QDir(s.folder() + "/history").removeRecursively();
    QDir(s.folder() + "/bare").removeRecursively();
    QDir().mkpath(s.folder() + "/bare");
    flushFile(s.folder());
}

qint64 csvLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().count("\r\n");
}

void BM_HistoryCleanupOfAYear(benchmark::State& state)
{
    const QString path = "history clean-up of a year of rows";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        const QString cutoff = historycleanup::CutoffDate(clock_::today()).toString("yyyy/MM/dd");
        const QString older = historycleanup::CutoffDate(clock_::today().addYears(-1)).toString("yyyy/MM/dd");
        // The log as a shop has it after last year's clean-up: one year of
        // rows older than a year, the last year beside them.
        const QString log = s.folder() + "/USE-to-clean.dat";
        QFile::remove(log);
        if (!QFile::copy(options().source + "/USE.dat", log))
            throw std::runtime_error("cannot copy the log");
        int rows = 0;
        {
            Bare d(log, true);
            Stmt(d, "DELETE FROM USE WHERE USEDAY <= ?").bind(1, older).run();
            d.exec("VACUUM");
            rows = int(Stmt(d, "SELECT COUNT(*) FROM USE WHERE USEDAY <> '' AND USEDAY <= ?").bind(1, cutoff).scalar());
        }
        Program program(s, false);
        const Pairs p = runPairs(
            std::max(3, options().pairs / 4),
            [&] {
                freshLog(s, log);
                frmRireki* f = frmRireki::instance();
                const qint64 t0 = nowNs();
                f->CmdOk->click();
                const double ms = msSince(t0);
                const QString name = historycleanup::NextBackupName(QDir(s.folder()).filePath("history"),
                                                                    clock_::today());
                const QStringList made = QDir(s.folder() + "/history").entryList(QDir::Files);
                if (!msgbox::shown().isEmpty() || made.size() != 1
                    || csvLines(s.folder() + "/history/" + made.value(0)) != rows + 1 || name.isEmpty())
                    throw std::runtime_error("the clean-up did not move the year's rows: "
                                             + msgbox::shownTexts().join(" / ").toStdString());
                frmRireki::unload();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return ms;
            },
            [&] {
                freshLog(s, log);
                const QString csv = s.folder() + "/bare/R.CSV";
                const qint64 t0 = nowNs();
                {
                    Bare d(s.file("USE.dat"), true);
                    d.exec("BEGIN IMMEDIATE");
                    std::FILE* out = std::fopen(QFile::encodeName(csv).constData(), "wb");
                    if (!out)
                        throw std::runtime_error("cannot write the bare CSV");
                    std::string buffer = "\xEF\xBB\xBF";
                    buffer += historycleanup::CsvLine(historycleanup::HeaderTexts()).toUtf8().toStdString() + "\r\n";
                    Stmt st(d, "SELECT USEDAY, USETI, USEACC, USECLA, USENO, USENAM, USEORD, USETIC, USEDIM, USETAX,"
                               " USEMEM, USEJUB, USETEL, USEADD FROM USE WHERE USEDAY <> '' AND USEDAY <= ?"
                               " ORDER BY USEDAY, USEID");
                    st.bind(1, cutoff);
                    int written = 0;
                    while (sqlite3_step(st.handle()) == SQLITE_ROW) {
                        for (int c = 0; c < 14; ++c) {
                            buffer += c == 0 ? "\"" : ",\"";
                            if (c == 12)
                                buffer += "TEL ";
                            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), c));
                            const char* end = v ? v + sqlite3_column_bytes(st.handle(), c) : v;
                            while (v != end) {
                                const char* quote = static_cast<const char*>(std::memchr(v, '"', size_t(end - v)));
                                const char* stop = quote ? quote + 1 : end;
                                buffer.append(v, size_t(stop - v));
                                if (quote)
                                    buffer += '"';
                                v = stop;
                            }
                            buffer += '"';
                        }
                        buffer += "\r\n";
                        ++written;
                        if (buffer.size() >= (1 << 20)) {
                            std::fwrite(buffer.data(), 1, buffer.size(), out);
                            buffer.clear();
                        }
                    }
                    std::fwrite(buffer.data(), 1, buffer.size(), out);
                    const bool ok = std::fflush(out) == 0 && ::fsync(fileno(out)) == 0;
                    std::fclose(out);
                    if (!ok || written != rows)
                        throw std::runtime_error("the bare CSV was not written");
                    Stmt del(d, "DELETE FROM USE WHERE USEDAY <> '' AND USEDAY <= ?");
                    del.bind(1, cutoff).run();
                    if (sqlite3_changes(d.handle()) != rows)
                        throw std::runtime_error("the bare delete missed rows");
                    d.exec("COMMIT");
                }
                return msSince(t0);
            });
        Row r = rowOf(path, p);
        r.note = QString("%1 rows; bare: the rows streamed to a CSV synced to the disk, one DELETE, one transaction")
                     .arg(rows);
        r.goal = Goal::Ratio;
        r.goalRatio = 1.5;
        addRow(r);
        QFile::remove(log);
    });
    // The lists and totals after this path read the whole log again.
    dropScratch(Place::Data);
}
BENCHMARK(BM_HistoryCleanupOfAYear)->Iterations(1);

} // namespace
