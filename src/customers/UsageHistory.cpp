/*
 * Reads one customer's order-log rows into UsageEntry values and works out the point totals in the
 * same pass: each row is fed to a PointTally, and only when the tally is not exact are the totals
 * read again from the still-open database.
 */
#include "customers/UsageHistory.h"

#include "platform/db.h"
#include "shared/FieldText.h"

using namespace Module1;

namespace customers {

namespace {

// The text of a numeric field into its cell, and the number it reads as.
double numberCell(const db::Reader& rs, int field, QString& text)
{
    FieldValue v = ReadField(rs, field);
    const double number = v.number();
    // The number is taken before the text is moved out of v.
    text = std::move(v.text);
    return number;
}

} // namespace

UsageHistory ReadUsageHistory(const QString& useFile, qint64 customerNo)
{
    UsageHistory h;
    points::PointTally tally;
    db::Database d(useFile, db::Mode::ReadOnly);
    {
        db::Reader rs(d,
                      "SELECT USEDAY, USETI, DID, USEPEP, USETAX, USEPOI, USEPOI2, USEORD, USEC3, USENAM, USEJUB"
                      " FROM USE WHERE USENO = ? ORDER BY USEDAY DESC",
                      {customerNo});
        // The SELECT's column positions; a column added to the query needs its name here at the
        // same place.
        enum { fDay, fTime, fSlip, fGuests, fAmount, fEarned, fUsed, fOrder, fVisit, fName, fStatus };
        while (rs.next()) {
            UsageEntry& u = h.rows.emplace_back();
            u.day = FieldText(rs, fDay);
            u.time = FieldText(rs, fTime);
            u.slip = numberCell(rs, fSlip, u.slipText);
            u.guests = numberCell(rs, fGuests, u.guestsText);
            u.amount = numberCell(rs, fAmount, u.amountText);
            u.earned = numberCell(rs, fEarned, u.earnedText);
            u.used = numberCell(rs, fUsed, u.usedText);
            u.visit = numberCell(rs, fVisit, u.visitText);
            u.order = FieldText(rs, fOrder);
            u.deleted = FieldNumber(rs, fStatus) == 1;
            // Overwritten on each row, so with newest days first it ends as the oldest row's name;
            // with no rows it stays empty.
            h.name = FieldText(rs, fName);
            tally.add(rs, fStatus, fEarned, fUsed, fVisit);
        }
    }
    h.totals = tally.exact() ? tally.totals() : points::ReadPointTotals(d, customerNo);
    return h;
}

} // namespace customers
