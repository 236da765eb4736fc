// The customer search dialog's searches and its hand-over to the order
// screen.
#include "customer_panel/FrmCallBack.h"

#include "order/FrmMain.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/CustomerCodes.h"
#include "shared/Module1.h"

using namespace Module1;

namespace {

const QString kTitle = QStringLiteral("Tarvoni!");

// The address as the result grid shows it: the shop's own city is left out.
QString shortAddress(const QString& address)
{
    if (!address.isEmpty() && address.left(3) == "広島市")
        return address.trimmed().mid(3);
    return address;
}

FrmCallBack::Customer readCustomer(const db::Recordset& rs)
{
    FrmCallBack::Customer c;
    c.id = FieldText(rs, "CUSID");
    c.name = FieldText(rs, "CUSNAM");
    c.kana = FieldText(rs, "CUSNAK");
    c.phone1 = FieldText(rs, "CUSTEL1");
    c.phone2 = FieldText(rs, "CUSTEL2");
    c.address = FieldText(rs, "CUSADD");
    c.building = FieldText(rs, "CUSBIL");
    c.room = FieldText(rs, "CUSROO");
    c.memo = FieldText(rs, "CUSMEM");
    c.area = FieldText(rs, "CUSC1");
    c.deliveryMemo = FieldText(rs, "CUSMEM2");
    c.mail = FieldText(rs, "CUSMAD");
    c.referrer = FieldText(rs, "CUSTI");
    c.postalCode = FieldText(rs, "CUSMAI");
    c.sex = FieldText(rs, "CUSTI2");
    c.ageBand = FieldText(rs, "CUSTI3");
    c.birthday = FieldText(rs, "CUSBIR");
    c.birthdayFlag = FieldText(rs, "CUSBIRF");
    return c;
}

void showNoResult(QWidget* parent)
{
    msgbox::show("該当データが見当たりません。\r\n客名、住所,建物名、部屋番号を確認して下さい。",
                 msgbox::Style::Information, kTitle, parent);
}

void showSearchFailure(QWidget* parent)
{
    msgbox::show("システムエラーの為、顧客情報の検索を行う事が出来ませんでした。", msgbox::Style::Exclamation, kTitle,
                 parent);
}

} // namespace

// ---------------------------------------------------------------- searches

void FrmCallBack::FillList(const QString& sql, const QVariantList& params)
{
    gSql = sql;
    db::Database database(DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    db::Recordset rs(database, sql, params);
    mRowCount = 1;
    while (!rs.EOF_()) {
        const Customer c = readCustomer(rs);
        List->setRows(mRowCount + 1);
        List->setRowHeight(mRowCount, 1000);
        const QString cells[13] = {QString::number(mRowCount),
                                   c.id,
                                   c.name,
                                   c.kana,
                                   c.phone1,
                                   c.phone2,
                                   shortAddress(c.address),
                                   c.building,
                                   c.room,
                                   c.memo,
                                   c.area,
                                   c.address,
                                   c.deliveryMemo};
        for (int col = 0; col < 13; ++col)
            List->setTextMatrix(mRowCount, col, cells[col]);
        mResults.append(c);
        ++mRowCount;
        rs.MoveNext();
    }
    --mRowCount;
}

void FrmCallBack::SearchByPhone()
{
    SetListHeaders();
    mChosenRow = 0;
    try {
        ui::BusyCursor busy;
        const QString typed = Text1->text();
        const QString digits = typed.trimmed();
        QString sql = "SELECT * FROM CUSTOMER";
        QVariantList params;
        if (!digits.isEmpty()) {
            if (typed.size() >= 10) {
                // A whole number: either telephone equal to it.
                sql += " WHERE (CUSTEL1 = ? OR CUSTEL2 = ?)";
                params = {digits, digits};
            } else {
                // Part of a number: the digits anywhere in either telephone.
                const QString pattern = db::likePattern(digits, true, true);
                sql += " WHERE (CUSTEL1 LIKE ? ESCAPE '\\' OR CUSTEL2 LIKE ? ESCAPE '\\')";
                params = {pattern, pattern};
            }
        }
        sql += " ORDER BY KANAFOLD(CUSNAK) DESC, CUSID";
        FillList(sql, params);
    } catch (const std::exception&) {
        mRowCount = 0;
        showSearchFailure(this);
        return;
    }
    if (mRowCount == 0)
        showNoResult(this);
}

void FrmCallBack::SearchByKana()
{
    SetListHeaders();
    mChosenRow = 0;
    try {
        ui::BusyCursor busy;
        // Readings and building names are compared with kana folded, so
        // hiragana, full-width and half-width katakana all match.
        const QString field = Option1[0]->isChecked() ? "CUSNAK" : "CUSBIL";
        QString sql = "SELECT * FROM CUSTOMER WHERE ";
        QVariantList params;
        if (mSearchRange) {
            // A row key: the first kana lies in the row's range.
            sql += "substr(KANAFOLD(" + field + "), 1, 1) BETWEEN ? AND ?";
            params = {QString(QChar(mSearchRange->first)), QString(QChar(mSearchRange->second))};
        } else {
            sql += "KANAFOLD(" + field + ") LIKE KANAFOLD(?) ESCAPE '\\'";
            params = {db::likePattern(mSearchPrefix.trimmed(), false, true)};
        }
        sql += " ORDER BY KANAFOLD(CUSNAK), CUSID";
        FillList(sql, params);
    } catch (const std::exception&) {
        mRowCount = 0;
        showSearchFailure(this);
        return;
    }
    Frame1->show();
    Frame2->hide();
    if (mRowCount == 0)
        showNoResult(this);
}

// ---------------------------------------------------------------- hand-over

const FrmCallBack::Customer* FrmCallBack::ChosenCustomer() const
{
    if (mChosenRow < 1 || mChosenRow > mResults.size())
        return nullptr;
    return &mResults[mChosenRow - 1];
}

// Writes the whole customer panel of the order screen from one customer,
// so that nothing of the customer shown before stays behind. The point
// balance and visits are left for the order screen to recompute.
void FrmCallBack::WritePanel(const Customer& c)
{
    FrmMain* m = FrmMain::instance();
    m->Text24->setText(c.id);
    m->Text17->setText(c.name);
    m->Text16->setText(c.kana);
    m->Text15->setText(c.phone1);
    m->Text34->setText(c.phone2);
    m->Text33->setText(c.address);
    m->Text18->setText(c.building);
    m->Text21->setText(c.room);
    m->Text12->setText(c.memo);
    m->Text10->setText(c.area);
    m->Text27->setText(c.deliveryMemo);
    m->Text14->setText("1");

    m->Text11->setText(c.mail);
    m->Text29->setText(c.referrer);
    m->Text30->setText(c.postalCode);
    const QStringList birthday = c.birthday.isEmpty() ? QStringList() : c.birthday.split('/');
    for (int i = 0; i < 3; ++i)
        m->Text28[size_t(i)]->setText(birthday.value(i));
    m->Text32->setText(QString::number(qint64(Val(c.birthdayFlag))));

    const int sex = int(Val(c.sex));
    m->Label11[0]->setText(customercodes::sexCaption(sex));
    ui::setBackColor(m->Label11[0], customercodes::sexColour(sex));
    m->Label11[1]->setText(customercodes::ageBandCaption(int(Val(c.ageBand))));

    m->Label11[2]->setText("");
    m->Text26->setText("0");
    ui::setBackColor(m->Text26, ui::scrollBars());
}

bool FrmCallBack::HandOverCustomer()
{
    const Customer* c = ChosenCustomer();
    if (!c)
        return false;
    try {
        WritePanel(*c);
    } catch (const std::exception&) {
        msgbox::show("システムエラーの為、メイン画面にデータを移す事が出来ませんでした。", msgbox::Style::OkOnly,
                     QString(), this);
        return false;
    }
    unload();
    return true;
}

bool FrmCallBack::HandOverWithCallCheck()
{
    const Customer* c = ChosenCustomer();
    if (!c)
        return false;
    try {
        // The served row's number; the attach door empties the shared copy.
        const QString callNumber = gCallRowPhone;
        const QString p = callNumber.trimmed();
        bool openRegistration = true;
        bool offerNumber = false;
        if (!p.isEmpty() && p != c->phone1.trimmed()) {
            const int answer = msgbox::show("着信番号 [" + callNumber + "]と違うデータが表示されています。\r\n" +
                                                c->name + "の電話番号2にこの番号を設定しますか？",
                                            msgbox::Style::YesNoCancelQuestion, QString(), this);
            if (answer == msgbox::Yes)
                offerNumber = true;
            else if (answer == msgbox::No)
                openRegistration = false;
            else
                return false;
        }
        FrmMain* m = FrmMain::instance();
        WritePanel(*c);
        m->Command25->click();
        if (openRegistration) {
            m->Command23->click();
            if (offerNumber && callbackDoors::offerSecondPhone)
                callbackDoors::offerSecondPhone(callNumber);
        }
        gCustomerFormFollowUp = 0;
    } catch (const std::exception&) {
        msgbox::show("システムエラーの為、顧客データの上書き保存を完了させる事が出来ませんでした。",
                     msgbox::Style::Exclamation, kTitle, this);
        return false;
    }
    unload();
    return true;
}
