// The order screen's commit: staff, slip number, order row and lines.
#include "order/FrmMain.h"

#include "shared/Module1.h"

using namespace Module1;

void FrmMain::ConnectCommit()
{
}

void FrmMain::AttachCustomerToRow()
{
}
