// How the customer panel shows a customer's sex and age band: the captions
// and colours of Label11(0) and Label11(1) from the stored codes (CUSTI2,
// CUSTI3).
#pragma once

#include <QColor>
#include <QString>

namespace customerCaptions {

// "男性" for 1, "女性" for 2, else empty.
QString sexText(int code);
// Blue for 1, pink for 2, else light grey.
QColor sexColour(int code);
// "10代前半" for 1, "10代後半" for 2, … "90代後半" for 18; else empty.
QString ageBandText(int code);

} // namespace customerCaptions
