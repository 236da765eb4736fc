// Area settings: the prefecture list (KEN of MAIL.dat), added to, renamed,
// reordered and deleted here, and the display order of each prefecture's
// cities (SIKU, linked to KEN by name). No menu opens it; it works when shown.
#pragma once

#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "shared/FolderStamp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class FrmAria : public QWidget, public DefaultInstance<FrmAria> {
    Q_OBJECT
public:
    FrmAria();

    QLabel *Label1, *Label2, *Label4, *Label32, *Label29, *Label3, *Label10;
    FlexGrid* RList5; // prefectures: ID (hidden), 県名, 順位
    FlexGrid* RList6; // cities of the chosen prefecture: ID (hidden), 市区, 順位
    QLineEdit *TxKen1, *TxKen2; // prefecture name and order
    QLineEdit *Txs1, *Txs2;     // city name (shown) and order
    QPushButton* Command16; // clear the city entry
    QPushButton* Command17; // save the city order
    QPushButton* Command18; // clear the prefecture entry
    QPushButton* Command19; // save the prefecture
    QPushButton* Command20; // delete the prefecture

    qint64 mPrefectureId = 0; // KENID of the chosen prefecture, 0 none
    qint64 mCityId = 0;       // ID of the chosen city, 0 none
    // The data folder the lists were read from: every later list and write
    // goes there, and a write is refused once the counter works in another
    // data folder.
    datafolder::FolderStamp mFolder{"エリアの設定"};

    void Form_Load();
    void LoadPrefectures();
    void LoadCities();
    void AddPrefecture();
    void UpdatePrefecture();
    void RList5_Click();
    void RList6_Click();
    void Command16_Click();
    void Command17_Click();
    void Command18_Click();
    void Command19_Click();
    void Command20_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // Takes the clicked data row of a list into the selection and the two
    // boxes; false (with a message) when no data row was clicked.
    bool pickRow(FlexGrid* grid, qint64& id, QLineEdit* name, QLineEdit* order);
    static void setUpGrid(FlexGrid* grid, const QString& nameTitle, int nameWidth);
    // MAIL.dat of the stamped folder.
    QString mailFile() const { return mFolder.file("MAIL.dat"); }
};
