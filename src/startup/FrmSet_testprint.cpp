// The settings screen's test print: a sample receipt from the receipt
// boxes as they stand, then the sample store copies. The button stays
// hidden; the samples are complete all the same.
#include "startup/FrmSet.h"

#include "platform/clock.h"
#include "printing/OrderDocuments.h"
#include "shared/Dates.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Module1;

void FrmSet::Command3_Click()
{
    mTestPrintTime = clock_::time().toString("H:mm:ss");
    PrintSampleReceipt();
    const qint64 copies = numbers::RoundHalfEven(printing::settingNumber(Combo3->currentText()));
    for (qint64 i = 1; i <= copies; ++i)
        PrintSampleStoreCopy(i, copies);
}

void FrmSet::PrintSampleReceipt()
{
    QStringList boxes;
    for (int i = 0; i <= 9; ++i)
        boxes << Text1[size_t(i)]->text();
    const QDate today = clock_::today();
    printing::DocumentProgress job;
    job.jobTitle = QString("テスト印刷 %1 %2").arg(mTestPrintTime, dates::DateText(today));
    printing::runDocument("テスト印刷", 1, 1, false, [&](xl::Worksheet& ws) {
        printing::layoutSampleReceipt(ws, boxes, gSettings.taxRate.text(), today, mTestPrintTime);
    }, job);
}

void FrmSet::PrintSampleStoreCopy(qint64 copy, qint64 copies)
{
    const QDate today = clock_::today();
    // Its place among the copies tells it from the others, as an order's
    // documents are told apart by their place in the run.
    printing::DocumentProgress job;
    job.jobTitle = QString("伝票控え %1 %2/%3 %4")
                       .arg(mTestPrintTime, QString::number(copy), QString::number(copies), dates::DateText(today));
    printing::runDocument("伝票控え", 1, 1, false, [&](xl::Worksheet& ws) {
        printing::layoutSampleStoreCopy(ws, gSettings.taxRate.text(), today, mTestPrintTime);
    }, job);
}
