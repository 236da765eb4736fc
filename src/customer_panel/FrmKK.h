// The touch input pad: a telephone-style keypad of twelve keys that types
// kana by multi-tap, Latin letters in full or half width, and digits, with a
// customer list beside it. Each opening is one request: the opener, the
// purpose and the answer that takes the result. The pad shows itself owned
// by the opener, and its result goes to that answer only, and only while the
// opener exists; opening it again, by any opener, drops the request before
// (which gets nothing), and a pad closed without a result answers nothing:
//   CustomerSearch  a customer for the order screen's panel
//   Field           one field of the customer registration form, by its
//                   field code
//   ShareCustomer   a customer for a row of point sharing
//   PointsToUse     the points the order uses, from the shown customer's
//                   balance
//   BuildingName    a building name
// The pad closes once it has handed its result over. Every opening starts
// with an empty pad (no text, no list), whatever the opening before left.
// The composed text is the caption of Label1(1); openers may write a
// starting text into it before the first key.
//
// FrmKK.cpp holds the keypad; FrmKK_modes.cpp the door, the customer
// search, the list and the hand-overs.
#pragma once

#include "customer_panel/CustomerPanel.h"
#include "platform/FlexGrid.h"
#include "platform/FlexList.h"
#include "platform/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

class FrmKK : public QWidget, public DefaultInstance<FrmKK> {
    Q_OBJECT
public:
    FrmKK();

    // Why the pad is open (the legacy pad modes 1 to 5).
    enum class Purpose { None = 0, CustomerSearch = 1, Field = 2, ShareCustomer = 3, PointsToUse = 4, BuildingName = 5 };

    // The answers, one for each kind of result.
    // A customer chosen for the order screen, with the points balance and
    // the visits of the counted period.
    using CustomerAnswer = std::function<void(const customerpanel::Customer& customer, int pointBalance,
                                              const QString& visitCount)>;
    // A customer chosen for a row of point sharing.
    using ShareAnswer = std::function<void(const customerpanel::Customer& customer)>;
    // The text composed for a field or a building name.
    using TextAnswer = std::function<void(const QString& text)>;
    // The points typed (points::kScale units), which the order uses beside
    // those it used before.
    using PointsAnswer = std::function<void(qint64 typedUnits)>;
    // The most points that may be typed (points::kScale units) as the opener
    // has it when asked: what the shown customer's balance leaves beside the
    // points the order already uses. None when the order the pad was opened
    // for is no longer on screen: the typed points go to the answer
    // unchecked, and it tells staff.
    using PointsLimit = std::function<std::optional<qint64>()>;

    // The openings. Each shows the pad owned by opener, prepared for its
    // purpose (the door), and makes answer the only one the result goes to.
    // searchKind: 0 number, 1 reading, 2 telephone.
    void openCustomerSearch(QWidget* opener, int searchKind, CustomerAnswer answer);
    // fieldCode: the registration's field (5 name, 6 telephone 1, 8
    // referrer, 10 room, 11 mail, 13 telephone 2, 14 reading, 15 postal code).
    void openField(QWidget* opener, int fieldCode, TextAnswer answer);
    void openShareCustomer(QWidget* opener, ShareAnswer answer);
    // 決定 asks limit for the order as it is then, and accepts the typed
    // points while they stay within it.
    void openPointsToUse(QWidget* opener, PointsLimit limit, PointsAnswer answer);
    void openBuildingName(QWidget* opener, TextAnswer answer);

    Purpose purpose() const { return mPurpose; }
    int searchKind() const { return mSearchKind; }

    // Label1(0) the input mode's caption, Label1(1) the composed text,
    // Label1(2) the caption "入力モード".
    std::array<QLabel*, 3> Label1{};
    // Frame1(0) kana keys, Frame1(1) alphabet keys, Frame1(2) digit keys.
    std::array<QGroupBox*, 3> Frame1{};
    // The keys. 0-9 and 11 kana, 10 voiced mark, 12 A/a, 13 CLR, 14 文字,
    // 16 ⇒, 17 space, 18-26 and 28 letters, 29-38 digits 0-9, 27/39/40 no
    // action. There is no key 15.
    std::array<QPushButton*, 41> Bt{};
    FlexList* List;
    QPushButton* Command1; // 検索開始 / 決定
    QPushButton* Command2; // hidden door
    QPushButton* Command3; // 決定 (search modes)

    // ---- keypad (FrmKK.cpp)
    void Form_Load();
    void Form_QueryUnload();
    void Bt_Click(int index);
    void KanaForKey();
    void CycleLetterKey();
    void ToggleSmallLetter();
    void SetInputMode(int mode);
    void ResetPad();
    void SetListHeaders();

    // ---- purposes (FrmKK_modes.cpp)
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void List_Click();
    void List_DblClick();
    void SearchCustomers();
    void LoadPointTotals();

    // The pad's state, readable by tests.
    int inputMode() const { return InputMode; }
    int selectedRow() const { return SelectedRow; }
    QString selectedCustomerNo() const { return SelectedCustomerNo; }
    int hitCount() const { return HitCount; }
    int pointBalance() const { return PointBalance; }
    QString visitCount() const { return VisitCount; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    // One opening: who asked, for what, and the answer of its purpose.
    struct Request {
        QPointer<QObject> opener{};
        Purpose purpose = Purpose::None;
        int detail = 0;
        CustomerAnswer customer{};
        ShareAnswer shareCustomer{};
        TextAnswer text{};
        PointsAnswer points{};
        PointsLimit pointsLimit{};
    };
    // Makes request, opened by opener, the pad's only one; prepares the pad
    // for it (the door) and shows it.
    void Open(QWidget* opener, Request request);
    // Takes the request being answered out of the pad; none when its opener
    // is gone.
    std::optional<Request> TakeRequest();
    // Closes the pad after an answer, unless the answer opened it again.
    void CloseAfterAnswer(quint64 opening);
    void multiTapStep(int key, int cycleLength);
    QString composed() const;
    void setComposed(const QString& text);
    void closePad();
    void handOverToOrderScreen();
    void handOverToPointSharing();
    // The customer of the chosen list row; none when no row is chosen.
    std::optional<customerpanel::Customer> chosenCustomer() const;

    // keypad
    int InputMode = 0;
    int TapCount = 0;
    int LastKey = 100;
    QString ComposedBase;
    QString PendingChar;

    // the opening
    Purpose mPurpose = Purpose::None;
    int mSearchKind = 0;
    Request mRequest;
    // Counts the openings, so an answer that opens the pad again does not
    // see it closed behind it.
    quint64 mOpenings = 0;

    // list and hand-over
    int SelectedRow = 0;
    QString SelectedCustomerNo;
    int HitCount = 0;
    // The customers of the list's rows 1.. in list order.
    int PointBalance = 0;
    QString VisitCount;
};
