// Benchmarks on a large installation made by gen_bench_data.
//
//   gen_bench_data /tmp/bench
//   tarvoni_bench [--benchmark_... flags] [folder]      (folder: /tmp/bench)
//
// Writing benchmarks work on a copy of the folder's databases in a scratch
// folder, so the generated installation stays as it was made.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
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
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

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

// The floor under a commit: one write transaction on USE.dat that takes the
// next keys and writes one order row and ten order lines, on the program's
// durability settings (rollback journal, synchronous FULL).
void BareTransaction(benchmark::State& state)
{
    ScratchInstallation scratch;
    Connection c(scratch.path("USE.dat"));
    Statement nextUse(c.db, "SELECT COALESCE(MAX(USEID), 0) + 1 FROM USE");
    Statement nextOrd(c.db, "SELECT COALESCE(MAX(ORDID), 0) + 1 FROM ORD");
    Statement use(c.db, "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USEADD, USETEL,"
                        " USETAX, USEC1, USEC2, USECLA, USEJUB, USEORD, USEPEP, USEDIM, USEPOI2, USEC3, USEPOI)"
                        " VALUES (?, '2030/01/01', '12:00:00', '高橋　健一', '佐藤　花子', 1, 1,"
                        " '仙台市青葉区一番町3丁目1-5', '0222111234', 8500, '一番町', 1, '出前', 0, ?, 2, 0, 0,"
                        " 1, 425)");
    Statement ord(c.db, "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB)"
                        " VALUES (?, '2030/01/01', ?, '醤油ラーメン', 1, 850, '12:00:00', 2)");
    const char* summary = "醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1/"
                          "醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1/醤油ラーメン×1";
    for (auto _ : state) {
        c.exec("BEGIN IMMEDIATE");
        const sqlite3_int64 useId = nextUse.scalar();
        use.number(1, useId);
        use.text(2, summary);
        use.run();
        sqlite3_int64 ordId = nextOrd.scalar();
        for (int i = 0; i < 10; ++i) {
            ord.number(1, ordId++);
            ord.number(2, useId);
            ord.run();
        }
        c.exec("COMMIT");
    }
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

} // namespace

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
