// The print run of a stored order: the store copies of the slip, the
// delivery copy, then the receipt, as the settings say, each document noted
// in the record of unfinished prints (printing/UnfinishedPrints) as it goes.
// The order screen records the run as due inside the store's transaction and
// starts it once the order is stored; what the printed order takes from the
// order beside its stored record comes as a plain value.
#pragma once

#include "order/OrderStore.h"
#include "printing/OrderDocuments.h"

#include <QString>

namespace order {

class OrderSession;

// What the receipt and the slip print of an order that its stored record
// does not keep: the customer's address parts, phone and delivery memo, and
// whether the order used points (typed a number of points to use, 0 too).
struct PrintDetails {
    QString address, building, room, phone, deliveryMemo;
    bool pointsUsed = false;
};
// The details of the session's order as the commit left it.
PrintDetails PrintDetailsOf(const OrderSession& session);

// The order as printed: the stored record (lines, total, slip number,
// staff, type, the customer's name and points as stored, the balance once
// the order was written), the tax and count at the shop's tax rate, with
// details.
printing::PrintedOrder PrintedOrderOf(const StoredOrder& stored, const PrintDetails& details);

class PrintRun {
public:
    // Inside the store's transaction: records that the order's print run is
    // due (when the settings print on commit), so that a run cut short by
    // the end of this copy is told at the next start. Never throws: the
    // order is stored even when the record cannot be written (the run tells
    // it).
    void recordDue(const StoredOrder& stored, const PrintDetails& details) const;
    // The print run of an order just stored, when the settings print on
    // commit. Never throws: the order is stored whatever paper does; a
    // record that cannot be written and what did not print are posted.
    void print(const StoredOrder& stored, const PrintDetails& details);

    // The time the last run started ("H:mm:ss").
    const QString& time() const { return m_time; }
    // Whether the last slip of the last run was the delivery copy.
    bool deliveryCopy() const { return m_deliveryCopy; }

private:
    QString m_time;
    bool m_deliveryCopy = false;
};

} // namespace order
