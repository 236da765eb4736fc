/*
 * Builds the three printed report layouts: ReportNIP, ReportDeli and ReportDay. Each layout is
 * assembled once, on its first call, inside a function-local static, and every later call returns
 * a reference to that same Design. The layouts share the helpers here: the header block, the
 * two-line block detail and the closing " End" line. Field controls name the columns of the print
 * tables whose rows fill them.
 */
#include "reports/DailyReportLayouts.h"

namespace dailyreport {

namespace {

using datareport::Control;
using datareport::Design;
using Kind = datareport::Control::Kind;

// Builds a fixed-text control whose rectangle is given as left, top, width and height. It defaults
// to size 9, not bold, and left-aligned.
Control label(const QString& caption, int l, int t, int w, int h, double size = 9, bool bold = false,
              bool right = false)
{
    return {Kind::Label, caption, QRect(l, t, w, h), size, bold, right};
}

// Builds a data-bound control, where name is the column it shows. A field is never bold; only its
// size and right alignment can be chosen.
Control field(const QString& name, int l, int t, int w, int h, double size = 9, bool right = false)
{
    return {Kind::Field, name, QRect(l, t, w, h), size, false, right};
}

// Title, then the issue date and time on the line below.
QVector<Control> header(const QString& title)
{
    return {label(title, 0, 0, 3969, 240, 11.25, true), label("発行日", 1500, 300, 600, 240),
            label("%d", 2200, 300, 1000, 240), label("%t", 3200, 300, 795, 240)};
}

// Two lines per block: its label with the count, then amount and pieces.
QVector<Control> blockDetail(const QString& id, const QString& count, const QString& amount, const QString& sheets)
{
    return {field(id, 0, 0, 2268, 200),
            label("件数", 2550, 0, 420, 200, 9, false, true),
            field(count, 3000, 0, 650, 195, 9, true),
            label("合計金額", 0, 220, 810, 195),
            field(amount, 900, 220, 1000, 195, 9, true),
            label("枚数", 2600, 220, 230, 200),
            field(sheets, 3000, 220, 650, 195, 9, true)};
}

// The same one-line footer closes every layout.
const QVector<Control> kEnd{label(" End", 0, 0, 3969, 240, 11.25, true)};

} // namespace

const Design& ReportNIP()
{
    // The lambda runs once, at the first call, so the Design is built a single time and then
    // shared by reference.
    static const Design d = [] {
        Design r;
        r.name = "ReportNIP";
        r.width = 4275;
        r.reportHeader = {585, header(" レジ日報")};
        // Binds the row label to PID and the count, amount and sheet figures to P1, P2 and P3,
        // which RefillNip writes in that order.
        r.detail = {540, blockDetail("PID", "P1", "P2", "P3")};
        // A zero-height line across the full 4275 width closes each page.
        r.pageFooter = {60, {{Kind::Line, QString(), QRect(0, 0, 4275, 0)}}};
        r.reportFooter = {255, kEnd};
        return r;
    }();
    return d;
}

const Design& ReportDeli()
{
    static const Design d = [] {
        Design r;
        r.name = "ReportDeli";
        r.width = 3990;
        r.reportHeader = {810, header(" 配達者伝票金額照会")};
        r.pageHeader = {360,
                        {label("名前", 0, 0, 800, 240, 12), label("枚数", 1500, 0, 567, 240, 12),
                         label("金額", 2268, 0, 795, 240, 12, false, true)}};
        r.detail = {360,
                    {field("DNA", 0, 0, 1125, 250, 11.25), field("DMA", 1400, 0, 567, 250, 11.25, true),
                     field("DTO", 2268, 0, 795, 255, 11.25, true)}};
        r.pageFooter = {195, {}};
        r.reportFooter = {240, kEnd};
        return r;
    }();
    return d;
}

const Design& ReportDay()
{
    static const Design d = [] {
        Design r;
        r.name = "ReportDay";
        r.width = 3990;
        r.reportHeader = {660, header(" 日別合計金額")};
        r.pageHeader = {330, {}};
        // Uses the same two-line block as ReportNIP but binds it to the X columns.
        r.detail = {750, blockDetail("XID", "X1", "X2", "X3")};
        r.pageFooter = {285, {}};
        r.reportFooter = {240, kEnd};
        return r;
    }();
    return d;
}

} // namespace dailyreport
