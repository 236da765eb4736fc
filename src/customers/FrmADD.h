// The address picker: composes a customer's address on the touch panel by
// drilling down the address master in five levels (city or ward, town,
// chome, banchi, go), ten value buttons a page, with a keypad for what the
// master does not hold. 決定 hands the address and its delivery area to the
// opener (addressChosen) and closes the picker.
#pragma once

#include "customers/AddressBook.h"
#include "platform/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <array>

class FrmADD : public QWidget, public DefaultInstance<FrmADD> {
    Q_OBJECT
public:
    FrmADD();

    QLineEdit* Text1; // the composed address
    QLabel* Label1;   // "選択されている住所"
    QGroupBox* Frame1;
    std::array<QPushButton*, 10> Command1{}; // value buttons
    // (0) 戻る, (1) 決定, (2) 前, (3) 次, (4) 閉じる, (5) 直接入力
    std::array<QPushButton*, 6> Command2{};
    QGroupBox* Frame2;
    std::array<QPushButton*, 11> Command3{}; // keypad: "1".."9", "0", "-"

    void Form_Load();
    void Command1_Click(int index);
    void Command2_Click(int index);
    void Command3_Click(int index);

    void ListCityValues();
    void ListTownValues();
    void ListChomeValues();
    void ListBanchiValues();
    void ListGoValues();
    void ClearValueButtons();
    void ClearAddressParts();
    void StepBackLevel();
    void ShowPreviousPage();
    void ShowNextPage();

    // State, readable by tests.
    int currentLevel() const { return mLevel; }
    int pageStart() const { return mPageStart; }
    bool keypadShown() const { return mKeypadShown == 1; }
    // The values listed at level 1..5 (the hidden value lists).
    const QStringList& levelValues(int level) const { return mLists[level - 1]; }
    // The delivery area of the address chosen so far: the town, or the town
    // and its first number part; what 決定 hands out with the address.
    const QString& chosenArea() const { return mArea; }

    static constexpr int kCollapsedHeight = 5400; // twips
    static constexpr int kExpandedHeight = 8415;

signals:
    // 決定: the composed address and the delivery area of its town.
    void addressChosen(const QString& address, const QString& area);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void listLevel(int level);
    void showPageFrom(int start);
    void resetLists(int fromLevel);

    int mLevel = 0;
    int mPageStart = 0;
    int mKeypadShown = 0;
    addressbook::ChosenParts mChosen;
    QString mArea;
    std::array<QStringList, 5> mLists;
};
