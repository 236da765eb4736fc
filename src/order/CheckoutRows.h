// The stored order rows the checkout screens read and change: the amount of
// a slip of the day (the slip-number keypad) and the delivery person of an
// order (the staff dialog). Every function opens USE.dat for its one
// operation and throws db::Error on a failure.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace order {

// The amount with tax (USETAX) of slip number `slip` among the stored orders
// of `day`: deleted orders and the point-share rows that carry the same slip
// number are passed over; of several rows the first stored counts. Nothing
// when the day has no such slip.
std::optional<qint64> SlipAmountOfDay(const QString& useFile, qint64 slip, const QDate& day);

// Stores `person` (Trim'd) as the delivery person (USEACC2) of the order row
// `useId`, in one write. False when there is no such row (nothing written).
bool StoreDeliveryPerson(const QString& useFile, qint64 useId, const QString& person);

} // namespace order
