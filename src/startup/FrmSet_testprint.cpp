// The settings screen's test print: a sample receipt from the receipt
// boxes as they stand, then the sample store copies. The button stays
// hidden; the samples are complete all the same.
#include "startup/FrmSet.h"

#include "platform/clock.h"
#include "printing/OrderDocuments.h"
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
        PrintSampleStoreCopy();
}

void FrmSet::PrintSampleReceipt()
{
    QStringList boxes;
    for (int i = 0; i <= 9; ++i)
        boxes << Text1[size_t(i)]->text();
    const QDate today = clock_::today();
    printing::runDocument("テスト印刷", 1, 1, false, [&](xl::Worksheet& ws) {
        printing::layoutSampleReceipt(ws, boxes, gSettings.taxRate.text(), today, mTestPrintTime);
    });
}

void FrmSet::PrintSampleStoreCopy()
{
    const QDate today = clock_::today();
    printing::runDocument("伝票控え", 1, 1, false, [&](xl::Worksheet& ws) {
        printing::layoutSampleStoreCopy(ws, gSettings.taxRate.text(), today, mTestPrintTime);
    });
}
