// The screen keyboard's rules that need no widget: the captions of the
// four layouts, the start layout of each input target, the voiced,
// semi-voiced and small kana, and where a typed text goes.
#pragma once

#include <QString>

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
// has no such form. Two keyboards have these keys, each with its tables:
// the screen keyboard's take hiragana and katakana (small っ and ッ, no ヴ);
// the customer search dialog's take katakana only (ウ to ヴ, no small ツ).
enum class KanaMark { Voiced, SemiVoiced, Small };
enum class KanaTables { ScreenKeyboard, SearchDialog };
QString ConvertLastKana(const QString& text, KanaMark mark, KanaTables tables = KanaTables::ScreenKeyboard);

// The form a typed text goes to, by input-target code.
enum class TargetForm { None, OrderScreen, Registration, BuildingPicker };
TargetForm TargetFormOf(int code);

// Where a typed text goes for an input-target code: the form, the boxes (by
// object name; the second, when there is one, gets the same text), the
// control the operator goes on to, and whether the text is added to what the
// box holds (a memo) instead of replacing it. Null for a code that names no
// box. keyboard/TypedText writes it into the form's widgets.
struct Destination {
    int code;
    TargetForm form;
    const char* boxes[2];
    const char* focus;
    bool addToMemo;
};
const Destination* DestinationOf(int code);

} // namespace keyboard
