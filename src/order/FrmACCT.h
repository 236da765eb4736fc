// The staff dialog: one button per staff member of the main menu's staff
// cache. With no delivery row set it chooses the staff member of the commit
// and hands the name to whoever opened it (staffChosen); otherwise it stores
// the chosen name as the delivery person of that order row and says so
// (deliveryStored). It answers one request at a time: opened for one
// purpose, it keeps that purpose until it is answered or closed, and a
// request for the other purpose meanwhile is refused with a word, and it
// tells what it waits for (waits) as that changes. Its buttons offer the
// staff list read again as it opens and follow the list kept
// (staff::RosterChanges) while it is up, and a choice is taken only while
// the name is on the list read again at that moment (a save on another
// counter may have taken it off). Neither read waits for a file another
// counter holds: the list read last stands for it then.
#pragma once

#include "order/StaffDialogWait.h"
#include "platform/Form.h"

#include <QLabel>
#include <QPushButton>
#include <array>

class FrmACCT : public QWidget, public DefaultInstance<FrmACCT> {
    Q_OBJECT
public:
    FrmACCT();
    ~FrmACCT() override;

    // The dialog for the commit of owner's order, shown: the one prepared
    // for owner when there is one (its staff read again), else a new one.
    // nullptr, and the operator is told, while the dialog waits for the
    // answer to another request.
    static FrmACCT* openFor(QWidget* owner);
    // The dialog for the delivery person of order row useId, shown;
    // nullptr (told) while it waits for the answer to another request.
    static FrmACCT* openForDelivery(QWidget* owner, qint64 useId);
    // Whether the dialog is open for a request not answered yet.
    static bool awaitingAnswer();
    // What the dialog waits to be answered for now.
    order::StaffDialogWait waitingFor() const { return mWait; }
    // Builds the dialog the next openFor takes, hidden and painted once off
    // screen, owned by owner, shortly after the current events; nothing
    // when one is ready for owner or a dialog is loaded.
    static void prepareLater(QWidget* owner);

    QLabel* Label1;
    std::array<QPushButton*, 15> Command1{};

    void Form_Load();
    void LoadStaffButtons();
    void Command1_Click(int index);
    void Form_QueryUnload();
    void SaveDeliveryPerson();
    // The order row whose delivery person the dialog chooses; 0: the
    // dialog chooses the staff member of the commit.
    void setDeliveryRow(qint64 useId) { mDeliveryRowId = useId; }

signals:
    // The staff member chosen for the commit; the dialog has closed.
    void staffChosen(const QString& name);
    // The delivery person of the row was stored.
    void deliveryStored();
    // What the dialog waits to be answered for changed to wait.
    void waits(order::StaffDialogWait wait);
public:
    qint64 deliveryRow() const { return mDeliveryRowId; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    struct Prepared {};
    explicit FrmACCT(Prepared);
    void buildControls();
    // Whether name is on the staff list read again now (staff are told when
    // it is not); on the list read last when it cannot be read now.
    bool StillListed(const QString& name);
    // The staff list read again as the dialog opens (its buttons follow);
    // the list read last stays when it cannot be read now.
    static void ReadStaffAgain();
    void await(order::StaffDialogWait wait);
    void unloadForm();
    // Tells the operator that the dialog waits for another request and
    // brings it to the front; gives true when it does.
    static bool refuseWhileAwaiting(QWidget* owner);
    QString mStaffChoice;
    // The request it was opened for that has had no answer yet.
    order::StaffDialogWait mWait = order::StaffDialogWait::None;
    // The staff name each button offers (empty: the button is hidden).
    std::array<QString, 15> mOffered{};
private:
    qint64 mDeliveryRowId = 0;
};
