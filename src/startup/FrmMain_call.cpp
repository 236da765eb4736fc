// The order screen's side of an incoming call.
#include "order/FrmMain.h"

#include "shared/Module1.h"

using namespace Module1;

void FrmMain::ConnectIncomingCall()
{
}
