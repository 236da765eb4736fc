// The text of the Japan Post customer barcode of an address: the seven
// digits of the postal code and 13 characters of the address number
// (block, house and room numbers), one check character, framed by "(" and
// ")". Letters A to H in the text stand for the control codes CC1 to CC8;
// "D" (CC4) also fills the address number up to 13 characters.
#pragma once

#include <QString>

namespace labels {

struct CustomerBarcode {
    QString text;     // "(…)", or "" when no barcode results
    QString dataText; // postal code and the 13 address characters
    bool failed = false; // the address number holds what cannot be coded
};

// Builds the barcode of a postal code ("1234567") and an address number
// ("3丁目5番地12号", "３－９", "1-2A"). Full-width characters are narrowed;
// 丁目, 丁, 番地, 番, 号, 地割, 線 and の become hyphens; & / . ・ 。 + * = \ @
// # ! % are dropped; one hyphen at each end and then one trailing "F" are
// dropped (an address number that this empties gives "" without failing);
// letters become their two-character codes. Any character left that has no
// code, an empty address number or a postal code shorter than seven
// characters fails. Only the first 20 data characters enter the check sum.
CustomerBarcode BuildCustomerBarcode(const QString& postalCode, const QString& addressNumber);

// The check-sum value of one barcode character: "0".."9" themselves,
// "-" "10", "A".."H" "11".."18"; any other text unchanged.
QString BarcodeCheckChar(const QString& character);

} // namespace labels
