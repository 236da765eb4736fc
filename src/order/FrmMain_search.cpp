// The order screen's customer search: the search pad's keys list the
// matching customers in the results view and show the last one in the
// panel, a click on a listed customer shows them, and the buttons Command43
// open the touch pad for a search by member number, name or telephone.
#include "customer_panel/FrmKK.h"
#include "order/CustomerSearchFlow.h"
#include "keyboard/FrmKeyB.h"
#include "order/FrmMain.h"
#include "platform/ui.h"

void FrmMain::searchByKeys(const customers::PanelSearchKeys& keys)
{
    ui::beep();
    const std::optional<customers::PanelSearchResult> found = order::SearchByKeys(mPrompt, keys);
    if (!found)
        return;
    // Only a search that ran replaces the previous result.
    ui::BusyCursor busy;
    mSearchResults->showResults(found->rows);
    // Each match in turn would overwrite the panel, so it ends up showing the
    // last one.
    if (found->last && mDesk.chooseCustomer(*found->last, 1)) {
        customerPanel()->showVisits(QString()); // not known until read
        CustomerShown();
    }
}

void FrmMain::openSearchKeyboard(int code)
{
    FrmKeyB* k = FrmKeyB::instance();
    forms::showOwned(k, this);
    k->Start(code);
    QObject::connect(k, &FrmKeyB::textTyped, mSearchPad, &SearchPad::showTypedText);
}

void FrmMain::searchOnPad(int index)
{
    FrmKK* pad = FrmKK::instance();
    // The customer is for the order the pad was opened for.
    const quint64 serial = mDesk.session().serial();
    pad->openCustomerSearch(this, index,
            [this, pad, serial](const customerpanel::Customer& row, int pointBalance, const QString& visitCount) {
                // The whole panel comes from the chosen customer, so nothing of
                // the one shown before stays (the session drops their points
                // and bonus); the second telephone is the customer's own.
                if (!mDesk.answerWithCustomer(serial, row, 1))
                    return;
                ShowBalance(pointBalance, visitCount);
                GrantBirthdayBonus(pad);
            });
}
