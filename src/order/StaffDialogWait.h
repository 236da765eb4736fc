// What the staff dialog waits to be answered for: the staff member of a
// commit, the delivery person of an order row, or nothing (closed, or
// answered). The dialog tells it as it changes; the order desk keeps the
// data folder while it waits (OrderDesk::mayChangeDataFolder).
#pragma once

namespace order {

enum class StaffDialogWait { None, Commit, Delivery };

} // namespace order
