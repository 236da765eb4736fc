// The order screen's customer search: the key boxes Text20 (kana), Text22
// (telephone) and Text23 (building) with the search button Command19 list
// the matching customers in List1 and show the last one in the panel; the
// buttons Command43 open the touch pad for a search by member number, name
// or telephone. Also the key rules of the search keys and the tax box (the
// customer panel filters its own boxes).
#include "customer_panel/CustomerPanel.h"
#include "customer_panel/CustomerPanelBox.h"
#include "customer_panel/FrmKK.h"
#include "customers/CustomerStore.h"
#include "order/CustomerSearchFlow.h"
#include "keyboard/FrmKeyB.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "platform/msgbox.h"
#include "platform/ui.h"

#include <QKeyEvent>

using namespace Module1;
using msgbox::Style;

namespace {

// Passes the key events of the boxes it watches to FrmMain::ApplyKeyRule.
class KeyRuleFilter : public QObject {
public:
    explicit KeyRuleFilter(FrmMain* form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                return m_form->ApplyKeyRule(box, static_cast<QKeyEvent*>(event));
        return QObject::eventFilter(watched, event);
    }

private:
    FrmMain* m_form;
};

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

void FrmMain::ConnectSearchKeys()
{
    // The customer panel filters its own boxes.
    auto* filter = new KeyRuleFilter(this);
    for (QLineEdit* box : {Text20, Text22, Text23})
        box->installEventFilter(filter);
    orderPad()->installTaxKeyFilter(filter);
    Text22->setMaxLength(11);
}

bool FrmMain::ApplyKeyRule(QLineEdit* box, QKeyEvent* e)
{
    const int key = e->key();
    if (box == Text20 || box == Text22 || box == Text23) {
        // Enter in any search key searches.
        if (isEnter(key))
            searchByKeys();
        return isEnter(key);
    }
    // The tax box takes digits only; a key press that types nothing
    // (arrows, Delete, function keys, Tab) passes, Enter is refused.
    if (!orderPad()->isTaxBox(box) || !customerpanel::TypesCharacters(key, e->text()))
        return false;
    return !customerpanel::TypedCharsFit(customerpanel::TypedChars::Digits, e->text());
}

void FrmMain::searchByKeys()
{
    ui::beep();
    const std::optional<customers::PanelSearchResult> found =
        order::SearchByKeys(mPrompt, {Text20->text(), Text22->text(), Text23->text()});
    if (!found)
        return;
    // Only a search that ran replaces the previous result.
    ui::BusyCursor busy;
    List1->setRows(1);
    ApplyResultListLayout();
    const int count = int(found->rows.size());
    List1->setRows(count + 1);
    {
        FlexGrid::BulkFill bulk(List1);
        for (int n = 1; n <= count; ++n) {
            const customers::PanelSearchRow& r = found->rows[n - 1];
            FlexGrid::RowWriter row(List1, n);
            row.setText(ordergrid::rCustomer, r.id);
            row.setText(ordergrid::rName, r.name);
            row.setText(ordergrid::rTel1, r.tel1);
            row.setText(ordergrid::rTel2, r.tel2);
            row.setText(ordergrid::rAddress, r.address);
        }
    }
    // Each match in turn would overwrite the panel, so it ends up showing the
    // last one.
    if (found->last) {
        ShowHandedOverCustomer(*found->last, 1);
        CustomerShown();
    }
    ApplyResultListLayout();
}

void FrmMain::ApplyResultListLayout()
{
    List1->setColumns(ordergrid::kResultColumns);
}

void FrmMain::OpenKeyboardForSearch(int code)
{
    ui::beep();
    Text20->clear();
    Text22->clear();
    Text23->clear();
    FrmKeyB* k = FrmKeyB::instance();
    forms::showOwned(k, this);
    k->Start(code);
    QObject::connect(k, &FrmKeyB::textTyped, this,
                     [this](int field, const QString& text) { keyboard::WriteTypedText(this, field, text); });
}

void FrmMain::typeKanaKey()
{
    OpenKeyboardForSearch(1);
}

void FrmMain::typePhoneKey()
{
    OpenKeyboardForSearch(2);
}

void FrmMain::typeBuildingKey()
{
    OpenKeyboardForSearch(3);
}

void FrmMain::searchOnPad(int index)
{
    FrmKK* pad = FrmKK::instance();
    // The customer is for the order the pad was opened for.
    const quint64 serial = mSession.serial();
    pad->openCustomerSearch(this, index,
            [this, pad, serial](const customerpanel::Customer& row, int pointBalance, const QString& visitCount) {
                if (!mCallFlow.answerIsFor(mSession, serial))
                    return;
                // The whole panel comes from the chosen customer, so nothing of
                // the one shown before stays (the session drops their points
                // and bonus); the second telephone is the customer's own.
                ShowHandedOverCustomer(row, 1);
                ShowBalance(pointBalance, visitCount);
                GrantBirthdayBonus(pad);
            });
}
