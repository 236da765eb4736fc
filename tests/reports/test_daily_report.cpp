// The daily report: a day by hour, class and delivery person, a period by
// hour and class and by day; the work tables in print.dat; the printed
// rolls read back; the box rules, the openers, failures and the closing.
#include <QFile>
#include "fixtures/Installation.h"
#include "fixtures/NoModeOverride.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "reports/DailyTotals.h"
#include "reports/FrmNIPP1.h"
#include "shared/Module1.h"
#include "shared/Dialog1.h"
#include "startup/FrmStart.h"

#include <QDir>
#include <QProcess>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace Module1;
using dailyreport::Figures;

namespace {

// One order row as addOrders writes it into USE. A null QVariant leaves its column NULL, and the
// status also decides the two flag columns that are written after the person.
struct Use {
    QString day, time;
    QVariant status, amount, sheets, cls, person;
};

// One day (the fixed today, 2026/12/11) and the day before.
const Use kDay[] = {
    {"2026/12/11", "09:15:00", 0, 1200, 1, QVariant(), "田中"},       // class left unwritten
    {"2026/12/11", "11:30:00", 0, 2500, 2, "出前", "田中"},
    {"2026/12/11", "11:45:10", 0, 800, 0, "店頭", "佐藤"},
    {"2026/12/11", "12:00:00", 1, 0, 0, QVariant(), "田中"},         // deleted order
    {"2026/12/11", "12:05:00", 3, QVariant(), QVariant(), QVariant(), " "}, // call only
    {"2026/12/11", "12:10:00", QVariant(), 0, 0, QVariant(), QVariant()},  // point share
    {"2026/12/11", "23:10:00", 0, 3000, 0, "出前", "佐藤"},
    {"2026/12/11", "00:20:00", 0, 1500, 0, "", QVariant()},
    {"2026/12/10", "11:00:00", 0, 999, 0, "店頭", "田中"},
};

// Each test starts from a fresh installation with PDF-only printing and an opening hour of 9.
// TearDown clears the printer switches that a test may have set.
class DailyReportTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        printer::setPdfOnly(true);
        // With an opening hour of 9 a day runs from 9:00 through the small hours, so the 00:20
        // order falls into the 0:00 bucket listed after 23:00, as kDayNip shows.
        gSettings.openHour = 9;
    }
    void TearDown() override
    {
        InstallationTest::TearDown();
        printer::setPdfOnly(false);
        // Reset after the base teardown so that a failing printer set by one case cannot reach the
        // next test.
        printer::setFailing(false);
    }
    // Writes every kDay row in array order with ids counting from 1. The last two values are
    // derived: 2 for a null status (the point-share row) and 1 otherwise, then 0 only for status 3
    // (the call-only row) and 1 otherwise; a null status compares unequal to 3 and so gets 1.
    void addOrders()
    {
        db::Database d(file("USE.dat"), db::Mode::Shared);
        int id = 1;
        for (const Use& u : kDay)
            d.exec("INSERT INTO USE (USEID, USEDAY, USETI, USEJUB, USETAX, USEDIM, USECLA, USEACC2, USEC2, USEC3)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {id++, u.day, u.time, u.status, u.amount, u.sheets, u.cls, u.person,
                    u.status.isNull() ? 2 : 1, u.status == 3 ? 0 : 1});
    }
    FrmNIPP1* open()
    {
        FrmNIPP1* f = FrmNIPP1::instance();
        f->show();
        return f;
    }
    // Clicks only the boxes whose state differs from the one asked for. The period box goes first
    // because its rules move box 0: ticking it clears the day boxes and unticking it ticks box 0
    // again (see BoxRules). Setting boxes 0 and 1 afterwards therefore leaves the requested state
    // for every combination these tests ask for.
    static void tick(FrmNIPP1* f, bool day, bool persons, bool period)
    {
        // Through clicks, as staff would: the period box first, then the day boxes.
        if (f->Check1[2]->isChecked() != period)
            f->Check1[2]->click();
        if (f->Check1[0]->isChecked() != day)
            f->Check1[0]->click();
        if (f->Check1[1]->isChecked() != persons)
            f->Check1[1]->click();
    }
    // Reads each row of the work table in print.dat as "PID|P1|P2|P3", in the order the query
    // returns them, so comparisons with kDayNip also check row order.
    QStringList nip() const
    {
        QStringList rows;
        db::Database d(file("print.dat"), db::Mode::ReadOnly);
        for (db::Recordset rs(d, "SELECT PID, P1, P2, P3 FROM print"); !rs.EOF_(); rs.MoveNext())
            rows << QString("%1|%2|%3|%4").arg(FieldText(rs, "PID"), FieldText(rs, "P1"), FieldText(rs, "P2"),
                                               FieldText(rs, "P3"));
        return rows;
    }
    // Reads the delivery-person rows as "name|count|amount", ordered by DELIID so they compare in
    // the order they were written.
    QStringList deli() const
    {
        QStringList rows;
        db::Database d(file("print.dat"), db::Mode::ReadOnly);
        for (db::Recordset rs(d, "SELECT DNA, DMA, DTO FROM DELI ORDER BY DELIID"); !rs.EOF_(); rs.MoveNext())
            rows << QString("%1|%2|%3").arg(FieldText(rs, "DNA"), FieldText(rs, "DMA"), FieldText(rs, "DTO"));
        return rows;
    }
    // The PDFs made so far, sorted by file name. The folder is not emptied between runs within a
    // test, so the count grows with each run that prints.
    QStringList printed() const
    {
        return QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }
    // Extracts the text of a printed PDF with pdftotext, keeping the layout and writing to
    // standard output. It waits at most 20 seconds; if the tool is absent or fails, the text is
    // empty and the size assertions that follow fail instead of hanging.
    static QString pdfText(const QString& name)
    {
        QProcess p;
        p.start("pdftotext", {"-layout", printer::pdfFolder() + "/" + name, "-"});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The non-empty lines of a printed roll, blanks folded.
    static QStringList lines(const QString& text)
    {
        QStringList out;
        for (QString l : text.split('\n')) {
            // simplified trims and folds runs of blanks, so the work table's total label with two
            // spaces after the date reads with one space here.
            l = l.simplified();
            if (!l.isEmpty())
                out << l;
        }
        return out;
    }
};

// The expected work-table rows for 2026/12/11: four hour rows in opening order, three class rows,
// then the total. Traced: 9:00 holds only the 09:15 order (1200, one sheet); 11:00 holds
// 2500+800=3300 with two sheets; the deleted, call-only and point-share orders add nothing; the
// blank class joins the unwritten class (1200) and the empty one (1500) into 2700; the total is 5
// orders, 9000 and 3 sheets, and the day before is left out.
const QStringList kDayNip{
    "9:00～|1|1200|1", "11:00～|2|3300|2", "23:00～|1|3000|0", "0:00～|1|1500|0",
    "|2|2700|1",       "出前|2|5500|2",    "店頭|1|800|0",     "2026/12/11  合計|5|9000|3",
};
// 田中's deleted order counts in nothing: two slips, not three.
const QStringList kDayDeli{"佐藤|2|3800", "田中|2|3700", "合計|4|7500"};

// Ticking both day boxes fills both tables and prints two rolls, with no message and no notice
// left loaded.
TEST_F(DailyReportTest, DayWithPersonsFillsBothTablesAndPrintsBothRolls)
{
    addOrders();
    FrmNIPP1* f = open();
    tick(f, true, true, false);
    f->Command1->click();

    EXPECT_EQ(f->kind(), ReportKind::DayAndPersons);
    EXPECT_EQ(nip(), kDayNip);
    EXPECT_EQ(deli(), kDayDeli);
    EXPECT_EQ(f->Label1->text(), "出力完了");
    EXPECT_FALSE(Dialog1::loaded());
    EXPECT_TRUE(msgbox::shown().isEmpty());

    const QStringList files = printed();
    ASSERT_EQ(files.size(), 2);
    ASSERT_TRUE(files[0].endsWith("-レジ日報.pdf"));
    ASSERT_TRUE(files[1].endsWith("-配達者伝票金額照会.pdf"));

    const QStringList report = lines(pdfText(files[0]));
    ASSERT_GE(report.size(), 4);
    EXPECT_EQ(report[0], "レジ日報");
    // The issue time comes from the fixed clock and not from the chosen day.
    EXPECT_EQ(report[1], "発行日 2026/12/11 12:00:00");
    // Each block: label and count, then amount and pieces.
    const QStringList blocks = report.mid(2, 16);
    // Eight blocks of two lines follow the title and the issue line. The blank-class block has no
    // label, so its first line starts with the count word.
    EXPECT_EQ(blocks, (QStringList{"9:00～ 件数 1", "合計金額 1200 枚数 1", "11:00～ 件数 2", "合計金額 3300 枚数 2",
                                   "23:00～ 件数 1", "合計金額 3000 枚数 0", "0:00～ 件数 1", "合計金額 1500 枚数 0",
                                   "件数 2", "合計金額 2700 枚数 1", "出前 件数 2", "合計金額 5500 枚数 2",
                                   "店頭 件数 1", "合計金額 800 枚数 0", "2026/12/11 合計 件数 5",
                                   "合計金額 9000 枚数 3"}));
    EXPECT_EQ(report.last(), "End");

    EXPECT_EQ(lines(pdfText(files[1])),
              (QStringList{"配達者伝票金額照会", "発行日 2026/12/11 12:00:00", "名前 枚数 金額", "佐藤 2 3800",
                           "田中 2 3700", "合計 4 7500", "End"}));
}

// A row seeded in each table shows which table a run rewrites and which it leaves alone.
TEST_F(DailyReportTest, KindsFillOnlyTheirTablesAndPrintOnlyTheirRolls)
{
    addOrders();
    fixture::execSql(file("print.dat"), "INSERT INTO DELI (DNA, DMA, DTO) VALUES ('前回', '1', '100');"
                                        "INSERT INTO NIP (PID, P1, P2, P3) VALUES ('前回', 1, 100, 0);");
    FrmNIPP1* f = open();

    tick(f, true, false, false);
    f->Command1->click();
    EXPECT_EQ(f->kind(), ReportKind::Day);
    EXPECT_EQ(nip(), kDayNip);
    // A day-only run leaves the seeded delivery row untouched.
    EXPECT_EQ(deli(), QStringList{"前回|1|100"});
    ASSERT_EQ(printed().size(), 1);
    EXPECT_TRUE(printed()[0].endsWith("-レジ日報.pdf"));

    tick(f, false, true, false);
    f->Command1->click();
    EXPECT_EQ(f->kind(), ReportKind::Persons);
    // The persons-only run keeps the work table from the earlier day run instead of clearing it.
    EXPECT_EQ(nip(), kDayNip);
    EXPECT_EQ(deli(), kDayDeli);
    ASSERT_EQ(printed().size(), 2);
    EXPECT_TRUE(printed()[1].endsWith("-配達者伝票金額照会.pdf"));
}

// The period covers both days, so the 999 shop order of 2026/12/10 adds to the 11:00 and shop
// rows: 3300+999=4299, 800+999=1799, and a total of 6 orders and 9000+999=9999.
TEST_F(DailyReportTest, PeriodTotalsByHourAndClassAndBreaksDownByDay)
{
    addOrders();
    FrmNIPP1* f = open();
    tick(f, false, false, true);
    f->DTP[0]->setDate(QDate(2026, 12, 10));
    f->DTP[1]->setDate(QDate(2026, 12, 11));
    f->Command1->click();

    EXPECT_EQ(f->kind(), ReportKind::Period);
    EXPECT_EQ(f->Label2->text(), "2026/12/10～2026/12/11");
    EXPECT_EQ(nip(), (QStringList{"9:00～|1|1200|1", "11:00～|3|4299|2", "23:00～|1|3000|0", "0:00～|1|1500|0",
                                  "|2|2700|1", "出前|2|5500|2", "店頭|2|1799|0",
                                  "2026/12/10～2026/12/11  合計|6|9999|3"}));
    // A period run leaves no delivery-person rows.
    EXPECT_TRUE(deli().isEmpty());

    // PersonGrid holds the per-day breakdown; a row without figures is a separator line and is
    // kept by its label only.
    QStringList breakdown;
    for (const dailyreport::ReportRow& r : f->PersonGrid())
        breakdown << (r.figures ? QString("%1|%2|%3|%4")
                                      .arg(r.label)
                                      .arg(r.figures->count)
                                      .arg(r.figures->amount)
                                      .arg(r.figures->sheets)
                                : r.label);
    // Each day lists only the classes it has orders in, then its total with the date joined to the
    // total word without a space, then a separator.
    EXPECT_EQ(breakdown, (QStringList{"店頭|1|999|0", "2026/12/10合計|1|999|0", "---------------------", "|2|2700|1",
                                      "出前|2|5500|2", "店頭|1|800|0", "2026/12/11合計|5|9000|3",
                                      "---------------------"}));

    const QStringList files = printed();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(lines(pdfText(files[0])).contains("2026/12/10～2026/12/11 合計 件数 6"));
}

TEST_F(DailyReportTest, DayWithoutOrdersPrintsOnlyZeroTotals)
{
    addOrders();
    FrmNIPP1* f = open();
    // Selecting a date on the calendar updates the day label at once, before any run.
    f->MonthView1->setSelectedDate(QDate(2026, 12, 1));
    EXPECT_EQ(f->Label2->text(), "2026/12/01");
    tick(f, true, true, false);
    f->Command1->click();

    // With no orders only the total row remains, labelled with the chosen day.
    EXPECT_EQ(nip(), QStringList{"2026/12/01  合計|0|0|0"});
    EXPECT_EQ(deli(), QStringList{"合計|0|0"});
    for (const dailyreport::ReportColumn& c : f->HourGrid())
        EXPECT_TRUE(c.hour && !c.figures) << c.header.toStdString();
    const QStringList files = printed();
    ASSERT_EQ(files.size(), 2);
    const QStringList report = lines(pdfText(files[0]));
    EXPECT_EQ(report, (QStringList{"レジ日報", "発行日 2026/12/11 12:00:00", "2026/12/01 合計 件数 0",
                                   "合計金額 0 枚数 0", "End"}));
    // mid(2) skips the title and issue lines, which the first roll's check already covers.
    EXPECT_EQ(lines(pdfText(files[1])).mid(2),
              (QStringList{"名前 枚数 金額", "合計 0 0", "End"}));
}

// The dates keep the order they were given, so the range matches nothing, yet the run still ends
// as a success.
TEST_F(DailyReportTest, ReversedPeriodFindsNothingAndStillFinishes)
{
    addOrders();
    FrmNIPP1* f = open();
    tick(f, false, false, true);
    f->DTP[0]->setDate(QDate(2026, 12, 11));
    f->DTP[1]->setDate(QDate(2026, 12, 10));
    f->Command1->click();
    EXPECT_EQ(nip(), QStringList{"2026/12/11～2026/12/10  合計|0|0|0"});
    EXPECT_TRUE(f->PersonGrid().isEmpty());
    EXPECT_EQ(f->Label1->text(), "出力完了");
}

TEST_F(DailyReportTest, DayRunAfterPeriodRunReportsTheCalendarDay)
{
    addOrders();
    FrmNIPP1* f = open();
    tick(f, false, false, true);
    f->Command1->click();
    // Both pickers start at today, so the period label shows the same date twice.
    EXPECT_EQ(f->Label2->text(), "2026/12/11～2026/12/11");
    // Unticking the period box ticks the day report again.
    f->Check1[2]->click();
    ASSERT_TRUE(f->Check1[0]->isChecked());
    f->Command1->click();
    EXPECT_EQ(f->Label2->text(), "2026/12/11");
    EXPECT_EQ(nip(), kDayNip);
}

TEST_F(DailyReportTest, BoxRules)
{
    FrmNIPP1* f = open();
    // Encodes boxes 0, 1 and 2 as digits, followed by which panel is visible.
    auto state = [&] {
        return QString("%1%2%3 %4").arg(int(f->Check1[0]->isChecked())).arg(int(f->Check1[1]->isChecked()))
            .arg(int(f->Check1[2]->isChecked())).arg(f->Frame2->isVisible() ? "period" : "calendar");
    };
    EXPECT_EQ(state(), "100 calendar");
    struct Step {
        int box;
        const char* after;
    };
    // Traced from 100: box 1 gives 110; the period box gives 001 and shows the period panel; box 1
    // then clears the period and ticks box 0 as well. Unticking the period box on its own (step
    // seven) brings back 100. With every box clear, box 0 is simply ticked again.
    const Step steps[] = {
        {1, "110 calendar"}, {2, "001 period"},   {1, "110 calendar"}, // the period box's rule ticks box 0
        {0, "010 calendar"}, {1, "000 calendar"}, {2, "001 period"},
        {2, "100 calendar"}, {0, "000 calendar"}, {0, "100 calendar"},
    };
    for (const Step& s : steps) {
        f->Check1[s.box]->click();
        EXPECT_EQ(state(), s.after) << "after box " << s.box;
        // The calendar and the period panel must never be shown together or hidden together.
        EXPECT_EQ(f->MonthView1->isVisible(), !f->Frame2->isVisible());
    }
}

TEST_F(DailyReportTest, NoBoxTickedStopsTheRunWithTheSelectionMessage)
{
    addOrders();
    FrmNIPP1* f = open();
    // The first good run sets the kind and the status line; the rejected run afterwards must leave
    // both as they were and print nothing more.
    f->Command1->click(); // a good run first
    msgbox::clearShown();
    f->Check1[0]->click();
    ASSERT_FALSE(f->Check1[0]->isChecked() || f->Check1[1]->isChecked() || f->Check1[2]->isChecked());
    f->Command1->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "集計内容が選択されていません。集計内容を選択してから日報の作成を行って下さい。");
    EXPECT_EQ(msgbox::shown()[0].title, "選択エラー");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    EXPECT_EQ(f->kind(), ReportKind::Day);
    EXPECT_EQ(f->Label1->text(), "出力完了");
    EXPECT_EQ(printed().size(), 1);
    EXPECT_FALSE(Dialog1::loaded());
}

// Closing without a run leaves the seeded row as it was. After a run, both tables are emptied by
// hand, and closing writes that run's figures back in full without printing.
TEST_F(DailyReportTest, ClosingWritesTheFiguresAgainAndWithoutARunTouchesNothing)
{
    addOrders();
    fixture::execSql(file("print.dat"), "INSERT INTO NIP (PID, P1, P2, P3) VALUES ('前回', 1, 100, 0);");
    FrmNIPP1* f = open();
    f->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmNIPP1::loaded());
    EXPECT_EQ(nip(), QStringList{"前回|1|100|0"});

    f = open();
    tick(f, true, true, false);
    f->Command1->click();
    fixture::execSql(file("print.dat"), "DELETE FROM NIP; DELETE FROM DELI;");
    f->close();
    forms::flushUnloaded();
    EXPECT_EQ(nip(), kDayNip);
    EXPECT_EQ(deli(), kDayDeli);
    EXPECT_EQ(printed().size(), 2); // closing prints nothing
}

// The write hook records the notice's state at the moment the work table is cleared, which is
// while the tables are being written. The notice must be visible and owned by the report screen,
// and the screen's status line must show the day being processed.
TEST_F(DailyReportTest, BusyNoticeStandsWhileTheTablesAreWritten)
{
    addOrders();
    FrmStart::instance()->Command3->click(); // the opener shows the run's notice
    FrmNIPP1* f = FrmNIPP1::instance();
    QString seen;
    db::setWriteHook([&](const QString& sql) {
        if (sql.startsWith("DELETE FROM NIP") && Dialog1::loaded()) {
            Dialog1* n = Dialog1::instance();
            seen = n->windowTitle() + "|" + n->Label1->text() + "|" + QString::number(n->isVisible()) + "|"
                   + QString::number(n->parentWidget() == f) + "|" + f->Label1->text();
        }
    });
    f->Command1->click();
    EXPECT_EQ(seen, "必要なデータを収集しています。しばらくお待ちください･･･|集計作業中･･･|1|1|"
                    "2026/12/11 の集計と出力を行っています。しばらくお待ちください･･･");
    // After the run the notice is unloaded again.
    EXPECT_FALSE(Dialog1::loaded());
}

// A report that does not print says why, in its message and on the
// screen's status line: the printer, or the folder of the PDFs that cannot
// be made or written and its cause.
TEST_F(DailyReportTest, PrinterFailureIsReportedAndTheTablesKeepTheRun)
{
    // Each case breaks printing in one way and gives the reason expected after the fixed first
    // line of the message.
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString why;
        bool asStaff = false; // the root's overriding of file modes put aside
    } cases[] = {
        {"the printer does not answer", [] { printer::setFailing(true); }, "プリンタが応答しません。"},
        {"print/ cannot be made",
         [] {
             // A plain file with the folder's name stops the folder from being made.
             QDir(printer::pdfFolder()).removeRecursively();
             QFile blocker(printer::pdfFolder());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         "印刷フォルダ " + printer::pdfFolder() + " を作れません（同じ名前のファイルがあります）。"},
        {"print/ may not be written",
         [] {
             ASSERT_TRUE(QDir().mkpath(printer::pdfFolder()));
             // Leaving only read and search permission on the folder stops files from being
             // written into it. The case runs under NoModeOverride so that these modes take
             // effect.
             ASSERT_TRUE(QFile::setPermissions(printer::pdfFolder(), QFile::ReadOwner | QFile::ExeOwner));
         },
         "印刷フォルダ " + printer::pdfFolder() + " に書き込めません（書き込みが許可されていません）。", true},
    };
    addOrders();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fail();
        msgbox::clearShown();
        FrmNIPP1* f = open();
        tick(f, true, true, false);
        {
            // The guard lives only for the click, so the cleanup below runs with normal file
            // modes.
            std::optional<fixture::NoModeOverride> asStaff;
            if (c.asStaff)
                asStaff.emplace();
            f->Command1->click();
        }
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, "システムエラーの為、日報の出力が行われませんでした。\n" + c.why);
        EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
        // The tables still hold this run's figures although nothing was printed.
        EXPECT_EQ(nip(), kDayNip);
        EXPECT_EQ(deli(), kDayDeli);
        EXPECT_EQ(f->Label1->text().toStdString(), ("出力できませんでした：" + c.why).toStdString());
        EXPECT_TRUE(printed().isEmpty());
        EXPECT_FALSE(Dialog1::loaded());
        // Undoes each breakage and unloads the screen so that the next case starts from a fresh
        // screen.
        printer::setFailing(false);
        QFile::setPermissions(printer::pdfFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(printer::pdfFolder());
        FrmNIPP1::unload();
        forms::flushUnloaded();
    }
}

TEST_F(DailyReportTest, FailedSaveKeepsThePreviousRowsWholeAndPrintsNothingStale)
{
    addOrders();
    fixture::execSql(file("print.dat"), "INSERT INTO NIP (PID, P1, P2, P3) VALUES ('前回', 1, 100, 0);");
    // The hook throws on the first insert into the work table of a day run (the default box
    // state). The seeded row must survive whole, and nothing may be printed from it.
    db::setWriteHook([](const QString& sql) {
        if (sql.startsWith("INSERT INTO NIP"))
            throw db::Error("disk I/O error");
    });
    FrmNIPP1* f = open();
    f->Command1->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "システムエラーの為、データの一時保存が行えませんでした。K_DELL");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    EXPECT_EQ(nip(), QStringList{"前回|1|100|0"});
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_EQ(f->Label1->text().toStdString(), "出力できませんでした：データの一時保存が行えませんでした。");
}

TEST_F(DailyReportTest, UnreadableOrdersPrintNothingAndTheTablesKeepTheLastGoodRun)
{
    addOrders();
    fixture::execSql(file("print.dat"), "INSERT INTO DELI (DNA, DMA, DTO) VALUES ('前回', '1', '100');"
                                        "INSERT INTO NIP (PID, P1, P2, P3) VALUES ('前回', 1, 100, 0);");
    // USE.dat that cannot be read: every total fails.
    QFile::copy(file("USE.dat"), file("USE.good"));
    QFile::remove(file("USE.dat"));
    fixture::execSql(file("USE.dat"), "CREATE TABLE OTHER (X INTEGER);");
    const QString persons = "システムエラーの為、配達者集計を正常に行う事が出来ませんでした。";
    struct Case {
        bool day, persons, period;
        QStringList messages;
    };
    // A day-only failure raises no message box but still reports on the status line. The persons
    // and period totals each raise their own message.
    const Case cases[] = {
        {true, false, false, {}},
        {true, true, false, {persons}},
        {false, true, false, {persons}},
        {false, false, true, {"システムエラーの為、日別集計を正常に行う事が出来ませんでした。"}},
    };
    FrmNIPP1* f = open();
    for (const Case& c : cases) {
        msgbox::clearShown();
        tick(f, c.day, c.persons, c.period);
        f->Command1->click();
        EXPECT_EQ(msgbox::shownTexts(), c.messages);
        EXPECT_EQ(f->Label1->text(), "システムエラーの為出力作業を完了させる事が出来ませんでした。");
        EXPECT_FALSE(Dialog1::loaded());
        EXPECT_EQ(nip(), QStringList{"前回|1|100|0"});
        EXPECT_EQ(deli(), QStringList{"前回|1|100"});
        EXPECT_TRUE(printed().isEmpty());
    }
    // Closing writes nothing of a run that could not read its figures.
    f->close();
    forms::flushUnloaded();
    EXPECT_EQ(nip(), QStringList{"前回|1|100|0"});
    EXPECT_EQ(deli(), QStringList{"前回|1|100"});

    // Once the orders can be read again, the same run prints.
    QFile::remove(file("USE.dat"));
    // With the good file back, the same screen state prints normally.
    QFile::rename(file("USE.good"), file("USE.dat"));
    f = open();
    tick(f, true, true, false);
    f->Command1->click();
    EXPECT_EQ(f->Label1->text(), "出力完了");
    EXPECT_EQ(nip(), kDayNip);
    EXPECT_EQ(deli(), kDayDeli);
    EXPECT_EQ(printed().size(), 2);
}

TEST_F(DailyReportTest, AnOpeningHourThatIsNoHourPrintsNothing)
{
    addOrders();
    // Without an opening hour the run cannot complete. The work table stays empty because nothing
    // was seeded into it.
    gSettings.openHour = std::nullopt;
    FrmNIPP1* f = open();
    f->Command1->click();
    EXPECT_EQ(f->Label1->text(), "システムエラーの為出力作業を完了させる事が出来ませんでした。");
    EXPECT_TRUE(nip().isEmpty());
    EXPECT_TRUE(printed().isEmpty());
}

TEST_F(DailyReportTest, OpenersShowOneScreenThatLoadsOnce)
{
    // The start screen's button opens the report screen as its child.
    FrmStart::instance()->Command3->click();
    ASSERT_TRUE(FrmNIPP1::loaded());
    FrmNIPP1* f = FrmNIPP1::instance();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->parentWidget(), FrmStart::instance());
    f->MonthView1->setSelectedDate(QDate(2026, 12, 3));
    f->Check1[1]->click();

    // The main menu's action returns the same screen, reparented to the main window. The date and
    // the box chosen earlier survive the move.
    ordertest::control<QAction>(FrmMain::instance(), "S1")->trigger();
    EXPECT_EQ(FrmNIPP1::instance(), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->parentWidget(), FrmMain::instance());
    EXPECT_EQ(f->Label2->text(), "2026/12/03");
    EXPECT_TRUE(f->Check1[1]->isChecked());
}

// Opened from either menu, a run shows the busy notice owned by the report
// screen with the run's texts, and closes it when the run ends, also when
// the run fails.
TEST_F(DailyReportTest, ARunShowsTheBusyNoticeUntilItEnds)
{
    addOrders();
    const std::function<void()> openers[] = {[] { FrmStart::instance()->Command3->click(); },
                                              [] { ordertest::control<QAction>(FrmMain::instance(), "S1")->trigger(); }};
    for (const std::function<void()>& opener : openers) {
        opener();
        // Opening again while the screen is shown must still leave one screen whose runs each show
        // the notice once.
        opener(); // opened again while it is open
        ASSERT_TRUE(FrmNIPP1::loaded());
        FrmNIPP1* f = FrmNIPP1::instance();
        QStringList seen;
        QObject::connect(f, &FrmNIPP1::busyNoticeShown, [&] {
            ASSERT_TRUE(Dialog1::loaded());
            Dialog1* notice = Dialog1::instance();
            seen << QString("%1|%2|%3|%4")
                        .arg(notice->windowTitle(), notice->Label1->text())
                        .arg(notice->isVisible())
                        .arg(notice->parentWidget() == f);
        });
        // An opening hour of 9 gives one good run, and no hour gives one failed run. The notice
        // must be unloaded after both.
        for (const std::optional<int> hour : {std::optional<int>(9), std::optional<int>()}) { // a good run, a failed one
            gSettings.openHour = hour;
            tick(f, true, false, false);
            f->Command1->click();
            forms::flushUnloaded();
            EXPECT_FALSE(Dialog1::loaded()) << hour.value_or(-1);
        }
        // Two entries, one for each run, the failed run included, each with the notice visible and
        // owned by the report screen.
        EXPECT_EQ(seen, QStringList(2, "必要なデータを収集しています。しばらくお待ちください･･･|集計作業中･･･|1|1"));
        // Unloading drops the screen and its connection before the next opener is tried.
        FrmNIPP1::unload();
        forms::flushUnloaded();
    }
}

} // namespace
