// Workbooks handed to the user from every screen that exports one: a
// workbook the desktop does not open stays saved and staff are told where
// it is and why it was not opened; one that cannot be written is a failure
// that names the file and the cause.
#include "fixtures/NoModeOverride.h"
#include "platform/desktop.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/spreadsheet.h"
#include "reports/material_totals/FrmNI.h"
#include "staff/FrmSHL.h"
#include "statistics/FrmTotal.h"
#include "statistics/FrmTotal11.h"
#include "statistics/FrmTotal2.h"
#include "statistics/FrmTotal_stock.h"
#include "statistics/Frmnip1.h"
#include "statistics/RankingFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The period each screen is run over; the ready steps set it on that screen's date pickers.
const QDate kFrom(2026, 11, 28);
const QDate kTo(2026, 12, 5);
// The failure texts screens show when a workbook cannot be written: the chart exports use the
// first, the plain exports the second, and the time cards a third of their own.
const QString kChartFailed = "システムエラーの為、グラフの所得が行われませんでした。E2";
const QString kExportFailed = "システムエラーの為、エクセル出力を行う事が出来ませんでした。";

// One export: the screen made ready (its grid counted), the press that
// exports, where the workbook goes, and the failure message the screen
// shows when it cannot be written.
struct Export {
    // Label used in the trace of each case.
    const char* name;
    // Runs once for each export before its presses: it shows the screen and, where the export
    // needs it, runs the period so the grid is counted.
    std::function<void()> ready;
    std::function<void()> press;
    // The folder the workbook must be saved in: docs() for most exports, the private data folder
    // for the time cards.
    std::function<QString()> folder;
    // Start of the file name; the screen adds '_' and more after it.
    QString stem;
    // First line of the failure message; the test expects the file and the cause on the next line.
    QString failure;
};

class WorkbookHandoverTest : public stattest::ExportsTest<stattest::RankingDataTest> {
protected:
    // The documents folder most exports write to, under the fixture's folder.
    QString docs() const { return folder() + "/docs"; }
    // Built fresh on each call; each entry's lambdas reach their screens through the instance()
    // accessors.
    std::vector<Export> exports() const
    {
        const auto inDocs = [this] { return docs(); };
        const auto totals = [] {
            FrmTotal* f = FrmTotal::instance();
            f->show();
            f->TabStrip1->setCurrentIndex(1);
            f->DTP7->setDate(kFrom);
            f->DTP8->setDate(kTo);
            f->Command12->click();
        };
        const auto salesList = [] {
            FrmTotal* f = FrmTotal::instance();
            f->show();
            f->TabStrip1->setCurrentIndex(0);
            f->DTP1->setDate(kFrom);
            f->DTP2->setDate(kTo);
            f->Command1->click();
        };
        const auto hours = [] {
            Frmnip1* f = Frmnip1::instance();
            f->show();
            f->TabStrip1->setCurrentIndex(0);
            f->DTP1->setDate(kFrom);
            f->DTP2->setDate(kTo);
            f->Command5->click();
        };
        const auto menuTotals = [] {
            Frmnip1* f = Frmnip1::instance();
            f->show();
            f->TabStrip1->setCurrentIndex(1);
            f->DTP3->setDate(kFrom);
            f->DTP4->setDate(kTo);
            f->Command3->click();
        };
        // A page of the rankings screen run over the period.
        const auto ranking = [](int tab, QDateEdit* FrmTotal2::*from, QDateEdit* FrmTotal2::*to,
                                QPushButton* FrmTotal2::*run) {
            // Pointers to members let one helper set the from and to pickers and click the run
            // button on any of the four tabs.
            return [=] {
                FrmTotal2* f = FrmTotal2::instance();
                f->show();
                f->TabStrip1->setCurrentIndex(tab);
                (f->*from)->setDate(kFrom);
                (f->*to)->setDate(kTo);
                (f->*run)->click();
            };
        };
        // Screens that need no period: showing them is all their preparation.
        const auto materials = [] { FrmTotal11::instance()->show(); };
        const auto timeCards = [] { FrmSHL::instance()->show(); };
        const auto materialTotals = [] { FrmNI::instance()->show(); };
        const auto november = [] {
            FrmNI* f = FrmNI::instance();
            f->show();
            f->TabStrip1->setCurrentIndex(2);
            f->Combo1->setCurrentIndex(0); // 2026/11
        };
        // One ready step can serve several exports of the same screen, as materials does for 材料代
        // and 在庫.
        return {
            {"売上集計（日別）", totals, [] { FrmTotal::instance()->Command13->click(); }, inDocs, "売上集計_日別",
             kChartFailed},
            {"売上詳細", salesList, [] { FrmTotal::instance()->Command4->click(); }, inDocs, "売上詳細",
             kExportFailed},
            {"統計の在庫", [] { FrmTotal::instance()->show(); },
             [] { FrmTotal::instance()->StockPanel->Command9->click(); }, inDocs, "在庫", kChartFailed},
            {"材料代", materials, [] { FrmTotal11::instance()->Command5->click(); }, inDocs, "材料代", kChartFailed},
            {"在庫", materials, [] { FrmTotal11::instance()->StockPage->Command9->click(); }, inDocs, "在庫",
             kChartFailed},
            {"時間別メニュー", hours, [] { Frmnip1::instance()->Command6->click(); }, inDocs, "時間別メニュー",
             kChartFailed},
            {"メニュー集計", menuTotals, [] { Frmnip1::instance()->Command4->click(); }, inDocs, "メニュー集計",
             kChartFailed},
            {"メニューランキング", ranking(0, &FrmTotal2::DTP3, &FrmTotal2::DTP4, &FrmTotal2::Command3),
             [] { FrmTotal2::instance()->Command4->click(); }, inDocs, "メニューランキング", kExportFailed},
            {"顧客ランキング", ranking(1, &FrmTotal2::DT2, &FrmTotal2::DT1, &FrmTotal2::Command7),
             [] { FrmTotal2::instance()->Command8->click(); }, inDocs, "顧客ランキング", kExportFailed},
            {"時間別利用人数", ranking(2, &FrmTotal2::DTP1, &FrmTotal2::DTP2, &FrmTotal2::Command5),
             [] { FrmTotal2::instance()->Command6->click(); }, inDocs, "時間別利用人数", kExportFailed},
            {"エリア別集計", ranking(3, &FrmTotal2::DTP5, &FrmTotal2::DTP6, &FrmTotal2::Command1),
             [] { FrmTotal2::instance()->Command2->click(); }, inDocs, "エリア別集計", kExportFailed},
            {"タイムカード", timeCards, [] { FrmSHL::instance()->Command7->click(); }, [] { return paths::privateDataFolder(); },
             "タイムカード_2026-12", "システムエラーの為、エクセル出力が行われませんでした。"},
            {"日報", materialTotals, [] { FrmNI::instance()->Command1[1]->click(); }, inDocs, "日報", kExportFailed},
            {"業務日報", materialTotals, [] { FrmNI::instance()->WriteBusinessDailySheet(); }, inDocs, "業務日報",
             kExportFailed},
            {"月報表", november, [] { FrmNI::instance()->Command1[0]->click(); }, inDocs, "月報表", kExportFailed},
            {"全日売上計算表", hours, [] { Frmnip1::instance()->BuildDaySalesSheet(); }, inDocs, "全日売上計算表",
             kExportFailed},
        };
    }
};

// The desktop finds no program for the workbook, or does not take it: the
// workbook is saved, and the one message says so, with its full path, why
// it was not opened and what to do.
TEST_F(WorkbookHandoverTest, AWorkbookNoProgramOpensIsSavedAndToldWhereItIsAndWhy)
{
    // A result from the desktop hook that does not open the file, and the text that must follow
    // the path in the message.
    struct Reason {
        desktop::Opened opened;
        QString says;
    };
    const Reason reasons[] = {
        {desktop::Opened::NoProgram,
         " に保存しました。このファイルを開くプログラムが見つからない為、開いていません。"
         "表計算ソフトを入れてから、このファイルを開いて下さい。"},
        {desktop::Opened::Refused,
         " に保存しました。デスクトップがこのファイルを開く事を断った為、開いていません。"
         "表計算ソフトから、このファイルを開いて下さい。"},
    };
    // ready runs once per export, and both reasons then press the same prepared screen.
    for (const Export& e : exports()) {
        e.ready();
        for (const Reason& r : reasons) {
            SCOPED_TRACE(std::string(e.name) + (r.opened == desktop::Opened::NoProgram ? " no program" : " refused"));
            QStringList handed;
            // The hook stands in for the desktop: it records each path handed over and answers
            // with this round's reason.
            desktop::setOpenHook([&](const QString& path) {
                handed << path;
                return r.opened;
            });
            // Clearing first leaves only this press's messages to compare.
            msgbox::clearShown();
            e.press();
            // Exactly one handover per press; the path checks below read it, so the test stops
            // here otherwise.
            ASSERT_EQ(handed.size(), 1);
            const QString path = handed[0];
            EXPECT_EQ(QFileInfo(path).path().toStdString(), e.folder().toStdString());
            // Only the stem and its '_' are fixed; the rest of the name is not checked here.
            EXPECT_TRUE(QFileInfo(path).fileName().startsWith(e.stem + "_")) << path.toStdString();
            EXPECT_TRUE(QFileInfo(path).isFile());
            EXPECT_GT(QFileInfo(path).size(), 0);
            // The one message is the full path followed by the reason's text; a second message
            // would show after a '|'.
            EXPECT_EQ(msgbox::shownTexts().join("|").toStdString(), (path + r.says).toStdString());
            // The style is checked only when something was shown; an empty list already fails the
            // check above.
            if (!msgbox::shown().isEmpty())
                EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Information);
        }
    }
}

// The documents folder may not be written, or a file stands in its place:
// nothing is handed to the desktop, nothing is said to be saved, and the
// screen's failure message names the file and the cause. (The time cards go
// to the program's private folder, which the program keeps writable for
// itself.)
TEST_F(WorkbookHandoverTest, AWorkbookThatCannotBeWrittenIsAFailureNamingTheFileAndTheCause)
{
    struct Trouble {
        const char* name;
        std::function<void(const QString& docs)> make;
        std::function<void(const QString& docs)> undo;
        QString cause;
    };
    // Each trouble blocks the documents folder, and its undo gives back a writable folder at the
    // same path.
    const Trouble troubles[] = {
        {"read-only folder",
         [](const QString& d) { ASSERT_TRUE(QFile::setPermissions(d, QFile::ReadOwner | QFile::ExeOwner)); },
         [](const QString& d) { QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); },
         "書き込みが許可されていません"},
        {"a file in the folder's place",
         [](const QString& d) {
             // The folder is removed with its contents, then an empty file is made at its path.
             ASSERT_TRUE(QDir(d).removeRecursively());
             QFile blocker(d);
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         [](const QString& d) {
             // The file goes first, so the folder can be made again at the same path.
             QFile::remove(d);
             QDir().mkpath(d);
         },
         "フォルダではありません"},
    };
    // One list and one hook for the whole test, answering Yes: a handover in any case stays in the
    // list and fails that check and every later one.
    QStringList handed;
    desktop::setOpenHook([&](const QString& path) {
        handed << path;
        return desktop::Opened::Yes;
    });
    for (const Trouble& t : troubles) {
        for (const Export& e : exports()) {
            // Skips the time cards, whose folder is not docs().
            if (e.folder() != docs())
                continue;
            SCOPED_TRACE(std::string(e.name) + ", " + t.name);
            e.ready();
            // The trouble is made after ready, so the screen is prepared as usual and only the
            // save meets it.
            t.make(docs());
            msgbox::clearShown();
            {
                // NoModeOverride is held only for the press and ends before undo.
                fixture::NoModeOverride asStaff;
                e.press();
            }
            // Undone before the checks, so a failing check still leaves docs() writable for the
            // next export.
            t.undo(docs());
            // The file this press would have written: the stem, then the time stamp
            // 20261211_120000.
            const QString path = docs() + "/" + e.stem + "_20261211_120000.xlsx";
            EXPECT_TRUE(handed.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(path));
            // The screen's own failure line, then the path and the cause on one line.
            EXPECT_EQ(msgbox::shownTexts().join("|").toStdString(),
                      (e.failure + "\n" + path + " に保存できませんでした（" + t.cause + "）。").toStdString());
            if (!msgbox::shown().isEmpty()) {
                // Exclamation style, unlike the Information style of the message for a workbook
                // that was saved but not opened.
                EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
            }
        }
    }
}

} // namespace
