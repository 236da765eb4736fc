// The customer search dialog's searches and its hand-over to the order
// screen.
#include "customer_panel/FrmCallBack.h"
#include "platform/log.h"

#include "customer_panel/CustomerPanel.h"
#include "customers/FrmURec.h"
#include "customer_panel/CustomerSearch.h"
#include "order/FrmMain.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"

using namespace Module1;

namespace {

const QString kTitle = QStringLiteral("Tarvoni!");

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
    db::Database database(DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    db::Recordset rs(database, sql, params);
    // Column 0 is the row's own number, 6 the address as the list shows it;
    // the others are fields as stored.
    static QString Customer::* const fields[13] = {
        nullptr,         &Customer::id,      &Customer::name,         &Customer::kana,
        &Customer::tel1, &Customer::tel2,    nullptr,                 &Customer::building,
        &Customer::room, &Customer::memo,    &Customer::area,         &Customer::address,
        &Customer::deliveryMemo,
    };
    // The whole list is built first and shown in one step.
    FlexList::Body rows;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const Customer c = customerpanel::ReadCustomer(rs);
        for (int col = 0; col < 13; ++col) {
            if (col == 0)
                rows << QString::number(rows.rows() + 1);
            else if (col == 6)
                rows << customerpanel::ShortAddress(c.address);
            else
                rows << c.*fields[col];
        }
        rows.endRow();
        mResults.append(c);
    }
    mRowCount = rows.rows();
    List->setRowHeights(1000);
    List->setBody(std::move(rows));
}

void FrmCallBack::SearchByPhone()
{
    SetListHeaders();
    mChosenRow = 0;
    try {
        ui::BusyCursor busy;
        const QString typed = Text1->text();
        customersearch::Where where;
        if (!Trim(typed).isEmpty())
            where << customersearch::PhoneMatches(typed);
        const QString sql = "SELECT * FROM CUSTOMER" + where.sql() + customersearch::kByReadingDescending;
        FillList(sql, where.params());
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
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
        using namespace customersearch;
        const bool byReading = Option1[0]->isChecked();
        Where where;
        if (mSearchRange) {
            // A row key: the first kana lies in the row's range.
            const QChar first(mSearchRange->first), last(mSearchRange->second);
            where << (byReading ? ReadingInitialBetween(first, last) : BuildingInitialBetween(first, last));
        } else {
            const QString prefix = Trim(mSearchPrefix);
            where << (byReading ? ReadingStartsWith(prefix) : BuildingStartsWith(prefix));
        }
        const QString sql = "SELECT * FROM CUSTOMER" + where.sql() + kByReadingAscending;
        FillList(sql, where.params());
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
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

bool FrmCallBack::HandOverCustomer()
{
    const Customer* c = ChosenCustomer();
    if (!c)
        return false;
    try {
        // The whole panel comes from the chosen customer; the balance and
        // visits are left for the order screen to recompute.
        FrmMain::instance()->ShowHandedOverCustomer(*c, "1");
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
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
        // The number the served call was logged under; the row keeps it.
        const QString callNumber = FrmMain::instance()->CommitTarget().callPhone;
        const QString p = Trim(callNumber);
        bool openRegistration = true;
        bool offerNumber = false;
        if (!p.isEmpty() && p != Trim(c->tel1)) {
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
        // The panel keeps the customer's own second number; the call's
        // number is only offered to registration.
        FrmMain* m = FrmMain::instance();
        m->ShowHandedOverCustomer(*c, "1");
        m->Command25->click();
        if (openRegistration) {
            m->Command23->click();
            if (offerNumber && FrmURec::loaded())
                FrmURec::instance()->Text34->setText(callNumber);
        }
        gDoors.customerFormFollowUp = 0;
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        msgbox::show("システムエラーの為、顧客データの上書き保存を完了させる事が出来ませんでした。",
                     msgbox::Style::Exclamation, kTitle, this);
        return false;
    }
    unload();
    return true;
}
