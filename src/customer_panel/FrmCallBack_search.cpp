// The customer search dialog's searches and its hand-over to the order
// screen.
#include "customer_panel/FrmCallBack.h"

#include "customer_panel/CustomerPanel.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/phone.h"
#include "platform/ui.h"
#include "shared/DataFiles.h"
#include "shared/Trim.h"

#include <optional>

using Module1::DataFile;
using Module1::Trim;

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

void FrmCallBack::FillList(const QVector<Customer>& found)
{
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
    for (const Customer& c : found) {
        for (int col = 0; col < 13; ++col) {
            if (col == 0)
                rows << QString::number(rows.rows() + 1);
            else if (col == 6)
                rows << customerpanel::ShortAddress(c.address);
            else
                rows << c.*fields[col];
        }
        rows.endRow();
    }
    mResults = found;
    mRowCount = rows.rows();
    List->setRowHeights(1000);
    List->setBody(std::move(rows));
}

void FrmCallBack::SearchByPhone()
{
    SetListHeaders();
    mChosenRow = 0;
    try {
        // Without digits every customer is listed: the pointer shows the
        // wait. A search by digits answers at once.
        std::optional<ui::BusyCursor> busy;
        if (Trim(Text1->text()).isEmpty())
            busy.emplace();
        FillList(mFinder.byPhone(DataFile("SYSTEM.dat"), Text1->text()));
    } catch (const std::exception& e) {
        logging::failure(e);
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
        // A row key lists a whole stretch of the customers: the pointer
        // shows the wait. A typed beginning answers at once.
        std::optional<ui::BusyCursor> busy;
        if (mSearchRange)
            busy.emplace();
        // Readings and building names are compared with kana folded, so
        // hiragana, full-width and half-width katakana all match. A row key
        // lists the names whose first kana lies in its range.
        customerpanel::KanaKey key;
        key.byReading = Option1[0]->isChecked();
        if (mSearchRange)
            key.range = std::make_pair(QChar(mSearchRange->first), QChar(mSearchRange->second));
        else
            key.prefix = mSearchPrefix;
        FillList(mFinder.byKana(DataFile("SYSTEM.dat"), key));
    } catch (const std::exception& e) {
        logging::failure(e);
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
    const Customer chosen = *c;
    try {
        // The whole panel comes from the chosen customer; the balance and
        // visits are left for the order screen to recompute.
        GiveChosen(chosen, HandOver{});
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、メイン画面にデータを移す事が出来ませんでした。", msgbox::Style::OkOnly,
                     QString(), this);
        return false;
    }
    unload();
    return true;
}

bool FrmCallBack::HandOverWithCallCheck(const QString& callNumber)
{
    const Customer* c = ChosenCustomer();
    if (!c)
        return false;
    const Customer chosen = *c;
    try {
        // The number the served call was logged under; the row keeps it.
        const QString p = Trim(callNumber);
        HandOver handOver{true, true, QString()};
        if (!p.isEmpty() && p != Trim(chosen.tel1) && !phone::sameNumber(p, chosen.tel1)) {
            const int answer = msgbox::show("着信番号 [" + callNumber + "]と違うデータが表示されています。\r\n" +
                                                chosen.name + "の電話番号2にこの番号を設定しますか？",
                                            msgbox::Style::YesNoCancelQuestion, QString(), this);
            if (answer == msgbox::Yes)
                handOver.offeredNumber = callNumber;
            else if (answer == msgbox::No)
                handOver.openRegistration = false;
            else
                return false;
        }
        // The panel keeps the customer's own second number; the call's
        // number is only offered to registration.
        GiveChosen(chosen, handOver);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、顧客データの上書き保存を完了させる事が出来ませんでした。",
                     msgbox::Style::Exclamation, kTitle, this);
        return false;
    }
    unload();
    return true;
}
