// How every screen shows the coded fields of a customer: the captions and
// colours of the customer panel's sex and age-band labels (Label11(0) and
// Label11(1)) from the stored codes CUSTI2 and CUSTI3.
#pragma once

#include <QColor>
#include <QString>

namespace customercodes {

// AgeBand 1..18: "10代前半", "10代後半", "20代前半" … "90代後半"; anything
// else the empty text.
QString ageBandCaption(int code);
// SexCode 1 "男性", 2 "女性", else empty.
QString sexCaption(int code);
// The sex label's background: blue for 1, pink for 2, else light grey.
QColor sexColour(int code);

} // namespace customercodes
