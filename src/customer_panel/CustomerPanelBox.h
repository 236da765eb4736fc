// The customer panel of the order screen (Frame6(2), 顧客情報): the order's
// customer (number, names, phones, address, memos, birthday, mail,
// referrer, sex, age band), the visits and the point balance, with 履歴 and
// 詳細. It shows what it is given (showCustomer, showVisits, showBalance)
// and tells what staff do: the details they type (detailsEdited), 履歴 and
// 詳細. Its boxes take only the characters their fields hold.
#pragma once

#include "customer_panel/CustomerPanel.h"
#include "platform/controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <optional>

namespace customerpanel {

// The characters a filtered box takes, besides Backspace.
enum class TypedChars { Digits, HalfWidthKana, LatinOrDigit, MemberCode };
// Whether every character of typed fits the rule (an empty text does).
bool TypedCharsFit(TypedChars rule, const QString& typed);
// Whether a key press types characters that a filter judges: not one that
// types nothing (arrows, Delete, function keys), Backspace or Tab.
bool TypesCharacters(int key, const QString& typed);

} // namespace customerpanel

class CustomerPanelBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CustomerPanelBox(QWidget* parent);

    // The boxes show customer c (the number empty for none); the visits,
    // the balance and the code box Text13 stay as they are. A box already
    // showing its text is left alone, so a box being typed in keeps its
    // cursor. Showing is no edit: detailsEdited does not follow.
    void showCustomer(const customerpanel::Customer& c);
    // The customer's visits (Label11(2)); empty: not known.
    void showVisits(const QString& visits);
    // The point balance of the customer shown (empty: none, shown as 0),
    // on light red while it may be used; unread: the customer's balance
    // could not be read (another counter holds the order log), told in its
    // place.
    void showBalance(std::optional<qint64> balance, bool usable, bool unread = false);
    // The code box Text13 (no customer field) emptied.
    void clearCode();
    // The focus to the name, the address or the code box.
    enum class Box { Name, Address, Code };
    void focusBox(Box box);

signals:
    // Staff typed into a box: the customer as the boxes now show them (the
    // sex, age band and birthday flag as last shown).
    void detailsEdited(const customerpanel::Customer& c);
    void historyWanted(); // 履歴
    void detailsWanted(); // 詳細

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The customer the boxes show now.
    customerpanel::Customer typed() const;
    void boxEdited();
    // A key press in a filtered box; true when it is consumed.
    bool keyRule(QLineEdit* box, int key, const QString& text);

    customerpanel::Customer m_shown;
    bool m_showing = false;

    QLineEdit* Text24; // customer number
    QLineEdit* Text17; // name
    QLineEdit* Text16; // kana
    QLineEdit* Text15; // phone 1
    QLineEdit* Text34; // phone 2
    QLineEdit* Text33; // address
    QLineEdit* Text18; // building
    QLineEdit* Text21; // room
    controls::MemoBox* Text12; // memo, several lines
    controls::MemoBox* Text27; // delivery memo, several lines
    QLineEdit* Text11; // mail address
    QLineEdit* Text13;
    std::array<QLineEdit*, 3> Text28{}; // birthday year, month, day
    QLineEdit* Text29; // referrer number
    QLineEdit* Text26; // current points
    QLineEdit* Text10; // area (hidden)
    QLineEdit* Text30; // postal code (hidden)
    std::array<QLabel*, 3> Label11{}; // sex, age band, visits
    QPushButton* Command37; // 履歴
    QPushButton* Command23; // 詳細
    QLabel *Label14, *Label34, *Label17, *Label12, *Label18;
    std::array<QLabel*, 8> Label21{};
};
