// The calls that wait for staff, told to the window policy: the forms staff
// finish the order in, which the calls lie under until they close, say in
// their title how many wait (CallFlow::WaitingNote).
#pragma once

namespace order {

// Tells the window policy the calls waiting now, as CallFlow counts them
// (its call windows on screen and the notice of the calls not shown). Called
// wherever the count changes, right after it has changed.
void TellCallsWaiting();

} // namespace order
