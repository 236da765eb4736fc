// Customer registration: one customer in the screen's boxes, each field with
// a large caption button; the caption label opens the touch pad, the
// keyboard face beside it the screen keyboard, and the address, building and
// memo captions their pickers. The save button stores the customer (a new
// one, or the edits of a registered one) and hands it to the order screen's
// customer panel; only a stored customer is handed over.
//
// Its opener opens it with openFor() for a new customer or to edit the one
// it shows, and connects its signals: the form stores the customer and says
// so (customerRegistered, customerSaved, customerDeleted, closed); what the
// opener does next (show the customer, store the order, attach the caller's
// row) is the opener's.
#pragma once

#include "shared/FolderStamp.h"

#include "customers/CustomerStore.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <exception>
#include <functional>
#include <optional>

class FrmBill;
class FrmKeyB;

class FrmURec : public QWidget, public DefaultInstance<FrmURec> {
    Q_OBJECT
public:
    FrmURec();

    static constexpr int kFields = 13;

    // New registers a new customer (no delete); Edit saves the edits of the
    // stored customer shown in the boxes.
    enum class Mode { New, Edit };

    // Opens the form modeless, owned by owner, in the given mode. A new
    // registration never starts on a stored customer being edited, and an
    // edit (whose opener then shows the stored customer) never replaces
    // what was typed unasked: when the operator keeps it, the form is
    // brought to the front as it is and the result is null. An open form
    // keeps what was typed for the same purpose (keepTyped); opened for
    // another purpose (another caller's row), what was typed goes only when
    // the operator gives it up.
    static FrmURec* openFor(QWidget* owner, Mode mode, bool keepTyped = true);
    Mode mode() const { return mMode; }
    // The kind of the customer the form holds: a registered one once opened
    // for editing or loaded from its list, else a new caller.
    customerpanel::CustomerKind kind() const { return mKind; }
    // The caller's number the opener knows goes into phone 1 of the form.
    void offerPhone(const QString& number) { Text15->setText(number); }
    // The opener's rule for 削除: whether the customer with this number may
    // be deleted now (none: the opener told staff why, and nothing is
    // deleted), and what the deletion takes from the opener's order, said
    // in the question (empty: nothing). Without one every stored customer
    // may be.
    void guardDeletion(std::function<std::optional<QString>(qint64 customerNo)> deletion)
    {
        mDeletion = std::move(deletion);
    }

    // ---- field boxes
    QLineEdit *Text24, *Text17, *Text16, *Text7, *Text18, *Text21, *Text15, *Text34, *Text11, *Text33, *Text1,
        *Text5, *Text6;
    QPlainTextEdit* Text12;                   // memo, several lines
    QLineEdit *Text3, *Text4, *Text13; // hidden
    QLabel* Label23;                          // "顧客ＩＤ"
    QLabel* Label5;                           // "配達用メモ"
    std::array<QGroupBox*, 2> Frame1{};       // (0) sex, (1) age band
    std::array<QRadioButton*, 2> Option1{};   // 男性, 女性
    QComboBox* Combo1;                        // age band
    std::array<QComboBox*, 3> Combo2{};       // birthday year, month, day
    QGroupBox* Frame2;                        // "誕生日追加Pt"
    QCheckBox* Check1;                        // "未処理"

    // ---- caption buttons: face Picture1(i) with its label Label30(i)
    std::array<QWidget*, kFields> Picture1{};
    std::array<QLabel*, kFields> Label30{};

    // ---- buttons
    QPushButton* Command1;                 // 削除
    QPushButton* Command2;                 // 閉じる
    std::array<QPushButton*, 10> Command3{}; // only (9): 保存
    std::array<QPushButton*, 11> Command16{}; // only (10): クリア
    QPushButton* Command4;                 // 検索, hidden
    FlexGrid* List;                        // search results

    // ---- form variables
    QString mKeyTable, mKeyField, mKeyFile, mNewKey;
    int mResultsShown = 0;
    int mLoadedFromList = 0;
    QString mLoadedSnapshot;
    // The stored customer the boxes were filled from (none for a new one),
    // and the boxes as they showed it.
    // The data folder the form opened in: its saves and deletions write
    // that folder's customers, and are refused once the counter works in
    // another.
    datafolder::FolderStamp mFolder{"顧客情報登録"};
    std::optional<customerpanel::Customer> mLoaded;
    customerpanel::Customer mShown;
    // The customers the search listed, in list order.
    QVector<customerpanel::Customer> mResults;

    // ---- storage
    void FillCustomerCombos();
    // 保存 of a new customer: stored (the boxes show its number), not
    // stored (staff told why), or under way: another counter holds the
    // file, and the add waits for it off the screens' thread while the
    // form takes no press; its end hands the customer over (as 保存 does)
    // or tells staff why it was not stored.
    enum class Adding { Stored, NotStored, UnderWay };
    Adding AddCustomer();
    // The add that waited for the file ended: id when it stored typed, else
    // failure.
    void AddEnded(const customerpanel::Customer& typed, std::optional<qint64> id, std::exception_ptr failure);
    // The new customer's number shown; 保存 takes no press until クリア.
    void CustomerAdded(qint64 id);
    // Logs e and tells staff that the new customer was not stored, and why.
    void TellNotAdded(const std::exception& e);
    // The customer stored is handed over and the form closes.
    void HandOverRegistered(const customerpanel::Customer& stored);
    bool NameGiven();
    bool SaveCustomerEdits();
    // Refuses, with a message naming the box, a telephone or postal code
    // that holds more than digits and separators and a referrer number that
    // no customer has; a box still as it showed a stored customer passes.
    bool TypedBoxesAccepted();
    void SetCustomerGridHeader();
    // The customer with the number in Text24 as either telephone, if any.
    std::optional<customerpanel::Customer> LookupCustomerByPhone() const;

    // ---- handlers
    void Form_Load();
    void Form_QueryUnload();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click(int index);
    void Command4_Click();
    void Command16_Click(int index);
    void Label30_Click(int index);
    void Picture1_Click(int index);
    void Label30_MouseDown(int index);
    void Picture1_MouseDown(int index);
    void Label30_MouseMove(int index);
    void Picture1_MouseMove(int index);
    void List_Click();
    // Enter, cursor down and cursor up in a box; true when the key moved
    // the focus.
    bool Text_KeyDown(QWidget* box, int key);

    // The boxes as one customer, the codes as the store reads them.
    customerpanel::Customer boxes() const;
    // Shows a stored customer in the boxes; a save writes what was edited
    // since (edited()), checked against this row.
    void ShowStoredCustomer(const customerpanel::Customer& stored);
    // The stored customer with the boxes changed since it was shown: a box
    // left alone keeps the stored text exactly.
    customerpanel::Customer edited() const;
    // Whether the boxes hold a stored customer changed since it was shown.
    bool IsEdited() const;
    // Whether the boxes differ from what the form last showed: a stored
    // customer edited, or a new customer (partly) typed.
    bool IsTyped() const;
    // True when nothing typed would be lost, or the operator agrees to give
    // it up; false when the operator keeps it.
    bool GiveUpTyping();
    // Empties the form for a new customer. A stored customer that was
    // edited is given up only when the operator agrees; false when the
    // operator keeps it (the form is left as it was). A new customer being
    // typed is kept as it is.
    bool StartNewCustomer();
    // Empties the form for a new customer of another purpose: what was
    // typed goes only when the operator agrees; false when it is kept.
    bool StartAnotherCustomer();
    // A phone number offered for the customer being registered: it goes into
    // the second phone box (the search dialog's call number).
    void offerSecondPhone(const QString& number);
    // The snapshot text of the boxes that decide whether a customer loaded
    // from the result grid is written back.
    QString snapshot() const;

    // What registration's memo caption and face open: the memo template
    // picker on the memo box.
    static void OpenMemoPicker(FrmURec* owner);

    // What a picker hands back: the address with its delivery area; a
    // building with its delivery memo (a listed building's memo goes before
    // the memo typed so far, a typed one replaces it).
    void TakeAddress(const QString& address, const QString& area);
    void TakeBuilding(const QString& name, const QString& memo, bool listed);
    // A template chosen in the memo picker, added to the memo.
    void AddMemoTemplate(const QString& caption);
    // Shows the screen keyboard, owned by the form, for the field code
    // names; its text comes back to TakeTypedText.
    FrmKeyB* StartKeyboard(int code);
    // What the keyboard hands back: the text for the field code names.
    void TakeTypedText(int code, const QString& text);
    // The memo picker's empty template: the keyboard on the memo.
    void TypeMemo();

signals:
    // A new customer was stored (or a customer picked in the result list was
    // saved) and is handed over: c as the boxes hold it with its number, of
    // the kind the form holds (kind()).
    void customerRegistered(const customerpanel::Customer& c, customerpanel::CustomerKind kind);
    // The edits of the customer opened for editing were stored: c as stored.
    void customerSaved(const customerpanel::Customer& c, customerpanel::CustomerKind kind);
    // The customer with this number was deleted.
    void customerDeleted(qint64 customerNo);
    // The form is closing, after a hand-over or without one.
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void openAddressPicker();
    FrmBill* openBuildingPicker();
    Mode mMode = Mode::New;
    std::function<std::optional<QString>(qint64)> mDeletion;
    customerpanel::CustomerKind mKind = customerpanel::CustomerKind::NewCaller;
    void setCaptionLook(int index, const QColor& fore, const QColor& back);
    QWidget* startBox(int index) const;
    bool mUnloading = false;
    // A new customer's add waits for the file off the screens' thread.
    bool mAdding = false;
    QPointer<QWidget> mFocusBeforeAdd;
    // The caption button the hover look was last given to (-1 none), so a
    // move within it restyles nothing.
    int mHoverLook = -1;
};
