// The order screen's opener of the address printing screen. No menu entry,
// button or key runs it.
#include "labels/FrmLabelP.h"
#include "order/FrmMain.h"

void FrmMain::ShowAddressPrinting()
{
    forms::showOwned(FrmLabelP::instance(), this);
}
