/*
 * Passes the waiting-calls note that CallFlow builds from its shown call windows and its
 * unshown-calls notice on to the window stack.
 */
#include "order/CallsWaiting.h"

#include "order/CallFlow.h"
#include "platform/windowstack.h"

#include <QString>

namespace order {

void TellCallsWaiting()
{
    windowstack::setWaitingNote(CallFlow::WaitingNote(CallFlow::WindowsShown(), CallFlow::NoticeShown()));
}

} // namespace order
