// A category press on the order screen with the data folder on a share:
// every file operation of the engine (opening a file, reading, writing,
// syncing, each lock and unlock, looking at a path) made to take a few
// milliseconds more, as a round trip to the share's server does. The delay
// comes from a file layer of this benchmark's own, put under the engine
// (the program's own connections and the bare side's alike), that sleeps
// before each operation while a path is timed.
//
// Its bare side does what a press needs, no better, no worse: on a
// connection kept from press to press, one look at the file's path and one
// read of the header's change stamp, the same as those of the menu read
// before (nothing is read again), and the slots held since then shown on 25
// plain buttons and price boxes of the same size, font and place as the
// board's.
#include "order/FrmMain.h"
#include "order/MenuPad.h"
#include "platform/ui.h"

#include "BenchSupport.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>
#include <sqlite3.h>
#include <thread>
#include <vector>

using namespace bench;

namespace {

// ---------------------------------------------------------------- the share's delay

// The file layer: the engine's own file layer underneath, each operation
// that would reach the share's server paused first while the delay is on,
// and counted.
struct Share {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
    std::atomic<int> delayUs = 0;
    std::atomic<int> operations = 0;
};
Share& share()
{
    static Share s;
    return s;
}

void roundTrip()
{
    const int us = share().delayUs;
    if (us <= 0)
        return;
    ++share().operations;
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

struct SharedFile {
    sqlite3_file base;
    sqlite3_file* real; // follows this struct in the engine's allocation
};
sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<SharedFile*>(f)->real;
}

// An operation of the file underneath, the share's round trip first when
// delayed.
template <bool delayed, auto method, class... Args>
auto passDown(sqlite3_file* f, Args... args)
{
    if constexpr (delayed)
        roundTrip();
    sqlite3_file* real = realOf(f);
    return (real->pMethods->*method)(real, args...);
}

int fileControl(sqlite3_file* f, int op, void* arg)
{
    // A look at the file's path on the share. (The engine hands out this
    // layer's file to whoever asks for the file: a read through it is
    // delayed too.)
    if (op == SQLITE_FCNTL_HAS_MOVED)
        roundTrip();
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}

int shareOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    roundTrip();
    auto* f = reinterpret_cast<SharedFile*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    sqlite3_vfs* real = share().real;
    const int rc = real->xOpen(real, name, f->real, flags, outFlags);
    // Methods only for a file the layer underneath opened (it is closed
    // through them).
    f->base.pMethods = f->real->pMethods ? &share().methods : nullptr;
    return rc;
}
int shareDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    roundTrip();
    return share().real->xDelete(share().real, name, syncDir);
}
int shareAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    roundTrip();
    return share().real->xAccess(share().real, name, flags, out);
}

// The layer made the engine's default while it lives; the delay is off
// until a path turns it on.
class ShareLayer {
public:
    ShareLayer()
    {
        Share& s = share();
        if (!s.real) {
            s.real = sqlite3_vfs_find(nullptr);
            s.vfs = *s.real; // every call this layer leaves alone goes straight underneath
            s.vfs.zName = "tarvoni-bench-share";
            s.vfs.szOsFile = int(sizeof(SharedFile)) + s.real->szOsFile;
            s.vfs.pAppData = nullptr;
            s.vfs.xOpen = shareOpen;
            s.vfs.xDelete = shareDelete;
            s.vfs.xAccess = shareAccess;
            s.vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
                return share().real->xFullPathname(share().real, name, n, out);
            };
            s.vfs.xRandomness = [](sqlite3_vfs*, int n, char* out) {
                return share().real->xRandomness(share().real, n, out);
            };
            s.vfs.xSleep = [](sqlite3_vfs*, int us) { return share().real->xSleep(share().real, us); };
            s.vfs.xCurrentTime = [](sqlite3_vfs*, double* now) {
                return share().real->xCurrentTime(share().real, now);
            };
            s.vfs.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
                return share().real->xGetLastError(share().real, n, out);
            };
            s.vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* now) {
                return share().real->xCurrentTimeInt64(share().real, now);
            };
            s.vfs.xSetSystemCall = nullptr;
            s.vfs.xGetSystemCall = nullptr;
            s.vfs.xNextSystemCall = nullptr;
            using M = sqlite3_io_methods;
            s.methods = M{3,
                          passDown<true, &M::xClose>,
                          passDown<true, &M::xRead, void*, int, sqlite3_int64>,
                          passDown<true, &M::xWrite, const void*, int, sqlite3_int64>,
                          passDown<true, &M::xTruncate, sqlite3_int64>,
                          passDown<true, &M::xSync, int>,
                          passDown<true, &M::xFileSize, sqlite3_int64*>,
                          passDown<true, &M::xLock, int>,
                          passDown<true, &M::xUnlock, int>,
                          passDown<true, &M::xCheckReservedLock, int*>,
                          fileControl,
                          passDown<false, &M::xSectorSize>,
                          passDown<false, &M::xDeviceCharacteristics>,
                          passDown<false, &M::xShmMap, int, int, int, void volatile**>,
                          passDown<false, &M::xShmLock, int, int, int>,
                          passDown<false, &M::xShmBarrier>,
                          passDown<false, &M::xShmUnmap, int>,
                          passDown<false, &M::xFetch, sqlite3_int64, int, void**>,
                          passDown<false, &M::xUnfetch, sqlite3_int64, void*>};
        }
        if (sqlite3_vfs_register(&s.vfs, 1) != SQLITE_OK)
            throw std::runtime_error("the share's file layer could not be put under the engine");
    }
    // The engine's own layer is the default again; connections opened on
    // this one keep it (it stays registered, without delay).
    ~ShareLayer()
    {
        share().delayUs = 0;
        sqlite3_vfs_register(share().real, 1);
    }
    ShareLayer(const ShareLayer&) = delete;
    ShareLayer& operator=(const ShareLayer&) = delete;

    void delay(int us) { share().delayUs = us; }
    int operations() const { return share().operations; }
};

// ---------------------------------------------------------------- the bare side

// The board's 25 item buttons and price boxes as plain Qt controls of the
// same size, font and place, on a window of the pad's size; and, on a
// connection kept from press to press, the menu's slots read once with the
// file's change stamp.
class BareBoard {
public:
    BareBoard(const QString& systemFile, MenuPad& pad)
    {
        m_window.resize(pad.size());
        copyLook(pad, m_window);
        for (int k = 0; k < MenuPad::kSlots; ++k) {
            const auto* button = control<QPushButton>(&pad, "Command2", k);
            const auto* price = control<QLineEdit>(&pad, "Text25", k);
            m_buttons[size_t(k)] = new QPushButton(&m_window);
            m_buttons[size_t(k)]->setGeometry(QRect(button->mapTo(&pad, QPoint(0, 0)), button->size()));
            m_buttons[size_t(k)]->setFont(button->font());
            m_prices[size_t(k)] = new QLineEdit(&m_window);
            m_prices[size_t(k)]->setGeometry(QRect(price->mapTo(&pad, QPoint(0, 0)), price->size()));
            m_prices[size_t(k)]->setFont(price->font());
            m_prices[size_t(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_prices[size_t(k)]->setReadOnly(true);
        }
        m_window.show();
        settle();

        if (sqlite3_open_v2(systemFile.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("the bare side cannot open SYSTEM.dat");
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT MENGN, MENNAM, MENMON, MENCOL FROM MENU ORDER BY MENGN, MENID", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int c = sqlite3_column_int(st, 0);
            if (c < 0 || c >= MenuPad::kCategories)
                continue;
            Slot slot;
            slot.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            slot.price = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            slot.colour = sqlite3_column_type(st, 3) == SQLITE_NULL ? std::optional<QColor>()
                                                                     : ui::fromColorNumber(sqlite3_column_int64(st, 3));
            m_slots[size_t(c)].push_back(slot);
        }
        sqlite3_finalize(st);
        m_stamp = stamp();
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        if (m_stamp.isEmpty())
            throw std::runtime_error("the bare side cannot read SYSTEM.dat's header");
    }
    ~BareBoard() { sqlite3_close_v2(m_db); }

    // A press of category c: the file's path looked at and its stamp read,
    // the same as before, and the slots held shown.
    void press(int c)
    {
        int moved = 0;
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
        if (moved || stamp() != m_stamp)
            throw std::runtime_error("the bare side's file changed");
        const std::vector<Slot>& shown = m_slots[size_t(c)];
        for (size_t k = 0; k < m_buttons.size(); ++k) {
            const Slot slot = k < shown.size() ? shown[k] : Slot{};
            m_buttons[k]->setText(slot.name);
            QPalette p = m_buttons[k]->palette();
            p.setColor(QPalette::Button, slot.colour.value_or(ui::buttonFace()));
            m_buttons[k]->setPalette(p);
            m_prices[k]->setText(slot.price);
        }
    }
    QString caption(int k) const { return m_buttons[size_t(k)]->text(); }

private:
    struct Slot {
        QString name, price;
        std::optional<QColor> colour;
    };
    QByteArray stamp() const
    {
        sqlite3_file* file = nullptr;
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
        char header[16];
        if (!file || !file->pMethods || file->pMethods->xRead(file, header, 16, 24) != SQLITE_OK)
            return {};
        return QByteArray(header, 16);
    }

    QWidget m_window;
    std::array<QPushButton*, MenuPad::kSlots> m_buttons{};
    std::array<QLineEdit*, MenuPad::kSlots> m_prices{};
    std::array<std::vector<Slot>, MenuPad::kCategories> m_slots;
    sqlite3* m_db = nullptr;
    QByteArray m_stamp;
};

// ---------------------------------------------------------------- the row

constexpr int kDelayUs = 3000; // a round trip to the share's server
constexpr int kSides = 3, kDrinks = 4;

void BM_CategoryPressOnAShare(benchmark::State& state)
{
    const QString path = "order screen: a category pressed, data folder behind 3 ms a file operation";
    runPath(state, path, [&] {
        ShareLayer layer;
        Scratch& s = scratch(Place::Data);
        Program program(s, true);
        FrmMain* screen = program.order;
        MenuPad* pad = screen->menuPad();
        BareBoard bare(s.file("SYSTEM.dat"), *pad);
        // Both boards show the same menu, and the program has read it
        // already (the screen read it as it opened).
        for (int c : {kSides, kDrinks}) {
            control<QPushButton>(pad, "Command1", c)->click();
            bare.press(c);
            settle();
            for (int k = 0; k < MenuPad::kSlots; ++k)
                if (bare.caption(k) != control<QPushButton>(pad, "Command2", k)->text())
                    throw std::runtime_error("the bare board shows another menu than the program's");
        }
        workIn(*screen);
        layer.delay(kDelayUs);

        // Each side presses the side dishes and the drinks in turn, so that
        // every press shows another board.
        int programPresses = 0, barePresses = 0;
        int programOperations = 0, bareOperations = 0;
        const Pairs p = runPairs(
            options().pairs,
            [&] {
                const int c = programPresses++ % 2 ? kDrinks : kSides;
                const int before = layer.operations();
                const qint64 t0 = nowNs();
                control<QPushButton>(pad, "Command1", c)->click();
                programOperations += layer.operations() - before;
                settle();
                const double ms = msSince(t0);
                if (screen->session().board().category != c)
                    throw std::runtime_error("the press showed no board");
                return ms;
            },
            [&] {
                const int c = barePresses++ % 2 ? kDrinks : kSides;
                const int before = layer.operations();
                const qint64 t0 = nowNs();
                bare.press(c);
                bareOperations += layer.operations() - before;
                settle();
                const double ms = msSince(t0);
                return ms;
            });
        layer.delay(0);
        Row r = rowOf(path, p);
        r.note = QString("file operations a press: program %1, bare %2; bare: one look at the path and one read of the"
                         " header's change stamp on a kept connection, the slots held shown on 25 plain buttons")
                     .arg(QString::number(double(programOperations) / p.program.size(), 'f', 1))
                     .arg(QString::number(double(bareOperations) / p.bare.size(), 'f', 1));
        r.goal = Goal::Ratio;
        r.goalRatio = 1.5;
        addRow(r);
    });
}
BENCHMARK(BM_CategoryPressOnAShare)->Iterations(1);

} // namespace
