// The screen keyboard: 55 touch keys that compose a text in Text1 in
// hiragana, katakana or lower- or upper-case alphanumerics, with voiced,
// semi-voiced and small kana made from the last character. The screen that
// wants the text shows the keyboard, starts it with Start(code) naming the
// field (keyboard::DestinationOf) and connects textTyped; "確定" hands the
// text with the code to that receiver (which writes its own box, e.g. with
// keyboard::WriteTypedText) and closes the keyboard, "閉じる" closes it
// without handing anything over.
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
#include <functional>

namespace keyboard {

// Makes a touch on label (a press and a release on it) run touched once, as
// a touch on a key does; a quick second touch counts as well. The order
// screen's search labels open the keyboard this way.
void OnTouch(QLabel* label, std::function<void()> touched);

} // namespace keyboard

class FrmKeyB : public QWidget, public DefaultInstance<FrmKeyB> {
    Q_OBJECT
public:
    FrmKeyB();
    ~FrmKeyB() override;

    QLineEdit* Text1;      // the composed text
    QPushButton* Command2; // hidden door: starts the keyboard again for its field
    std::array<QWidget*, keyboard::KeyCount> Picture1{}; // key faces
    std::array<QLabel*, keyboard::KeyCount> Label3{};    // key captions

    // The current layout, "1" to "4" (KeyboardLayout), read as a number.
    QString KeyLayout;
    // Where SelectAllText starts the selection; 0 from every start.
    qint32 SelectionStart = 0;

    // Starts the keyboard for the field that code names: empties the text
    // and shows the code's start layout (the design captions for a code
    // without one). The receivers of an earlier start are dropped: the
    // caller connects textTyped for this one (a receiver destroyed meanwhile
    // gets nothing).
    void Start(int code);
    // Points an open keyboard at another field, keeping its text and layout
    // (a registration screen that opened a picker for another field): the
    // receivers of the earlier start are dropped and the open keyboard is
    // returned for the caller to connect; null when the keyboard is not open.
    static FrmKeyB* Retarget(int code);
    // The code of the field the text goes to (0 for none).
    int targetCode() const { return mCode; }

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

signals:
    // 確定 for a code that names a field: the text composed for it.
    void textTyped(int code, const QString& text);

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
    int mCode = 0;
};
