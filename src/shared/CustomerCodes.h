// How the customer panel shows the coded fields of a customer.
#pragma once

#include <QColor>
#include <QString>

namespace customercodes {

// AgeBand 1..18: "10代前半" … "90代後半"; anything else the empty text.
QString ageBandCaption(int code);
// SexCode 1 "男性", 2 "女性", else empty; with the label's background.
QString sexCaption(int code);
QColor sexColour(int code);

} // namespace customercodes
