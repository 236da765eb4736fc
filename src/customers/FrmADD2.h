// Address and building registration: walks the address master down its five
// levels (city, town, chome, banchi, go) on ten touch buttons with paging,
// adds and deletes address rows, and adds, overwrites and deletes the
// buildings filed under the composed address.
#pragma once

#include "customers/AddressBook.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "shared/FolderStamp.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <functional>

class FrmADD2 : public QWidget, public DefaultInstance<FrmADD2> {
    Q_OBJECT
public:
    FrmADD2();

    static constexpr int kChoices = 10;
    // The two heights of the form, in twips: the drill-down only, and with
    // the building section.
    static constexpr int kShortHeight = 5775;
    static constexpr int kTallHeight = 10230;

    QGroupBox* Frame1;
    std::array<QPushButton*, kChoices> Command1{}; // choice buttons
    std::array<QLineEdit*, 5> Text2{};             // city, town, chome, banchi, go
    QLineEdit* Text1;                              // composed address
    QLabel* Label1;
    // (0) 戻る, (1) 登録 address, (2) 前, (3) 次, (4) 建物名登録, (5) 削除 address,
    // (6) 削除 building, (7) 登録 building, (8) クリア
    std::array<QPushButton*, 9> Command2{};
    FlexGrid* List5;                // the building grid, "List(5)"
    std::array<QLineEdit*, 2> Text4{}; // building name, building memo
    std::array<QLabel*, 2> Label2{};

    // ---- state
    int CurrentLevel = addressbook::NoLevel;
    int PagePosition = 0;
    QString ChosenCity, ChosenTown, ChosenChome, ChosenBanchi;
    qint64 SelectedBuildingId = 0;
    bool BuildingPanelOpen = false;
    // The address whose buildings the building grid lists: the address as
    // chosen down to the town, or further.
    QString mBuildingAddress;
    // The values of each level (index level - 1), for paging.
    std::array<QStringList, 5> mLevelLists;
    // The data folder the address master was first read from: every later
    // list and write goes there, and a write is refused once the counter
    // works in another data folder.
    datafolder::FolderStamp mFolder{"住所・建物登録"};

    void Form_Load();
    void InitAddressForm();
    void ListCityValues();
    void ListTownValues();
    void ListChomeValues();
    void ListBanchiValues();
    void ListGoValues();
    void ClearChoiceButtons();
    void Command1_Click(int index);
    void ShowNextPage();
    void ShowPreviousPage();
    void StepBackLevel();
    void ShowAddressLevel();
    void ClearAddressParts();
    // Whether the boxes an address or a building registration stores hold
    // no control character; else (told, the box focused) false.
    bool TypedAddressAccepted();
    bool TypedBuildingAccepted();
    void RegisterAddress();
    bool DeleteAddress();
    void ListAddressBuildings();
    void List_Click(int index);
    bool RegisterBuilding();
    void OverwriteBuilding();
    bool DeleteBuilding();
    void Command2_Click(int index);
    // True when the key is dropped.
    bool Text2_KeyPress(int index, int key, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void listLevel(int level);
    addressbook::ChosenParts chosenParts() const;
    void showPageFrom(int startRow);
    void clearLevelLists(int fromLevel);
    // The building grid cut to its heading row.
    void resetBuildingGrid();
    // Asks the yes/no question; Yes runs the deletion and reports it done.
    void askAndDelete(const QString& question, const std::function<bool()>& remove);
};
