// The postal customer barcode text, against worked examples: the check
// character, the filler, the letter codes, the cut at 13 characters and
// the texts that cannot be coded.
#include "labels/CustomerBarcode.h"
#include "labels/FrmLabelP.h"
#include "fixtures/Installation.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* postal;
    const char* number;
    const char* text; // "" no barcode
    bool failed;
};

TEST(CustomerBarcode, WorkedExamples)
{
    const Case cases[] = {
        // Words become hyphens; sum 157, check 14 "D".
        {"1234567", "3丁目5番地12号", "(12345673-5-12DDDDDDDD)", false},
        // Full-width digits and hyphen narrowed; sum 190, check "0".
        {"1234567", "３－９", "(12345673-9DDDDDDDDDD0)", false},
        // Sum 180: check value 10 is the hyphen.
        {"1234567", "1-1", "(12345671-1DDDDDDDDDD-)", false},
        // Letters become a control code and a digit.
        {"1234567", "1-2A", "(12345671-2A0DDDDDDDD7)", false},
        {"1234567", "k", "(1234567B0DDDDDDDDDDDE)", false},
        // Only the first 13 characters of the address number.
        {"1234567", "1234-5678-9012-345", "(12345671234-5678-9011)", false},
        // One hyphen dropped at each end, then one trailing F.
        {"1234567", "-3-5-", "(12345673-5DDDDDDDDDD4)", false},
        {"1234567", "1F", "(12345671DDDDDDDDDDDDB)", false},
        {"1234567", "5の3", "(12345675-3DDDDDDDDDD4)", false},
        {"1234567", "5ノ3", "(12345675-3DDDDDDDDDD4)", false},
        {"1234567", "1・2", "(123456712DDDDDDDDDDD5)", false},
        // A postal code with its hyphen: the check covers the first 20 of 21.
        {"123-4567", "1-1", "(123-45671-1DDDDDDDDDDD)", false},
        // Emptied by the drops: no barcode and no failure.
        {"1234567", "F", "", false},
        {"1234567", "-", "", false},
        // Failures: nothing to code, a short postal code, characters without a code.
        {"1234567", "", "", true},
        {"1234567", "・", "", true},
        {"123456", "1-1", "", true},
        {"1234567", "1 2", "", true},
        {"1234567", "3丁目5番地ー12", "", true},
        {"1234567", "仙台3", "", true},
    };
    for (const Case& c : cases) {
        const labels::CustomerBarcode b = labels::BuildCustomerBarcode(QString::fromUtf8(c.postal),
                                                                       QString::fromUtf8(c.number));
        EXPECT_EQ(b.text, QString::fromUtf8(c.text)) << c.postal << " " << c.number;
        EXPECT_EQ(b.failed, c.failed) << c.postal << " " << c.number;
    }
}

TEST(CustomerBarcode, DataTextIsPostalCodeAndThirteenCharacters)
{
    const auto b = labels::BuildCustomerBarcode("1234567", "3丁目5番地12号");
    EXPECT_EQ(b.dataText, "12345673-5-12DDDDDDD");
}

TEST(CustomerBarcode, CheckCharValues)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"}, {"9", "9"}, {"-", "10"}, {"A", "11"}, {"D", "14"}, {"H", "18"}, {"I", "I"}, {"", ""}, {"a", "a"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(labels::BarcodeCheckChar(in), QString(out)) << in;
}

class FrmLabelPBarcode : public fixture::InstallationTest {};

TEST_F(FrmLabelPBarcode, ScreenRoutineShowsTheReadingErrorOnlyOnFailure)
{
    FrmLabelP* f = FrmLabelP::instance();
    f->mPostalCodeText = "1234567";
    f->mAddressNumberText = "1-1";
    f->BuildCustomerBarcode();
    EXPECT_EQ(f->mBarcodeText, "(12345671-1DDDDDDDDDD-)");
    EXPECT_EQ(f->mAddressNumberText, "12345671-1DDDDDDDDDD");
    EXPECT_TRUE(msgbox::shown().isEmpty());

    f->mAddressNumberText = "F";
    f->BuildCustomerBarcode();
    EXPECT_EQ(f->mBarcodeText, "");
    EXPECT_TRUE(msgbox::shown().isEmpty());

    f->mAddressNumberText = "1 2";
    f->BuildCustomerBarcode();
    EXPECT_EQ(f->mBarcodeText, "");
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].title, "読み込みエラー");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    EXPECT_EQ(msgbox::shown()[0].text,
              "番地、部屋番号に不正な文字がある為、カスタマーバーコードの読み込みが行えませんでした。\n"
              "カスタマーバーコードをご利用の場合は住所データを再度ご確認下さい。\n"
              "通常の印刷には支障はありせん。");
}

} // namespace
