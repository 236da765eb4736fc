/*
 * Lays out the label report in twips and reads how many copies to print. Design fills the heights
 * of the five bands and places every label and field of the detail band. The small helpers item,
 * label and field only fill a Control. The seller's address and telephone come from the settings
 * passed in, and all other captions are fixed.
 */
#include "labels/product/LabelReport.h"

#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <algorithm>

namespace labelreport {

namespace {

using datareport::Control;
using Kind = datareport::Control::Kind;

// A control's rectangle in twips: left, top, width, height.
struct Place {
    int l, t, w, h;
};

Control item(Kind kind, const QString& text, Place r, double size, bool bold)
{
    Control c;
    c.kind = kind;
    c.text = text;
    c.twips = QRect(r.l, r.t, r.w, r.h);
    c.pointSize = size;
    c.bold = bold;
    return c;
}

// Captions default to 9 points, not bold. Fields default to bold, and the non-bold ones pass
// false.
Control label(const QString& caption, Place r, double size = 9, bool bold = false)
{
    return item(Kind::Label, caption, r, size, bold);
}

Control field(const QString& name, Place r, double size, bool bold = true)
{
    return item(Kind::Field, name, r, size, bold);
}

} // namespace

datareport::Design Design(const labelstore::Settings& s)
{
    datareport::Design d;
    d.name = "Label";
    d.width = 4275;
    // Band heights are in twips. The empty report footer and the 15-twip report header leave the
    // detail band to hold the label itself.
    d.reportHeader.height = 15;
    d.pageHeader.height = 870;
    d.detail.height = 3900;
    d.pageFooter.height = 585;
    d.reportFooter.height = 0;

    // Controls that need alignment or fixed pitch are built first, because the brace list below
    // takes finished Controls.
    Control ry = field("ry", {1850, 1100, 390, 240}, 11.25, false);
    ry.alignRight = true;
    Control take = field("take", {2635, 1100, 1140, 450}, 21.75);
    take.alignRight = true;
    Control rdate = field("rdate", {1000, 1600, 945, 240}, 8.25);
    rdate.alignRight = true;
    Control st = field("st", {1000, 470, 2850, 600}, 6);
    st.fixedPitch = true;
    Control yen = label("税込価格 円", {2680, 1570, 1155, 210}, 9, true);
    yen.alignCenter = true;

    d.detail.controls = {
        label("名称：", {1000, 200, 570, 210}),
        field("name", {1570, 150, 2265, 300}, 12),
        st,
        label("内容量", {1000, 1150, 795, 195}, 8.25),
        ry,
        label("g", {2300, 1150, 195, 195}),
        take,
        label("消費期限", {1000, 1400, 795, 195}, 8.25),
        yen,
        rdate,
        field("rtime", {1980, 1600, 705, 240}, 8.25),
        label("保存温度", {1000, 1840, 590, 150}, 5.25, true),
        field("cold", {1500, 1840, 2400, 150}, 5.25),
        field("info", {1000, 1980, 2835, 255}, 5.25),
        label("Pardune（株）", {1000, 2350, 2835, 135}, 6, true),
        label(s.sellerAddress, {1000, 2480, 2835, 135}, 6, true),
        label("電話：" + s.sellerPhone, {1000, 2610, 2835, 120}, 6, true),
        label("1234567895222", {1000, 2835, 2835, 570}),
    };
    return d;
}

int Copies(const QString& copiesBox)
{
    // Val reads only the leading number of the text, so "3枚" gives 3 and "abc" gives 0.
    const double v = numbers::Val(copiesBox);
    // The negated test also sends NaN to 0, along with zero and negative values.
    if (!(v > 0))
        return 0;
    // Capping at 2e9 before and after rounding keeps the value within int. "2.5" rounds to 2,
    // "3.5" to 4, and "9e12" gives 2000000000.
    return int(std::min<double>(double(numbers::RoundHalfEven(std::min(v, 2e9))), 2e9));
}

} // namespace labelreport
