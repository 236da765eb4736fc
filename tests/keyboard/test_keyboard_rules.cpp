// The screen keyboard's rules without the form: kana marks, which form a
// typed text is for, and the input-method reconversion layer.
#include "keyboard/KeyboardRules.h"
#include "keyboard/Parts.h"

#include <gtest/gtest.h>
#include <map>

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

TEST(KeyboardDestinations, CodesBelongToTheirForms)
{
    for (int code : {1, 2, 3})
        EXPECT_EQ(TargetFormOf(code), TargetForm::OrderScreen) << code;
    for (int code : {5, 6, 7, 8, 10, 11, 12, 13, 14})
        EXPECT_EQ(TargetFormOf(code), TargetForm::Registration) << code;
    EXPECT_EQ(TargetFormOf(9), TargetForm::BuildingPicker);
}

// ---------------------------------------------------------------- reconversion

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
