// Lays out a large installation for the benchmarks: the shipped databases
// and the sample shop from install/, then 30,000 more customers and 300,000
// orders with their order lines over the three years up to today (about 300
// a day). One regular customer has about 500 of them. Birthday points are
// on, and today's slip counter continues after today's last slip.
//
//   gen_bench_data <folder> [install folder]
//
// The folder is created when missing; its database files are replaced. The
// data is the same on every run (fixed seed), only the dates follow today.
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

// Both counts are exact. addCustomers inserts kCustomers rows after the sample shop's, and
// addOrders spreads kOrders so that the last day's target equals kOrders.
constexpr int kCustomers = 30000;
constexpr int kOrders = 300000;
// Every this many orders of a registered customer, the regular orders.
constexpr int kRegularEvery = 480;

// ------------------------------------------------------------- sqlite helpers

class Db {
public:
    // Opens the file read-write, creating it when missing. A failure throws with the path, so a
    // constructed Db always holds an open connection.
    explicit Db(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }
    ~Db() { sqlite3_close_v2(m_db); }
    // Runs one or more statements. On failure the engine's message is copied, freed and thrown;
    // "?" is used when the engine gave no message.
    void exec(const QString& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }
    // Gives the first column of the first row as an integer. It gives 0 when no row comes back, or
    // when preparing failed and st stayed null.
    qint64 scalar(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        qint64 v = 0;
        if (st && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// One prepared statement, bound column by column and run once per row.
class Insert {
public:
    // Prepares one statement that is reused for every row. Bind the values in placeholder order
    // with <<, then call run.
    Insert(Db& db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db.handle()));
    }
    ~Insert() { sqlite3_finalize(m_st); }
    // Each << binds the next parameter. m_i starts at 0 and is pre-incremented because the engine
    // numbers parameters from 1.
    Insert& operator<<(qint64 v)
    {
        sqlite3_bind_int64(m_st, ++m_i, v);
        return *this;
    }
    // SQLITE_TRANSIENT makes the engine copy the bytes. The copy is needed because u is destroyed
    // when this returns.
    Insert& operator<<(const QString& v)
    {
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(m_st, ++m_i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Takes the next parameter's place, as << does, but binds SQL NULL.
    Insert& null()
    {
        sqlite3_bind_null(m_st, ++m_i);
        return *this;
    }
    // Steps once and expects no result rows. Resetting, clearing the bindings and setting m_i back
    // to 0 let the next row bind from parameter 1 again. A failed step throws before the reset.
    void run()
    {
        if (sqlite3_step(m_st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db.handle()));
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        m_i = 0;
    }

private:
    Db& m_db;
    sqlite3_stmt* m_st = nullptr;
    int m_i = 0;
};

// Reads the whole file as UTF-8 text and throws when it cannot be opened.
QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

// ------------------------------------------------------------------ the shop

std::mt19937 rng(20261211);

// Draws a uniform integer in 0..n-1 from the fixed-seed generator, so every run draws the same
// sequence. n must be at least 1.
int pick(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

// N comes from the array's type, so the drawn index always fits the array's length.
template <class T, size_t N>
const T& pickFrom(const T (&a)[N])
{
    return a[pick(int(N))];
}

struct Name {
    const char* kanji;
    const char* kana;
};

const Name kFamily[] = {
    {"佐藤", "サトウ"},   {"鈴木", "スズキ"},   {"高橋", "タカハシ"}, {"田中", "タナカ"},   {"伊藤", "イトウ"},
    {"渡辺", "ワタナベ"}, {"山本", "ヤマモト"}, {"中村", "ナカムラ"}, {"小林", "コバヤシ"}, {"加藤", "カトウ"},
    {"吉田", "ヨシダ"},   {"山田", "ヤマダ"},   {"佐々木", "ササキ"}, {"山口", "ヤマグチ"}, {"松本", "マツモト"},
    {"井上", "イノウエ"}, {"木村", "キムラ"},   {"林", "ハヤシ"},     {"斎藤", "サイトウ"}, {"清水", "シミズ"},
    {"阿部", "アベ"},     {"千葉", "チバ"},     {"菅原", "スガワラ"}, {"小野寺", "オノデラ"}, {"及川", "オイカワ"},
};
const Name kGiven[] = {
    {"花子", "ハナコ"}, {"一郎", "イチロウ"}, {"健一", "ケンイチ"}, {"由美", "ユミ"},   {"誠", "マコト"},
    {"美香", "ミカ"},   {"翔", "ショウ"},     {"大輔", "ダイスケ"}, {"美咲", "ミサキ"}, {"陽子", "ヨウコ"},
    {"拓也", "タクヤ"}, {"直樹", "ナオキ"},   {"恵", "メグミ"},     {"亮", "リョウ"},   {"真由美", "マユミ"},
    {"浩二", "コウジ"}, {"彩", "アヤ"},       {"聡", "サトシ"},     {"智子", "トモコ"}, {"隆", "タカシ"},
};
const char* const kTowns[] = {"一番町", "国分町", "本町", "春日町", "立町", "中央", "五橋", "上杉", "木町通",
                              "北目町", "大町", "錦町", "花京院", "二日町", "八幡"};
const char* const kBuildings[] = {"グランハイツ", "コーポ", "メゾン", "パークサイド", "レジデンス", "ハイム"};

struct Customer {
    qint64 id;
    QString name, address, phone, area;
};

struct MenuItem {
    qint64 id;
    QString name;
    qint64 price;
};

const char* const kOrderTypes[] = {"店頭", "店頭持帰", "出前", "社員"};

// ------------------------------------------------------------------ steps

// Every database file a new installation ships, each from its SQL file and
// the sample shop's rows where there are some; the order log gets its orders
// from addOrders instead.
void installBase(const QString& folder, const QString& installDir)
{
    // The pattern keeps only names without a hyphen, so the sample-*.sql files are not run as base
    // files. Each base foo.sql becomes foo.dat.
    const QStringList files = QDir(installDir).entryList({"*.sql"}, QDir::Files).filter(QRegularExpression("^[^-]+\\.sql$"));
    for (const QString& sql : files) {
        const QString name = QFileInfo(sql).completeBaseName() + ".dat";
        // Removing the old file and its rollback journal means the SQL runs on an empty database
        // and no leftover journal is replayed into it.
        QFile::remove(folder + "/" + name);
        QFile::remove(folder + "/" + name + "-journal");
        Db db(folder + "/" + name);
        db.exec(readFile(installDir + "/" + sql));
        const QString sample = installDir + "/sample-" + sql;
        // USE.dat gets no sample rows; all of its orders come from addOrders.
        if (name != "USE.dat" && QFile::exists(sample))
            db.exec(readFile(sample));
    }
}

// Adds the customers; gives them for the orders to name.
std::vector<Customer> addCustomers(Db& db)
{
    // Turning syncing off and wrapping every insert in one transaction avoid a disk sync for each
    // row.
    db.exec("PRAGMA synchronous=OFF");
    db.exec("BEGIN");
    // New ids continue after the sample shop's highest CUSID; an empty table gives 1.
    const qint64 first = db.scalar("SELECT COALESCE(MAX(CUSID), 0) + 1 FROM CUSTOMER");
    Insert ins(db, "INSERT INTO CUSTOMER (CUSID, CUSBIRF, CUSNAM, CUSNAK, CUSMAI, CUSBIL, CUSROO, CUSTEL1, CUSTEL2,"
                   " CUSMEM, CUSMAD, CUSMAP, CUSADD, CUSC1, CUSMEM2, CUSTI, CUSTI2, CUSTI3, CUSBIR)"
                   " VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, '', ?, '', ?, ?, '', 0, ?, ?, ?)");
    std::vector<Customer> added;
    added.reserve(kCustomers);
    for (int i = 0; i < kCustomers; ++i) {
        const qint64 id = first + i;
        const Name& fam = pickFrom(kFamily);
        const Name& giv = pickFrom(kGiven);
        const QString town = QString::fromUtf8(pickFrom(kTowns));
        // About half the customers live in a flat, which adds a building and a room to the stored
        // address.
        const bool flat = pick(2) == 0;
        // Prefixes the sample shop does not use, numbers spread by a step
        // that is prime to the range, so every phone is unique.
        const QString tel1 = i % 3 == 0 ? QString("0226%1").arg((qint64(i) * 7919) % 1000000, 6, 10, QChar('0'))
                                        : QString("0706%1").arg((qint64(i) * 7919) % 10000000, 7, 10, QChar('0'));
        const QString tel2 = i % 5 == 0 ? QString("0806%1").arg((qint64(i) * 104729) % 10000000, 7, 10, QChar('0'))
                                        : QString();
        // Birthdays fall between 1950/01/01 and 18,249 days later. One customer in three stores
        // none, through the empty string bound below.
        const QDate birthday = QDate(1950, 1, 1).addDays(pick(50 * 365));
        const QString name = QString::fromUtf8(fam.kanji) + "　" + QString::fromUtf8(giv.kanji);
        const QString address = "仙台市青葉区" + town
                                + QString("%1丁目%2-%3").arg(1 + pick(5)).arg(1 + pick(20)).arg(1 + pick(30));
        const QString building = flat ? QString::fromUtf8(pickFrom(kBuildings)) + town : QString();
        // Rooms run from 101 to 1210; for example, pick(12) = 4 and pick(10) = 3 give 101 + 400 +
        // 3 = 504.
        const QString room = flat ? QString::number(101 + pick(12) * 100 + pick(10)) : QString();
        // Fourteen values are bound for the fourteen placeholders, in order; the constants written
        // in VALUES take no binding.
        ins << id << name
            << QString::fromUtf8(fam.kana) + QString::fromUtf8(giv.kana)
            << QString("98%1").arg(pick(100000), 5, 10, QChar('0'))
            << building << room << tel1 << tel2
            << (pick(4) == 0 ? QString("c%1@example.com").arg(id) : QString())
            << address
            << town << qint64(pick(3)) << qint64(pick(19))
            << (pick(3) == 0 ? QString() : birthday.toString("yyyy/MM/dd"));
        ins.run();
        // Orders copy this customer's name, the full address with building and room, the first
        // phone and the town.
        added.push_back({id, name, address + building + room, tel1, town});
    }
    db.exec("COMMIT");
    // Checks the whole table, sample rows included, so a clash with a sample phone also throws.
    if (db.scalar("SELECT COUNT(*) - COUNT(DISTINCT CUSTEL1) FROM CUSTOMER") != 0)
        throw std::runtime_error("customer phones are not unique");
    return added;
}

// Reads only items that have a name, in id order. addOrders draws from this list, so an empty list
// throws here.
std::vector<MenuItem> loadMenu(Db& db)
{
    std::vector<MenuItem> menu;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT MENID, MENNAM, MENMON FROM MENU WHERE MENNAM <> '' ORDER BY MENID", -1,
                       &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        menu.push_back({sqlite3_column_int64(st, 0),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                        sqlite3_column_int64(st, 2)});
    sqlite3_finalize(st);
    if (menu.empty())
        throw std::runtime_error("the sample menu is empty");
    return menu;
}

QStringList loadStaff(Db& db)
{
    QStringList staff;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT ACCNAM FROM ACC WHERE ACCNAM <> '' ORDER BY ACCORD", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        staff << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    // With no named staff, one empty name is added so that drawing a staff name always finds an
    // entry.
    if (staff.isEmpty())
        staff << QString();
    return staff;
}

// Adds the orders and their lines; gives the number of today's slips.
qint64 addOrders(Db& db, const std::vector<Customer>& customers, const std::vector<MenuItem>& menu,
                 const QStringList& staff, const QDate& today)
{
    // As in addCustomers, one unsynced transaction covers every row.
    db.exec("PRAGMA synchronous=OFF");
    db.exec("BEGIN");
    Insert use(db, "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USEADD, USETEL, USETAX,"
                   " USEC1, USEC2, USECLA, USEJUB, USEORD, USEPEP, USEDIM, USEPOI2, USEC3, USEPOI, USEACC2,"
                   " USETIC, USEMEM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 1, ?, ?, ?, NULL)");
    Insert ord(db, "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // The period is the three years ending today, today included; when the span holds a leap day,
    // days is 1096.
    const QDate first = today.addYears(-3).addDays(1);
    const qint64 days = first.daysTo(today) + 1;
    qint64 useId = 1, ordId = 1, made = 0, todaysSlips = 0, withCustomers = 0;
    for (qint64 d = 0; d < days; ++d) {
        const QDate day = first.addDays(d);
        const QString dayText = day.toString("yyyy/MM/dd");
        // Spread the orders evenly over the days, whatever their number.
        const qint64 target = (kOrders * (d + 1)) / days;
        // With days = 1096, day 0 targets 300000 × 1 / 1096 = 273, and day 1 targets 547, so it
        // gets 274. The last day's target is kOrders itself, so the total always comes to kOrders.
        const int count = int(target - made);
        // Opening hours 11:00 to 22:00, orders in time order.
        std::vector<int> secs(count);
        // Times run from 11:00:00 to 21:59:59. Sorting keeps the day's slip numbers (k + 1) in
        // time order.
        for (int& s : secs)
            s = 11 * 3600 + pick(11 * 3600);
        std::sort(secs.begin(), secs.end());
        for (int k = 0; k < count; ++k) {
            const QString time = QTime(0, 0).addSecs(secs[k]).toString("HH:mm:ss");
            const bool withCustomer = pick(5) != 0;
            static const Customer walkIn{0, {}, {}, {}, {}};
            // One order in five is a walk-in with id 0 and empty fields. Every 480th order with a
            // customer goes to the first added customer, which is about 240,000 / 480 = 500
            // orders.
            const bool regular = withCustomer && ++withCustomers % kRegularEvery == 0;
            const Customer& c = !withCustomer ? walkIn
                                : regular     ? customers.front()
                                              : customers[size_t(pick(int(customers.size())))];
            // Each pick is a fresh draw. Type 2 comes up 6 times in 10. Otherwise 9 in 10 of the
            // rest split evenly between 0 and 1, and the remainder gives 3 once in 4 and 5
            // otherwise.
            const int type = pick(10) < 6 ? 2 : (pick(10) < 9 ? pick(2) : (pick(4) == 0 ? 3 : 5));
            const int lines = 1 + pick(4);
            qint64 total = 0;
            QString summary;
            for (int l = 0; l < lines; ++l) {
                const MenuItem& m = menu[size_t(pick(int(menu.size())))];
                // The quantity is 1, or, once in five lines, 1 to 3. An item priced 500 with
                // quantity 2 adds 1000 to the total.
                const qint64 qty = 1 + (pick(5) == 0 ? pick(3) : 0);
                total += m.price * qty;
                summary += (summary.isEmpty() ? "" : "/") + m.name + "×" + QString::number(qty);
                // ORDNO carries the order's useId, which ties each line to its USE row.
                ord << ordId++ << dayText << useId << m.name << qty << m.price << time << qint64(type);
                ord.run();
            }
            // One order in 50 gets USEJUB 1. The benchmark queries count only USEJUB = 0.
            const int status = pick(50) == 0 ? 1 : 0;
            use << useId << dayText << time << staff[pick(int(staff.size()))]
                << c.name << qint64(k + 1) << c.id << c.address << c.phone << total << c.area
                << qint64(withCustomer ? 1 : 0);
            // Types 0 to 3 take their label from kOrderTypes; type 5 gets NULL.
            if (type <= 3)
                use << QString::fromUtf8(kOrderTypes[type]);
            else
                use.null();
            // Customers get total / 20 points, so a total of 1,250 gives 62; walk-ins get 0. A
            // second staff name is drawn only for type 2.
            use << qint64(status) << summary << qint64(1 + pick(3)) << (withCustomer ? total / 20 : qint64(0))
                << (type == 2 ? staff[pick(int(staff.size()))] : QString()) << (pick(3) == 0 ? QString("無し") : QString());
            use.run();
            ++useId;
        }
        made += count;
        // Only today's count is kept; main writes it as the day's slip counter.
        if (day == today)
            todaysSlips = count;
    }
    db.exec("COMMIT");
    return todaysSlips;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_bench_data <folder> [install folder]\n");
        return 2;
    }
    // A relative folder is made absolute against the current directory.
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // Without a second argument, the install folder comes from the TARVONI_INSTALL_DIR macro.
    const QString installDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString(TARVONI_INSTALL_DIR);
    try {
        QElapsedTimer timer;
        timer.start();
        // mkpath also succeeds when the folder exists; only the files that installBase recreates
        // are replaced.
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot create " + folder.toStdString());
        installBase(folder, installDir);
        const QDate today = QDate::currentDate();

        std::vector<Customer> customers;
        std::vector<MenuItem> menu;
        QStringList staff;
        {
            // Each Db lives in its own block, so its connection closes before the next step opens
            // a file. Customers, menu and staff are read first because orders name them.
            Db system(folder + "/SYSTEM.dat");
            customers = addCustomers(system);
            menu = loadMenu(system);
            staff = loadStaff(system);
        }
        qint64 todaysSlips = 0;
        {
            Db use(folder + "/USE.dat");
            todaysSlips = addOrders(use, customers, menu, staff, today);
        }
        {
            // The day's slip counter continues after today's generated slips;
            // the start-up gives birthday points.
            Db system(folder + "/SYSTEM.dat");
            system.exec("UPDATE KSET SET KBIR = 1, KBIRP = 100 WHERE KID = 1");
            // Sets DDAY to today and DID to today's generated slip count. With 274 slips generated
            // today, DID is 274, so numbering continues after them.
            system.exec(QString("UPDATE DID SET DDAY = '%1', DID = %2 WHERE ID = 1")
                            .arg(today.toString("yyyy/MM/dd"))
                            .arg(todaysSlips));
        }
        // The printed counts match what was inserted, and the time is the whole run in seconds.
        std::printf("%s: %d customers, %d orders in %.1f s\n", qPrintable(folder), kCustomers, kOrders,
                    double(timer.elapsed()) / 1000.0);
    } catch (const std::exception& e) {
        // Any failing step ends here with exit code 1; a usage error returns 2.
        std::fprintf(stderr, "gen_bench_data: %s\n", e.what());
        return 1;
    }
    return 0;
}
