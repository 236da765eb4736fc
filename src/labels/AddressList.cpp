#include "labels/AddressList.h"

#include "labels/AddressLayouts.h"
#include "platform/db.h"
#include "shared/Module1.h"

namespace labels {

void ReadAddressList(const QString& systemFile, FlexRows& rows, bool& begun)
{
    using Module1::FieldText;
    begun = false;
    db::Database d(systemFile, db::Mode::ReadOnly);
    // Only the fields the list shows, read forward once.
    db::Reader rs(d,
                  "SELECT CUSNAM, CUSMAI, CUSADD, CUSBIL, CUSROO FROM CUSTOMER WHERE CUSID >= ?"
                  " ORDER BY CUSNAK DESC",
                  {1});
    begun = true;
    QByteArray spare;
    static const QByteArray waiting = "0";
    while (rs.next()) {
        const auto [line1, line2] = AddressCells(FieldText(rs, 2), FieldText(rs, 3), FieldText(rs, 4));
        rows << QByteArrayView(waiting) << Module1::FieldUtf8(rs, 0, spare);
        rows << QByteArrayView() << QStringView(PostalCell(FieldText(rs, 1)));
        rows << QStringView(line1) << QStringView(line2);
        rows.endRow();
    }
}

} // namespace labels
