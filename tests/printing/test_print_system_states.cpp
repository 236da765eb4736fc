// Every kind of document that takes its own way to the printer (an order's
// slip and receipt, the start's reprint of an order's documents, a report)
// through a print system of the test's own that fails in each way it can:
// stopped before the program starts and resumed after a while (or once
// staff were told that the documents wait for it), stopped once
// its default printer is known, gone mid-run (SIGTERM takes its socket
// away), refusing (SIGKILL leaves the socket refusing), and its client lp
// cut off while it sends. On a counter that knew a printer, each document
// reaches the queue exactly once, or is offered at the next start; none
// becomes a PDF file; none is told printed (its record ended, 出力完了)
// before the queue holds it. The program killed mid-hand-over, with its lp,
// offers at its next start what the print system does not hold. A program
// that ends while a report waits ends cleanly. A print system that takes
// each document and then aborts its job: every kind of document is told as
// not printed, by its name, and an order's are offered at the next start.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/DayReport.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "fixtures/PrintQueue.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "order/OrderStore.h"
#include "order/PrintRun.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/printjobs.h"
#include "platform/printqueues.h"
#include "printing/UnfinishedPrints.h"
#include "labels/product/FrmLP.h"
#include "labels/product/LabelPrinter.h"
#include "reports/FrmNIPP1.h"
#include "shared/Module1.h"
#include "platform/cashdrawer.h"
#include "startup/FrmSet.h"
#include "startup/FrmStart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>
#include <utility>

using namespace Module1;

namespace {

const QDate kToday(2026, 12, 11);
// How long a read of the print system waits for an answer here: the
// program's 10 s shortened, so that the resumes below fall before the
// first read gives up, between the first and the second, and after both,
// as they do at 2, 8, 13 and 20 s with 10 s.
constexpr double kAnswerSeconds = 2;
// Generous bounds: every wait here ends on a condition.
constexpr int kLongMs = 120000;

enum class Kind { Order, Reprint, Report };
enum class State {
    ResumedAt2,
    ResumedAt8,
    ResumedAt13,
    ResumedAt20,
    ResumedOnceTold, // once staff were told the documents wait for it
    StoppedOnceKnown,
    GoneMidRun,     // SIGTERM
    RefusingMidRun, // SIGKILL
    LpCutOff,
};

// Milliseconds after the start at which a print system stopped before it
// is resumed.
int ResumeMs(State s)
{
    switch (s) {
    case State::ResumedAt2: return int(kAnswerSeconds * 200);
    case State::ResumedAt8: return int(kAnswerSeconds * 800);
    case State::ResumedAt13: return int(kAnswerSeconds * 1300);
    case State::ResumedAt20: return int(kAnswerSeconds * 2000);
    default: return -1;
    }
}

const char* Name(State s)
{
    switch (s) {
    case State::ResumedAt2: return "StoppedAtTheStartResumedAt2s";
    case State::ResumedAt8: return "StoppedAtTheStartResumedAt8s";
    case State::ResumedAt13: return "StoppedAtTheStartResumedAt13s";
    case State::ResumedAt20: return "StoppedAtTheStartResumedAt20s";
    case State::ResumedOnceTold: return "StoppedAtTheStartResumedOnceToldItWaits";
    case State::StoppedOnceKnown: return "StoppedOnceTheDefaultIsKnown";
    case State::GoneMidRun: return "GoneMidRun";
    case State::RefusingMidRun: return "RefusingMidRun";
    case State::LpCutOff: return "LpCutOffWhileSending";
    }
    return "";
}

const char* Name(Kind k)
{
    switch (k) {
    case Kind::Order: return "Order";
    case Kind::Reprint: return "Reprint";
    case Kind::Report: return "Report";
    }
    return "";
}

// Waits, processing events, until done() holds or ms have passed; each
// round checks `always` first. Whether done() held.
bool WaitFor(const std::function<bool()>& done, int ms, const std::function<void()>& always = {})
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        if (always)
            always();
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QTest::qWait(20);
    }
}

// An order of one 餃子, stored in the installation in folder as a commit
// stores it.
order::StoredOrder StoreGyoza(const QString& folder)
{
    order::OrderRecord r;
    r.name = "一";
    r.staff = "高橋";
    order::OrderLine line;
    line.name = "餃子";
    line.unitPrice = 350;
    r.lines.add(line);
    r.total = 350;
    return order::StoreOrder(folder + "/SYSTEM.dat", folder + "/USE.dat", r, kToday, QTime(12, 0));
}

// The sample shop printing slip and receipt at commit on a counter that
// has printed on the default queue of a print system of the test's own
// before (printsystem.txt names it); that queue prints what it is sent at
// once (a document counts as printed once its job has completed), or takes
// each job and aborts it (abortsEach).
// lp goes through a wrapper that, armed, cuts its first lp off while it
// sends, or leaves it stalled in its send.
class PrintSystemFixture : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        // Printing at commit, one store copy of the slip; no customer question.
        exec("SYSTEM.dat", "UPDATE KSET SET KR12T = 1, KR13T = 1, KPO = 0");
        gSettings.printOnCommit = true;
        gSettings.slipCopies = 1;
        gSettings.openHour = 9;
        if (abortsEach)
            queue.abortEach();
        else
            queue.printEach(0);
        if (const QString why = queue.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_EQ(queue.makeDefault(), "");
        ASSERT_TRUE(bin.isValid());
        WriteLp(bin.path());
        oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
        // The counter's machine speaks Japanese: so do the print system's
        // programs it runs, unless told otherwise.
        for (const char* name : {"LC_ALL", "LANG"}) {
            oldLocale[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
            qputenv(name, "ja_JP.UTF-8");
        }
        QFile memo(folder() + "/printsystem.txt");
        ASSERT_TRUE(memo.open(QIODevice::WriteOnly));
        memo.write(queue.name().toUtf8() + "\n");
        memo.close();
        printqueues::setAnswerSeconds(kAnswerSeconds);
        printer::setRetryMs(200);
        printer::setPdfOnly(false);
        printer::setInstalledPrinters(std::nullopt);
        productlabel::SetCurrentPrinter(QString());
        msgbox::clearShown();
    }
    void TearDown() override
    {
        stopped.reset();
        if (!IsSkipped()) {
            EXPECT_TRUE(QTest::qWaitFor(printer::handedOver, kLongMs));
            EXPECT_TRUE(printqueues::waitForReads(kLongMs));
        }
        printer::setPdfOnly(true);
        printer::setRetryMs(0);
        printqueues::setAnswerSeconds(0);
        if (!oldPath.isEmpty())
            qputenv("PATH", oldPath);
        for (const auto& [name, value] : oldLocale)
            value ? qputenv(name, *value) : qunsetenv(name);
        SampleShopTest::TearDown();
    }

    // The lp wrapper: with cut-lp in its folder, the first lp sends part of
    // its document and is killed; with stall-lp, the first lp sends part
    // and stalls (its process id in lp-pid). Every other call is lp's own.
    static void WriteLp(const QString& dir)
    {
        QFile tool(dir + "/lp");
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(QString("#!/bin/sh\n"
                           "if rm \"%1/cut-lp\" 2>/dev/null; then\n"
                           "  { head -c 2048; sleep 10; } 2>/dev/null | /usr/bin/lp \"$@\" &\n"
                           "  lp=$!; sleep 1; kill -9 $lp; wait $lp; exit $?\n"
                           "fi\n"
                           "if [ -e \"%1/slow-lp\" ]; then sleep 0.7; fi\n"
                           "if rm \"%1/stall-lp\" 2>/dev/null; then\n"
                           "  { head -c 2048; sleep 600; } 2>/dev/null | /usr/bin/lp \"$@\" &\n"
                           "  echo $! > \"%1/lp-pid\"; wait $!; exit $?\n"
                           "fi\n"
                           "exec /usr/bin/lp \"$@\"\n")
                       .arg(dir)
                       .toUtf8());
        tool.close();
        tool.setPermissions(tool.permissions() | QFile::ExeOwner);
    }
    void arm(const QString& marker) const
    {
        QFile f(bin.filePath(marker));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    order::StoredOrder storeGyoza() { return StoreGyoza(folder()); }
    // The order screen opened after the main menu, printing at commit this
    // many store copies of the slip and the receipt, asking for no customer.
    static FrmMain* openOrderScreen(int slipCopies = 1)
    {
        FrmStart::instance();
        gSettings.taxRate = numbers::Decimal::fromText("10");
        gSettings.defaultGuests = 1;
        gSettings.askCustomerOnCommit = false;
        gSettings.printOnCommit = true;
        gSettings.slipCopies = slipCopies;
        FrmMain* f = FrmMain::instance();
        f->show();
        return f;
    }
    // The same with the record of a run whose documents did not print.
    void storeWithRecord()
    {
        const order::StoredOrder s = storeGyoza();
        unfinishedprints::Print p{s.useId, s.slipNumber, kToday, 350, "12:00:00", {}, {}, s.key, {}};
        p.order.lines = {{"餃子", "1", "350"}};
        p.order.total = "350";
        p.order.slipNumber = QString::number(s.slipNumber);
        p.order.customerName = "一";
        unfinishedprints::Write(p);
    }
    static bool recorded() { return !QDir(unfinishedprints::Folder()).entryList(QDir::Files).isEmpty(); }
    // The slip number of the order stored last.
    QString lastSlip() const { return q("USE.dat", "SELECT DID FROM USE ORDER BY USEID DESC LIMIT 1").toString(); }
    int sent() const { return int(queue.sentDocuments().size()); }
    static QStringList pdfs() { return QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files); }

    // The next start offers what did not print: はい prints it.
    void startAgainAndPrintWhatIsOffered()
    {
        msgbox::scriptAnswer(msgbox::Yes);
        msgbox::scriptAnswer(msgbox::Yes);
        fixture::startAgain();
        // (The reprint may wait for the print system to name its default
        // printer: its records tell when it has ended.)
        EXPECT_TRUE(WaitFor([] { return printer::handedOver() && !recorded(); }, kLongMs));
    }

    // The order of slip has its record still: the next start offers its
    // slip and receipt as not printed (declined here: the record goes).
    void expectOfferedAtTheNextStart(const QString& slip)
    {
        EXPECT_TRUE(recorded());
        FrmMain::unload();
        FrmStart::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        msgbox::clearShown();
        msgbox::scriptAnswer(msgbox::No);
        fixture::startAgain();
        ASSERT_FALSE(msgbox::shown().isEmpty());
        EXPECT_EQ(msgbox::shown()[0].title, "印刷されていない注文");
        // Why they did not print: the print system failed them, staff were
        // told so then; the program did not end first.
        EXPECT_TRUE(msgbox::shown()[0].text.startsWith(
            "前回、プリンタで印刷出来なかった為、次の注文の伝票とレシートが印刷されていません。\n伝票No：" + slip))
            << msgbox::shown()[0].text.toStdString();
        EXPECT_FALSE(recorded());
    }
    // What staff were told, every box and notice.
    static QString told() { return msgbox::shownTexts().join("\n----\n"); }
    // How many boxes and notices said part.
    static int toldTimes(const QString& part)
    {
        int n = 0;
        for (const QString& text : msgbox::shownTexts())
            n += text.contains(part) ? 1 : 0;
        return n;
    }

    // Set before SetUp: the queue takes each job and aborts it
    // (PrintQueue::abortEach) instead of printing it.
    bool abortsEach = false;
    PrintQueue queue{203, PrintQueue::kA4, "TarvoniCounter"};
    QTemporaryDir bin;
    QByteArray oldPath;
    std::map<const char*, std::optional<QByteArray>> oldLocale;
    std::optional<StoppedPrintSystem> stopped;
};

class PrintSystemStatesTest : public PrintSystemFixture, public ::testing::WithParamInterface<std::tuple<State, Kind>> {};


TEST_P(PrintSystemStatesTest, EveryDocumentReachesTheQueueOnceOrIsOfferedAtTheNextStart)
{
    const auto [state, kind] = GetParam();
    const int expected = kind == Kind::Report ? 1 : 2;
    const int resumeAt = ResumeMs(state);

    // The print system's state, as the program starts and reads it.
    bool settled = true; // the print system is back, or never went
    QTimer back;
    // Stops the print system now and resumes it once due() holds.
    const auto stopUntil = [&](const std::function<bool()>& due) {
        stopped.emplace(queue, std::chrono::seconds(90));
        ASSERT_TRUE(stopped->stopped());
        settled = false;
        back.callOnTimeout([&, due] {
            if (settled || !due())
                return;
            EXPECT_TRUE(stopped->resume());
            settled = true;
            back.stop();
        });
        back.start(20);
    };
    const auto stopFor = [&](int ms) { stopUntil([deadline = QDeadlineTimer(ms)] { return deadline.hasExpired(); }); };
    const auto toldItWaits = [] { return msgbox::shownTexts().join("").contains("プリンタが応答したら印刷します"); };
    if (resumeAt >= 0 || state == State::ResumedOnceTold) {
        if (resumeAt >= 0)
            stopFor(resumeAt);
        else
            stopUntil(toldItWaits);
        if (HasFatalFailure())
            return;
        printer::readQueues();
    } else {
        printer::readQueues();
        ASSERT_TRUE(WaitFor([] { return printer::defaultKnown() && !printer::defaultPrinter().isEmpty(); }, kLongMs));
        ASSERT_EQ(printer::defaultPrinter(), queue.name());
        switch (state) {
        case State::StoppedOnceKnown:
            stopFor(3000);
            if (HasFatalFailure())
                return;
            break;
        case State::GoneMidRun:
        case State::RefusingMidRun:
            ASSERT_TRUE(queue.end(state == State::GoneMidRun ? SIGTERM : SIGKILL));
            settled = false;
            back.callOnTimeout([&] {
                EXPECT_EQ(queue.startAgain(), "");
                settled = true;
            });
            back.start(2000);
            break;
        case State::LpCutOff:
            arm("cut-lp");
            break;
        default:
            break;
        }
    }

    // The documents.
    order::PrintRun* run = nullptr;
    if (kind == Kind::Order) {
        // 確定 on the order screen opened after the main menu.
        FrmMain* f = openOrderScreen();
        ordertest::commitOneSide(f);
        ASSERT_TRUE(f->session().isStored());
        run = &order::PrintRun::shared();
    } else if (kind == Kind::Reprint) {
        storeWithRecord();
        msgbox::scriptAnswer(msgbox::Yes);
        fixture::startAgain();
    } else {
        fixture::printTheDayReport();
    }

    // Until every document has ended: none is told printed before the
    // queue holds it.
    QLabel* said = FrmNIPP1::instance()->Label1;
    bool toldTooSoon = false;
    const auto toldBeforeTheQueueHeldIt = [&] {
        const bool told = kind == Kind::Report ? said->text() == "出力完了" : !recorded();
        if (told && sent() < expected && !std::exchange(toldTooSoon, true))
            ADD_FAILURE() << "told printed with " << sent() << " of " << expected << " in the queue";
    };
    // (A reprint waits for the print system before its documents reach the
    // print service: its record tells it has ended.)
    EXPECT_TRUE(WaitFor(
        [&] {
            return settled && printer::handedOver() && (!run || !run->waiting())
                   && (kind != Kind::Reprint || !recorded());
        },
        kLongMs, toldBeforeTheQueueHeldIt));
    EXPECT_TRUE(pdfs().isEmpty()) << pdfs().join(" ").toStdString();
    // Waited for, never told as not printed.
    const QStringList told = msgbox::shownTexts();
    EXPECT_FALSE(told.join("").contains("受け付けませんでした")) << told.join("\n----\n").toStdString();
    EXPECT_FALSE(told.join("").contains("応答しません")) << told.join("\n----\n").toStdString();
    if (state == State::ResumedOnceTold)
        EXPECT_TRUE(toldItWaits()) << told.join("\n----\n").toStdString();
    // In this run: every way the print system fails here is waited for.
    EXPECT_EQ(sent(), expected) << told.join("\n----\n").toStdString() << queue.log().toStdString();

    // What the queue does not hold is offered at the next start.
    startAgainAndPrintWhatIsOffered();
    EXPECT_EQ(sent(), expected) << msgbox::shownTexts().join("\n----\n").toStdString() << queue.log().toStdString();
    EXPECT_TRUE(pdfs().isEmpty()) << pdfs().join(" ").toStdString();
    EXPECT_FALSE(recorded());
    if (kind == Kind::Report) {
        EXPECT_EQ(said->text(), "出力完了");
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, PrintSystemStatesTest,
    ::testing::Combine(::testing::Values(State::ResumedAt2, State::ResumedAt8, State::ResumedAt13, State::ResumedAt20,
                                         State::ResumedOnceTold, State::StoppedOnceKnown, State::GoneMidRun, State::RefusingMidRun,
                                         State::LpCutOff),
                       ::testing::Values(Kind::Order, Kind::Reprint, Kind::Report)),
    [](const ::testing::TestParamInfo<std::tuple<State, Kind>>& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
    });

// How the print system comes back to a counter that printed on its
// default queue: without any queue (a reset, a reinstall), with that queue
// no longer the default, with another queue the default; or it never goes,
// but takes each document slowly (lp takes 0.7 s) while several orders'
// documents wait for it. Or, known with its default, it stops answering
// as the documents are made, and comes back reset, without any queue.
enum class Back { NoQueue, KnownNotDefault, OtherDefault, SlowQueue, FrozenThenNoQueue };

const char* Name(Back b)
{
    switch (b) {
    case Back::NoQueue: return "BackWithNoQueue";
    case Back::KnownNotDefault: return "BackWithTheKnownQueueNotTheDefault";
    case Back::OtherDefault: return "BackWithAnotherQueueTheDefault";
    case Back::SlowQueue: return "SlowWorkingQueue";
    case Back::FrozenThenNoQueue: return "FrozenThenBackWithNoQueue";
    }
    return "";
}

// What the program folder's note of the last default printer
// (printsystem.txt) holds: that printer's name, nothing, or bytes that name
// no printer.
enum class Note { Intact, Empty, Garbage };

const char* Name(Note n)
{
    switch (n) {
    case Note::Intact: return "";
    case Note::Empty: return "_WithAnEmptyNoteOfThePrinter";
    case Note::Garbage: return "_WithANoteOfGarbage";
    }
    return "";
}

class PrintSystemBackTest : public PrintSystemFixture,
                            public ::testing::WithParamInterface<std::tuple<Back, Kind, Note>> {
protected:
    // An order of one side dish committed on the order screen.
    static void commitAnOrder()
    {
        FrmMain* f = FrmMain::instance();
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // 全てクリア: a new order
        ordertest::commitOneSide(f);
        ASSERT_TRUE(f->session().isStored());
    }
};

// Every document reaches a queue once, or staff are told that it did not
// print and where its file is; no success is shown for a document that
// only became a file (出力完了, a record ended untold); an order's
// documents reach the queue one after another; a wait is told only while
// the print system does not answer. A note of the printer that lost its
// name still tells that a printer was there: no name is shown for it.
TEST_P(PrintSystemBackTest, EveryDocumentReachesAQueueOnceOrStaffAreToldWhereItIs)
{
    const auto [back, kind, note] = GetParam();
    // Garbage: what a disk fault may leave, no name of a queue.
    const QByteArray garbage("\x89PNG\r\n\x1a\n\x00\x00\xff\xfe#/TarvoniCounter", 28);
    if (note != Note::Intact) {
        QFile memo(folder() + "/printsystem.txt");
        ASSERT_TRUE(memo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(memo.write(note == Note::Garbage ? garbage : QByteArray()), note == Note::Garbage ? garbage.size() : 0);
    }
    const QString other = "TarvoniOther";
    const bool slow = back == Back::SlowQueue;
    const bool frozen = back == Back::FrozenThenNoQueue;
    const bool noQueue = back == Back::NoQueue || frozen;
    const int orders = slow ? 3 : 1;
    if (back == Back::OtherDefault)
        ASSERT_EQ(queue.addQueue(other), "");
    if (slow) {
        arm("slow-lp");
        printer::readQueues();
        ASSERT_TRUE(WaitFor([&] { return printer::defaultPrinter() == queue.name(); }, kLongMs));
    } else if (frozen) {
        // Known, then silent: the documents are handed to its queue.
        printer::readQueues();
        ASSERT_TRUE(WaitFor([&] { return printer::defaultPrinter() == queue.name(); }, kLongMs));
        ASSERT_TRUE(queue.stop());
    } else {
        // Gone as the program starts: waited for, as on a counter that
        // printed on it before.
        ASSERT_TRUE(queue.end(SIGTERM));
        printer::readQueues();
    }

    int expected = 0;
    if (kind == Kind::Order) {
        openOrderScreen();
        for (int i = 0; i < orders; ++i) {
            ASSERT_NO_FATAL_FAILURE(commitAnOrder());
            expected += 2;
        }
    } else if (kind == Kind::Reprint) {
        for (int i = 0; i < orders; ++i) {
            storeWithRecord();
            expected += 2;
        }
        msgbox::scriptAnswer(msgbox::Yes);
        fixture::startAgain();
    } else {
        if (slow) {
            // The report comes behind an order's documents.
            openOrderScreen();
            ASSERT_NO_FATAL_FAILURE(commitAnOrder());
            expected += 2;
        }
        fixture::printTheDayReport();
        expected += 1;
    }
    order::PrintRun& run = order::PrintRun::shared();
    QLabel* said = FrmNIPP1::instance()->Label1;
    const QString waits = "プリンタの応答を待っています。応答したら出力します。";

    const auto toldItWaits = [] { return msgbox::shownTexts().join("").contains("プリンタが応答したら印刷します"); };
    if (!slow) {
        ASSERT_TRUE(WaitFor(toldItWaits, kLongMs)) << msgbox::shownTexts().join("\n----\n").toStdString();
        if (frozen)
            ASSERT_TRUE(queue.end(SIGTERM));
        const auto how = noQueue                         ? PrintQueue::Back::NoQueues
                         : back == Back::KnownNotDefault ? PrintQueue::Back::NotDefault
                                                         : PrintQueue::Back::OtherDefault;
        ASSERT_EQ(queue.startAgain(how, other), "");
    }
    EXPECT_TRUE(WaitFor(
        [&] {
            return printer::handedOver() && !run.waiting() && (kind != Kind::Reprint || !recorded())
                   && (kind != Kind::Report || said->text() != waits);
        },
        kLongMs));
    // (A notice posted is there at once.)
    QTest::qWait(300);
    const QString told = msgbox::shownTexts().join("\n----\n");
    const QList<PrintQueue::Job> jobs = queue.jobs();
    QStringList titles;
    for (const PrintQueue::Job& j : jobs)
        titles << j.title + " → " + j.queue;
    if (noQueue || back == Back::KnownNotDefault) {
        // Files, each told with the printer, why, and the folder.
        EXPECT_TRUE(jobs.isEmpty()) << titles.join("\n").toStdString();
        EXPECT_EQ(pdfs().size(), expected) << pdfs().join(" ").toStdString();
        const QString why = note != Note::Intact ? QString("通常使うプリンタが見つからない為")
                            : noQueue        ? QString("プリンタ %1 が見つからない為").arg(queue.name())
                                             : QString("プリンタ %1 が通常使うプリンタに設定されていない為").arg(queue.name());
        EXPECT_TRUE(told.contains(why + "、")) << told.toStdString();
        EXPECT_TRUE(told.contains("は印刷されず、")) << told.toStdString();
        if (note != Note::Intact) {
            // No printer named from a note that names none.
            EXPECT_FALSE(told.contains("プリンタ ")) << told.toStdString();
            EXPECT_FALSE(told.contains("PNG")) << told.toStdString();
            EXPECT_FALSE(told.contains(QChar::ReplacementCharacter)) << told.toStdString();
        }
        EXPECT_TRUE(told.contains("PDFファイルとしてフォルダ " + QDir::toNativeSeparators(printer::pdfFolder())))
            << told.toStdString();
        // Gone, not refusing.
        EXPECT_FALSE(told.contains("受け付けませんでした")) << told.toStdString();
        if (kind == Kind::Report) {
            EXPECT_NE(said->text(), "出力完了");
            EXPECT_TRUE(said->text().startsWith("出力できませんでした")) << said->text().toStdString();
        }
    } else {
        // Each document once, on the queue that is the default now.
        const QString to = back == Back::OtherDefault ? other : queue.name();
        EXPECT_EQ(jobs.size(), expected) << titles.join("\n").toStdString() << told.toStdString();
        for (const PrintQueue::Job& j : jobs)
            EXPECT_EQ(j.queue, to) << j.title.toStdString();
        EXPECT_TRUE(pdfs().isEmpty()) << pdfs().join(" ").toStdString();
        EXPECT_FALSE(told.contains("印刷されず")) << told.toStdString();
        if (kind == Kind::Report)
            EXPECT_EQ(said->text(), "出力完了");
        // The print system answered all along: no wait is told.
        if (slow)
            EXPECT_FALSE(told.contains("まだ印刷されていません")) << told.toStdString();
        // An order's documents are consecutive in the queue: its slip
        // number (the start of each title) changes once per order.
        QStringList slips;
        for (const PrintQueue::Job& j : jobs)
            if (j.title.startsWith("伝票No"))
                slips << j.title.section(' ', 0, 0);
        QStringList runs;
        for (int i = 0; i < slips.size(); ++i)
            if (i == 0 || slips[i] != slips[i - 1])
                runs << slips[i];
        EXPECT_EQ(runs.size(), kind == Kind::Report ? (slow ? 1 : 0) : orders) << titles.join("\n").toStdString();
    }
    EXPECT_FALSE(recorded());
}

std::string BackName(const ::testing::TestParamInfo<std::tuple<Back, Kind, Note>>& info)
{
    return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param))
           + Name(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Back, PrintSystemBackTest,
    ::testing::Combine(::testing::Values(Back::NoQueue, Back::KnownNotDefault, Back::OtherDefault, Back::SlowQueue,
                                         Back::FrozenThenNoQueue),
                       ::testing::Values(Kind::Order, Kind::Reprint, Kind::Report), ::testing::Values(Note::Intact)),
    BackName);

// The note of the printer on the counter emptied or turned to garbage
// while the print system was gone: it comes back without any queue.
INSTANTIATE_TEST_SUITE_P(LostNote, PrintSystemBackTest,
                         ::testing::Combine(::testing::Values(Back::NoQueue),
                                            ::testing::Values(Kind::Order, Kind::Reprint, Kind::Report),
                                            ::testing::Values(Note::Empty, Note::Garbage)),
                         BackName);

// An order's paper documents reach the queue one after another, in order,
// when a report and the test print are made (and the drawer opened) while
// the order's run hands them over: those come after its receipt; the
// drawer's pulse, which prints no paper, may come between.
TEST_F(PrintSystemFixture, AnOrdersDocumentsAreConsecutiveInTheQueue)
{
    printer::readQueues();
    ASSERT_TRUE(WaitFor([&] { return printer::defaultPrinter() == queue.name(); }, kLongMs));
    arm("slow-lp");
    FrmMain* f = openOrderScreen(2); // two store copies and the receipt
    ordertest::commitOneSide(f);
    ASSERT_TRUE(f->session().isStored());
    // While the run hands over its first document.
    cashdrawer::open([](const QString&) {});
    fixture::printTheDayReport();
    FrmSet::instance()->Command3_Click();
    ASSERT_TRUE(WaitFor([] { return printer::handedOver() && !order::PrintRun::shared().waiting(); }, kLongMs));
    QStringList titles;
    for (const PrintQueue::Job& j : queue.jobs())
        if (!j.title.contains("ドロアー"))
            titles << j.title;
    ASSERT_GE(titles.size(), 6) << titles.join("\n").toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(titles[i].startsWith("伝票No")) << titles.join("\n").toStdString();
    for (int i = 3; i < titles.size(); ++i)
        EXPECT_FALSE(titles[i].startsWith("伝票No")) << titles.join("\n").toStdString();
}

// Every kind of document printed on a queue that takes each job and then
// aborts it.
enum class Made { Order, Reprint, Report, Label, TestPrint };

const char* Name(Made m)
{
    switch (m) {
    case Made::Order: return "OrdersDocuments";
    case Made::Reprint: return "TheStartsReprint";
    case Made::Report: return "DayReport";
    case Made::Label: return "ProductLabel";
    case Made::TestPrint: return "TestPrintWithTwoStoreCopies";
    }
    return "";
}

class AbortedJobsTest : public PrintSystemFixture, public ::testing::WithParamInterface<Made> {
protected:
    AbortedJobsTest() { abortsEach = true; }
};

// The print system takes each document, then aborts its job: nothing
// prints. Staff are told each document as not printed, by its name; the
// report screen does not say 出力完了; an order's documents are offered
// at the next start.
TEST_P(AbortedJobsTest, AJobTakenThenAbortedIsToldNotPrintedAndOfferedAgain)
{
    const Made made = GetParam();
    printer::readQueues();
    ASSERT_TRUE(WaitFor([&] { return printer::defaultPrinter() == queue.name(); }, kLongMs));
    msgbox::clearShown();

    // The documents made, and each as staff must be told it (a name as
    // often as there are documents of it).
    QStringList named;
    QString slip;
    switch (made) {
    case Made::Order: {
        FrmMain* f = openOrderScreen();
        ordertest::commitOneSide(f);
        ASSERT_TRUE(f->session().isStored());
        slip = lastSlip();
        named = {"伝票", "レシート"};
        break;
    }
    case Made::Reprint: {
        storeWithRecord();
        slip = lastSlip();
        msgbox::scriptAnswer(msgbox::Yes);
        fixture::startAgain();
        named = {"伝票No " + slip + " の伝票", "伝票No " + slip + " のレシート"};
        break;
    }
    case Made::Report:
        fixture::printTheDayReport();
        named = {"レジ日報"};
        break;
    case Made::Label: {
        FrmLP* f = FrmLP::instance();
        f->show();
        f->List->clickCell(1, 1);
        f->Bt[1]->click();
        const auto items = f->List1->findItems(queue.name(), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        f->List1->setCurrentItem(items[0]);
        emit f->List1->itemDoubleClicked(items[0]);
        named = {"商品ラベル"};
        break;
    }
    case Made::TestPrint: {
        FrmSet* f = FrmSet::instance();
        f->Combo3->setCurrentText("2");
        f->Command3_Click();
        named = {"テスト印刷", "伝票控え", "伝票控え"};
        break;
    }
    }

    // Each document told as not printed, by its name, as often as it was
    // made.
    const auto toldOf = [](const QString& name) {
        int n = 0;
        for (const QString& text : msgbox::shownTexts())
            if (text.contains("印刷されていません"))
                n += int(text.count("・" + name + "："));
        return n;
    };
    const auto everyOneTold = [&] {
        for (const QString& name : named)
            if (toldOf(name) != named.count(name))
                return false;
        return true;
    };
    QLabel* said = FrmNIPP1::instance()->Label1;
    const QString waits = "プリンタの応答を待っています。応答したら出力します。";
    EXPECT_TRUE(WaitFor(
        [&] {
            return everyOneTold() && printer::handedOver() && !order::PrintRun::shared().waiting()
                   && (made != Made::Report || said->text() != waits);
        },
        kLongMs))
        << msgbox::shownTexts().join("\n----\n").toStdString();
    // Taken by the queue, every one, and none printed.
    EXPECT_EQ(queue.jobs().size(), named.size()) << queue.log().toStdString();
    EXPECT_TRUE(queue.printed().isEmpty()) << queue.printed().join("\n").toStdString();
    EXPECT_TRUE(pdfs().isEmpty()) << pdfs().join(" ").toStdString();
    if (made == Made::Report) {
        EXPECT_NE(said->text(), "出力完了");
        EXPECT_TRUE(said->text().startsWith("出力できませんでした：レジ日報")) << said->text().toStdString();
    }
    if (made != Made::Order && made != Made::Reprint) {
        EXPECT_FALSE(recorded());
        return;
    }
    // Its record stays: the next start offers what did not print.
    expectOfferedAtTheNextStart(slip);
}

INSTANTIATE_TEST_SUITE_P(Documents, AbortedJobsTest,
                         ::testing::Values(Made::Order, Made::Reprint, Made::Report, Made::Label, Made::TestPrint),
                         [](const ::testing::TestParamInfo<Made>& info) { return std::string(Name(info.param)); });

// What is done to the default queue while the program prints on it: it
// rejects jobs (cupsreject); its jobs are held (lp -i <id> -H hold) and
// then cancelled (cancel <id>); it is paused (cupsdisable) and resumed
// (cupsenable) once staff were told.
enum class MidRun { Rejecting, HeldThenCancelled, PausedThenResumed };

const char* Name(MidRun m)
{
    switch (m) {
    case MidRun::Rejecting: return "Rejecting";
    case MidRun::HeldThenCancelled: return "HeldThenCancelled";
    case MidRun::PausedThenResumed: return "PausedThenResumed";
    }
    return "";
}

class QueueMidRunTest : public PrintSystemFixture, public ::testing::WithParamInterface<std::tuple<MidRun, Kind>> {
protected:
    // The print system's answers to the program's questions of its jobs.
    int jobQuestions() const { return int(queue.requests().filter("Get-Job-Attributes").size()); }
    // Each job the queue holds, as the command given does to it.
    void onEveryJob(const QString& tool, const QStringList& args) const
    {
        for (const PrintQueue::Job& job : queue.jobs())
            ASSERT_TRUE(queue.jobCommand(tool, args, job.id)) << tool.toStdString() << " " << job.id;
    }
};

// Staff are told at once what became of each document, by its name and
// the printer: refused, held, paused (once, however long it stays so), or
// cancelled. The report screen says 出力完了 only while that holds. An
// order's record ends only once its documents printed: the next start
// offers those that did not.
TEST_P(QueueMidRunTest, StaffAreToldAtOnceAndAnOrdersRecordEndsOnlyOnceItPrinted)
{
    const auto [midRun, kind] = GetParam();
    printer::readQueues();
    ASSERT_TRUE(WaitFor([&] { return printer::defaultPrinter() == queue.name(); }, kLongMs));
    msgbox::clearShown();
    ASSERT_TRUE(queue.command(midRun == MidRun::Rejecting ? "cupsreject" : "cupsdisable"));

    const int expected = kind == Kind::Report ? 1 : 2;
    QString slip;
    if (kind == Kind::Order) {
        FrmMain* f = openOrderScreen();
        ordertest::commitOneSide(f);
        ASSERT_TRUE(f->session().isStored());
        slip = lastSlip();
    } else {
        fixture::printTheDayReport();
    }
    // What staff call each document when they are told of it.
    const QStringList documents = kind == Kind::Report ? QStringList{"レジ日報"} : QStringList{"伝票", "レシート"};
    QLabel* said = FrmNIPP1::instance()->Label1;
    const order::PrintRun& run = order::PrintRun::shared();
    const QString printer = "プリンタ " + queue.name();
    const auto ended = [&] { return printer::handedOver() && !run.waiting(); };
    // Each document told as not printed, for the reason given.
    const auto eachToldNotPrinted = [&](const QString& why) {
        return std::all_of(documents.begin(), documents.end(),
                           [&](const QString& d) { return told().contains("・" + d + "：" + why); });
    };
    const auto queueHoldsThem = [&] { return queue.jobs().size() == expected && printer::handedOver(); };

    QString why;
    switch (midRun) {
    case MidRun::Rejecting:
        why = printer + " が印刷を受け付けませんでした。";
        EXPECT_TRUE(WaitFor([&] { return ended() && eachToldNotPrinted(why); }, kLongMs)) << told().toStdString();
        EXPECT_TRUE(queue.jobs().isEmpty()) << queue.log().toStdString();
        break;
    case MidRun::HeldThenCancelled: {
        ASSERT_TRUE(WaitFor(queueHoldsThem, kLongMs)) << queue.log().toStdString();
        ASSERT_NO_FATAL_FAILURE(onEveryJob("lp", {"-i", "%1", "-H", "hold"}));
        // Resumed, the queue holds them back for their hold alone.
        ASSERT_TRUE(queue.command("cupsenable"));
        const QString held = printer + " で印刷が保留されている為、";
        EXPECT_TRUE(WaitFor([&] { return told().contains(held); }, kLongMs)) << told().toStdString();
        ASSERT_NO_FATAL_FAILURE(onEveryJob("cancel", {"%1"}));
        why = printer + " で印刷が中止されました。";
        EXPECT_TRUE(WaitFor([&] { return ended() && eachToldNotPrinted(why); }, kLongMs)) << told().toStdString();
        EXPECT_EQ(toldTimes(held), 1) << told().toStdString();
        EXPECT_TRUE(queue.printed().isEmpty()) << queue.printed().join("\n").toStdString();
        break;
    }
    case MidRun::PausedThenResumed: {
        ASSERT_TRUE(WaitFor(queueHoldsThem, kLongMs)) << queue.log().toStdString();
        const QString paused = printer + " が一時停止している為、";
        EXPECT_TRUE(WaitFor([&] { return told().contains(paused); }, kLongMs)) << told().toStdString();
        for (const QString& d : documents)
            EXPECT_TRUE(told().contains(kind == Kind::Order ? "伝票No " + slip + " の" + d : d)) << told().toStdString();
        if (kind == Kind::Report)
            EXPECT_TRUE(WaitFor([&] { return said->text().startsWith("出力できませんでした：レジ日報：" + paused); },
                                kLongMs))
                << said->text().toStdString();
        // Told once while it stays paused, however often its jobs are asked of.
        const int asked = jobQuestions();
        EXPECT_TRUE(WaitFor([&] { return jobQuestions() >= asked + 3; }, kLongMs));
        EXPECT_EQ(toldTimes(paused), 1) << told().toStdString();
        if (kind == Kind::Order)
            EXPECT_TRUE(recorded());
        // Resumed, it prints them: the record ends, and nothing more is told.
        const int toldBefore = int(msgbox::shown().size());
        ASSERT_TRUE(queue.command("cupsenable"));
        EXPECT_TRUE(WaitFor([&] { return ended() && int(queue.printed().size()) == expected; }, kLongMs))
            << told().toStdString() << queue.log().toStdString();
        EXPECT_EQ(int(msgbox::shown().size()), toldBefore) << told().toStdString();
        if (kind == Kind::Report)
            EXPECT_TRUE(WaitFor([&] { return said->text() == "出力完了"; }, kLongMs)) << said->text().toStdString();
        EXPECT_FALSE(recorded());
        EXPECT_TRUE(pdfs().isEmpty()) << pdfs().join(" ").toStdString();
        return;
    }
    }
    EXPECT_TRUE(pdfs().isEmpty()) << pdfs().join(" ").toStdString();
    if (kind == Kind::Report) {
        EXPECT_TRUE(WaitFor([&] { return said->text() == "出力できませんでした：レジ日報：" + why; }, kLongMs))
            << said->text().toStdString();
        EXPECT_FALSE(recorded());
        return;
    }
    expectOfferedAtTheNextStart(slip);
}

INSTANTIATE_TEST_SUITE_P(Queue, QueueMidRunTest,
                         ::testing::Combine(::testing::Values(MidRun::Rejecting, MidRun::HeldThenCancelled,
                                                              MidRun::PausedThenResumed),
                                            ::testing::Values(Kind::Order, Kind::Report)),
                         [](const ::testing::TestParamInfo<std::tuple<MidRun, Kind>>& info) {
                             return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
                         });

// In a child: the parent's installation, printing at commit; once the
// print system has named its default queue, run starts the print run of
// an order of one 餃子 there. Whether it was named in time.
bool StartAnOrdersRunInAChild(order::PrintRun& run)
{
    const QString folder = fixture::adoptParentInstallation();
    printer::setPdfOnly(false);
    printqueues::setAnswerSeconds(kAnswerSeconds);
    gSettings.printOnCommit = true;
    gSettings.slipCopies = 1;
    printer::readQueues();
    if (!QTest::qWaitFor([] { return printer::defaultKnown() && !printer::defaultPrinter().isEmpty(); }, 30000))
        return false;
    run.print(StoreGyoza(folder), {});
    return true;
}

// The child: prints an order on the default queue, which holds its jobs
// unprinted (paused), and ends once the queue has taken both documents.
TARVONI_CHILD(PrintAnOrderOnAPausedQueueAndEnd)
{
    order::PrintRun run;
    if (!StartAnOrdersRunInAChild(run))
        return 4;
    if (!QTest::qWaitFor(printer::handedOver, 30000))
        return 5;
    fixture::writerStarts();
    return fixture::parentDone() ? 0 : 6;
}

// What becomes of the jobs an ended program left waiting in the paused
// queue: the queue is resumed after the next start; or they are held (lp
// -i <id> -H hold) and the queue resumed before it, and they are cancelled
// (cancel <id>) after it.
enum class Later { Resumed, HeldThenCancelled };

class JobsLeftWaitingTest : public PrintSystemFixture, public ::testing::WithParamInterface<Later> {};

// An order's documents still waiting in the queue when the program ended
// are neither counted printed nor offered by the next start: it follows
// their jobs to their end, and tells staff once why they wait. Printed once
// the queue is resumed, their record ends; cancelled by another, they are
// told as not printed and offered again at the start after.
TEST_P(JobsLeftWaitingTest, TheNextStartFollowsThemToTheirEnd)
{
    const bool held = GetParam() == Later::HeldThenCancelled;
    ASSERT_TRUE(queue.command("cupsdisable"));
    ASSERT_EQ(fixture::runChildAroundWriter("PrintAnOrderOnAPausedQueueAndEnd", folder(), [] {}), 0);
    ASSERT_EQ(queue.jobs().size(), 2) << queue.log().toStdString();
    ASSERT_TRUE(recorded());
    const QString slip = lastSlip();
    if (held) {
        for (const PrintQueue::Job& job : queue.jobs())
            ASSERT_TRUE(queue.jobCommand("lp", {"-i", "%1", "-H", "hold"}, job.id));
        ASSERT_TRUE(queue.command("cupsenable"));
    }

    msgbox::clearShown();
    fixture::startAgain();
    for (const msgbox::Shown& s : msgbox::shown()) {
        EXPECT_NE(s.title, "印刷されていない注文") << s.text.toStdString();
        EXPECT_NE(s.title, "印刷されたか分からない注文") << s.text.toStdString();
    }
    EXPECT_TRUE(recorded());
    const QString printer = "プリンタ " + queue.name();
    const QString waits = printer + (held ? " で印刷が保留されている為、" : " が一時停止している為、") + "伝票No " + slip;
    EXPECT_TRUE(WaitFor([&] { return told().contains(waits); }, kLongMs)) << told().toStdString();
    EXPECT_EQ(toldTimes(waits), 1) << told().toStdString();

    if (!held) {
        ASSERT_TRUE(queue.command("cupsenable"));
        EXPECT_TRUE(WaitFor([&] { return printer::handedOver() && !recorded(); }, kLongMs))
            << told().toStdString() << queue.log().toStdString();
        EXPECT_EQ(queue.printed().size(), 2);
        EXPECT_EQ(queue.jobs().size(), 2);
        // Nothing more than why they waited.
        EXPECT_EQ(msgbox::shown().size(), 1) << told().toStdString();
        return;
    }
    for (const PrintQueue::Job& job : queue.jobs())
        ASSERT_TRUE(queue.jobCommand("cancel", {"%1"}, job.id));
    const QString why = "：" + printer + " で印刷が中止されました。";
    EXPECT_TRUE(WaitFor(
        [&] {
            return printer::handedOver() && told().contains("・伝票No " + slip + " の伝票" + why)
                   && told().contains("・伝票No " + slip + " のレシート" + why);
        },
        kLongMs))
        << told().toStdString();
    EXPECT_TRUE(queue.printed().isEmpty());
    expectOfferedAtTheNextStart(slip);
}

INSTANTIATE_TEST_SUITE_P(AtTheEnd, JobsLeftWaitingTest, ::testing::Values(Later::Resumed, Later::HeldThenCancelled),
                         [](const ::testing::TestParamInfo<Later>& info) {
                             return std::string(info.param == Later::Resumed ? "ResumedLater"
                                                                              : "HeldThenCancelledLater");
                         });

// The child: once the print system has named its default queue, prints an
// order whose first document's lp stalls in its send; killed by the parent
// then.
TARVONI_CHILD(PrintAnOrderAndStallInItsHandOver)
{
    order::PrintRun run;
    if (!StartAnOrdersRunInAChild(run))
        return 4;
    const QString pid = qEnvironmentVariable("TARVONI_LP_PID");
    if (!QTest::qWaitFor([&] { return QFile::exists(pid); }, 30000))
        return 5;
    QTest::qWait(500); // (lp has made its job and sends)
    fixture::writerStarts();
    QTest::qWait(60000);
    return 3; // the parent kills the copy before this
}

// Killed mid-hand-over with its lp (its process group), the program leaves
// the slip's job waiting for a document that never comes: the next start
// cancels it, offers the slip and the receipt, and prints each once.
TEST_F(PrintSystemFixture, KilledMidHandOverTheNextStartOffersWhatTheQueueDoesNotHold)
{
    arm("stall-lp");
    qputenv("TARVONI_LP_PID", bin.filePath("lp-pid").toUtf8());
    ASSERT_TRUE(fixture::killChildDuringWriter("PrintAnOrderAndStallInItsHandOver", folder(), 0));
    QFile pid(bin.filePath("lp-pid"));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    ::kill(pid_t(pid.readAll().trimmed().toLongLong()), SIGKILL);
    ASSERT_TRUE(recorded());
    EXPECT_EQ(sent(), 0);

    startAgainAndPrintWhatIsOffered();
    EXPECT_EQ(sent(), 2) << msgbox::shownTexts().join("\n----\n").toStdString() << queue.log().toStdString();
    // Known not printed: never asked about as one that may have printed
    // (a print system slow to name its default is told besides).
    ASSERT_FALSE(msgbox::shown().isEmpty());
    EXPECT_EQ(msgbox::shown()[0].title, "印刷されていない注文");
    for (const msgbox::Shown& s : msgbox::shown())
        EXPECT_NE(s.title, "印刷されたか分からない注文") << s.text.toStdString();
    EXPECT_FALSE(recorded());
    EXPECT_TRUE(pdfs().isEmpty());
}

// The child: a report waits for the stopped print system as the program
// ends (its main returns).
TARVONI_CHILD(EndWhileAReportWaits)
{
    fixture::adoptParentInstallation();
    printer::setPdfOnly(false);
    printqueues::setAnswerSeconds(kAnswerSeconds);
    gSettings.openHour = 9;
    printer::readQueues();
    if (!QTest::qWaitFor([] { return printer::defaultKnown() && !printer::defaultPrinter().isEmpty(); }, 30000))
        return 4;
    fixture::writerStarts();
    if (!fixture::parentDone())
        return 5;
    fixture::printTheDayReport();
    QTest::qWait(1000);
    if (printer::handedOver())
        return 6;
    return 0;
}

// Ending the program while a report waits for the printer ends it cleanly:
// its lp is stopped without a word, and no box is posted to an
// application that is gone.
TEST_F(PrintSystemFixture, EndingWhileAReportWaitsEndsCleanly)
{
    EXPECT_EQ(fixture::runChildAroundWriter("EndWhileAReportWaits", folder(),
                                            [&] { stopped.emplace(queue, std::chrono::seconds(60)); }),
              0);
}

} // namespace
