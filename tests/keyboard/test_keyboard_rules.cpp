// The screen keyboard's rules without the form: kana marks, where a typed
// text is written, and the input-method reconversion layer.
#include "keyboard/KeyboardRules.h"
#include "keyboard/Parts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <vector>

using namespace keyboard;

namespace {

// ---------------------------------------------------------------- kana marks

struct MarkCase {
    const char* before;
    KanaMark mark;
    const char* after;
};

const MarkCase kMarkCases[] = {
    {"か", KanaMark::Voiced, "が"},
    {"が", KanaMark::Voiced, "が"},       // already voiced
    {"かか", KanaMark::Voiced, "かが"},   // only the last character
    {"ト", KanaMark::Voiced, "ド"},
    {"ほ", KanaMark::Voiced, "ぼ"},
    {"ツ", KanaMark::Voiced, "ヅ"},
    {"う", KanaMark::Voiced, "う"},       // no voiced form in the table
    {"ウ", KanaMark::Voiced, "ウ"},
    {"は", KanaMark::SemiVoiced, "ぱ"},
    {"ホ", KanaMark::SemiVoiced, "ポ"},
    {"ば", KanaMark::SemiVoiced, "ば"},   // only from the plain kana
    {"か", KanaMark::SemiVoiced, "か"},
    {"つ", KanaMark::Small, "っ"},
    {"っ", KanaMark::Small, "っ"},        // no way back
    {"ヨ", KanaMark::Small, "ョ"},
    {"あア", KanaMark::Small, "あァ"},
    {"わ", KanaMark::Small, "わ"},
    {"ワ", KanaMark::Small, "ワ"},
    {"か", KanaMark::Small, "か"},
    {"ケ", KanaMark::Small, "ケ"},
    {"か-", KanaMark::Voiced, "か-"},     // no kana at the end
    {"は1", KanaMark::SemiVoiced, "は1"},
    {"つa", KanaMark::Small, "つa"},
    {"", KanaMark::Voiced, ""},
    {"", KanaMark::SemiVoiced, ""},
    {"", KanaMark::Small, ""},
};

TEST(KeyboardKanaMarks, LastCharacterTakesItsMarkWhereTheTableHasOne)
{
    for (const MarkCase& c : kMarkCases)
        EXPECT_EQ(ConvertLastKana(QString::fromUtf8(c.before), c.mark), QString::fromUtf8(c.after))
            << c.before << " mark " << int(c.mark);
}

// Every kana of both blocks: exactly 40 take a voiced form (the next code),
// 10 a semi-voiced form (two codes on) and 18 a small form (the code before).
TEST(KeyboardKanaMarks, TablesCoverExactlyTheListedKana)
{
    const std::map<KanaMark, std::pair<int, int>> expected = {
        {KanaMark::Voiced, {40, +1}}, {KanaMark::SemiVoiced, {10, +2}}, {KanaMark::Small, {18, -1}}};
    for (const auto& [mark, countAndStep] : expected) {
        int changed = 0;
        for (char16_t u = 0x3041; u <= 0x30FF; ++u) {
            const QString plain(QChar{u});
            const QString out = ConvertLastKana(plain, mark);
            if (out == plain)
                continue;
            ++changed;
            EXPECT_EQ(out.at(0).unicode(), u + countAndStep.second) << "U+" << std::hex << int(u);
        }
        EXPECT_EQ(changed, countAndStep.first) << "mark " << int(mark);
    }
    // Half-width katakana take no mark.
    EXPECT_EQ(ConvertLastKana(QStringLiteral(u"ｶ"), KanaMark::Voiced), QStringLiteral(u"ｶ"));
}

// ---------------------------------------------------------------- where the text goes

// A stand-in with the boxes of the customer registration form.
class RegistrationLike : public QWidget {
public:
    RegistrationLike()
    {
        for (const char* name : {"Text6", "Text11", "Text15", "Text16", "Text17", "Text18", "Text21", "Text33",
                                 "Text34"}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(name);
            boxes[name] = e;
        }
        memo = new QPlainTextEdit(this);
        memo->setObjectName("Text12");
        save = new QPushButton(this);
        save->setObjectName("Command3(9)");
    }
    QString box(const char* name) const { return boxes.at(name)->text(); }
    std::map<std::string, QLineEdit*> boxes;
    QPlainTextEdit* memo;
    QPushButton* save;
};

TEST(KeyboardDestinations, EachRegistrationCodeWritesItsBoxesAndMovesTheFocusOn)
{
    struct Case {
        int code;
        std::vector<const char*> written;
        const char* focus;
    };
    const Case cases[] = {
        {5, {"Text17", "Text16"}, "Text15"}, {6, {"Text15"}, "Text33"},  {7, {"Text33"}, "Text18"},
        {8, {"Text6"}, "Text6"},             {10, {"Text21"}, "Text12"}, {11, {"Text11"}, "Text12"},
        {13, {"Text34"}, "Text33"},          {14, {"Text16"}, "Text15"},
    };
    for (const Case& c : cases) {
        RegistrationLike form;
        form.show();
        ASSERT_TRUE(WriteTypedText(&form, c.code, QStringLiteral(u"ヤマダ")));
        for (const auto& [name, box] : form.boxes) {
            const bool shouldHave = std::find_if(c.written.begin(), c.written.end(), [&](const char* n) {
                                        return name == n;
                                    }) != c.written.end();
            EXPECT_EQ(box->text(), shouldHave ? QStringLiteral(u"ヤマダ") : QString()) << c.code << " " << name;
        }
        ASSERT_NE(form.focusWidget(), nullptr) << c.code;
        EXPECT_EQ(form.focusWidget()->objectName(), c.focus) << c.code;
    }
}

TEST(KeyboardDestinations, MemoReceivesTheTextAfterOneSpace)
{
    struct Case {
        const char* memo;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {"", "XY", "XY"},
        {"ABC", "XY", "ABC XY"},
        {"ABC", "", "ABC "},
    };
    for (const Case& c : cases) {
        RegistrationLike form;
        form.show();
        form.memo->setPlainText(c.memo);
        ASSERT_TRUE(WriteTypedText(&form, 12, QString::fromUtf8(c.typed)));
        EXPECT_EQ(form.memo->toPlainText(), QString::fromUtf8(c.after)) << c.memo << "+" << c.typed;
        EXPECT_EQ(form.focusWidget(), form.save);
    }
}

TEST(KeyboardDestinations, HiddenFormIsWrittenButKeepsItsFocus)
{
    RegistrationLike form; // loaded, not shown
    ASSERT_TRUE(WriteTypedText(&form, 6, "0822"));
    EXPECT_EQ(form.box("Text15"), "0822");
    EXPECT_EQ(form.focusWidget(), nullptr);
}

TEST(KeyboardDestinations, CodesWithoutABoxWriteNothing)
{
    for (int code : {0, 4, 15, 16, -1}) {
        RegistrationLike form;
        EXPECT_FALSE(WriteTypedText(&form, code, "X")) << code;
        EXPECT_EQ(TargetFormOf(code), TargetForm::None) << code;
        for (const auto& [name, box] : form.boxes)
            EXPECT_TRUE(box->text().isEmpty()) << code << " " << name;
    }
    // A form that lacks the named box is left alone too.
    QWidget bare;
    EXPECT_FALSE(WriteTypedText(&bare, 5, "X"));
}

TEST(KeyboardDestinations, CodesBelongToTheirForms)
{
    for (int code : {1, 2, 3})
        EXPECT_EQ(TargetFormOf(code), TargetForm::OrderScreen) << code;
    for (int code : {5, 6, 7, 8, 10, 11, 12, 13, 14})
        EXPECT_EQ(TargetFormOf(code), TargetForm::Registration) << code;
    EXPECT_EQ(TargetFormOf(9), TargetForm::BuildingPicker);
}

// ---------------------------------------------------------------- reconversion

TEST(KeyboardReconversion, NoInputMethodOffersIt)
{
    for (auto way : {Parts::ReconversionWay::MessageProtocol, Parts::ReconversionWay::ReconversionString,
                     Parts::ReconversionWay::InputMethodLibrary})
        EXPECT_FALSE(Parts::InputMethodOffers(way));
    QLineEdit box;
    box.setText(QStringLiteral(u"かんじ"));
    box.selectAll();
    EXPECT_FALSE(Parts::ImeReconvert(&box));
    EXPECT_EQ(box.text(), QStringLiteral(u"かんじ"));
    EXPECT_EQ(box.selectedText(), QStringLiteral(u"かんじ"));
}

TEST(KeyboardReconversion, AnsiByteLengthCountsFullWidthAsTwo)
{
    EXPECT_EQ(Parts::AnsiByteLength(QString()), 0);
    EXPECT_EQ(Parts::AnsiByteLength(QStringLiteral(u"漢字")), 4);
    EXPECT_EQ(Parts::AnsiByteLength(QStringLiteral(u"漢字") + QChar(0)), 5);
    EXPECT_EQ(Parts::AnsiByteLength("abc-1"), 5);
    EXPECT_EQ(Parts::AnsiByteLength(QStringLiteral(u"ｱｲ")), 2);
    EXPECT_EQ(Parts::AnsiByteLength(QStringLiteral(u"ア1")), 3);
}

} // namespace
