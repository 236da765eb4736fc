// The touch input pad: a telephone-style keypad of twelve keys that types
// kana by multi-tap, Latin letters in full or half width, and digits, with a
// customer list beside it. Its openers say why it is open in gDoors.padMode and
// press its hidden door Command2:
//   1 a customer search for the order screen's customer panel
//   2 one field of the customer registration form (gDoors.inputTarget)
//   3 a customer for one row of the point-sharing form (gDoors.shareRow)
//   4 the points the shown customer uses
//   5 a building name for the building-name form
// The composed text is the caption of Label1(1); openers may write a
// starting text into it before the first key.
//
// FrmKK.cpp holds the keypad; FrmKK_modes.cpp the door, the customer
// search, the list and the hand-overs.
#pragma once

#include "platform/FlexGrid.h"
#include "platform/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>

// Controls of forms the pad hands its result to that live outside the order
// screen. Each form points these at its own controls; until it does, they do
// nothing (and the share total reads as empty).
namespace kkdoors {
// Customer registration (FrmURec): writes the text into the box with that
// object name ("Text17", "Text16", "Text15", "Text34", "Text6", "Text11",
// "Text21", "Text7").
extern std::function<void(const QString& box, const QString& text)> writeRegistrationBox;
// Customer registration: moves the focus to the named box when the form is
// visible ("Text15", "Text34", "Text11", "Text12", "Text7", "Text33").
extern std::function<void(const QString& box)> focusRegistrationBox;

// Point sharing (FrmPointAD): Label2(row) := number, Label3(row) := name.
extern std::function<void(int row, const QString& customerNo, const QString& name)> writeShareRow;
// Point sharing: the caption of Label4, the points to share.
extern std::function<QString()> readShareTotal;
// Point sharing: Text1(row) := points.
extern std::function<void(int row, const QString& points)> writeSharePoints;
// Point sharing: the form's outer height in twips.
extern std::function<void(int twips)> setShareFormHeight;
// Point sharing: presses Command3, the recomputation of the difference.
extern std::function<void()> pressShareDifference;

// Building names (FrmBill): Text2 := text.
extern std::function<void(const QString& text)> writeBuildingName;
// Building names: moves the focus to Command2(1), the look-up of a typed
// building name, when the form is visible; does not press it.
extern std::function<void()> focusBuildingLookup;
} // namespace kkdoors

class FrmKK : public QWidget, public DefaultInstance<FrmKK> {
    Q_OBJECT
public:
    FrmKK();

    // Label1(0) the input mode's caption, Label1(1) the composed text,
    // Label1(2) the caption "入力モード".
    std::array<QLabel*, 3> Label1{};
    // Frame1(0) kana keys, Frame1(1) alphabet keys, Frame1(2) digit keys.
    std::array<QGroupBox*, 3> Frame1{};
    // The keys. 0-9 and 11 kana, 10 voiced mark, 12 A/a, 13 CLR, 14 文字,
    // 16 ⇒, 17 space, 18-26 and 28 letters, 29-38 digits 0-9, 27/39/40 no
    // action. There is no key 15.
    std::array<QPushButton*, 41> Bt{};
    FlexGrid* List;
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

    // ---- caller modes (FrmKK_modes.cpp)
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
    void multiTapStep(int key, int cycleLength);
    QString composed() const;
    void setComposed(const QString& text);
    void closePad();
    void handOverToOrderScreen();
    void handOverToPointSharing();

    // keypad
    int InputMode = 0;
    int TapCount = 0;
    int LastKey = 100;
    QString ComposedBase;
    QString PendingChar;

    // list and hand-over
    int SelectedRow = 0;
    QString SelectedCustomerNo;
    int HitCount = 0;
    int PointBalance = 0;
    QString VisitCount;
};
