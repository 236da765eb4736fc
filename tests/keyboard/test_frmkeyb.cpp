// The screen keyboard form: start layouts, what each layout types, the key
// handling, sending to the order screen's search keys and to the doors of
// the other forms, closing, and the order screen's labels that open it.
#include "keyboard/FrmKeyB.h"

#include "customers/FrmBill.h"
#include "customers/FrmURec.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/ui.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <gtest/gtest.h>
#include <vector>

using namespace keyboard;

namespace {

// Expected results of FaceColor and CaptionColor. KeyColoursFollowTheLayout checks that a key's
// face and its caption report the same value, and that KeySend keeps kDarkRed in every layout.
constexpr qint64 kMenuText = 0x80000007;
constexpr qint64 kWindowText = 0x80000008;
constexpr qint64 kDarkGrey = 0x404040;
constexpr qint64 kDarkBlue = 0xC00000;
constexpr qint64 kDarkRed = 0xC0;

// Keys whose captions are hidden in the alphanumeric layouts. With key = column * 5 + row, keys 19
// to 44 in steps of five are row 4 of columns 3 to 8, and 23 is column 4 row 3, the gap between z
// and @. In hiragana these keys show とねのほもりを.
const int kBlankAlnumKeys[] = {19, 23, 24, 29, 34, 39, 44};

// A press and release at a point of a widget.
void tapAt(QWidget* w, QPoint at)
{
    // Both events carry the same local point and its screen position, so the widget sees the
    // release at the spot of the press. The press holds Qt::LeftButton, while the release reports
    // Qt::NoButton, as a real release does.
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Each test opens the keyboard through open(), which keeps the form in k for the helpers below.
// Loops that try several codes unload the keyboard and flush between cases, so every case begins
// with its own open.
class KeyboardTest : public fixture::InstallationTest {
protected:
    // What an opener does: show the keyboard, start it for its own field
    // and take the text into its own boxes.
    FrmKeyB* open(const QString& code, QWidget* form = nullptr)
    {
        k = FrmKeyB::instance();
        k->show();
        // Start runs after show and takes the code as a number. QString::toInt gives 0 for text
        // that is not a number, and 0 is one of the codes with no start layout.
        k->Start(code.toInt());
        // The connection is made only when a form is given. The form is the context object, so Qt
        // drops the connection once that form is destroyed; until then, WriteTypedText puts the
        // sent text into the box that the field code names.
        if (form)
            QObject::connect(k, &FrmKeyB::textTyped, form,
                             [form](int field, const QString& t) { keyboard::WriteTypedText(form, field, t); });
        return k;
    }
    // A touch on the key's caption.
    void press(int key) { ordertest::tap(k->Label3[key]); }
    // Keys are pressed in list order. This matters because the voiced, semi-voiced and small keys
    // act on the character typed just before them.
    void press(std::initializer_list<int> keys)
    {
        for (int key : keys)
            press(key);
    }
    QString text() const { return k->Text1->text(); }
    QString caption(int key) const { return k->Label3[key]->text(); }
    // Layout numbers as the tests use them: 1 is hiragana, 2 katakana, 3 lower-case alphanumeric
    // and 4 upper-case alphanumeric.
    int layout() const { return k->KeyLayout.toInt(); }
    bool closed() const
    {
        // Pending unloads are flushed before loaded() is read, the same order the tests follow
        // after FrmKeyB::unload. That way a close done by the last key shows as not loaded.
        forms::flushUnloaded();
        return !FrmKeyB::loaded();
    }

    // The text of a box of the registration or building-name form.
    static QString boxText(QWidget* form, const char* box)
    {
        // Boxes are looked up by object name. Most are line edits, while Text12 is a plain-text
        // memo, so both kinds are tried.
        QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(box));
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* e = qobject_cast<QPlainTextEdit*>(w))
            return e->toPlainText();
        // A missing box records a non-fatal failure and yields an empty string, so a looping test
        // goes on to its next case.
        ADD_FAILURE() << "no box " << box;
        return QString();
    }
    // Whether any line box of the form holds the text.
    static bool anyBoxHolds(QWidget* form, const QString& text)
    {
        // Only line edits are searched, and a partial match counts. The memo Text12 is checked on
        // its own where needed.
        for (QLineEdit* e : form->findChildren<QLineEdit*>())
            if (e->text().contains(text))
                return true;
        return false;
    }
    // Unloads both forms that a sent text can reach, then flushes. It is used to end each case
    // with the target forms unloaded, and to close the target while the keyboard is still up.
    static void unloadTargets()
    {
        FrmURec::unload();
        FrmBill::unload();
        forms::flushUnloaded();
    }

    FrmKeyB* k = nullptr;
};

// ---------------------------------------------------------------- start layouts

TEST_F(KeyboardTest, DoorStartsTheLayoutOfTheInputTarget)
{
    struct Case {
        const char* code;
        int layout;
        const char* key0;
    };
    // Each case gives a start code, the layout it opens in and the caption that key 0 then shows.
    // Every start leaves the text empty.
    const Case cases[] = {
        {"1", 2, "ア"}, {"2", 3, "-"}, {"3", 2, "ア"},  {"5", 2, "ア"},  {"6", 3, "-"},  {"7", 1, "あ"},
        {"8", 3, "-"},  {"9", 2, "ア"}, {"10", 3, "-"}, {"11", 3, "-"}, {"12", 1, "あ"}, {"13", 3, "-"}, {"14", 2, "ア"},
    };
    for (const Case& c : cases) {
        open(c.code);
        EXPECT_EQ(layout(), c.layout) << c.code;
        EXPECT_EQ(caption(0), QString::fromUtf8(c.key0)) << c.code;
        EXPECT_TRUE(text().isEmpty()) << c.code;
        FrmKeyB::unload();
        forms::flushUnloaded();
    }
}

// Codes 0 and 15 report layout 1, yet ordinary keys and switch keys alike keep the caption "L".
// Back space, send and close keep their own captions.
TEST_F(KeyboardTest, CodeWithoutStartLayoutLeavesTheDesignCaptions)
{
    for (const char* code : {"0", "15"}) {
        open(code);
        EXPECT_EQ(layout(), 1) << code;
        for (int key : {0, 19, 45, 51})
            EXPECT_EQ(caption(key), "L") << code << " key " << key;
        EXPECT_EQ(caption(KeyBackSpace), QStringLiteral(u"後退"));
        EXPECT_EQ(caption(KeySend), QStringLiteral(u"確定"));
        EXPECT_EQ(caption(KeyClose), QStringLiteral(u"閉じる"));
        FrmKeyB::unload();
        forms::flushUnloaded();
    }
}

TEST_F(KeyboardTest, DoorOnAnOpenKeyboardEmptiesTheTextAndStartsAgain)
{
    open("2");
    press({1, 2});
    // In lower case, key 1 types 9 and key 2 types 6, so the text before the restart is "96".
    ASSERT_EQ(text(), "96");
    // Restarting with 14 replaces layout 3 by katakana, empties the text and puts the selection
    // start back at 0.
    k->Start(14);
    EXPECT_TRUE(text().isEmpty());
    EXPECT_EQ(layout(), 2);
    EXPECT_EQ(caption(0), QStringLiteral(u"ア"));
    EXPECT_EQ(k->SelectionStart, 0);
}

TEST_F(KeyboardTest, FormIsTitledCentredAndHasNoCloseBox)
{
    open("1");
    EXPECT_EQ(k->windowTitle(), QStringLiteral(u"スクリーンキーボード"));
    EXPECT_FALSE(k->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(k->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(k->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(k->Command2->isVisible());
    EXPECT_EQ(k->size(), QSize(ui::tw(14265), ui::tw(4935)));
}

// ---------------------------------------------------------------- what each layout types

TEST_F(KeyboardTest, KanaLayoutsTypeTheFortySixKanaAndTheHyphen)
{
    struct Case {
        const char* code;
        const char16_t* typed;
    };
    const Case cases[] = {
        {"7", u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん-"},
        {"1", u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン-"},
    };
    for (const Case& c : cases) {
        open(c.code);
        // Keys 0 to 45 are the forty-six kana in table order, あ to ん; the hyphen has its own key.
        for (int key = 0; key <= 45; ++key)
            press(key);
        press(KeyHyphen);
        EXPECT_EQ(text(), QString::fromUtf16(c.typed)) << c.code;
        FrmKeyB::unload();
        forms::flushUnloaded();
    }
}

TEST_F(KeyboardTest, AlphanumericLayoutsTypeWhatTheirCaptionsShow)
{
    open("2");
    // Key numbers run down each column, starting from the rightmost. Column 0 gives - 9 6 3 + and
    // column 1 gives * 8 5 2 . and so on. The 50 keys less the seven blank ones give the 43
    // characters expected.
    for (int key = 0; key <= 49; ++key)
        press(key);
    EXPECT_EQ(text(), "-963+*852./7410gnu@fmtelszdkrycjqxbipwahov-");

    // The expected text after the second pass holds only the upper-case run, so clicking the
    // hidden Command2 empties the text before that pass.
    k->Command2->click();
    press(KeyAlnumSwitch);
    ASSERT_EQ(layout(), 4);
    for (int key = 0; key <= 49; ++key)
        press(key);
    EXPECT_EQ(text(), "-963+*852./7410GNU@FMTELSZDKRYCJQXBIPWAHOV-");
}

// On the screen, columns run right to left: the letters read in rows of
// seven from the left and the three rightmost columns are a number pad.
TEST_F(KeyboardTest, AlphanumericKeysSitWhereTheOperatorLooksForThem)
{
    open("2");
    // Reads one row across the columns from high to low, so the string runs left to right on
    // screen; a key with a hidden caption reads as "_". For example, with key = col * 5 + r, row 1
    // column 4 is key 21, the m.
    auto row = [&](int r, int fromColumn, int toColumn) {
        QString s;
        for (int col = fromColumn; col >= toColumn; --col) {
            const int key = col * 5 + r;
            s += k->Label3[key]->isVisible() ? caption(key) : QStringLiteral("_");
        }
        return s;
    };
    const char* letters[] = {"abcdefg", "hijklmn", "opqrstu", "vwxyz_@", "-______"};
    const char* pad[] = {"/*-", "789", "456", "123", "0.+"};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(row(r, 9, 3), letters[r]) << "row " << r;
        EXPECT_EQ(row(r, 2, 0), pad[r]) << "row " << r;
    }
    // The face of a key lies left of the key before it in the row.
    EXPECT_LT(k->Picture1[45]->x(), k->Picture1[40]->x());
    EXPECT_EQ(k->Picture1[50]->x(), ui::tw(120));
}

// ---------------------------------------------------------------- voiced, semi-voiced, small

TEST_F(KeyboardTest, ModifierKeysConvertTheLastKanaInBothKanaLayouts)
{
    open("7");
    // In hiragana, key 5 is か, 25 is は, 17 is つ and 2 is う.
    press({5, KeyVoiced}); // か゛
    press({25, KeySemiVoiced}); // は゜
    press({17, KeySmall}); // つ小
    press({2, KeyVoiced}); // う゛ has no voiced form
    EXPECT_EQ(text(), QStringLiteral(u"がぱっう"));

    press(KeyKanaSwitch);
    ASSERT_EQ(layout(), 2);
    // In katakana, key 15 is タ, 29 is ホ and 37 is ヨ. Each modifier acts on the kana just typed,
    // and the earlier text stays as it was.
    press({15, KeyVoiced, 29, KeySemiVoiced, 37, KeySmall});
    EXPECT_EQ(text(), QStringLiteral(u"がぱっうダポョ"));
}

TEST_F(KeyboardTest, ModifierKeysOnAnEmptyTextOnlyBeep)
{
    open("7");
    // The beep counter is read before the presses, so each of the three modifier presses must beep
    // exactly once.
    const int before = ui::beepCount();
    press({KeyVoiced, KeySemiVoiced, KeySmall});
    EXPECT_TRUE(text().isEmpty());
    EXPECT_EQ(ui::beepCount(), before + 3);
}

// ---------------------------------------------------------------- key handling

TEST_F(KeyboardTest, BackSpaceRemovesOneCharacterAndOnlyBeepsOnEmpty)
{
    open("7");
    int beeps = ui::beepCount();
    press(KeyBackSpace);
    EXPECT_TRUE(text().isEmpty());
    // Back space on an empty text beeps once and changes nothing.
    EXPECT_EQ(ui::beepCount(), ++beeps);

    press({0, 5, KeyVoiced}); // あが
    // が came from か plus the voiced key, yet it is one character, so one back space removes it
    // whole.
    press(KeyBackSpace);
    EXPECT_EQ(text(), QStringLiteral(u"あ"));
    // The second of these presses meets an empty text, and the keyboard stays loaded, so back
    // space never closes it.
    press({KeyBackSpace, KeyBackSpace});
    EXPECT_TRUE(text().isEmpty());
    EXPECT_TRUE(FrmKeyB::loaded());
}

TEST_F(KeyboardTest, LayoutKeysMoveBetweenTheFourLayouts)
{
    struct Case {
        const char* code; // starts in the layout
        int key;
        int after;
        const char16_t* key0;
    };
    // Key 50 toggles between the two kana layouts and leads from lower case to hiragana. Key 51
    // leads from either kana layout to lower case, and from lower case to upper case.
    const Case cases[] = {
        {"7", KeyKanaSwitch, 2, u"ア"}, {"7", KeyAlnumSwitch, 3, u"-"},  {"1", KeyKanaSwitch, 1, u"あ"},
        {"1", KeyAlnumSwitch, 3, u"-"}, {"2", KeyKanaSwitch, 1, u"あ"}, {"2", KeyAlnumSwitch, 4, u"-"},
    };
    for (const Case& c : cases) {
        open(c.code);
        press(c.key);
        EXPECT_EQ(layout(), c.after) << c.code << " key " << c.key;
        EXPECT_EQ(caption(0), QString::fromUtf16(c.key0)) << c.code << " key " << c.key;
        FrmKeyB::unload();
        forms::flushUnloaded();
    }
    // Upper case: key 50 leads to hiragana, key 51 back to lower case.
    open("2");
    // Trace: code 2 starts in layout 3. Key 51 gives 4, then 3 again, and a third press gives 4.
    // Key 50 from there gives 1.
    press(KeyAlnumSwitch);
    press(KeyAlnumSwitch);
    EXPECT_EQ(layout(), 3);
    press(KeyAlnumSwitch);
    press(KeyKanaSwitch);
    EXPECT_EQ(layout(), 1);
    // In hiragana, key 50 carries the half-width caption ｶﾀｶﾅ.
    EXPECT_EQ(caption(KeyKanaSwitch), QStringLiteral(u"ｶﾀｶﾅ"));
}

TEST_F(KeyboardTest, SwitchingKeepsTheTextAndBlankKeysAppearAgainInKana)
{
    open("1");
    press({0, 1}); // アイ
    press(KeyAlnumSwitch);
    // In lower case, the seven blank keys hide their captions but keep their faces shown.
    for (int key : kBlankAlnumKeys) {
        EXPECT_FALSE(k->Label3[key]->isVisible()) << key;
        EXPECT_TRUE(k->Picture1[key]->isVisible()) << key;
    }
    // In lower case, key 21 types m and key 13 types 1. The kana typed before the switch stay in
    // the text.
    press({21, 13}); // m1
    press(KeyKanaSwitch);
    EXPECT_EQ(text(), QStringLiteral(u"アイm1"));
    QString shown;
    for (int key : kBlankAlnumKeys) {
        EXPECT_TRUE(k->Label3[key]->isVisible()) << key;
        shown += caption(key);
    }
    // Back in hiragana the blank keys show their kana again: key 19 is と and key 44 is を.
    EXPECT_EQ(shown, QStringLiteral(u"とねのほもりを"));
}

TEST_F(KeyboardTest, BlankAlphanumericKeysOnlyBeep)
{
    open("2");
    press(1);
    const int before = ui::beepCount();
    for (int key : kBlankAlnumKeys)
        ordertest::tap(k->Picture1[key]); // the caption is hidden: the face takes the touch
    EXPECT_EQ(text(), "9");
    // There is one beep for each of the seven blank faces, and the 9 typed before is left alone.
    EXPECT_EQ(ui::beepCount(), before + 7);
}

TEST_F(KeyboardTest, ModifierKeysAreLettersInTheAlphanumericLayouts)
{
    open("2");
    // In lower case the modifier keys type h, o and v; after key 51 the same keys type H, O and V.
    press({KeyVoiced, KeySemiVoiced, KeySmall});
    press(KeyAlnumSwitch);
    press({KeyVoiced, KeySemiVoiced, KeySmall});
    EXPECT_EQ(text(), "hovHOV");
}

TEST_F(KeyboardTest, KeyColoursFollowTheLayout)
{
    open("1");
    auto expectKey = [&](int key, qint64 colour, const char* when) {
        EXPECT_EQ(k->FaceColor(key), colour) << when << " key " << key;
        EXPECT_EQ(k->CaptionColor(key), colour) << when << " key " << key;
    };
    // Keys 0 to 14, the three rightmost columns, change colour with the layout, while KeySend
    // stays dark red throughout.
    for (int key = 0; key <= 14; ++key)
        expectKey(key, kWindowText, "katakana");
    for (int key = KeyVoiced; key <= KeySmall; ++key)
        expectKey(key, kDarkGrey, "katakana");
    expectKey(KeySend, kDarkRed, "katakana");

    press(KeyAlnumSwitch);
    for (int key = 0; key <= 14; ++key)
        expectKey(key, kDarkBlue, "after key 51");
    for (int key = KeyVoiced; key <= KeySmall; ++key)
        expectKey(key, kMenuText, "after key 51");
    expectKey(KeySend, kDarkRed, "after key 51");

    // Key 50 from lower case leads to hiragana and turns the modifier keys grey again.
    press(KeyKanaSwitch);
    for (int key = KeyVoiced; key <= KeySmall; ++key)
        expectKey(key, kDarkGrey, "after key 50");

    // Opening straight into an alphanumeric layout keeps the modifier keys'
    // previous colour.
    k->Start(2);
    for (int key = KeyVoiced; key <= KeySmall; ++key)
        expectKey(key, kDarkGrey, "door to lower case");
    expectKey(KeySend, kDarkRed, "door to lower case");
}

TEST_F(KeyboardTest, EveryTouchRunsTheKeyOnceWhereverItLandsOnTheKey)
{
    open("7");
    // On the caption, and on the face above and below the caption.
    ordertest::tap(k->Label3[5]);
    // Touches near the top and bottom edges of the face land outside the caption and still type.
    // Each of the three touches adds one か.
    tapAt(k->Picture1[5], QPoint(k->Picture1[5]->width() / 2, 2));
    tapAt(k->Picture1[5], QPoint(k->Picture1[5]->width() / 2, k->Picture1[5]->height() - 2));
    EXPECT_EQ(text(), QStringLiteral(u"かかか"));

    // A quick second touch arrives as a double click and still types.
    QWidget* cap = k->Label3[0];
    const QPointF c(cap->width() / 2.0, cap->height() / 2.0);
    const QPointF g = cap->mapToGlobal(c);
    // tap gives the first press and release. Qt reports the next quick press as
    // MouseButtonDblClick instead of a press, and the keyboard types on that too, which gives the
    // two あ.
    ordertest::tap(cap);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, c, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cap, &dbl);
    QMouseEvent rel(QEvent::MouseButtonRelease, c, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cap, &rel);
    EXPECT_EQ(text(), QStringLiteral(u"かかかああ"));

    // A press that slides off the key before release types nothing.
    QMouseEvent down(QEvent::MouseButtonPress, c, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cap, &down);
    // The release point lies 40 pixels right of the caption's edge, so the press and the release
    // are not on the same key and nothing is typed.
    const QPointF outside(cap->width() + 40.0, c.y());
    QMouseEvent up(QEvent::MouseButtonRelease, outside, cap->mapToGlobal(outside), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(cap, &up);
    EXPECT_EQ(text(), QStringLiteral(u"かかかああ"));
}

TEST_F(KeyboardTest, EachKeyLeavesTheWholeTextSelected)
{
    open("7");
    press({0, 1, 2});
    // The selection covers the whole text after each typed key, and again after back space.
    EXPECT_EQ(k->Text1->selectedText(), QStringLiteral(u"あいう"));
    press(KeyBackSpace);
    EXPECT_EQ(k->Text1->selectedText(), QStringLiteral(u"あい"));
}

TEST_F(KeyboardTest, TextHasNoLengthLimit)
{
    open("2");
    // 40000 characters exceed the 32767 default maxLength of a QLineEdit. The key still appends,
    // giving 40001.
    const QString longText(40000, QChar('1'));
    k->Text1->setText(longText);
    press(13);
    EXPECT_EQ(text().size(), 40001);
    EXPECT_EQ(text(), longText + "1");
}

TEST_F(KeyboardTest, CloseKeyDropsTheText)
{
    FrmURec* reg = FrmURec::instance();
    // Code 5 would write Text17 and Text16 on send; closing instead leaves both empty.
    open("5", reg);
    press({0, 1});
    press(KeyClose);
    EXPECT_TRUE(closed());
    EXPECT_EQ(reg->Text17->text(), "");
    EXPECT_EQ(reg->Text16->text(), "");

    // Reopened, the keyboard starts empty.
    open("5");
    EXPECT_TRUE(text().isEmpty());
}

TEST_F(KeyboardTest, ClosingTheWindowDropsTheTextToo)
{
    FrmURec* reg = FrmURec::instance();
    open("7", reg);
    press({0, 1});
    // Closing the window drops the text just as KeyClose does, so code 7's box Text33 stays empty.
    k->close();
    EXPECT_TRUE(closed());
    EXPECT_EQ(reg->Text33->text(), "");
}

TEST_F(KeyboardTest, ReconversionRequestLeavesTheTextAsItIs)
{
    open("7");
    press({0, 1});
    // After a reconversion request the keyboard stays loaded and its text is unchanged.
    k->RequestReconversion();
    EXPECT_EQ(text(), QStringLiteral(u"あい"));
    EXPECT_TRUE(FrmKeyB::loaded());
}

// ---------------------------------------------------------------- sending to the other forms

TEST_F(KeyboardTest, SendWritesTheTextIntoTheBoxOfItsForm)
{
    struct Case {
        const char* code;
        const char* form; // "R" registration, "B" building names
        const char* box;
        const char16_t* written;
    };
    // Code 5 writes both Text17 and Text16, and code 14 writes only Text16. Code 12 appends to the
    // memo after a space, so the preset "辛め" becomes "辛め タナカ".
    const Case cases[] = {
        {"5", "R", "Text17", u"タナカ"},  {"5", "R", "Text16", u"タナカ"}, {"6", "R", "Text15", u"タナカ"},
        {"7", "R", "Text33", u"タナカ"},  {"8", "R", "Text6", u"タナカ"},  {"9", "B", "Text2", u"タナカ"},
        {"10", "R", "Text21", u"タナカ"}, {"11", "R", "Text11", u"タナカ"}, {"12", "R", "Text12", u"辛め タナカ"},
        {"13", "R", "Text34", u"タナカ"}, {"14", "R", "Text16", u"タナカ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.box);
        FrmURec* reg = FrmURec::instance();
        FrmBill* bill = FrmBill::instance();
        reg->Text12->setPlainText(QStringLiteral(u"辛め")); // a memo gets the text after a space
        // form is the one the code belongs to, and other is the form that must not receive the
        // text. Code 9 goes to the building-name form; all other codes go to registration.
        QWidget* form = *c.form == 'R' ? static_cast<QWidget*>(reg) : bill;
        QWidget* other = *c.form == 'R' ? static_cast<QWidget*>(bill) : reg;
        open(c.code, form);
        k->Text1->setText(QStringLiteral(u"タナカ"));
        press(KeySend);
        EXPECT_EQ(boxText(form, c.box), QString::fromUtf16(c.written));
        EXPECT_FALSE(anyBoxHolds(other, QStringLiteral(u"タナカ")));
        // A successful send closes the keyboard.
        EXPECT_TRUE(closed());
        // Both forms are unloaded so the next case starts with neither target loaded.
        unloadTargets();
    }
}

TEST_F(KeyboardTest, SendToAClosedFormWritesNothingAndOpensNothing)
{
    for (const char* code : {"5", "9"}) {
        // The form that started the keyboard is closed while it is up.
        QWidget* form = QByteArray(code) == "5" ? static_cast<QWidget*>(FrmURec::instance()) : FrmBill::instance();
        open(code, form);
        // The target is unloaded after open, while the keyboard is still up.
        unloadTargets();
        k->Text1->setText("ABC");
        press(KeySend);
        EXPECT_TRUE(closed()) << code;
        // Neither form is loaded after the send, so sending does not call up the unloaded form to
        // write into it.
        EXPECT_FALSE(FrmURec::loaded()) << code;
        EXPECT_FALSE(FrmBill::loaded()) << code;
    }
}

TEST_F(KeyboardTest, SendUsesTheCodeCurrentAtTheTouch)
{
    FrmURec* reg = FrmURec::instance();
    open("14", reg);
    // In katakana, key 0 types ア.
    press({0});
    reg->Label30_Click(2); // the registration screen opened its address picker meanwhile
    press(KeySend);
    // Text33 receives the text rather than code 14's Text16. So the box is chosen from the code
    // held when KeySend is touched, not the code given at open.
    EXPECT_EQ(reg->Text33->text(), QStringLiteral(u"ア"));
    EXPECT_EQ(reg->Text16->text(), "");
}

TEST_F(KeyboardTest, SendForACodeWithoutAFieldOnlyBeeps)
{
    FrmURec* reg = FrmURec::instance();
    FrmBill* bill = FrmBill::instance();
    // Codes 0, 4 and 15 name no box. The send beeps once, keeps the keyboard open with its text,
    // and leaves the code unchanged.
    for (const char* code : {"0", "4", "15"}) {
        open(code, reg);
        k->Text1->setText("ABC");
        const int before = ui::beepCount();
        press(KeySend);
        EXPECT_EQ(ui::beepCount(), before + 1) << code;
        EXPECT_FALSE(closed()) << code;
        EXPECT_EQ(text(), "ABC") << code;
        EXPECT_EQ(k->targetCode(), QByteArray(code).toInt());
        FrmKeyB::unload();
        forms::flushUnloaded();
    }
    // Across all three codes, no line box and not the memo received the text.
    EXPECT_FALSE(anyBoxHolds(reg, "ABC"));
    EXPECT_FALSE(anyBoxHolds(bill, "ABC"));
    EXPECT_EQ(reg->Text12->toPlainText(), "");
}

// ---------------------------------------------------------------- the order screen

class KeyboardOrderScreenTest : public ordertest::OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        // The search pad is shown so that Command19 is visible; the focus checks below depend on
        // it.
        ordertest::control<QGroupBox>(f, "Frame4(2)")->show(); // the search pad
    }
    // Checks loaded() first, so asking for the keyboard never calls instance() when none is
    // loaded.
    FrmKeyB* keyboard() const { return FrmKeyB::loaded() ? FrmKeyB::instance() : nullptr; }
    void press(int key) { ordertest::tap(FrmKeyB::instance()->Label3[key]); }
    bool keyboardClosed() const
    {
        forms::flushUnloaded();
        return !FrmKeyB::loaded();
    }
};

TEST_F(KeyboardOrderScreenTest, SearchLabelsOpenTheKeyboardForTheirSearchKey)
{
    struct Case {
        const char* label;
        const char* box;
        const char* code;
        int layout;
        std::vector<int> keys;
        const char16_t* typed;
    };
    // Worked keys for code 1, katakana: ハ plus voiced gives バ, then 12 is ス and 31 is ミ. For code
    // 2, lower case, keys 14, 8, 1 and 7 are 0, 2, 9 and 5 on the pad. For code 3, katakana, the
    // keys give サ, then ツ made small, then オ.
    const Case cases[] = {
        {"Label30", "Text20", "1", 2, {25, KeyVoiced, 12, 31}, u"バスミ"},
        {"Label31", "Text22", "2", 3, {14, 8, 1, 7}, u"0295"},
        {"Label32", "Text23", "3", 2, {10, 17, KeySmall, 4}, u"サッオ"},
    };
    for (const Case& c : cases) {
        const auto keys = ordertest::searchKeys(f);
        // All three search keys are filled first, so the test can see that opening any label
        // empties every one of them.
        keys[0]->setText("a");
        keys[1]->setText("b");
        keys[2]->setText("c");
        const int beeps = ui::beepCount();
        // One tap on the label beeps once, empties the keys and opens the keyboard as a child of
        // the order screen.
        ordertest::tap(ordertest::control<QLabel>(f, c.label));
        EXPECT_EQ(ui::beepCount(), beeps + 1) << c.code;
        EXPECT_TRUE(keys[0]->text().isEmpty() && keys[1]->text().isEmpty() && keys[2]->text().isEmpty());
        FrmKeyB* k = keyboard();
        ASSERT_NE(k, nullptr) << c.code;
        EXPECT_EQ(k->targetCode(), QByteArray(c.code).toInt());
        EXPECT_TRUE(k->isVisible());
        EXPECT_EQ(k->parentWidget(), f);
        EXPECT_EQ(k->KeyLayout.toInt(), c.layout) << c.code;

        for (int key : c.keys)
            press(key);
        press(KeySend);
        EXPECT_EQ(ordertest::control<QLineEdit>(f, c.box)->text(), QString::fromUtf16(c.typed)) << c.code;
        // After a send, the focus moves to Command19 on the visible search pad.
        EXPECT_EQ(f->focusWidget(), ordertest::control<QPushButton>(f, "Command19")) << c.code;
        EXPECT_TRUE(keyboardClosed()) << c.code;
    }
}

TEST_F(KeyboardOrderScreenTest, EmptyTextEmptiesTheSearchKeyAndDoesNotSearch)
{
    // Label30 opens code 1 for Text20.
    ordertest::tap(ordertest::control<QLabel>(f, "Label30"));
    ordertest::control<QLineEdit>(f, "Text20")->setText(QStringLiteral(u"ヤマ")); // typed meanwhile on the screen
    const int listRows = ordertest::control<FlexGrid>(f, "List1")->Rows();
    // The keyboard's text is empty, so the send clears Text20 even though "ヤマ" was typed there
    // meanwhile.
    press(KeySend);
    EXPECT_TRUE(ordertest::control<QLineEdit>(f, "Text20")->text().isEmpty());
    EXPECT_EQ(f->focusWidget(), ordertest::control<QPushButton>(f, "Command19"));
    // List1's row count is unchanged, which is the sign that no search ran.
    EXPECT_EQ(ordertest::control<FlexGrid>(f, "List1")->Rows(), listRows);
    EXPECT_TRUE(keyboardClosed());
}

// The keyboard stays open while staff leave the search pad: its text still
// goes into the key, but the focus does not go to a 検索 out of sight.
TEST_F(KeyboardOrderScreenTest, SearchPadLeftWhileTypingKeepsTheFocusOffItsHiddenButton)
{
    ordertest::tap(ordertest::control<QLabel>(f, "Label31"));
    ordertest::control<QPushButton>(f, "Command13")->click(); // メニュー: the home pad
    // Command13 hides the pad, so Command19 is hidden before the send.
    ASSERT_FALSE(ordertest::control<QPushButton>(f, "Command19")->isVisible());
    press(14);
    press(KeySend);
    EXPECT_EQ(ordertest::control<QLineEdit>(f, "Text22")->text(), "0");
    EXPECT_NE(f->focusWidget(), ordertest::control<QPushButton>(f, "Command19"));
    EXPECT_TRUE(keyboardClosed());
}

TEST_F(KeyboardOrderScreenTest, HiddenOrderScreenIsWrittenWithoutMovingItsFocus)
{
    // Focus is put on Text22 before hiding, so the check below can see that it was not moved to
    // Command19.
    ordertest::control<QLineEdit>(f, "Text22")->setFocus();
    f->hide();
    FrmKeyB* k = FrmKeyB::instance();
    k->show();
    // Code 2 writes Text22 of the order screen. The connection is made by hand, as the fixture's
    // open() would do.
    k->Start(2);
    QObject::connect(k, &FrmKeyB::textTyped, f,
                     [this](int field, const QString& t) { keyboard::WriteTypedText(f, field, t); });
    // In lower case, key 13 types 1.
    press(13);
    press(KeySend);
    EXPECT_EQ(ordertest::control<QLineEdit>(f, "Text22")->text(), "1");
    EXPECT_NE(f->focusWidget(), ordertest::control<QPushButton>(f, "Command19"));
    EXPECT_TRUE(keyboardClosed());
}

} // namespace
