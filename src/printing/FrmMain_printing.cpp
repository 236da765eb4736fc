// Printing the receipt and the order slips of a stored order.
#include "order/FrmMain.h"

#include "shared/Module1.h"

using namespace Module1;

void FrmMain::PrintOrderDocuments(const order::StoredOrder&)
{
    // Receipts and slips are not printed yet.
}
