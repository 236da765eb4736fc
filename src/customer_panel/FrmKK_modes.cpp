// The touch input pad's caller modes: the door that prepares the pad, the
// customer search and list, and the hand-overs of a customer or of the
// typed text to the form that opened the pad.
#include "customer_panel/FrmKK.h"
#include "platform/log.h"

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/CustomerSearch.h"
#include "customer_panel/FrmPointAD.h"
#include "customer_panel/Points.h"
#include "customers/FrmBill.h"
#include "customers/FrmURec.h"
#include "order/FrmMain.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

using namespace Module1;
using msgbox::Style;

namespace {

const char* const kTitle = "Tarvoni!";

// A box of the registration form as a widget.
template <auto Box>
QWidget* registrationBox(FrmURec* form)
{
    return form->*Box;
}

enum Col { cNo = 0, cShownAddress = 3, cAddress = 6, cBuilding = 7, cRoom = 14, cListCols = 20 };

// The CUSTOMER field each list column carries for the hand-over, and where
// it goes in the customer handed over; column 3 is the address as the list
// shows it, the last column the birthday flag.
struct ListColumn {
    const char* field;
    QString customerpanel::Customer::* member;
};
using C = customerpanel::Customer;
const ListColumn kListColumns[cListCols] = {
    {"CUSID", &C::id},        {"CUSNAM", &C::name},          {"CUSTEL1", &C::tel1},    {nullptr, nullptr},
    {"CUSNAK", &C::kana},     {"CUSMAI", &C::postalCode},    {"CUSADD", &C::address},  {"CUSBIL", &C::building},
    {"CUSTEL2", &C::tel2},    {"CUSMAD", &C::mail},          {"CUSMEM", &C::memo},     {"CUSMAP", &C::map},
    {"CUSC1", &C::area},      {"CUSMEM2", &C::deliveryMemo}, {"CUSROO", &C::room},     {"CUSBIR", &C::birthday},
    {"CUSTI", &C::referrer},  {"CUSTI3", &C::ageBand},       {"CUSTI2", &C::sex},      {"CUSBIRF", nullptr},
};

// The customer a list row holds.
customerpanel::Customer listedCustomer(const FlexList* list, int row)
{
    C c;
    for (int col = 0; col < cListCols; ++col)
        if (kListColumns[col].member)
            c.*kListColumns[col].member = list->TextMatrix(row, col);
    c.birthdayFlag = list->TextMatrix(row, cListCols - 1);
    return c;
}

// The address as the list shows it, made from the row's own address,
// building and room when the row is drawn or read.
QString shownAddress(const FlexList& list, int row)
{
    return customerpanel::ShortAddress(list.TextMatrix(row, cAddress)) + list.TextMatrix(row, cBuilding)
           + list.TextMatrix(row, cRoom);
}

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
        customersearch::Where where;
        if (!t.isEmpty()) {
            switch (gDoors.searchKind) {
            case 0: {
                // Letters typed for a number fail the search like any query error.
                const double no = numbers::StrictNumber(t);
                where << customersearch::Clause{
                    "CUSID = ?", {no == double(qint64(no)) ? QVariant(qint64(no)) : QVariant(no)}};
                break;
            }
            case 1:
                where << customersearch::ReadingContains(t);
                break;
            case 2:
                where << customersearch::PhoneMatches(shown);
                break;
            default:
                break;
            }
        }
        // Highest reading first, whatever kana width each reading is stored in.
        QStringList fields;
        for (const ListColumn& column : kListColumns)
            if (column.field)
                fields << column.field;
        const QString sql =
            "SELECT " + fields.join(", ") + " FROM CUSTOMER" + where.sql() + customersearch::kByReadingDescending;
        // The whole list is built first, as the stored UTF-8 texts, and
        // shown in one step.
        db::Reader rs(d, sql, where.params());
        FlexList::Body rows;
        QByteArray spare;
        while (rs.next()) {
            for (int c = 0, at = 0; c < cListCols; ++c)
                rows << (kListColumns[c].field ? FieldUtf8(rs, at++, spare) : QByteArrayView());
            rows.endRow();
        }
        HitCount = rows.rows();
        List->setRowHeights(1000);
        List->setComputedColumn(cShownAddress, shownAddress);
        List->setBody(std::move(rows));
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
        // The registration form's box for the field, and the box that takes
        // the focus next (none: the focus stays).
        struct Field {
            int code;
            QLineEdit* FrmURec::* box;
            QWidget* (*focus)(FrmURec*);
        };
        static const Field fields[] = {
            {5, &FrmURec::Text17, &registrationBox<&FrmURec::Text15>},
            {6, &FrmURec::Text15, &registrationBox<&FrmURec::Text34>},
            {8, &FrmURec::Text6, &registrationBox<&FrmURec::Text11>},
            {10, &FrmURec::Text21, nullptr},
            {11, &FrmURec::Text11, &registrationBox<&FrmURec::Text12>},
            {13, &FrmURec::Text34, &registrationBox<&FrmURec::Text7>},
            {14, &FrmURec::Text16, &registrationBox<&FrmURec::Text15>},
            {15, &FrmURec::Text7, &registrationBox<&FrmURec::Text33>},
        };
        const int code = numbers::ValInt(gDoors.inputTarget);
        const QString text = composed();
        // The text goes into the open registration form only.
        for (const Field& f : fields) {
            if (f.code != code || !FrmURec::loaded())
                continue;
            FrmURec* reg = FrmURec::instance();
            (reg->*f.box)->setText(text);
            // The name is also the first guess of its reading.
            if (code == 5)
                reg->Text16->setText(text);
            if (f.focus && reg->isVisible())
                f.focus(reg)->setFocus(Qt::OtherFocusReason);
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
        const qint64 used = m->session().points().usedUnits.value_or(0) + typed * points::kScale;
        if (used > numbers::DecimalUnits(m->session().customer().pointBalance)) {
            msgbox::show("現在のポイントよりも多い利用ポイント値が入力されています。正しいポイント数を入力して下さい。",
                         Style::Exclamation, kTitle, this);
            return;
        }
        m->applyPointDiscount(used);
        closePad();
        return;
    }
    case 5:
        // The name goes into the open building-name form, whose look-up
        // button then has the focus (it is not pressed).
        if (FrmBill::loaded()) {
            FrmBill* bill = FrmBill::instance();
            bill->Text2->setText(composed());
            if (bill->isVisible())
                bill->Command2[1]->setFocus(Qt::OtherFocusReason);
        }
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
    if (SelectedRow < 1 || SelectedRow > HitCount)
        return;
    const customerpanel::Customer row = listedCustomer(List, SelectedRow);
    const QString customerNo = row.id;
    const QString name = row.name;

    FrmMain* m = FrmMain::instance();
    m->session().setBirthdayPending(numbers::ValInt(row.birthdayFlag.value_or(QString())) == 1);
    // The whole panel comes from the chosen customer, so nothing of the one
    // shown before stays (a birthday bonus granted to them goes back); the
    // second telephone is the customer's own.
    m->ShowHandedOverCustomer(row, "1");
    // The pad's own totals: the counted period only.
    LoadPointTotals();
    m->ShowBalance(PointBalance, VisitCount);

    if (!m->session().isOpenForBonus()) {
        closePad();
        return;
    }

    if (!m->GrantBirthdayBonus(customerNo, name, this) && !m->session().points().recipients.isEmpty()) {
        order::OrderPoints p = m->session().points();
        p.recipients[0].customerNo = numbers::ValWhole(customerNo);
        p.recipients[0].name = name;
        m->SetOrderPoints(p);
    }
    closePad();
}

void FrmKK::handOverToPointSharing()
{
    if (Trim(SelectedCustomerNo).isEmpty())
        return;
    if (SelectedRow < 1 || SelectedRow > HitCount || gDoors.shareRow < 0 || gDoors.shareRow > 9)
        return;
    const customerpanel::Customer picked = listedCustomer(List, SelectedRow);
    // The pick goes to the open sharing form only; the points to share are
    // split evenly over the rows in use, this one included.
    FrmPointAD* share = FrmPointAD::loaded() ? FrmPointAD::instance() : nullptr;
    if (share) {
        share->Label2[gDoors.shareRow]->setText(picked.id);
        share->Label3[gDoors.shareRow]->setText(picked.name);
    }
    const QString total = share ? share->Label4->text() : QString();
    if (!share) {
        closePad();
        return;
    }
    const QString each = QString::number(points::EvenShare(total, share->mShareCount + 1));
    for (int i = 0; i <= share->mShareCount && i <= 9; ++i)
        share->Text1[i]->setText(each);
    share->mShareCount = gDoors.shareRow + 1;
    {
        share->setHeightForRows(share->mShareCount);
        share->Command3->click();
    }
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
