// The touch input pad's caller modes: the door that prepares the pad, the
// customer search and list, and the hand-overs of a customer or of the
// typed text to the form that opened the pad.
#include "customer_panel/FrmKK.h"
#include "platform/log.h"

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/FrmPointAD.h"
#include "customer_panel/Points.h"
#include "order/FrmMain.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

using namespace Module1;
using msgbox::Style;

namespace kkdoors {
std::function<void(const QString&, const QString&)> writeRegistrationBox = [](const QString&, const QString&) {};
std::function<void(const QString&)> focusRegistrationBox = [](const QString&) {};
std::function<void(int, const QString&, const QString&)> writeShareRow = [](int, const QString&, const QString&) {};
std::function<QString()> readShareTotal = [] { return QString(); };
std::function<void(int, const QString&)> writeSharePoints = [](int, const QString&) {};
std::function<void(int)> setShareFormHeight = [](int) {};
std::function<void()> pressShareDifference = [] {};
std::function<void(const QString&)> writeBuildingName = [](const QString&) {};
std::function<void()> focusBuildingLookup = [] {};
} // namespace kkdoors

namespace {

const char* const kTitle = "Tarvoni!";

// Presses a door of another form when that form has set it.
template <class F, class... A>
void call(const F& door, A&&... args)
{
    if (door)
        door(std::forward<A>(args)...);
}

// Height of the point-sharing form for the rows in use (1 to 9).
int shareFormHeight(int rows)
{
    static const int heights[10] = {0, 2295, 2760, 3225, 3720, 4200, 4695, 5175, 5640, 6105};
    return rows >= 1 && rows <= 9 ? heights[rows] : 0;
}

enum Col { cNo = 0, cName = 1, cShownAddress = 3, cListCols = 20 };

// The CUSTOMER field each list column carries for the hand-over; column 3
// is the address as the list shows it.
const char* const kListFields[cListCols] = {
    "CUSID",  "CUSNAM", "CUSTEL1", nullptr, "CUSNAK", "CUSMAI",  "CUSADD", "CUSBIL", "CUSTEL2", "CUSMAD",
    "CUSMEM", "CUSMAP", "CUSC1",   "CUSMEM2", "CUSROO", "CUSBIR", "CUSTI", "CUSTI3", "CUSTI2", "CUSBIRF",
};

} // namespace

// ---------------------------------------------------------------- door

void FrmKK::Command2_Click()
{
    // Every opening starts without a chosen customer.
    SelectedRow = 0;
    SelectedCustomerNo.clear();

    auto prepare = [this](const QString& caption, int widthTwips, int mode) {
        Command1->setText(caption);
        // Outer sizes are designed with the window frame; the client area
        // is 90 twips narrower and 510 twips lower.
        resize(ui::tw(widthTwips - 90), ui::tw(8250 - 510));
        // The list and 決定 lie beyond the narrow pads; keep them wholly out.
        const bool searching = gDoors.padMode == 1 || gDoors.padMode == 3;
        List->setVisible(searching);
        Command3->setVisible(searching);
        if (mode >= 0)
            SetInputMode(mode);
    };
    switch (gDoors.padMode) {
    case 1:
        prepare("検索開始", 11940, gDoors.searchKind == 0 || gDoors.searchKind == 2 ? 5 : gDoors.searchKind == 1 ? 1 : -1);
        break;
    case 2: {
        const int code = numbers::ValInt(gDoors.inputTarget);
        int mode = 0;
        if (code == 5 || code == 14)
            mode = 1;
        else if (code == 6 || code == 8 || code == 10 || code == 13 || code == 15)
            mode = 5;
        else if (code == 11)
            mode = 4;
        prepare("決定", 5205, mode);
        break;
    }
    case 3:
        prepare("検索開始", 11940, 5);
        break;
    case 4:
        prepare("決定", 5265, 5);
        break;
    case 5:
        prepare("決定", 5265, 0);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- search

void FrmKK::SearchCustomers()
{
    SetListHeaders();
    // A new list forgets the row chosen in the one before.
    SelectedRow = 0;
    SelectedCustomerNo.clear();

    const QString shown = composed();
    const QString t = Trim(shown);
    if (gDoors.padMode == 3) {
        const QChar first = t.isEmpty() ? QChar() : t[0];
        if (first == u'0')
            gDoors.searchKind = 2;
        else if (first >= u'1' && first <= u'9')
            gDoors.searchKind = 0;
        else
            gDoors.searchKind = 1;
    }

    ui::BusyCursor busy;
    try {
        db::Database d(DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
        QString where;
        db::Params params;
        if (!t.isEmpty()) {
            switch (gDoors.searchKind) {
            case 0: {
                // Letters typed for a number fail the search like any query error.
                const double no = numbers::StrictNumber(t);
                where = "WHERE CUSID = ?";
                params << (no == double(qint64(no)) ? QVariant(qint64(no)) : QVariant(no));
                break;
            }
            case 1:
                where = "WHERE KANAFOLD(CUSNAK) LIKE KANAFOLD(?) ESCAPE '\\'";
                params << db::likePattern(t, true, true);
                break;
            case 2:
                if (shown.size() >= 10) {
                    where = "WHERE (CUSTEL1 = ? OR CUSTEL2 = ?)";
                    params << t << t;
                } else {
                    where = "WHERE (CUSTEL1 LIKE ? ESCAPE '\\' OR CUSTEL2 LIKE ? ESCAPE '\\')";
                    params << db::likePattern(t, true, true) << db::likePattern(t, true, true);
                }
                break;
            default:
                break;
            }
        }
        // Highest reading first, whatever kana width each reading is stored in.
        const QString sql = "SELECT * FROM CUSTOMER " + where + " ORDER BY KANAFOLD(CUSNAK) DESC";
        db::Recordset rs(d, sql, params);

        HitCount = 1;
        for (; !rs.EOF_(); rs.MoveNext()) {
            List->setRows(HitCount + 1);
            List->setRowHeight(HitCount, 1000);
            const QHash<QString, QString> row = customerpanel::RowFields(rs);
            for (int c = 0; c < cListCols; ++c)
                if (kListFields[c])
                    List->setTextMatrix(HitCount, c, row.value(QLatin1String(kListFields[c])));
            List->setTextMatrix(HitCount, cShownAddress, customerpanel::ShortAddress(row.value("CUSADD"))
                                                             + row.value("CUSBIL") + row.value("CUSROO"));
            ++HitCount;
        }
        --HitCount;
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        HitCount = 0;
        msgbox::show("システムエラーの為、顧客情報の検索を行う事が出来ませんでした。", Style::Exclamation, kTitle,
                     this);
        return;
    }
    if (HitCount == 0)
        msgbox::show("該当データが見当たりません。", Style::Information, kTitle, this);
}

// ---------------------------------------------------------------- buttons

void FrmKK::Command1_Click()
{
    switch (gDoors.padMode) {
    case 1:
        SearchCustomers();
        if (HitCount == 1 && gDoors.searchKind == 0 && !Trim(List->TextMatrix(1, cNo)).isEmpty()) {
            SelectedRow = 1;
            SelectedCustomerNo = List->TextMatrix(1, cNo);
            Command3->click();
        }
        return;
    case 3:
        SearchCustomers();
        return;
    case 2: {
        struct Field {
            int code;
            const char* box;
            const char* focus; // nullptr: the focus stays
        };
        static const Field fields[] = {
            {5, "Text17", "Text15"}, {6, "Text15", "Text34"},  {8, "Text6", "Text11"},  {10, "Text21", nullptr},
            {11, "Text11", "Text12"}, {13, "Text34", "Text7"}, {14, "Text16", "Text15"}, {15, "Text7", "Text33"},
        };
        const int code = numbers::ValInt(gDoors.inputTarget);
        const QString text = composed();
        for (const Field& f : fields) {
            if (f.code != code)
                continue;
            call(kkdoors::writeRegistrationBox, f.box, text);
            // The name is also the first guess of its reading.
            if (code == 5)
                call(kkdoors::writeRegistrationBox, "Text16", text);
            if (f.focus)
                call(kkdoors::focusRegistrationBox, f.focus);
            break;
        }
        closePad();
        return;
    }
    case 4: {
        FrmMain* m = FrmMain::instance();
        const qint64 typed = points::RoundScaled(numbers::DecimalUnits(composed()));
        // Points already put to this order count against the balance too,
        // so an order never uses more points than the customer has.
        const qint64 used = numbers::DecimalUnits(m->Label15->text()) + typed * points::kScale;
        if (used > numbers::DecimalUnits(m->Text26->text())) {
            msgbox::show("現在のポイントよりも多い利用ポイント値が入力されています。正しいポイント数を入力して下さい。",
                         Style::Exclamation, kTitle, this);
            return;
        }
        m->Label15->setText(numbers::DecimalText(used));
        m->Command38->click();
        closePad();
        return;
    }
    case 5:
        call(kkdoors::writeBuildingName, composed());
        call(kkdoors::focusBuildingLookup);
        closePad();
        return;
    default:
        return;
    }
}

void FrmKK::Command3_Click()
{
    if (gDoors.padMode == 1)
        handOverToOrderScreen();
    else if (gDoors.padMode == 3)
        handOverToPointSharing();
}

void FrmKK::List_Click()
{
    SelectedRow = List->Row();
    SelectedCustomerNo = SelectedRow >= 0 && SelectedRow < List->Rows() ? List->TextMatrix(SelectedRow, cNo) : QString();
}

void FrmKK::List_DblClick()
{
    if (!Trim(SelectedCustomerNo).isEmpty())
        Command3->click();
}

// ---------------------------------------------------------------- hand-overs

void FrmKK::handOverToOrderScreen()
{
    if (Trim(SelectedCustomerNo).isEmpty())
        return;
    if (SelectedRow < 1 || SelectedRow >= List->Rows())
        return;
    QHash<QString, QString> row;
    for (int c = 0; c < cListCols; ++c)
        if (kListFields[c])
            row.insert(kListFields[c], List->TextMatrix(SelectedRow, c));
    const QString customerNo = row.value("CUSID");
    const QString name = row.value("CUSNAM");

    FrmMain* m = FrmMain::instance();
    gOrder.birthdayPending = numbers::ValInt(row.value("CUSBIRF"));
    // The whole panel comes from the chosen customer, so nothing of the one
    // shown before stays (a birthday bonus granted to them goes back); the
    // second telephone is the customer's own.
    m->ShowHandedOverCustomer(row, "1");
    // The pad's own totals: the counted period only.
    LoadPointTotals();
    m->ShowBalance(PointBalance, VisitCount);

    if (gOrder.state != 0) {
        closePad();
        return;
    }

    FlexGrid* points = m->Point_List;
    if (!m->GrantBirthdayBonus(customerNo, name, this) && points->Rows() >= 2) {
        points->setTextMatrix(1, 0, customerNo);
        points->setTextMatrix(1, 1, name);
    }
    closePad();
}

void FrmKK::handOverToPointSharing()
{
    if (Trim(SelectedCustomerNo).isEmpty())
        return;
    if (SelectedRow < 1 || SelectedRow >= List->Rows() || gDoors.shareRow < 0 || gDoors.shareRow > 9)
        return;
    call(kkdoors::writeShareRow, gDoors.shareRow, List->TextMatrix(SelectedRow, cNo),
                                              List->TextMatrix(SelectedRow, cName));
    const QString total = kkdoors::readShareTotal ? kkdoors::readShareTotal() : QString();
    const QString share = QString::number(points::EvenShare(total, gOrder.shareCount + 1));
    for (int i = 0; i <= gOrder.shareCount && i <= 9; ++i)
        call(kkdoors::writeSharePoints, i, share);
    gOrder.shareCount = gDoors.shareRow + 1;
    if (const int h = shareFormHeight(gOrder.shareCount))
        call(kkdoors::setShareFormHeight, h);
    call(kkdoors::pressShareDifference);
    closePad();
}

// ---------------------------------------------------------------- points

void FrmKK::LoadPointTotals()
{
    ui::BusyCursor busy;
    PointBalance = 0;
    VisitCount = "0";
    try {
        const points::PointTotals totals = points::ReadPointTotals(
            numbers::ValWhole(SelectedCustomerNo), "2006/05/01", clock_::today().toString("yyyy/MM/dd"));
        if (totals.found) {
            PointBalance = int(totals.balance);
            VisitCount = QString::number(totals.visits);
        }
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        PointBalance = 0;
        VisitCount = "0";
    }
}
