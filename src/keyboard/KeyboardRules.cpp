/*
 * Holds the keyboard's fixed data and the lookups on it: each key's caption in each of the four
 * layouts, the layout a field code starts in, the form a code's text goes to, and the tables for
 * voiced, semi-voiced and small kana. Each table is a null-terminated char16_t string, indexed by
 * key or paired by position, and static_asserts tie their lengths to the key counts. No function
 * here keeps state; each is a lookup.
 */
#include "keyboard/KeyboardRules.h"

#include "platform/kana.h"

namespace keyboard {

namespace {

// Keys 0 to 45 in the kana layouts: one column of five after another.
const char16_t kHiragana[] = u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";
const char16_t kKatakana[] = u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン";
// Keys 0 to 49 in the lower-case alphanumeric layout; a blank is a key
// without a caption. The upper-case layout is the same in capitals.
const char16_t kAlnum[] = u"-963+*852./7410gnu@ fmt  elsz dkry cjqx bipw ahov-";

// Each pair: the plain kana and its modified form.
const char16_t kVoicedFrom[] = u"かきくけこさしすせそたちつてとはひふへほカキクケコサシスセソタチツテトハヒフヘホ";
const char16_t kVoicedTo[] = u"がぎぐげござじずぜぞだぢづでどばびぶべぼガギグゲゴザジズゼゾダヂヅデドバビブベボ";
const char16_t kSemiVoicedFrom[] = u"はひふへほハヒフヘホ";
const char16_t kSemiVoicedTo[] = u"ぱぴぷぺぽパピプペポ";
const char16_t kSmallFrom[] = u"あいうえおつやゆよアイウエオツヤユヨ";
const char16_t kSmallTo[] = u"ぁぃぅぇぉっゃゅょァィゥェォッャュョ";

// 46 kana and the terminator: one for each key from 0 to 45.
static_assert(sizeof(kHiragana) / sizeof(char16_t) == 47);
static_assert(sizeof(kKatakana) / sizeof(char16_t) == 47);
// 50 keys and the terminator; each space is a blank key, at the same indexes that IsBlankAlnumKey
// lists.
static_assert(sizeof(kAlnum) / sizeof(char16_t) == 51);
// A from table and its to table must have the same length, since a character pairs with the one at
// its position: 20 hiragana and 20 katakana pairs here.
static_assert(sizeof(kVoicedFrom) == sizeof(kVoicedTo) && sizeof(kVoicedFrom) / sizeof(char16_t) == 41);
static_assert(sizeof(kSemiVoicedFrom) == sizeof(kSemiVoicedTo));
// 9 hiragana and 9 katakana pairs.
static_assert(sizeof(kSmallFrom) == sizeof(kSmallTo) && sizeof(kSmallFrom) / sizeof(char16_t) == 19);

// The customer search dialog's keys: katakana only; ウ takes the voiced
// mark, and there is no small ツ.
const char16_t kSearchVoicedFrom[] = u"ウカキクケコサシスセソタチツテトハヒフヘホ";
const char16_t kSearchVoicedTo[] = u"ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ";
const char16_t kSearchSemiVoicedFrom[] = u"ハヒフヘホ";
const char16_t kSearchSemiVoicedTo[] = u"パピプペポ";
const char16_t kSearchSmallFrom[] = u"アイウエオヤユヨ";
const char16_t kSearchSmallTo[] = u"ァィゥェォャュョ";

static_assert(sizeof(kSearchVoicedFrom) == sizeof(kSearchVoicedTo));
static_assert(sizeof(kSearchSemiVoicedFrom) == sizeof(kSearchSemiVoicedTo));
static_assert(sizeof(kSearchSmallFrom) == sizeof(kSearchSmallTo));

// DestinationOf searches these rows by code. A code absent here, such as 4, has no destination, so
// 確定 leaves the keyboard open. Codes must stay unique, since the first match wins.
const Destination kDestinations[] = {
    {1, TargetForm::OrderScreen, {"Text20", nullptr}, "Command19", false},
    {2, TargetForm::OrderScreen, {"Text22", nullptr}, "Command19", false},
    {3, TargetForm::OrderScreen, {"Text23", nullptr}, "Command19", false},
    {5, TargetForm::Registration, {"Text17", "Text16"}, "Text15", false},
    {6, TargetForm::Registration, {"Text15", nullptr}, "Text33", false},
    {7, TargetForm::Registration, {"Text33", nullptr}, "Text18", false},
    {8, TargetForm::Registration, {"Text6", nullptr}, "Text6", false},
    {9, TargetForm::BuildingPicker, {"Text2", nullptr}, "Command2(1)", false},
    {10, TargetForm::Registration, {"Text21", nullptr}, "Text12", false},
    {11, TargetForm::Registration, {"Text11", nullptr}, "Text12", false},
    {12, TargetForm::Registration, {"Text12", nullptr}, "Command3(9)", true},
    {13, TargetForm::Registration, {"Text34", nullptr}, "Text33", false},
    {14, TargetForm::Registration, {"Text16", nullptr}, "Text15", false},
};

} // namespace

// The indexes of the spaces in kAlnum.
bool IsBlankAlnumKey(int key)
{
    switch (key) {
    case 19:
    case 23:
    case 24:
    case 29:
    case 34:
    case 39:
    case 44:
        return true;
    default:
        return false;
    }
}

QString KeyCaption(int layout, int key)
{
    // A layout outside hiragana to upper-case alphanumerics, or a key outside the key count, gives
    // an empty caption.
    if (layout < Hiragana || layout > UpperAlnum || key < 0 || key >= KeyCount)
        return {};
    const bool kana = layout == Hiragana || layout == Katakana;
    switch (key) {
    case KeyKanaSwitch:
        return layout == Hiragana ? QStringLiteral(u"ｶﾀｶﾅ") : QStringLiteral(u"ひらがな");
    case KeyAlnumSwitch:
        return kana ? QStringLiteral(u"英数字")
                    : layout == LowerAlnum ? QStringLiteral(u"英大数字") : QStringLiteral(u"英小数字");
    case KeyBackSpace:
        return QStringLiteral(u"後退");
    case KeySend:
        return QStringLiteral(u"確定");
    case KeyClose:
        return QStringLiteral(u"閉じる");
    default:
        break;
    }
    if (kana) {
        // Key 5 reads か in hiragana and カ in katakana.
        if (key <= 45)
            return QString(QChar(layout == Hiragana ? kHiragana[key] : kKatakana[key]));
        switch (key) {
        case KeyVoiced:
            return QStringLiteral(u"゛");
        case KeySemiVoiced:
            return QStringLiteral(u"゜");
        case KeySmall:
            return QStringLiteral(u"小");
        // Other kana keys past 45 show a hyphen.
        default:
            return QStringLiteral("-");
        }
    }
    if (IsBlankAlnumKey(key))
        return {};
    const QChar c(kAlnum[key]);
    // The upper-case layout capitalises the same table: key 15 is g in the lower layout and G in
    // the upper; digits and symbols stay as they are.
    return QString(layout == UpperAlnum ? c.toUpper() : c);
}

int StartLayout(int code)
{
    // Code 5 starts in katakana and code 8 in lower-case alphanumerics; an unlisted code gives 0,
    // which Command2_Click takes as no start layout.
    switch (code) {
    case 1:
    case 3:
    case 5:
    case 9:
    case 14:
        return Katakana;
    case 2:
    case 6:
    case 8:
    case 10:
    case 11:
    case 13:
        return LowerAlnum;
    case 7:
    case 12:
        return Hiragana;
    default:
        return 0;
    }
}

QString ConvertLastKana(const QString& text, KanaMark mark, KanaTables tables)
{
    // The search dialog has its own katakana-only tables; any other KanaTables value uses the
    // tables above.
    const bool search = tables == KanaTables::SearchDialog;
    QStringView from, to;
    switch (mark) {
    case KanaMark::Voiced:
        from = search ? kSearchVoicedFrom : kVoicedFrom;
        to = search ? kSearchVoicedTo : kVoicedTo;
        break;
    case KanaMark::SemiVoiced:
        from = search ? kSearchSemiVoicedFrom : kSemiVoicedFrom;
        to = search ? kSearchSemiVoicedTo : kSemiVoicedTo;
        break;
    case KanaMark::Small:
        from = search ? kSearchSmallFrom : kSmallFrom;
        to = search ? kSearchSmallTo : kSmallTo;
        break;
    }
    return kana::replaceLast(text, from, to);
}

TargetForm TargetFormOf(int code)
{
    const Destination* d = DestinationOf(code);
    return d ? d->form : TargetForm::None;
}

const Destination* DestinationOf(int code)
{
    // A linear scan returning a pointer into the static table, valid for the program's life, or
    // null.
    for (const Destination& d : kDestinations)
        if (d.code == code)
            return &d;
    return nullptr;
}

} // namespace keyboard
