/*
 * Reads every customer with key 1 and on from the customer table, in descending CUSNAK order, and
 * appends one list row per customer: flag "0", the name, an empty contact, the 〒 cell from
 * PostalCell and the two address cells from AddressCells.
 */
#include "labels/AddressList.h"

#include "labels/AddressLayouts.h"
#include "platform/db.h"
#include "shared/FieldText.h"

namespace labels {

void ReadAddressList(const QString& systemFile, FlexRows& rows, bool& begun)
{
    begun = false;
    db::Database d(systemFile, db::Mode::ReadOnly);
    // Only the fields the list shows, read forward once.
    db::Reader rs(d,
                  "SELECT CUSNAM, CUSMAI, CUSADD, CUSBIL, CUSROO FROM CUSTOMER WHERE CUSID >= ?"
                  " ORDER BY CUSNAK DESC",
                  {1});
    // Set only once the database and query are open, so a throw before here leaves it false.
    begun = true;
    QByteArray spare[5];
    static const QByteArray waiting = "0";
    while (rs.next()) {
        QByteArrayView field[5];
        for (int c = 0; c < 5; ++c)
            field[c] = Module1::FieldUtf8(rs, c, spare[c]);
        const auto [line1, line2] = AddressCells(field[2], field[3], field[4]);
        rows << QByteArrayView(waiting) << field[0] << QByteArrayView() << QByteArrayView(PostalCell(field[1]))
             << QByteArrayView(line1) << QByteArrayView(line2);
        rows.endRow();
    }
}

} // namespace labels
