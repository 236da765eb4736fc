// The screen keyboard: 55 touch keys that compose a text in Text1 in
// hiragana, katakana or lower- or upper-case alphanumerics, with voiced,
// semi-voiced and small kana made from the last character. The screen that
// wants the text names its field in gDoors.inputTarget, shows the keyboard and
// presses the hidden door Command2; "確定" writes the text into that field
// and closes the keyboard, "閉じる" closes it without writing.
//
// Key i is the face Picture1(i) with its caption Label3(i) inside; a touch
// on either runs PressKey(i) once.
#pragma once

#include "keyboard/KeyboardRules.h"
#include "keyboard/TypedText.h"
#include "platform/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class FrmMain;

namespace keyboard {

// Makes the order screen's search labels Label30, Label31 and Label32 open
// the keyboard for the kana, phone and building search keys. The order
// screen calls it once when it builds its controls.
void AttachOrderScreenOpeners(FrmMain* form);

// What a touch on one of those labels does: beeps, empties the three search
// keys, names the field (code "1" to "3"), shows the keyboard owned by the
// order screen and presses its door.
void OpenForOrderSearch(FrmMain* form, int code);

} // namespace keyboard

class FrmKeyB : public QWidget, public DefaultInstance<FrmKeyB> {
    Q_OBJECT
public:
    FrmKeyB();
    ~FrmKeyB() override;

    QLineEdit* Text1;      // the composed text
    QPushButton* Command2; // hidden door: starts the keyboard for gDoors.inputTarget
    std::array<QWidget*, keyboard::KeyCount> Picture1{}; // key faces
    std::array<QLabel*, keyboard::KeyCount> Label3{};    // key captions

    // The current layout, "1" to "4" (KeyboardLayout), read as a number.
    QString KeyLayout;
    // Where SelectAllText starts the selection; 0 from every start.
    qint32 SelectionStart = 0;

    void Form_Load();
    void Form_QueryUnload();
    void Form_Unload();
    void Command2_Click();

    void ShowHiraganaKeys();
    void ShowKatakanaKeys();
    void ShowLowerAlnumKeys();
    void ShowUpperAlnumKeys();
    void SelectAllText();

    void ApplyDakuten();
    void ApplyHandakuten();
    void ApplySmallKana();

    void SendKeyboardText();

    void Picture1_Click(int index);
    void Label3_Click(int index);
    void PressKey(int index);

    // Hands Text1 to the input method's reconversion. No key calls it.
    void RequestReconversion();

    // A key's background as a colour number (&H00BBGGRR, or &H800000nn for
    // a system colour), of its face and of its caption.
    qint64 FaceColor(int index) const { return mFaceColor.at(index); }
    qint64 CaptionColor(int index) const { return mCaptionColor.at(index); }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void ShowLayout(int layout);
    void ShowKanaLayout(int layout);
    void ShowAlnumLayout(int layout);
    void SetKeyColor(int index, qint64 colour);
    void SetFaceColor(int index, qint64 colour);
    void SetCaptionColor(int index, qint64 colour);
    void Append(const QString& text);
    void CloseKeyboard();

    std::array<qint64, keyboard::KeyCount> mFaceColor{};
    std::array<qint64, keyboard::KeyCount> mCaptionColor{};
    bool mClosing = false;
};
