// Speed of the shop's paths on a large installation made by gen_bench_data,
// each beside its bare reference, printed as one table:
//
//   gen_bench_data /tmp/bench
//   tarvoni_bench [--benchmark_filter=REGEX] [--pairs=N] [--data=FOLDER] [--tmpfs=FOLDER|none] [--xvfb] [source]
//
// source is the generated installation (default /tmp/bench); it is never
// written. Every path works on a copy of it: in the data folder (default:
// the folder that holds source) and, for the commits, on tmpfs (default
// /dev/shm). --pairs sets the pairs of the quick paths (default 21).
// --xvfb runs every path on a real X display instead of the offscreen
// platform: an Xvfb server with the openbox window manager, started for the
// run (its rows say so); run it for the commits and the call window, whose
// windows the window manager maps:
//
//   tarvoni_bench --xvfb --benchmark_filter='Commit|CallLineToWindow'

//
// The start-up row starts two more executables built beside it:
// tarvoni_startprobe (the program's own main() and libraries, ending at the
// main menu's first paint) and tarvoni_bare_menu (a plain Qt program with the
// same buttons); building tarvoni_bench builds both.
//
// This file: the commit of a ten-line order, another counter's commit while
// this one starts, and the print run. bench_call.cpp: the call window and the
// start-up; bench_lists.cpp: the customer lists and the history lists;
// bench_statistics.cpp: the period totals; bench_material.cpp: the material
// totals' month run; bench_menu.cpp: a category press with the data folder
// on a slow share.
#include "order/FrmACCT.h"
#include "order/FrmMain.h"
#include "platform/msgbox.h"
#include "platform/PdfTextMap.h"
#include "platform/printer.h"
#include "platform/printqueues.h"
#include "printing/OrderDocuments.h"
#include "shared/Dialog1.h"
#include "shared/Module1.h"

#include "BenchSupport.h"
#include "fixtures/PrintQueue.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <optional>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace bench;

namespace {

// ---------------------------------------------------------------- commit

// A new order of ten lines for a registered customer, composed on the order
// screen: five sides and five drinks of the sample menu. No staff member is
// chosen: 確定 opens the staff dialog, as at the counter.
void composeTenLines(FrmMain* screen)
{
    bench::control<QPushButton>(screen->orderPad(), "Command4")->click();
    for (int category : {3, 4}) {
        bench::control<QPushButton>(screen->menuPad(), "Command1", category)->click();
        for (int k = 0; k < 5; ++k) {
            bench::control<QPushButton>(screen->menuPad(), "Command2", k)->click();
            bench::control<QPushButton>(screen->menuPad(), "Command29")->click();
        }
    }
    // Customer 1 found by the phone search.
    control<QLineEdit>(screen, "Text22")->setText("0222111234");
    control<QPushButton>(screen, "Command19")->click();
    if (screen->session().customer().number != 1)
        throw std::runtime_error("the phone search showed no customer 1");
    if (screen->session().nextLineRow() != 11)
        throw std::runtime_error("the order has no ten lines");
}

// Counts the paint events of a widget and, for a window, of its widgets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()
            && (o == m_window || static_cast<QWidget*>(o)->window() == m_window))
            ++paints;
        return false;
    }

private:
    QWidget* m_window;
};

// Paints of any window of a kind (a form whose instance a click chooses).
template <class Form>
class FormPaints : public QObject {
public:
    FormPaints() { qApp->installEventFilter(this); }
    ~FormPaints() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && qobject_cast<Form*>(static_cast<QWidget*>(o)->window()))
            ++paints;
        return false;
    }
};

// The floor under a commit: the database work of the program's commit on the
// same files, written plainly. A connection kept between commits, as the
// program keeps its own: SYSTEM.dat with USE.dat attached, on the program's
// durability settings (rollback journal, synchronous FULL). Each commit is
// one write transaction that looks the customer up, takes today's next slip
// number and the next keys and writes one order row and ten order lines,
// committed together; then the rows logged since the last commit are read
// back with the fields the day history shows, as the list reads the new
// order.
class BareCommitter {
public:
    explicit BareCommitter(const Scratch& s) : m_c(s.file("SYSTEM.dat"), true)
    {
        Stmt(m_c, "ATTACH DATABASE ? AS usedb").bind(1, s.file("USE.dat")).run();
        m_c.exec("PRAGMA usedb.synchronous=FULL");
    }

    double commit()
    {
        const QString day = today();
        const QString now = QTime::currentTime().toString("HH:mm:ss");
        const qint64 t0 = nowNs();
        const sqlite3_int64 top = Stmt(m_c, "SELECT MAX(USEID) FROM usedb.USE").scalar();
        m_c.exec("BEGIN IMMEDIATE");
        if (Stmt(m_c, "SELECT COUNT(*) FROM main.CUSTOMER WHERE CUSID = 1").scalar() != 1)
            throw std::runtime_error("the bare commit finds no customer 1");
        const sqlite3_int64 slip = Stmt(m_c, "UPDATE main.DID SET DID = CASE WHEN DDAY = ? THEN DID + 1 ELSE 1 END,"
                                             " DDAY = ? WHERE ID = 1 RETURNING DID")
                                       .bind(1, day)
                                       .bind(2, day)
                                       .scalar();
        const sqlite3_int64 useId = Stmt(m_c, "SELECT COALESCE(MAX(USEID), 0) + 1 FROM usedb.USE").scalar();
        Stmt(m_c, "INSERT INTO usedb.USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USEADD, USETEL,"
                  " USETAX, USEC1, USEC2, USECLA, USEJUB, USEORD, USEPEP, USEDIM, USEPOI2, USEC3, USEPOI)"
                  " VALUES (?, ?, ?, '高橋　健一', '佐藤　花子', ?, 1, '仙台市青葉区一番町3丁目1-5', '0222111234',"
                  " 3500, '一番町', 1, '出前', 0, ?, 2, 0, 0, 1, 175)")
            .bind(1, useId)
            .bind(2, day)
            .bind(3, now)
            .bind(4, slip)
            .bind(5, QString("枝豆×1/餃子×1/唐揚げ×1/春巻×1/サラダ×1/"
                             "コーラ×1/烏龍茶×1/オレンジ×1/ビール×1/ジンジャー×1"))
            .run();
        sqlite3_int64 ordId = Stmt(m_c, "SELECT COALESCE(MAX(ORDID), 0) + 1 FROM usedb.ORD").scalar();
        {
            Stmt line(m_c, "INSERT INTO usedb.ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB)"
                           " VALUES (?, ?, ?, '餃子', 1, 350, ?, 2)");
            for (int i = 0; i < 10; ++i)
                line.bind(1, ordId++).bind(2, day).bind(3, useId).bind(4, now).run();
        }
        // The customer's balance after the order, read in the transaction
        // for the receipt.
        if (Stmt(m_c, "SELECT USENO, SUM(USEPOI), SUM(USEPOI2), SUM(USEC3) FROM usedb.USE"
                      " WHERE USENO = 1 AND IFNULL(USEJUB, 0) <> 1 GROUP BY USENO")
                .all()
            != 1)
            throw std::runtime_error("the bare commit reads no balance of customer 1");
        m_c.exec("COMMIT");
        Stmt logged(m_c, "SELECT USEID, USEJUB, USEC2, DID, USEACC, USETEL, USECLA, USENAM, USETAX, USEACC2, USEPEP,"
                         " USEADD, USEMEM, USENO, USETI FROM usedb.USE WHERE USEID > ? AND +USEDAY = ?");
        if (logged.bind(1, top).bind(2, day).all() < 1)
            throw std::runtime_error("the bare commit reads no new row");
        return msSince(t0);
    }

private:
    Bare m_c;
};

// The bare windows of a commit, prepared once from the program's own as a
// commit shows them: a plain Qt window standing for the order screen (its
// size and title, a table where the order lines are with the same ten lines
// in its font and column widths, the totals in line edits and 確定 and the
// points button as push buttons where the program's are) shown once and
// kept, and a plain staff window owned by it (the staff dialog's size,
// title, label and staff buttons with the same texts, fonts and geometry).
// A commit disables 確定 and shows and paints the staff window, does the
// bare database work, hides the staff window and shows the order stored as
// the program does: the lines turn grey (the colour of the table's
// viewport) and the points button is disabled, and the order window is
// painted again. While the database works a plain busy notice (the
// program's words, font, alignment and wrapping, taking no focus) stands
// where the program's notice does. The table, whose look does not change
// with its window's activation, is not painted again for it, as the
// program's grids are not.
class BareCommitWindows {
public:
    BareCommitWindows(const FrmMain& screen, const FrmACCT& dialog, const Dialog1& notice)
    {
        m_order.setWindowTitle(screen.windowTitle());
        m_order.resize(screen.size());
        copyLook(screen, m_order);
        const FlexGrid& grid = *bench::control<FlexGrid>(screen.orderPad(), "MList1");
        m_lines = new QTableWidget(grid.Rows() - 1, 4, &m_order);
        m_lines->setGeometry(QRect(grid.mapTo(&screen, QPoint(0, 0)), grid.size()));
        copyLook(grid, *m_lines);
        m_lines->verticalHeader()->setVisible(grid.verticalHeader()->isVisible());
        m_lines->setHorizontalScrollBarPolicy(grid.horizontalScrollBarPolicy());
        m_lines->setVerticalScrollBarPolicy(grid.verticalScrollBarPolicy());
        // Name, price, quantity, amount: the grid's columns 1 to 4; its row
        // 0 is the heading.
        QStringList headings;
        for (int c = 1; c <= 4; ++c) {
            headings << grid.TextMatrix(0, c);
            m_lines->setColumnWidth(c - 1, grid.columnWidth(c));
        }
        m_lines->setHorizontalHeaderLabels(headings);
        m_lines->horizontalHeader()->setFixedHeight(grid.rowHeight(0));
        for (int r = 1; r < grid.Rows(); ++r) {
            m_lines->setRowHeight(r - 1, grid.rowHeight(r));
            for (int c = 1; c <= 4; ++c)
                m_lines->setItem(r - 1, c - 1, new QTableWidgetItem(grid.TextMatrix(r, c)));
        }
        if (m_lines->rowCount() != 10)
            throw std::runtime_error("the order screen shows no ten lines to copy");
        for (const QLineEdit* from : {bench::control<QLineEdit>(screen.orderPad(), "Text19"), bench::control<QLineEdit>(screen.orderPad(), "Text3"), bench::control<QLineEdit>(screen.orderPad(), "Text4")}) {
            auto* box = new QLineEdit(from->text(), &m_order);
            box->setGeometry(QRect(from->mapTo(&screen, QPoint(0, 0)), from->size()));
            box->setAlignment(from->alignment());
            box->setReadOnly(from->isReadOnly());
            copyLook(*from, *box);
        }
        const auto copyButton = [&](const QPushButton* from) {
            auto* button = new QPushButton(from->text(), &m_order);
            button->setGeometry(QRect(from->mapTo(&screen, QPoint(0, 0)), from->size()));
            copyLook(*from, *button);
            return button;
        };
        m_commitButton = copyButton(bench::control<QPushButton>(screen.orderPad(), "Command7"));
        m_pointsButton = copyButton(bench::control<QPushButton>(screen.pointsBox(), "Command34"));
        m_composing = m_lines->viewport()->palette();
        for (QWidget* w : {m_lines->viewport(), m_lines->horizontalHeader()->viewport()})
            w->installEventFilter(&m_sameWhenInactive);

        m_staff.setParent(&m_order, dialog.windowFlags() | Qt::Window);
        m_staff.setWindowTitle(dialog.windowTitle());
        m_staff.resize(dialog.size());
        copyLook(dialog, m_staff);
        auto* label = new QLabel(dialog.Label1->text(), &m_staff);
        label->setGeometry(dialog.Label1->geometry());
        copyLook(*dialog.Label1, *label);
        for (const QPushButton* b : dialog.Command1) {
            auto* button = new QPushButton(b->text(), &m_staff);
            button->setGeometry(b->geometry());
            copyLook(*b, *button);
            button->setVisible(b->isVisibleTo(&dialog));
        }

        m_notice.setParent(&m_order, notice.windowFlags() | Qt::Window);
        m_notice.setWindowTitle(notice.windowTitle());
        m_notice.resize(notice.size());
        copyLook(notice, m_notice);
        m_noticeText = new QLabel(notice.Label1->text(), &m_notice);
        m_noticeText->setGeometry(notice.Label1->geometry());
        m_noticeText->setAlignment(notice.Label1->alignment());
        m_noticeText->setWordWrap(notice.Label1->wordWrap());
        copyLook(*notice.Label1, *m_noticeText);

        // The order window stands on the screen from now on, as the order
        // screen does; the staff window is painted once off the screen, as
        // the program's dialog has its fonts ready.
        m_order.show();
        settle();
        m_staff.winId();
        QImage image(m_staff.size(), QImage::Format_ARGB32_Premultiplied);
        m_staff.render(&image);
    }

    // The colour of a stored order's lines, read from the order screen
    // once it shows one.
    void takeStoredLook(const FrmMain& screen)
    {
        m_stored = m_composing;
        m_stored.setColor(QPalette::Base, bench::control<FlexGrid>(screen.orderPad(), "MList1")->BackColor());
        if (m_stored.color(QPalette::Base) == m_composing.color(QPalette::Base))
            throw std::runtime_error("the order screen shows the stored order's lines in the composing colour");
    }

    // One commit: gives the milliseconds of the staff window painted, of the
    // database work and of the order window painted again.
    struct Times {
        double dialog = 0, storing = 0, repaint = 0;
    };
    // printing, when given, runs after the database work under the notice,
    // where the program prints.
    Times commit(BareCommitter& store, const std::function<void()>& printing = {})
    {
        workIn(m_order);
        Times t;
        {
            PaintCounter painted(&m_staff);
            const qint64 t0 = nowNs();
            m_commitButton->setEnabled(false);
            m_staff.show();
            m_staff.raise();
            m_staff.activateWindow();
            settleUntil([&] { return painted.paints > 0; });
            t.dialog = msSince(t0);
            if (painted.paints == 0)
                throw std::runtime_error("the bare staff window was not painted");
        }
        {
            const qint64 t1 = nowNs();
            m_staff.hide();
            m_notice.show();
            // On a real display the notice is on the screen before the
            // work, as the program's is: mapped by the window manager.
            settleUntil([&] { return m_notice.windowHandle() && m_notice.windowHandle()->isExposed(); });
            paintNotice();
            store.commit();
            if (printing)
                printing();
            // The notice shows the slip number, as the program's does.
            m_noticeText->setText(m_noticeText->text() + "1");
            paintNotice();
            m_notice.hide();
            t.storing = msSince(t1);
        }
        PaintCounter painted(&m_order);
        PaintCounter linesPainted(m_lines->viewport());
        const qint64 t2 = nowNs();
        m_lines->viewport()->setPalette(m_stored);
        m_pointsButton->setEnabled(false);
        settle();
        t.repaint = msSince(t2);
        if (painted.paints == 0 || linesPainted.paints == 0)
            throw std::runtime_error("the bare order window was not painted again");
        // The next order is composed on white lines with the buttons
        // enabled, as the program's is (not timed, as composing is not).
        m_lines->viewport()->setPalette(m_composing);
        m_commitButton->setEnabled(true);
        m_pointsButton->setEnabled(true);
        settle();
        return t;
    }

private:
    // The notice painted while the database work holds the event loop: the
    // window system's events taken, painted and handed over at once.
    void paintNotice()
    {
        constexpr auto windowSystemOnly =
            QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
        QCoreApplication::processEvents(windowSystemOnly);
        m_notice.repaint();
        QCoreApplication::processEvents(windowSystemOnly);
    }

    QWidget m_order;
    QWidget m_staff;
    QWidget m_notice;
    QLabel* m_noticeText = nullptr;
    QTableWidget* m_lines = nullptr;
    QPushButton* m_commitButton = nullptr;
    QPushButton* m_pointsButton = nullptr;
    QPalette m_composing, m_stored;
    // Drops the activation changes of the table's views.
    class SameWhenInactive : public QObject {
    protected:
        bool eventFilter(QObject*, QEvent* e) override
        {
            return e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate;
        }
    } m_sameWhenInactive;
};

// ---------------------------------------------------------------- the documents, bare

// The two slips and the receipt as the bare side prints them: each text
// at its cell's place in its cell's font, each cell border as a line, on
// paper of the document's size.
struct PlacedText {
    QPointF at; // points
    QString text;
    QFont font;
};
struct Document {
    QSizeF paper; // points
    QVector<PlacedText> texts;
    QVector<QLineF> lines; // points
    QString printed;       // every text, a line each: what the PDF's text reads back as
};

QVector<Document> documentsOf(FrmMain* screen, const order::StoredOrder& stored)
{
    QVector<Document> docs;
    const printing::PrintedOrder order = order::PrintedOrderOf(stored, order::PrintDetailsOf(screen->session()));
    for (int d = 0; d < 3; ++d) {
        xl::Workbook wb;
        xl::Worksheet& ws = wb.addWorksheet();
        // Laid out as the program lays them out, on the shop's settings.
        if (d < 2)
            printing::layoutSlip(ws, order, false, Module1::gSettings.changeTableOn, QDate::currentDate(),
                                 "12:00:00");
        else
            printing::layoutReceipt(ws, order, printing::ReceiptSettingsOf(Module1::gSettings), QDate::currentDate(),
                                    "12:00:00");
        Document doc;
        doc.paper = xl::SheetPages(ws).paperSize();
        const auto [rows, cols] = ws.usedExtent();
        double y = 0;
        for (int r = 1; r <= rows; ++r) {
            const double h = ws.paintedRowHeight(r);
            double x = 0;
            for (int c = 1; c <= cols; ++c) {
                const double w = ws.columnPoints(c);
                const xl::Style style = ws.styleAt(r, c);
                if (const QString text = ws.shownText(r, c); !text.isEmpty()) {
                    QFont font(style.fontName.isEmpty() ? ws.defaultFontName : style.fontName);
                    font.setPointSizeF(style.fontSize > 0 ? style.fontSize : ws.defaultFontSize);
                    font.setBold(style.bold);
                    // Where the text stands in its cell, as its alignment says.
                    const double width = QFontMetricsF(font).horizontalAdvance(text);
                    double at = x;
                    if (style.hAlign == xl::HAlign::Right)
                        at = x + w - width;
                    else if (style.hAlign == xl::HAlign::Center)
                        at = x + (w - width) / 2;
                    doc.texts.push_back({QPointF(at, y + h - 2), text, font});
                    doc.printed += text + '\n';
                }
                const QPointF corners[] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
                for (int e = 0; e < 4; ++e)
                    if (style.borders[e].line != xl::Line::None)
                        // Left, top, right, bottom: from corner e+3, e, e, e+1 (mod 4).
                        doc.lines.push_back(e == 0 ? QLineF(corners[3], corners[0])
                                                   : QLineF(corners[e - 1], corners[e]));
                x += w;
            }
            y += h;
        }
        docs << doc;
    }
    return docs;
}

// One document painted with bare QPainter on a PDF of the paper's size at
// dpi: each text at its place in its font, each border as a line.
void paintDocument(QPdfWriter& pdf, const Document& doc, int dpi)
{
    pdf.setResolution(dpi);
    pdf.setPageLayout(QPageLayout(QPageSize(doc.paper, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&pdf);
    p.scale(pdf.resolution() / 72.0, pdf.resolution() / 72.0);
    QPen pen(Qt::black);
    pen.setWidthF(0.5);
    p.setPen(pen);
    p.drawLines(doc.lines);
    for (const PlacedText& t : doc.texts) {
        p.setFont(t.font);
        p.drawText(t.at, t.text);
    }
}

// A document painted with bare QPainter as a PDF in memory at dpi, its text
// named by the characters drawn.
QByteArray bareDocument(const Document& doc, int dpi)
{
    QByteArray made;
    {
        QBuffer buffer(&made);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        paintDocument(pdf, doc, dpi);
    }
    return pdftext::withTypedText(made, doc.printed);
}

// The three documents painted as PDFs in memory, each written under a
// temporary name, synced to the disk and renamed when whole, as every print
// file must be written; the folder is synced afterwards on a thread of its
// own, the document's name then on the disk too.
double barePrinting(const QString& folder, const QVector<Document>& docs)
{
    const qint64 t0 = nowNs();
    for (int d = 0; d < docs.size(); ++d) {
        const QString name = QString("%1/bare-%2.pdf").arg(folder).arg(d);
        const QByteArray typed = bareDocument(docs[d], 1200);
        QFile part(name + ".part");
        if (!part.open(QIODevice::WriteOnly) || part.write(typed) != typed.size() || !part.flush()
            || ::fsync(part.handle()) != 0)
            throw std::runtime_error("cannot write " + name.toStdString());
        part.close();
        QFile::remove(name);
        if (!QFile::rename(name + ".part", name))
            throw std::runtime_error("cannot name " + name.toStdString());
        std::thread([folder = QFile::encodeName(folder)] {
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::fsync(fd) != 0)
                std::fprintf(stderr, "cannot sync %s\n", folder.constData());
            if (fd >= 0)
                ::close(fd);
        }).detach();
    }
    return msSince(t0);
}

// The three documents painted as PDFs in memory at the queue's resolution,
// their text named by the characters drawn, each handed to the print queue
// by the CUPS client lp as the program hands its jobs (the PDF on its
// standard input, the paper's size named) without waiting for it: the next
// document is painted and handed over once lp has given the job to the
// print system, the event loop running meanwhile; until the last has been.
double bareQueuePrinting(const QString& queue, int dpi, const QVector<Document>& docs)
{
    const qint64 t0 = nowNs();
    QEventLoop loop;
    std::vector<std::unique_ptr<QProcess>> lps;
    QString failure;
    std::function<void(int)> handOver = [&](int d) {
        QProcess* lp = lps.emplace_back(std::make_unique<QProcess>()).get();
        QObject::connect(lp, &QProcess::finished, &loop, [&, lp, d](int code, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || code != 0) {
                failure = "lp did not take the bare job: " + QString::fromLocal8Bit(lp->readAll());
                loop.quit();
            } else if (d + 1 < docs.size()) {
                handOver(d + 1);
            } else {
                loop.quit();
            }
        });
        QObject::connect(lp, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) {
                failure = "lp does not start";
                loop.quit();
            }
        });
        const QByteArray job = bareDocument(docs[d], dpi);
        const double mm = 25.4 / 72;
        lp->setProcessChannelMode(QProcess::MergedChannels);
        lp->start("lp", {"-d", queue, "-t", QString("bare-%1").arg(d), "-o",
                         QString("media=Custom.%1x%2mm")
                             .arg(docs[d].paper.width() * mm, 0, 'f', 1)
                             .arg(docs[d].paper.height() * mm, 0, 'f', 1)});
        lp->write(job);
        lp->closeWriteChannel();
    };
    handOver(0);
    QTimer::singleShot(30000, &loop, [&] {
        failure = "lp did not answer within 30 s";
        loop.quit();
    });
    loop.exec();
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    return msSince(t0);
}

// Where a commit's two slips and receipt go: nowhere (printing off), PDF
// files in print/, or a print queue of the run's own.
enum class Printing { Off, Pdf, Queue };

// The resolution of the run's own print queue.
constexpr int kQueueDpi = 203;

void commitPath(Place place, int dayOrders, const QString& path, Printing printing = Printing::Off)
{
    if (place == Place::Tmpfs && options().tmpfs.isEmpty()) {
        addFailure(path, "no tmpfs folder (--tmpfs)");
        return;
    }
    // A print queue of the run's own, the print system's default, that
    // keeps the jobs it takes and prints none.
    std::optional<PrintQueue> queue;
    if (printing == Printing::Queue) {
        queue.emplace(kQueueDpi, PrintQueue::kA4, "TarvoniBench");
        QString why = queue->start();
        if (why.isEmpty())
            why = queue->hold();
        if (why.isEmpty())
            why = queue->makeDefault();
        if (!why.isEmpty()) {
            addFailure(path, "no print queue of the run's own: " + why);
            return;
        }
    }
    Scratch& s = scratch(place, dayOrders);
    const int before = s.todaysOrders();
    Program program(s, true);
    FrmMain* screen = program.order;
    // Without printing, the commit alone: the slips and the receipt have a
    // row of their own. With it, two store copies of the slip and the
    // receipt, on the default printer or as PDF files.
    Module1::gSettings.printOnCommit = printing != Printing::Off;
    Module1::gSettings.slipCopies = 2;
    printer::setPdfOnly(printing != Printing::Queue);
    // The program learns the default queue in the background, as at its
    // start; a commit before then would wait for it.
    if (queue) {
        printer::readQueues();
        printqueues::waitForReads(60000);
    }
    if (queue && printer::defaultPrinter() != queue->name())
        throw std::runtime_error("the program does not print on the run's queue but on \""
                                 + printer::defaultPrinter().toStdString() + "\"");
    const QDir prints(printer::pdfFolder());
    const auto printed = [&] {
        return queue ? queue->sentDocuments().size() : prints.entryList({"*.pdf"}, QDir::Files).size();
    };
    BareCommitter bare(s);
    // One commit first, untimed: the bare windows copy the look of the
    // staff dialog and the order screen as a commit shows them.
    composeTenLines(screen);
    settle();
    bench::control<QPushButton>(screen->orderPad(), "Command7")->click();
    settle();
    if (!FrmACCT::loaded() || !FrmACCT::instance()->isVisible())
        throw std::runtime_error("確定 opened no staff dialog");
    // The busy notice as the commit shows it.
    Dialog1::showNotice(screen, "レシートと伝票を発行しています。　伝票No = ");
    BareCommitWindows bareWindows(*screen, *FrmACCT::instance(), *Dialog1::instance());
    Dialog1::closeNotice();
    FrmACCT::instance()->Command1[0]->click();
    settle();
    if (!screen->session().isStored())
        throw std::runtime_error("the first order was not stored");
    bareWindows.takeStoredLook(*screen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The bare side prints the documents of the order the program stored.
    order::StoredOrder stored;
    stored.slipNumber = 1;
    stored.record = screen->OrderOnScreen();
    const QVector<Document> docs = documentsOf(screen, stored);
    const QString bareFolder = s.file("bare-print");
    QDir().mkpath(bareFolder);
    const std::function<void()> barePrint = [&] {
        if (printing == Printing::Pdf)
            barePrinting(bareFolder, docs);
        else if (printing == Printing::Queue)
            bareQueuePrinting(queue->name(), kQueueDpi, docs);
    };
    std::vector<double> dialog, storing, repaint, handed, bareDialog, bareStoring, bareRepaint;
    const Pairs p = runPairs(
        options().pairs + 10,
        [&] {
            // The composed order stands painted on the screen before 確定.
            composeTenLines(screen);
            settleIdle(30);
            workIn(*screen);
            const qsizetype printedBefore = printed();
            // What staff wait for: 確定 until the staff dialog is painted,
            // then the staff button until the order screen is painted again.
            PaintCounter painted(screen);
            FormPaints<FrmACCT> dialogPainted;
            QPushButton* commit = bench::control<QPushButton>(screen->orderPad(), "Command7");
            const qint64 t0 = nowNs();
            commit->click();
            settleUntil([&] { return dialogPainted.paints > 0; });
            const double press = msSince(t0);
            if (!FrmACCT::loaded() || !FrmACCT::instance()->isVisible())
                throw std::runtime_error("確定 opened no staff dialog");
            QPushButton* staff = FrmACCT::instance()->Command1[0];
            const qint64 t1 = nowNs();
            staff->click();
            const double stored = msSince(t1);
            settle();
            const double choice = msSince(t1);
            dialog.push_back(press);
            storing.push_back(stored);
            repaint.push_back(choice - stored);
            // The documents for a queue are handed over after the staff
            // button, one after another as lp takes each, the event loop
            // running meanwhile: the commit's time runs until the last.
            // (Waiting for events as the bare side's loop does, at most 30 s.)
            double commitMs = choice;
            if (queue) {
                QTimer bound;
                bound.setSingleShot(true);
                bound.start(30000);
                while (printed() < printedBefore + 3 && bound.isActive())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                commitMs = msSince(t1);
                handed.push_back(commitMs);
            }
            if (!screen->session().isStored() || !msgbox::shown().isEmpty())
                throw std::runtime_error("the order was not stored: " + msgbox::shownTexts().join(" / ").toStdString());
            if (FrmACCT::loaded() && FrmACCT::instance()->isVisible())
                throw std::runtime_error("the staff dialog stayed open");
            if (painted.paints == 0)
                throw std::runtime_error("the order screen was not painted again");
            if (printing != Printing::Off && printed() != printedBefore + 3)
                throw std::runtime_error("the commit did not print two slips and the receipt");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return press + commitMs;
        },
        [&] {
            const BareCommitWindows::Times t =
                bareWindows.commit(bare, printing == Printing::Off ? std::function<void()>() : barePrint);
            bareDialog.push_back(t.dialog);
            bareStoring.push_back(t.storing);
            bareRepaint.push_back(t.repaint);
            return t.dialog + t.storing + t.repaint;
        });
    const auto ms = [](const std::vector<double>& v) { return QString::number(median(v), 'f', 2); };
    Row r = rowOf(path, p);
    r.note = QString("today %1 → %2 orders; 確定 to the staff dialog painted %3 ms, the staff button to the order"
                     " stored and listed %4 ms, the repaint %5 ms; bare: 確定 disabled and a prepared plain staff window"
                     " shown and painted %6 ms, the staff window hidden and the same database work on a kept"
                     " connection under a plain busy notice %7 ms, a plain order window's ten lines turned grey and"
                     " its points button disabled, repainted %8 ms")
                 .arg(before)
                 .arg(s.todaysOrders())
                 .arg(ms(dialog), ms(storing), ms(repaint), ms(bareDialog), ms(bareStoring), ms(bareRepaint));
    if (printing == Printing::Pdf)
        r.note += "; printing: two slips and the receipt as PDF files, the bare side's laid out on the shop's"
                  " settings, painted with QPainter at 1200 dpi, their text named by the characters drawn and"
                  " written the same way (synced to the disk before the rename, the folder synced on a thread"
                  " of its own after it), under its notice";
    if (printing == Printing::Queue)
        r.note += QString("; printing: two slips and the receipt handed to a held CUPS queue of the run's own (%1 dpi,"
                          " the system's default) without waiting on lp, each once lp took the one before, timed"
                          " until the print system took the last: the staff button to the last taken %2 ms; the"
                          " bare side's painted with QPainter at that resolution, their text named by the"
                          " characters drawn, handed to lp the same way, the event loop running, under its notice")
                      .arg(kQueueDpi)
                      .arg(ms(handed));
    if (printing != Printing::Off) {
        // What the program adds to painting and handing over the same
        // documents.
        r.goal = Goal::Ratio;
        r.goalRatio = 1.3;
    } else if (!options().display.isEmpty()) {
        // On a real display: what the windows add to the bare windows'
        // showing, at most 2 ms.
        r.goal = Goal::Overhead;
        r.goalOverhead = 2;
    } else if (place == Place::Data) {
        r.goal = Goal::Ratio;
        r.goalRatio = 1.5;
    } else {
        r.goal = Goal::Overhead;
        r.goalOverhead = 1.5;
    }
    addRow(r);
}

// The start of a day, against which the busy day's rows show whether a
// commit grows slower as the day fills.
void BM_Commit_Day30_DataFolder(benchmark::State& state)
{
    runPath(state, "commit of a ten-line order, day of 30, data folder",
            [] { commitPath(Place::Data, 30, "commit of a ten-line order, day of 30, data folder"); });
}
BENCHMARK(BM_Commit_Day30_DataFolder)->Iterations(1);

void BM_Commit_Day300_DataFolder(benchmark::State& state)
{
    runPath(state, "commit of a ten-line order, day of 300, data folder",
            [] { commitPath(Place::Data, 300, "commit of a ten-line order, day of 300, data folder"); });
}
BENCHMARK(BM_Commit_Day300_DataFolder)->Iterations(1);

void BM_Commit_Day300_Tmpfs(benchmark::State& state)
{
    runPath(state, "commit of a ten-line order, day of 300, tmpfs",
            [] { commitPath(Place::Tmpfs, 300, "commit of a ten-line order, day of 300, tmpfs"); });
}
BENCHMARK(BM_Commit_Day300_Tmpfs)->Iterations(1);

void BM_Commit_Day3000_DataFolder(benchmark::State& state)
{
    runPath(state, "commit of a ten-line order, day of 3,000, data folder",
            [] { commitPath(Place::Data, 3000, "commit of a ten-line order, day of 3,000, data folder"); });
}
BENCHMARK(BM_Commit_Day3000_DataFolder)->Iterations(1);

void BM_Commit_Day3000_Tmpfs(benchmark::State& state)
{
    runPath(state, "commit of a ten-line order, day of 3,000, tmpfs",
            [] { commitPath(Place::Tmpfs, 3000, "commit of a ten-line order, day of 3,000, tmpfs"); });
}
BENCHMARK(BM_Commit_Day3000_Tmpfs)->Iterations(1);

// A commit that prints its two slips and receipt, as PDF files and on a
// print queue.
void BM_Commit_PrintingPdf_Day300_DataFolder(benchmark::State& state)
{
    const QString path = "commit of a ten-line order printing two slips and the receipt as PDF files, day of 300,"
                         " data folder";
    runPath(state, path, [&] { commitPath(Place::Data, 300, path, Printing::Pdf); });
}
BENCHMARK(BM_Commit_PrintingPdf_Day300_DataFolder)->Iterations(1);

void BM_Commit_PrintingQueue_Day300_DataFolder(benchmark::State& state)
{
    const QString path = "commit of a ten-line order printing two slips and the receipt on a CUPS queue, day of 300,"
                         " data folder";
    runPath(state, path, [&] { commitPath(Place::Data, 300, path, Printing::Queue); });
}
BENCHMARK(BM_Commit_PrintingQueue_Day300_DataFolder)->Iterations(1);

// ---------------------------------------------------------------- a commit while another counter starts

// Counter A: the program started on the copy in a process of its own, as the
// shop starts it (the main menu shown and painted). It writes "ready" as its
// start begins and "ms <start-up ms>" at the menu's first paint, then runs on
// for a second, as the shop's program runs on, and ends.
const bool startBesideRegistered = [] {
    registerChild("start-beside", [](const QString& folder, const QStringList&) {
        std::printf("ready\n");
        std::fflush(stdout);
        Program program(folder, false);
        reportMs(program.startMs);
        QEventLoop runs;
        QTimer::singleShot(1000, &runs, &QEventLoop::quit);
        runs.exec();
    });
    return true;
}();

// Counter B's commit (the bare commit's database work, on its kept
// connection) offsetMs after counter A's start began; gives B's milliseconds
// once A has ended.
double commitWhileAnotherStarts(const Scratch& s, BareCommitter& b, int offsetMs)
{
    // As after the shop's last normal exit: no lock left by the last A.
    QFile::remove(s.folder() + "/Tarvoni.lock");
    QProcess a;
    a.setProgram(QCoreApplication::applicationFilePath());
    a.setArguments({"--child=start-beside", "--folder=" + s.folder()});
    a.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    a.start();
    QByteArray said;
    while (!said.contains('\n') && a.waitForReadyRead(60000))
        said += a.readAllStandardOutput();
    if (!said.startsWith("ready"))
        throw std::runtime_error("counter A did not start: " + said.toStdString());
    std::this_thread::sleep_for(std::chrono::milliseconds(offsetMs));
    const double ms = b.commit();
    a.waitForFinished(60000);
    said += a.readAllStandardOutput();
    if (!said.contains("\nms "))
        throw std::runtime_error("counter A's start said: " + said.simplified().toStdString());
    return ms;
}

// Another counter sharing the data folder commits while this counter starts.
// Each pair's commit comes at another moment of the start: 0 to 450 ms after
// the start began, in steps of 50 ms; the bare side is the same commit with
// no start beside it.
void BM_CommitWhileAnotherCounterStarts(benchmark::State& state)
{
    const QString path = "another counter's commit while this counter starts, data folder";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data, 300);
        BareCommitter b(s);
        // One start and commit before the pairs, untimed: both sides find
        // the copy in the page cache alike.
        commitWhileAnotherStarts(s, b, 0);
        int next = 0;
        const Pairs p = runPairs(
            options().pairs + 10, [&] { return commitWhileAnotherStarts(s, b, 50 * (next++ % 10)); },
            [&] { return b.commit(); });
        Row r = rowOf(path, p);
        r.note = QString("counter A: the program started in a process of its own; counter B: the bare commit's database"
                         " work on its kept connection, 0-450 ms after A's start began; bare: the same commit with no"
                         " start beside it; slowest commit beside a start %1 ms")
                     .arg(QString::number(r.programMax, 'f', 1));
        r.goal = Goal::Ratio;
        r.goalRatio = 1.3;
        addRow(r);
    });
}
BENCHMARK(BM_CommitWhileAnotherCounterStarts)->Iterations(1);

// ---------------------------------------------------------------- print run

void BM_PrintRun_TenLineOrder(benchmark::State& state)
{
    const QString path = "print run: two slips and the receipt of a ten-line order";
    runPath(state, path, [&] {
        Scratch& s = scratch(Place::Data);
        Program program(s, true);
        composeTenLines(program.order);
        order::StoredOrder stored;
        stored.slipNumber = 1;
        stored.record = program.order->OrderOnScreen();
        stored.record.staff = "高橋　健一";
        const auto docs = documentsOf(program.order, stored);
        const QString bareFolder = s.file("bare-print");
        QDir().mkpath(bareFolder);
        const QDir prints(printer::pdfFolder());
        const int before = prints.entryList({"*.pdf"}).size();
        const int n = 11;
        const Pairs p = runPairs(
            n,
            [&] {
                const qint64 t0 = nowNs();
                program.order->printRun().print(stored, order::PrintDetailsOf(program.order->session()));
                return msSince(t0);
            },
            [&] { return barePrinting(bareFolder, docs); });
        const QStringList printed = prints.entryList({"*.pdf"}, QDir::Files, QDir::Time);
        if (printed.size() < before + 3)
            throw std::runtime_error("the print run printed no documents");
        // What the program's rewrite of a PDF's text maps costs, on its
        // three latest prints.
        std::vector<double> rewrite;
        for (int k = 0; k < 3; ++k) {
            QFile f(prints.filePath(printed[k]));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray pdf = f.readAll();
            const qint64 t0 = nowNs();
            pdftext::withTypedText(pdf);
            rewrite.push_back(msSince(t0));
        }
        double rewriteMs = 0;
        for (double v : rewrite)
            rewriteMs += v;
        Row r = rowOf(path, p);
        r.note = QString("bare: the three documents' texts and lines painted with QPainter, three PDF files, each "
                         "synced before its rename and its folder after it, as the program writes them; "
                         "the program's text-map rewrite of its three PDFs: %1 ms")
                     .arg(QString::number(rewriteMs, 'f', 1));
        r.goal = Goal::Ratio;
        r.goalRatio = 2;
        addRow(r);
    });
}
BENCHMARK(BM_PrintRun_TenLineOrder)->Iterations(1);

// ---------------------------------------------------------------- a real display

// An X server of the run's own (Xvfb) with a window manager (openbox), as a
// shop's display maps, frames and stacks windows: started on the first free
// display number, ended with the run.
class XDisplay {
public:
    XDisplay()
    {
        for (int n = 91; n < 200 && m_name.isEmpty(); ++n) {
            if (QFile::exists(QString("/tmp/.X%1-lock").arg(n)) || QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            const QByteArray name = ":" + QByteArray::number(n);
            m_server = spawn({"Xvfb", name.constData(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
            if (m_server > 0 && waitFor([&] { return QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)); }))
                m_name = QString::fromLatin1(name);
            else
                end(m_server);
        }
        if (m_name.isEmpty())
            throw std::runtime_error("no X display could be started (Xvfb)");
        setenv("DISPLAY", m_name.toLatin1().constData(), 1);
        m_manager = spawn({"openbox", "--sm-disable"});
        if (m_manager <= 0)
            throw std::runtime_error("the window manager (openbox) could not be started");
        // openbox takes over the screen within a moment of its start.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        if (!alive(m_manager))
            throw std::runtime_error("the window manager (openbox) ended at once");
    }
    ~XDisplay()
    {
        end(m_manager);
        end(m_server);
    }
    QString name() const { return m_name; }

private:
    static pid_t spawn(std::initializer_list<const char*> argv)
    {
        std::vector<char*> args;
        for (const char* a : argv)
            args.push_back(const_cast<char*>(a));
        args.push_back(nullptr);
        pid_t pid = 0;
        return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
    }
    static bool alive(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
    template <class Ready>
    bool waitFor(Ready ready)
    {
        for (int i = 0; i < 500; ++i) {
            if (!alive(m_server))
                return false;
            if (ready())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    static void end(pid_t& pid)
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    pid_t m_server = -1, m_manager = -1;
    QString m_name;
};

// Google Benchmark's own report repeats nothing the table does not show.
class QuietReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>&) override {}
};

// Takes --name=value or --name value; gives false when argv[i] is not it.
bool option(int& i, int argc, char** argv, const char* name, QString& value)
{
    const size_t n = std::strlen(name);
    if (std::strncmp(argv[i], name, n) != 0)
        return false;
    if (argv[i][n] == '=') {
        value = QString::fromLocal8Bit(argv[i] + n + 1);
        return true;
    }
    if (argv[i][n] == '\0' && i + 1 < argc) {
        value = QString::fromLocal8Bit(argv[++i]);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strncmp(argv[1], "--child=", 8) == 0 && std::strncmp(argv[2], "--folder=", 9) == 0) {
        QStringList values;
        for (int i = 3; i < argc; ++i)
            values << QString::fromLocal8Bit(argv[i]);
        const int rc = runAsChild(QString::fromLocal8Bit(argv[1] + 8), QString::fromLocal8Bit(argv[2] + 9), values);
        std::fflush(stdout);
        // What is left of the program needs no tidying: the process ends.
        std::_Exit(rc);
    }
    benchmark::Initialize(&argc, argv);
    Options& o = options();
    QString data, tmpfs, pairs;
    bool tmpfsGiven = false, xvfb = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--xvfb") == 0) {
            xvfb = true;
            continue;
        }
        if (option(i, argc, argv, "--data", data))
            continue;
        if (option(i, argc, argv, "--tmpfs", tmpfs)) {
            tmpfsGiven = true;
            continue;
        }
        if (option(i, argc, argv, "--pairs", pairs)) {
            o.pairs = std::max(3, pairs.toInt());
            continue;
        }
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "tarvoni_bench: unknown option %s\n", argv[i]);
            return 2;
        }
        o.source = QDir(QString::fromLocal8Bit(argv[i])).absolutePath();
    }
    if (!QFile::exists(o.source + "/USE.dat") || !QFile::exists(o.source + "/SYSTEM.dat")) {
        std::fprintf(stderr, "tarvoni_bench: no installation in %s; run gen_bench_data %s first\n",
                     qPrintable(o.source), qPrintable(o.source));
        return 1;
    }
    o.dataFolder = data.isEmpty() ? QFileInfo(o.source).absolutePath() : QDir(data).absolutePath();
    if (tmpfsGiven)
        o.tmpfs = tmpfs == "none" ? QString() : QDir(tmpfs).absolutePath();
    if (!o.tmpfs.isEmpty() && !QFileInfo(o.tmpfs).isDir())
        o.tmpfs.clear();

    // The application is made on the display, so the display outlives it.
    std::unique_ptr<XDisplay> display;
    if (xvfb) {
        display = std::make_unique<XDisplay>();
        o.display = display->name();
    }
    ensureApplication();
    QuietReporter quiet;
    benchmark::RunSpecifiedBenchmarks(&quiet);
    printTable();
    finish();
    benchmark::Shutdown();
    return 0;
}
