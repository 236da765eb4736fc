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
#include <span>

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

// A customer's fields (customerpanel::DialogListFields) as a row of the
// list: the fields in their columns, the row's number (column 0) and the
// shown address (column 6) left to the list, which makes them when drawn.
void listRow(FlexRows& rows, std::span<const QByteArrayView> fields)
{
    rows << QByteArrayView();
    for (size_t f = 0; f < fields.size(); ++f) {
        if (f == 5)
            rows << QByteArrayView();
        rows << fields[f];
    }
    rows.endRow();
}

} // namespace

// ---------------------------------------------------------------- searches

void FrmCallBack::SearchByPhone()
{
    mChosenRow = 0;
    try {
        // Without digits every customer is listed: the pointer shows the
        // wait. A search by digits answers at once.
        std::optional<ui::BusyCursor> busy;
        if (Trim(Text1->text()).isEmpty())
            busy.emplace();
        ShowRows(mFinder.listByPhone(DataFile("SYSTEM.dat"), Text1->text(), listRow));
    } catch (const std::exception& e) {
        logging::failure(e);
        ShowRows({});
        showSearchFailure(this);
        return;
    }
    if (mRowCount == 0)
        showNoResult(this);
}

void FrmCallBack::SearchByKana()
{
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
        ShowRows(mFinder.listByKana(DataFile("SYSTEM.dat"), key, listRow));
    } catch (const std::exception& e) {
        logging::failure(e);
        ShowRows({});
        showSearchFailure(this);
        return;
    }
    Frame1->show();
    Frame2->hide();
    if (mRowCount == 0)
        showNoResult(this);
}

// ---------------------------------------------------------------- hand-over

QString FrmCallBack::ChosenCustomerNo() const
{
    if (mChosenRow < 1 || mChosenRow > mRowCount)
        return {};
    return List->TextMatrix(mChosenRow, 1); // CUSID
}

std::optional<FrmCallBack::Customer> FrmCallBack::ReadChosenCustomer()
{
    const QString no = ChosenCustomerNo();
    if (no.isEmpty())
        return std::nullopt;
    // The list holds what it shows; the customer handed over is read whole.
    std::optional<Customer> chosen = mFinder.customer(DataFile("SYSTEM.dat"), no.toLongLong());
    if (!chosen)
        msgbox::show("選択された顧客のデータが見つかりません。他の端末で削除された可能性があります。もう一度検索して下さい。",
                     msgbox::Style::Exclamation, kTitle, this);
    return chosen;
}

bool FrmCallBack::HandOverCustomer()
{
    try {
        const std::optional<Customer> chosen = ReadChosenCustomer();
        if (!chosen)
            return false;
        // The whole panel comes from the chosen customer; the balance and
        // visits are left for the order screen to recompute.
        GiveChosen(*chosen, HandOver{});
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
    try {
        const std::optional<Customer> read = ReadChosenCustomer();
        if (!read)
            return false;
        const Customer& chosen = *read;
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
