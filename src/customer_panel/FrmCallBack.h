// The customer search dialog: the operator finds a customer by telephone
// digits, by a row of the syllabary (あ行 … わ行) or by the beginning of a
// kana reading or building name typed on an on-screen katakana keyboard, and
// hands the chosen customer back to the order screen that opened it.
//
// The dialog writes no table and no other form. Each opening is one request
// of its opener, and what 決定 gives goes to that request only, while its
// opener exists; opening the dialog again drops the request before, and a
// dialog closed without 決定 gives nothing. 決定 hands the chosen customer
// over (the request's chosen) with what the order screen does beside
// showing it: with a call served, attach the customer to the call's row and,
// unless the operator declines, open registration on it, offering the call's
// number as the customer's second telephone when the operator asks for that
// (the panel keeps the customer's own second number). Then, whatever came
// of it, the request's decided lets the order screen recompute its point
// totals.
#pragma once

#include "customer_panel/CustomerFinder.h"
#include "customer_panel/CustomerPanel.h"
#include "platform/FlexList.h"
#include "platform/Form.h"

#include <functional>

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVector>
#include <array>
#include <optional>
#include <utility>

class QCloseEvent;

class FrmCallBack : public QWidget, public DefaultInstance<FrmCallBack> {
    Q_OBJECT
public:
    FrmCallBack();

    // One customer row as the searches read it.
    using Customer = customerpanel::Customer;

    // What the order screen does with the chosen customer beside showing
    // it in its panel.
    struct HandOver {
        bool attachToCall = false;     // attach it to the served call's row
        bool openRegistration = false; // then open registration on it
        QString offeredNumber;         // offered there as the second telephone
        bool operator==(const HandOver&) const = default;
    };
    // The number the served call was logged under, asked when 決定 is
    // pressed; none while no call is served.
    using ServedCall = std::function<std::optional<QString>()>;

    // Takes the customer handed over and what to do with it.
    using Chosen = std::function<void(const Customer& customer, const HandOver& handOver)>;
    // Follows 決定 on a chosen row, whatever came of the hand-over.
    using Decided = std::function<void()>;

    // Opens the dialog, owned by opener, for opener's request: servedCall
    // tells at 決定 which call is served; chosen and decided are what 決定
    // gives, to this request only. Drops the request before.
    void open(QWidget* opener, ServedCall servedCall, Chosen chosen, Decided decided);
    // True while the dialog holds a request of opener.
    bool awaits(const QObject* opener) const;

    // ---- controls on the window
    QLineEdit* Text1;                         // telephone digits, written by the pad only
    std::array<QPushButton*, 11> Command1{};  // digit pad: 0-9, 10 = "Bs"
    std::array<QPushButton*, 3> Command2{};   // 0 検索, 1 決定, 2 閉じる
    QGroupBox* Frame1;                        // search kind and row keys
    std::array<QRadioButton*, 2> Option1{};   // 0 reading, 1 building
    QPushButton* Bt1;                         // opens the kana keyboard
    std::array<QPushButton*, 10> Command3{};  // row keys あ行 … わ行
    FlexList* List;                           // results

    // ---- kana keyboard
    QGroupBox* Frame2;
    QLineEdit* Text2;                         // the kana typed so far
    std::array<QPushButton*, 56> Bt{};        // 0-49 kana, 50 検索, 51 ゛, 52 。, 53 小, 54 一字消去, 55 閉じる
    std::array<QRadioButton*, 2> Option2{};   // 0 reading, 1 building

    // ---- form state
    QString mSearchPrefix;  // the row key's range text or the keyboard text
    int mChosenRow = 0;     // grid row chosen in the current result, 0 for none
    int mRowCount = 0;      // result rows of the last search

    // ---- handlers
    void Form_Load();
    void Command1_Click(int index);
    void Command2_Click(int index);
    void Command3_Click(int index);
    void Bt1_Click();
    void Bt_Click(int index);
    void List_Click();
    void List_DblClick();

    // ---- procedures
    void SetListHeaders();
    void SetDigitAndRowKeyCaptions();
    void SetKanaKeyCaptions();
    void SearchByPhone();
    void SearchByKana();
    // Both give true when the customer was handed over (the dialog is then
    // unloaded), false when the operator cancelled or the hand-over failed
    // (the dialog stays open).
    bool HandOverCustomer();
    bool HandOverWithCallCheck(const QString& callNumber);

    // The caption of a row key and the katakana range it lists.
    struct RowKey {
        const char16_t* caption;
        char16_t first;
        char16_t last;
    };
    static const std::array<RowKey, 10>& RowKeys();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The rows of a search in place of the list's, in one step.
    void ShowRows(FlexRows&& rows);
    // The customer number of the row chosen in the list on screen; empty
    // when none is chosen.
    QString ChosenCustomerNo() const;
    // The chosen customer read whole as stored now; none when no row is
    // chosen, or when the customer is no longer stored (staff are told).
    // Throws db::Error.
    std::optional<Customer> ReadChosenCustomer();

    // The range of the row key that wrote mSearchPrefix; empty when the
    // keyboard wrote it.
    std::optional<std::pair<char16_t, char16_t>> mSearchRange;
    // The searches, on a connection kept while the dialog lives.
    customerpanel::CustomerFinder mFinder;
    // The opening the dialog answers.
    struct Request {
        QPointer<QObject> opener;
        ServedCall servedCall;
        Chosen chosen;
        Decided decided;
    };
    Request mRequest;
    // Hands customer over to the request, while its opener exists.
    void GiveChosen(const Customer& customer, const HandOver& handOver);
};
