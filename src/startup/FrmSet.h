// The administrator settings: the one KSET row of SYSTEM.dat. The screen
// loads the row, checks the administrator password typed twice and the
// business hours, writes the row back, refreshes the settings variables and
// the main menu's notification addresses, and closes.
#pragma once

#include "order/OrderSession.h"
#include "platform/Form.h"
#include "shared/FolderStamp.h"
#include "shared/Module1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <array>
#include <functional>

class FrmSet : public QWidget, public DefaultInstance<FrmSet> {
    Q_OBJECT
public:
    FrmSet();

    // ---- 店舗情報
    QGroupBox* Frame3;
    QLabel* Label15;
    QComboBox* Combo1;              // opening hour
    std::array<QLabel*, 2> Label4{};
    QComboBox* Combo2;              // closing hour
    std::array<QLabel*, 2> Label16{};
    QLabel* Label6;
    QLineEdit* Point_Text;
    std::array<QRadioButton*, 2> Option1{}; // point rounding: (0) down, (1) up

    // ---- レシート情報
    QGroupBox* Frame4;
    QCheckBox* Check5;              // print at commit
    std::array<QLabel*, 10> Label5{};
    // (0) logo path, (1) title, (2)-(6) header lines, (7)-(9) footer lines,
    // (10) tax rate
    std::array<QLineEdit*, 11> Text1{};
    QPushButton* Command2;          // 参照: the logo picture dialog
    QLabel* Image1;                 // the logo picture
    QLabel* Label12;
    QLabel* Label7;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label9;
    QComboBox* Combo3;              // store copies of the slip
    QLabel* Label8;
    QCheckBox* Check6;              // change table on the receipt
    QCheckBox* Check8;              // points block on the receipt
    QPushButton* Command3;          // test print (hidden)
    QLabel* Label11;                // preview: title
    QLabel* Label10;                // preview: body

    // ---- 来店人数のデフォルト
    QGroupBox* Frame7;
    QLineEdit* Text3;
    QLabel* Label19;

    // ---- 会員情報入力確認: (0) 行わない, (1) 行う
    QGroupBox* Frame6;
    std::array<QCheckBox*, 2> Check7{};

    // ---- 誕生日ポイントの設定: (0) 行わない, (1) 行う
    QGroupBox* Frame5;
    std::array<QRadioButton*, 2> Option2{};
    QLabel* Label18;
    QLineEdit* Text2;

    // ---- mail switches and addresses (hidden): Frame1(1) to Frame1(3)
    std::array<QGroupBox*, 4> Frame1{};
    QCheckBox* Check1;              // clock-in mail: 送信する
    QCheckBox* Check2;              // clock-in mail: 送信しない
    QCheckBox* Check3;              // sales mail: 送信する
    QCheckBox* Check4;              // sales mail: 送信しない
    std::array<QLabel*, 11> Label1{}; // elements 8 to 10
    QLineEdit* Text7;
    QLineEdit* Text8;
    QLineEdit* Text9;

    // ---- password
    QGroupBox* Frame2;
    QLabel* Label2;
    QLineEdit* Text10;
    QLabel* Label3;
    QLineEdit* Text11;
    QPushButton* Command4;          // パスワードの変更

    QPushButton* Command1;          // save
    QLabel* Label17;                // help text

    QString mLogoFileName;          // last name returned by the picture dialog
    QString mTestPrintTime;         // time of day of the last test print
    // The data folder the settings were read from: a save writes there
    // only, and is refused once the counter works in another data folder.
    datafolder::FolderStamp mFolder{"管理者設定"};

    void Form_Load();
    void ClearSettings();
    void LoadSettings();
    // Shows settings read from the row in the boxes.
    // openTimeStored: the row's opening time is not empty.
    void ShowSettings(const Module1::Settings& s, bool openTimeStored);
    void Command1_Click();
    // Whether the boxes the save stores hold no control character; else
    // (told, the box focused) false.
    bool TypedBoxesAccepted();
    void SaveSettings();

    void ShowReceiptPreview();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void UpdateAddressLock();
    void LockAddresses();
    void UnlockAddresses();
    void Check5_Click();
    void Check6_Click();
    void Check7_Click(int index);
    void Option2_Click(int index);
    void Command2_Click();
    void Command3_Click();
    // The test print's sample receipt, and its sample store copy of the
    // slip, the copy-th (from 1) of copies.
    void PrintSampleReceipt();
    void PrintSampleStoreCopy(qint64 copy, qint64 copies);
    void Command4_Click();

    void Text1_KeyDown(int index, int keyCode, Qt::KeyboardModifiers shift);
    void Text1_KeyUp(int index, int keyCode, Qt::KeyboardModifiers shift);
    void Text7_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void Text8_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void Text9_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void Text10_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void Text11_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    // Key filters: set keyAscii to 0 to drop the character.
    void Text2_KeyPress(int& keyAscii);
    void Text3_KeyPress(int& keyAscii);
    void Point_Text_KeyPress(int& keyAscii);

    // The body of the receipt preview for the given boxes and moment.
    static QString PreviewBody(const QStringList& headers, const QStringList& footers, const QDateTime& now,
                               bool changeTable);

    // The picture file dialog; the empty text when the operator cancels.
    static QString OpenPictureFile(QWidget* owner);
    // Tests answer the picture file dialog with a function.
    static void setOpenPictureScript(std::function<QString()> script);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The tax and point rules the boxes would store.
    order::PointRules ProposedRules() const;
    void buildControls();
    void connectHandlers();
    // Gives the focus to a box (caret at its start, whole text selected) or
    // button; a control that cannot take the focus leaves it where it is.
    void MoveFocusTo(QWidget* target);
    void SetReceiptBoxesEnabled(bool on);
};
