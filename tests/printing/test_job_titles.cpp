// The titles the print system receives for the documents printed outside an
// order's run (the daily reports, the label report, the settings screen's
// test print, a product label, address labels and postcards): the document
// in Japanese, its day (or period), and what tells it from the jobs beside
// it, so that a queue list tells them apart. Read from a print system of the test's own.
#include "fixtures/DefaultPrintQueue.h"
#include "labels/FrmLabelP.h"
#include "labels/product/FrmLP.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "reports/FrmNIPP1.h"
#include "startup/FrmSet.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The daily report screen with its boxes ticked as given (売上集計,
// 配達伝票照会, 売上集計（期間）), the day chosen on the calendar or the
// period in the pickers, then 日報作成.
void PrintReports(std::array<bool, 3> ticked, const QDate& first, const QDate& last = QDate())
{
    FrmNIPP1* f = FrmNIPP1::instance();
    f->show();
    // (Ticking the period unticks the others: it goes last.)
    for (int box : {0, 1, 2})
        if (f->Check1[size_t(box)]->isChecked() != ticked[size_t(box)])
            QTest::mouseClick(f->Check1[size_t(box)], Qt::LeftButton);
    if (ticked[2]) {
        f->DTP[0]->setDate(first);
        f->DTP[1]->setDate(last);
    } else {
        f->MonthView1->setSelectedDate(first);
    }
    QTest::mouseClick(f->Command1, Qt::LeftButton);
}

// The product label screen with the first template of the sample shop
// (生ラーメン（醤油）) shown.
FrmLP* LabelScreen()
{
    FrmLP* f = FrmLP::instance();
    f->show();
    f->List->clickCell(1, 1);
    return f;
}

// The address printing screen with the sample shop's customers listed,
// printed on paper.
void PrintAddresses(const QString& paper)
{
    FrmLabelP* f = FrmLabelP::instance();
    f->show();
    QTest::mouseClick(f->Command4, Qt::LeftButton);
    f->Combo1->setCurrentText(paper);
    QTest::mouseClick(f->Command1, Qt::LeftButton);
}

using JobTitlesTest = fixture::DefaultPrintQueueTest;

TEST_F(JobTitlesTest, EachDocumentsJobIsTitledWithItsDocumentItsDayAndItsPlace)
{
    struct Case {
        const char* name;
        std::function<void()> print;
        QStringList titles; // in the order the queue takes them
    };
    // The clock stands at 2026/12/11 12:00:00; the reports are of another day.
    const Case cases[] = {
        {"day and delivery persons' reports", [] { PrintReports({true, true, false}, QDate(2026, 12, 10)); },
         {"レジ日報 2026/12/10", "配達者伝票金額照会 2026/12/10"}},
        {"period report",
         [] { PrintReports({false, false, true}, QDate(2026, 12, 1), QDate(2026, 12, 10)); },
         {"レジ日報 2026/12/01～2026/12/10"}},
        {"label report, two copies",
         [] {
             FrmLP* f = LabelScreen();
             f->Text1->setText("2");
             f->PrintLabelReport();
         },
         {"ラベル 生ラーメン（醤油） 1/2 2026/12/11", "ラベル 生ラーメン（醤油） 2/2 2026/12/11"}},
        {"product label",
         [] {
             FrmLP* f = LabelScreen();
             f->S1[0]->setText("生ラーメン（味噌）"); // corrected after choosing
             f->Bt[1]->click();
             const auto items = f->List1->findItems("TarvoniCounter", Qt::MatchExactly);
             ASSERT_EQ(items.size(), 1);
             f->List1->setCurrentItem(items[0]);
             emit f->List1->itemDoubleClicked(items[0]);
         },
         {"商品ラベル 生ラーメン（味噌） 2026/12/11"}},
        // The sample shop's six customers, listed by their reading.
        {"address labels, one sheet", [] { PrintAddresses("A-one12面28916"); },
         {"宛名ラベル A-one12面28916 渡辺　美香～伊藤　誠 2026/12/11"}},
        {"postcards, one a customer", [] { PrintAddresses("官製はがき"); },
         {"官製はがき 渡辺　美香 2026/12/11", "官製はがき 株式会社山本商事 2026/12/11", "官製はがき 高田　由美 2026/12/11",
          "官製はがき 鈴木　一郎 2026/12/11", "官製はがき 佐藤　花子 2026/12/11", "官製はがき 伊藤　誠 2026/12/11"}},
        {"test print, two store copies",
         [] {
             FrmSet* f = FrmSet::instance();
             f->Combo3->setCurrentText("2");
             f->Command3_Click();
         },
         {"テスト印刷 12:00:00 2026/12/11", "伝票控え 12:00:00 1/2 2026/12/11", "伝票控え 12:00:00 2/2 2026/12/11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = queue.sentTitles().size();
        c.print();
        ASSERT_TRUE(QTest::qWaitFor(printer::handedOver, kReadsMs));
        // (Compared as one text, each title on its line, so that a mismatch reads.)
        EXPECT_EQ(queue.sentTitles().mid(before).join('\n').toStdString(), c.titles.join('\n').toStdString());
    }
    EXPECT_EQ(msgbox::shownTexts(), QStringList());
}

} // namespace
