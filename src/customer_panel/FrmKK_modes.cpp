// The touch input pad's caller modes: the door that prepares the pad, the
// customer search and list, and the hand-overs of a customer or of the
// typed text to the form that opened the pad.
#include "customer_panel/FrmKK.h"

#include "order/FrmMain.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/CustomerCodes.h"
#include "shared/Module1.h"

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

enum Col {
    cNo = 0, cName = 1, cTel1 = 2, cShownAddress = 3, cKana = 4, cPostal = 5, cAddress = 6, cBuilding = 7,
    cTel2 = 8, cMail = 9, cMemo = 10, cMap = 11, cArea = 12, cDeliveryMemo = 13, cRoom = 14, cBirthday = 15,
    cReferrer = 16, cAgeBand = 17, cSex = 18, cBirthdayFlag = 19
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
        const bool searching = gPadMode == 1 || gPadMode == 3;
        List->setVisible(searching);
        Command3->setVisible(searching);
        if (mode >= 0)
            SetInputMode(mode);
    };
    switch (gPadMode) {
    case 1:
        prepare("検索開始", 11940, gSearchKind == 0 || gSearchKind == 2 ? 5 : gSearchKind == 1 ? 1 : -1);
        break;
    case 2: {
        const int code = int(Val(gInputTarget));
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
    if (gPadMode == 3) {
        const QChar first = t.isEmpty() ? QChar() : t[0];
        if (first == u'0')
            gSearchKind = 2;
        else if (first >= u'1' && first <= u'9')
            gSearchKind = 0;
        else
            gSearchKind = 1;
    }

    ui::BusyCursor busy;
    try {
        db::Database d(DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
        QString where;
        db::Params params;
        if (!t.isEmpty()) {
            switch (gSearchKind) {
            case 0: {
                // Letters typed for a number fail the search like any query error.
                const double no = StrictNumber(t);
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
        gSql = "SELECT * FROM CUSTOMER " + where + " ORDER BY CUSNAK DESC";
        db::Recordset rs(d, gSql, params);

        HitCount = 1;
        for (; !rs.EOF_(); rs.MoveNext()) {
            List->setRows(HitCount + 1);
            List->setRowHeight(HitCount, 1000);
            const QString address = FieldText(rs, "CUSADD");
            const QString shownAddress =
                address.startsWith("広島市") ? Trim(address).mid(3) : address;
            const QString cells[20] = {
                FieldText(rs, "CUSID"),   FieldText(rs, "CUSNAM"),
                FieldText(rs, "CUSTEL1"), shownAddress + FieldText(rs, "CUSBIL") + FieldText(rs, "CUSROO"),
                FieldText(rs, "CUSNAK"),  FieldText(rs, "CUSMAI"),
                address,                  FieldText(rs, "CUSBIL"),
                FieldText(rs, "CUSTEL2"), FieldText(rs, "CUSMAD"),
                FieldText(rs, "CUSMEM"),  FieldText(rs, "CUSMAP"),
                FieldText(rs, "CUSC1"),   FieldText(rs, "CUSMEM2"),
                FieldText(rs, "CUSROO"),  FieldText(rs, "CUSBIR"),
                FieldText(rs, "CUSTI"),   FieldText(rs, "CUSTI3"),
                FieldText(rs, "CUSTI2"),  FieldText(rs, "CUSBIRF"),
            };
            for (int c = 0; c < 20; ++c)
                List->setTextMatrix(HitCount, c, cells[c]);
            ++HitCount;
        }
        --HitCount;
    } catch (const std::exception&) {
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
    switch (gPadMode) {
    case 1:
        SearchCustomers();
        if (HitCount == 1 && gSearchKind == 0 && !Trim(List->TextMatrix(1, cNo)).isEmpty()) {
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
        const int code = int(Val(gInputTarget));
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
        const qint64 points = RoundHalfEven(Val(composed()));
        const double alreadyUsed = Val(m->Label15->text());
        // Points already put to this order count against the balance too,
        // so an order never uses more points than the customer has.
        if (alreadyUsed + double(points) > Val(m->Text26->text())) {
            msgbox::show("現在のポイントよりも多い利用ポイント値が入力されています。正しいポイント数を入力して下さい。",
                         Style::Exclamation, kTitle, this);
            return;
        }
        m->Label15->setText(NumberText(alreadyUsed + double(points)));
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
    if (gPadMode == 1)
        handOverToOrderScreen();
    else if (gPadMode == 3)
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
    auto col = [this](int c) { return List->TextMatrix(SelectedRow, c); };

    FrmMain* m = FrmMain::instance();
    const double flag = Val(col(cBirthdayFlag));
    gBirthdayPending = int(RoundHalfEven(flag));

    // The whole panel comes from the chosen customer, so nothing of the one
    // shown before stays; the second telephone is the customer's own.
    m->Text32->setText(NumberText(flag));
    m->Text24->setText(col(cNo));
    m->Text17->setText(col(cName));
    m->Text15->setText(col(cTel1));
    m->Text16->setText(col(cKana));
    m->Text30->setText(col(cPostal));
    m->Text33->setText(col(cAddress));
    m->Text18->setText(col(cBuilding));
    m->Text34->setText(col(cTel2));
    m->Text11->setText(col(cMail));
    m->Text12->setText(col(cMemo));
    m->Text10->setText(col(cArea));
    m->Text21->setText(col(cRoom));
    m->Text14->setText("1");
    m->Text27->setText(col(cDeliveryMemo));
    m->Text29->setText(col(cReferrer));

    gSplitSource = col(cBirthday);
    gSplitParts = gSplitSource.isEmpty() ? QStringList() : gSplitSource.split('/');
    for (int i = 0; i < 3; ++i)
        m->Text28[i]->setText(i < gSplitParts.size() ? gSplitParts[i] : QString());

    const int sex = int(Val(col(cSex)));
    m->Label11[0]->setText(customercodes::sexCaption(sex));
    ui::setBackColor(m->Label11[0], customercodes::sexColour(sex));
    m->Label11[1]->setText(customercodes::ageBandCaption(int(Val(col(cAgeBand)))));

    LoadPointTotals();
    m->Text26->setText(QString::number(PointBalance));
    m->Label11[2]->setText(VisitCount);
    // The balance's colour and the use-points button follow the balance
    // shown, as they do whenever the order screen shows a balance.
    const bool canUse = PointBalance >= 20;
    ui::setBackColor(m->Text26, canUse ? QColor(255, 192, 192) : ui::scrollBars());
    m->Command36->setEnabled(canUse);

    if (gOrderState != 0) {
        closePad();
        return;
    }

    FlexGrid* points = m->Point_List;
    if (gBirthdayPending == 1 && gBirthdayGiven == 0 && gBirthdayPointsOn == 1) {
        msgbox::show(col(cName) + "様は誕生日以降の来店になります。\r\n表示されているポイントに誕生日ポイントとして"
                         + QString::number(gBirthdayPoints) + "ポイントが追加されます。",
                     Style::Information, kTitle, this);
        m->Label2[1]->setText(NumberText(Val(m->Label2[1]->text()) + gBirthdayPoints));
        gBirthdayGiven = 1;
        if (points->Rows() >= 2) {
            points->setTextMatrix(1, 0, col(cNo));
            points->setTextMatrix(1, 1, col(cName));
            points->setTextMatrix(1, 2, NumberText(Val(points->TextMatrix(1, 2)) + gBirthdayPoints));
        }
    } else if (points->Rows() >= 2) {
        points->setTextMatrix(1, 0, col(cNo));
        points->setTextMatrix(1, 1, col(cName));
    }
    closePad();
}

void FrmKK::handOverToPointSharing()
{
    if (Trim(SelectedCustomerNo).isEmpty())
        return;
    if (SelectedRow < 1 || SelectedRow >= List->Rows() || gShareRow < 0 || gShareRow > 9)
        return;
    call(kkdoors::writeShareRow, gShareRow, List->TextMatrix(SelectedRow, cNo),
                                              List->TextMatrix(SelectedRow, cName));
    const double total = kkdoors::readShareTotal ? Val(kkdoors::readShareTotal()) : 0.0;
    const QString share = QString::number(RoundHalfEven(total / (gShareCount + 1)));
    for (int i = 0; i <= gShareCount && i <= 9; ++i)
        call(kkdoors::writeSharePoints, i, share);
    gShareCount = gShareRow + 1;
    if (const int h = shareFormHeight(gShareCount))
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
        db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
        gSql = "SELECT SUM(USEPOI) AS a, SUM(USEC3) AS b, SUM(USEPOI2) AS c, COUNT(*) AS n FROM USE"
               " WHERE USENO = ? AND USEDAY BETWEEN ? AND ?";
        db::Recordset rs(d, gSql,
                         {RoundHalfEven(Val(SelectedCustomerNo)), QString("2006/05/01"),
                          clock_::today().toString("yyyy/MM/dd")});
        if (!rs.EOF_() && Val(FieldText(rs, "n")) > 0) {
            PointBalance = int(RoundHalfEven(Val(FieldText(rs, "a")) - Val(FieldText(rs, "c"))));
            VisitCount = NumberText(Val(FieldText(rs, "b")));
        }
    } catch (const std::exception&) {
        PointBalance = 0;
        VisitCount = "0";
    }
}
