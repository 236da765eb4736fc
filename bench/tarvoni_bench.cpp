// Benchmarks on a large installation made by gen_bench_data.
//
//   gen_bench_data /tmp/bench
//   tarvoni_bench [--benchmark_... flags] [folder]      (folder: /tmp/bench)
//
// Writing benchmarks work on a copy of the folder's databases in a scratch
// folder, so the generated installation stays as it was made.
//
// BM_CommitPath_TenLineOrder commits a ten-line order through the order
// screen's commit button (printing two slips and the receipt to PDF) and, on
// the same files, runs the bare transaction beside it; its counters give
// both times, their ratio and the commit's median.
//
// BM_PrintRun_TenLineOrder prints the same order's two slips and receipt to
// PDF and, beside it, paints the same texts with bare QPainter onto one PDF.
#include "order/FrmMain.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "printing/OrderDocuments.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace {

QString gSource = "/tmp/bench";

// The generated installation copied into a scratch folder.
class ScratchInstallation {
public:
    ScratchInstallation()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no scratch folder");
        for (const char* f : {"SYSTEM.dat", "USE.dat"})
            if (!QFile::copy(gSource + "/" + f, path(f)))
                throw std::runtime_error(std::string("cannot copy ") + f);
        // The program folder's port settings, for the benchmarks that start
        // the main menu.
        if (QFile::exists(gSource + "/SETPORT.dat"))
            QFile::copy(gSource + "/SETPORT.dat", path("SETPORT.dat"));
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// A connection opened as the program opens a shared database file.
struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const QString& file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.toStdString());
        sqlite3_busy_timeout(db, 5000);
        exec("PRAGMA synchronous=FULL");
    }
    ~Connection() { sqlite3_close_v2(db); }
    void exec(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
};

struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(st); }
    void text(int i, const char* s) { sqlite3_bind_text(st, i, s, -1, SQLITE_STATIC); }
    void number(int i, sqlite3_int64 v) { sqlite3_bind_int64(st, i, v); }
    sqlite3_int64 scalar()
    {
        sqlite3_int64 v = 0;
        if (sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
        return v;
    }
    void run()
    {
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st)));
        sqlite3_reset(st);
    }
};

// The floor under a commit: the same rows on the same files in one bare
// write transaction: the day's slip counter in SYSTEM.dat raised, and one
// order row and ten order lines in USE.dat with the next keys, committed
// together (USE.dat attached), on the program's durability settings
// (rollback journal, synchronous FULL).
class BareWriter {
public:
    BareWriter(const QString& systemFile, const QString& useFile)
        : c(systemFile), attached(attach(c, useFile)),
          slip(c.db, "UPDATE main.DID SET DID = CASE WHEN DDAY = '2030/01/01' THEN DID + 1 ELSE 1 END,"
                     " DDAY = '2030/01/01' WHERE ID = 1 RETURNING DID"),
          nextUse(c.db, "SELECT COALESCE(MAX(USEID), 0) + 1 FROM u.USE"),
          nextOrd(c.db, "SELECT COALESCE(MAX(ORDID), 0) + 1 FROM u.ORD"),
          use(c.db, "INSERT INTO u.USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USEADD, USETEL,"
                    " USETAX, USEC1, USEC2, USECLA, USEJUB, USEORD, USEPEP, USEDIM, USEPOI2, USEC3, USEPOI)"
                    " VALUES (?, '2030/01/01', '12:00:00', '高橋　健一', '佐藤　花子', ?, 1,"
                    " '仙台市青葉区一番町3丁目1-5', '0222111234', 8500, '一番町', 1, '出前', 0, ?, 2, 0, 0,"
                    " 1, 425)"),
          ord(c.db, "INSERT INTO u.ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB)"
                    " VALUES (?, '2030/01/01', ?, '醤油ラーメン', 1, 850, '12:00:00', 2)")
    {
    }
    void run()
    {
        const char* summary = "醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1/"
                              "醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1";
        c.exec("BEGIN IMMEDIATE");
        const sqlite3_int64 slipNo = slip.scalar();
        const sqlite3_int64 useId = nextUse.scalar();
        use.number(1, useId);
        use.number(2, slipNo);
        use.text(3, summary);
        use.run();
        sqlite3_int64 ordId = nextOrd.scalar();
        for (int i = 0; i < 10; ++i) {
            ord.number(1, ordId++);
            ord.number(2, useId);
            ord.run();
        }
        c.exec("COMMIT");
    }

private:
    static bool attach(Connection& c, const QString& useFile)
    {
        Statement a(c.db, "ATTACH DATABASE ? AS u");
        const QByteArray path = useFile.toUtf8();
        a.text(1, path.constData());
        a.run();
        c.exec("PRAGMA u.synchronous=FULL");
        return true;
    }
    Connection c;
    bool attached;
    Statement slip, nextUse, nextOrd, use, ord;
};

void BareTransaction(benchmark::State& state)
{
    ScratchInstallation scratch;
    BareWriter writer(scratch.path("SYSTEM.dat"), scratch.path("USE.dat"));
    for (auto _ : state)
        writer.run();
    state.SetItemsProcessed(state.iterations());
}

void BM_BareTransaction_OneUseRowTenOrdRows(benchmark::State& state)
{
    try {
        BareTransaction(state);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_BareTransaction_OneUseRowTenOrdRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The order screen of a running program on the scratch installation: the
// main menu started (settings, caches, slip counter), message boxes answered
// by a script.
class RunningProgram {
public:
    explicit RunningProgram(const ScratchInstallation& scratch)
    {
        // The real forms, without a screen; one application object for
        // every benchmark of the run.
        bench::ensureApplication();
        Module1::Reset();
        paths::setProgramFolder(scratch.folder());
        Module1::gDataFolder = scratch.folder() + "/";
        msgbox::scriptStart();
        // Prints go to PDF files in the scratch folder, the scratch workbook
        // into it too.
        printer::setPdfOnly(true);
        qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.folder() + "/private"));
        FrmStart::instance();
        // Printing at commit: two slip copies and the receipt.
        Module1::gSettings.printOnCommit = "1";
        Module1::gSettings.slipCopies = "2";
        screen = FrmMain::instance();
        screen->show();
    }
    ~RunningProgram()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        msgbox::scriptStop();
        paths::setProgramFolder(QString());
        Module1::Reset();
    }
    // A new order of ten lines for a registered customer: five sides and
    // five drinks of the sample menu.
    void composeTenLines()
    {
        screen->Command4->click();
        for (int category : {3, 4}) {
            screen->Command1[category]->click();
            for (int k = 0; k < 5; ++k) {
                screen->Command2[k]->click();
                screen->Command29->click();
            }
        }
        screen->Text24->setText("1");
        screen->Text17->setText("佐藤　花子");
        screen->Text14->setText("1");
        // The staff member is chosen beforehand: no staff dialog opens.
        Module1::gOrder.staffName = "高橋　健一";
    }
    FrmMain* screen = nullptr;
};

void CommitPath(benchmark::State& state)
{
    ScratchInstallation scratch;
    RunningProgram program(scratch);
    BareWriter bare(scratch.path("SYSTEM.dat"), scratch.path("USE.dat"));
    double commitSeconds = 0, historySeconds = 0, bareSeconds = 0;
    std::vector<double> commits;
    QElapsedTimer timer;
    for (auto _ : state) {
        program.composeTenLines();
        if (program.screen->mNextLineRow != 11)
            throw std::runtime_error("the order has no ten lines");

        timer.start();
        program.screen->Command7->click();
        const double commit = timer.nsecsElapsed() / 1e9;
        if (Module1::gOrder.state != 1 || !msgbox::shown().isEmpty())
            throw std::runtime_error("the order was not stored");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The day's history list that the commit rebuilt, once more on its
        // own: its share of the commit.
        timer.start();
        program.screen->ShowDayHistory();
        const double history = timer.nsecsElapsed() / 1e9;

        timer.start();
        bare.run();
        const double floor = timer.nsecsElapsed() / 1e9;

        state.SetIterationTime(commit);
        commits.push_back(commit);
        commitSeconds += commit;
        historySeconds += history;
        bareSeconds += floor;
    }
    const double n = double(state.iterations());
    state.counters["commit_ms"] = commitSeconds / n * 1e3;
    std::sort(commits.begin(), commits.end());
    state.counters["commit_median_ms"] = commits.empty() ? 0 : commits[commits.size() / 2] * 1e3;
    state.counters["bare_ms"] = bareSeconds / n * 1e3;
    state.counters["ratio"] = bareSeconds > 0 ? commitSeconds / bareSeconds : 0;
    state.counters["history_ms"] = historySeconds / n * 1e3;
    state.counters["ratio_without_history"] = bareSeconds > 0 ? (commitSeconds - historySeconds) / bareSeconds : 0;
    state.SetItemsProcessed(state.iterations());
}

void BM_CommitPath_TenLineOrder(benchmark::State& state)
{
    try {
        CommitPath(state);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_CommitPath_TenLineOrder)->Unit(benchmark::kMillisecond)->UseManualTime();

// The texts of the two slips and the receipt, each at its cell's place.
struct PlacedText {
    QPointF at; // points
    QString text;
};
// The composed order as the commit hands it to the print run.
order::StoredOrder storedOnScreen(FrmMain* screen)
{
    order::StoredOrder stored;
    stored.slipNumber = 1;
    stored.record = screen->OrderOnScreen();
    return stored;
}

QVector<QVector<PlacedText>> documentTexts(FrmMain* screen)
{
    QVector<QVector<PlacedText>> docs;
    const printing::PrintedOrder order = screen->PrintedOrderOf(storedOnScreen(screen));
    for (int d = 0; d < 3; ++d) {
        xl::Workbook wb;
        xl::Worksheet& ws = wb.addWorksheet();
        if (d < 2)
            printing::layoutSlip(ws, order, false, true, QDate::currentDate(), "12:00:00");
        else
            printing::layoutReceipt(ws, order, printing::ReceiptSettings{}, QDate::currentDate(), "12:00:00");
        QVector<PlacedText> texts;
        const auto [rows, cols] = ws.usedExtent();
        double y = 0;
        for (int r = 1; r <= rows; ++r) {
            double x = 0;
            for (int c = 1; c <= cols; ++c) {
                if (!ws.shownText(r, c).isEmpty())
                    texts.push_back({QPointF(x, y + 12), ws.shownText(r, c)});
                x += ws.columnPoints(c);
            }
            y += ws.paintedRowHeight(r);
        }
        docs << texts;
    }
    return docs;
}

void PrintRun(benchmark::State& state)
{
    ScratchInstallation scratch;
    RunningProgram program(scratch);
    program.composeTenLines();
    const auto docs = documentTexts(program.screen);
    const order::StoredOrder stored = storedOnScreen(program.screen);
    double runSeconds = 0, bareSeconds = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        program.screen->PrintOrderDocuments(stored);
        const double run = timer.nsecsElapsed() / 1e9;

        timer.start();
        {
            QPdfWriter pdf(scratch.path("bare.pdf"));
            pdf.setResolution(1200);
            pdf.setPageSize(QPageSize(QSizeF(80, 200), QPageSize::Millimeter));
            QPainter p(&pdf);
            QFont font("Noto Sans CJK JP");
            font.setPointSizeF(11);
            p.setFont(font);
            const double k = pdf.resolution() / 72.0;
            for (int d = 0; d < docs.size(); ++d) {
                if (d > 0)
                    pdf.newPage();
                for (const PlacedText& t : docs[d])
                    p.drawText(t.at * k, t.text);
            }
        }
        const double bare = timer.nsecsElapsed() / 1e9;

        state.SetIterationTime(run);
        runSeconds += run;
        bareSeconds += bare;
    }
    const double n = double(state.iterations());
    state.counters["print_run_ms"] = runSeconds / n * 1e3;
    state.counters["bare_painting_ms"] = bareSeconds / n * 1e3;
    state.counters["ratio"] = bareSeconds > 0 ? runSeconds / bareSeconds : 0;
    if (QDir(printer::pdfFolder()).entryList({"*.pdf"}).size() != int(3 * n))
        throw std::runtime_error("the print run did not print three documents each time");
}

void BM_PrintRun_TenLineOrder(benchmark::State& state)
{
    try {
        PrintRun(state);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_PrintRun_TenLineOrder)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

QString bench::sourceFolder()
{
    return gSource;
}

void bench::ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tarvoni_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // What is left after the benchmark flags: the installation folder.
    if (argc > 1)
        gSource = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QFile::exists(gSource + "/USE.dat") || !QFile::exists(gSource + "/SYSTEM.dat")) {
        std::fprintf(stderr, "tarvoni_bench: no installation in %s; run gen_bench_data %s first\n",
                     qPrintable(gSource), qPrintable(gSource));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
