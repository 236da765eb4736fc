// The screen keyboard's rules that need no widget: the captions of the
// four layouts, the start layout of each input target, the voiced,
// semi-voiced and small kana, and where a typed text goes.
#pragma once

#include <QString>

class QWidget;

namespace keyboard {

// KeyboardLayout: the keyboard's current layout.
enum KeyboardLayout { Hiragana = 1, Katakana = 2, LowerAlnum = 3, UpperAlnum = 4 };

constexpr int KeyCount = 55;
// Keys 0 to 49 type; 46 to 48 turn the last kana into its voiced,
// semi-voiced or small form in the kana layouts; 50 to 54 are the wide keys.
enum SpecialKey {
    KeyVoiced = 46,
    KeySemiVoiced = 47,
    KeySmall = 48,
    KeyHyphen = 49,
    KeyKanaSwitch = 50,
    KeyAlnumSwitch = 51,
    KeyBackSpace = 52,
    KeySend = 53,
    KeyClose = 54
};

// The caption of key (0..54) in a layout (1..4); also the character the key
// types there. Empty for the seven keys the alphanumeric layouts leave
// without a caption (and for indexes out of range).
QString KeyCaption(int layout, int key);
// True for keys 19, 23, 24, 29, 34, 39 and 44, which carry nothing in the
// alphanumeric layouts.
bool IsBlankAlnumKey(int key);

// The layout the keyboard starts in for an input-target code, 0 for none.
int StartLayout(int code);

// The last character of text turned into its voiced (゛), semi-voiced (゜)
// or small (小) form; text unchanged when it is empty or its last character
// has no such form.
enum class KanaMark { Voiced, SemiVoiced, Small };
QString ConvertLastKana(const QString& text, KanaMark mark);

// The form a typed text goes to, by input-target code.
enum class TargetForm { None, OrderScreen, Registration, BuildingPicker };
TargetForm TargetFormOf(int code);

// Writes a typed text into the boxes of form that code names, by their
// object names: "1" Text20, "2" Text22, "3" Text23 (the order screen's
// search keys, focus then on Command19); "5" Text17 and Text16, "6" Text15,
// "7" Text33, "8" Text6 (the referrer), "10" Text21, "11" Text11, "12" Text12 (added to a
// memo after one space), "13" Text34, "14" Text16 (customer registration);
// "9" Text2 (building picker, focus then on "Command2(1)"). When form is
// visible the focus moves to the control where the operator goes on.
// Returns false, writing nothing, for a code that names no box or a form
// that lacks the box.
bool WriteTypedText(QWidget* form, int code, const QString& text);

} // namespace keyboard
