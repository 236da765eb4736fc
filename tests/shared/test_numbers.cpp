// Every number reader on the same texts, side by side: the leading-number
// rule (Val, ValWhole, DecimalUnits), the strict reading (StrictNumber,
// StrictWhole) and the typed administration values (TypedWhole,
// TypedDecimal); full-width forms read as their ASCII ones.
#include "platform/db.h"
#include "shared/Numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <optional>

namespace {

// kMax and kMin are the bounds that ValWhole, StrictWhole and RoundHalfEven saturate to, and kMax
// is also the top of the range TypedWhole is given in the table.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
// In a table column, no marks a text the reader refuses: StrictNumber and StrictWhole throw, and
// TypedWhole and TypedDecimal return an empty optional.
constexpr std::nullopt_t no = std::nullopt;

// One row per text, with one column for each reader's expected result on it.
struct Case {
    QString text;
    double val;
    qint64 valWhole;
    const char* decimal; // DecimalText(DecimalUnits(text))
    std::optional<double> strict;   // nothing: StrictNumber throws
    std::optional<qint64> strictWhole;
    std::optional<qint64> typedWhole;   // 0 .. kMax
    std::optional<double> typedDecimal; // 0 .. 1e30
};

// Val and ValWhole take the leading number and ignore what follows, so "12ab" gives 12 and "1e3"
// gives 1, since no exponent is read. They drop grouping commas anywhere ("12,00" is 1200). The
// strict and typed readers refuse any group that is not three digits. ValWhole rounds halves to
// even: "-2.5" gives -2, " -3.5x" gives -4 and "1.5" gives 2.
const Case kCases[] = {
    // text                    Val       ValWhole  Decimal       Strict    StrictWhole TypedWhole TypedDecimal
    {"1,200",                  1200,     1200,     "1200",       1200,     1200,       1200,      1200},
    {"0000000005",             5,        5,        "5",          5,        5,          5,         5},
    {"0,005",                  5,        5,        "5",          5,        5,          5,         5},
    {"12,00",                  1200,     1200,     "1200",       no,       no,         no,        no},
    {"1,,2",                   12,       12,       "12",         no,       no,         no,        no},
    {"12ab",                   12,       12,       "12",         no,       no,         no,        no},
    {"10:00:00",               10,       10,       "10",         no,       no,         no,        no},
    {"",                       0,        0,        "0",          no,       no,         no,        no},
    {"   ",                    0,        0,        "0",          no,       no,         no,        no},
    {"abc",                    0,        0,        "0",          no,       no,         no,        no},
    {",5",                     0,        0,        "0",          no,       no,         no,        no},
    {"-",                      0,        0,        "0",          no,       no,         no,        no},
    {" -3.5x",                 -3.5,     -4,       "-3.5",       no,       no,         no,        no},
    {"-2.5",                   -2.5,     -2,       "-2.5",       -2.5,     -2,         no,        no},
    {"+7",                     7,        7,        "7",          7,        7,          no,        no},
    {"- 5",                    -5,       -5,       "-5",         no,       no,         no,        no},
    {"\t12",                   12,       12,       "12",         12,       12,         12,        12},
    {"0.07",                   0.07,     0,        "0.07",       0.07,     0,          no,        0.07},
    {".5",                     0.5,      0,        "0.5",        0.5,      0,          no,        no},
    {"1.5",                    1.5,      2,        "1.5",        1.5,      2,          no,        1.5},
    {"5.",                     5,        5,        "5",          5,        5,          no,        no},
    {"2.5000000001",           2.5000000001, 3,    "2.5",        2.5000000001, 3,      no,        2.5000000001},
    {" 1,234,567.891 ",        1234567.891, 1234568, "1234567.891", 1234567.891, 1234568, no,    1234567.891},
    {"1.23456789012",          1.23456789012, 1,   "1.23456789", 1.23456789012, 1,     no,        1.23456789012},
    {"1e3",                    1,        1,        "1",          no,       no,         no,        no},
    {"¥1,000",                 0,        0,        "0",          no,       no,         no,        no},
    {"1,000円",                1000,     1000,     "1000",       no,       no,         no,        no},
    {"１２３",                 123,      123,      "123",        123,      123,        123,       123},
    {"１，２００",             1200,     1200,     "1200",       1200,     1200,       1200,      1200},
    {"１,２００",              1200,     1200,     "1200",       1200,     1200,       1200,      1200},
    {"\u3000１０\u3000",        10,       10,       "10",         10,       10,         10,        10},
    {"０．０７",               0.07,     0,        "0.07",       0.07,     0,          no,        0.07},
    {"－３．５",               -3.5,     -4,       "-3.5",       -3.5,     -4,         no,        no},
    {"１０ｋｇ",               10,       10,       "10",         no,       no,         no,        no},
    {"１ｅ３０９",             1,        1,        "1",          no,       no,         no,        no},
    {"١٢",                     0,        0,        "0",          no,       no,         no,        no},
    {"inf",                    0,        0,        "0",          no,       no,         no,        no},
    {"nan",                    0,        0,        "0",          no,       no,         no,        no},
    {"1234567890.5",           1234567890.5, 1234567890, "999999999.5", 1234567890.5, 1234567890, no, 1234567890.5},
    {"9223372036854775807",    9223372036854775807.0, kMax, "999999999", 9223372036854775807.0, kMax, kMax, 9223372036854775807.0},
    {"9223372036854775808",    9223372036854775808.0, kMax, "999999999", 9223372036854775808.0, no, no, 9223372036854775808.0},
    {"12345678901234567890",   12345678901234567890.0, kMax, "999999999", 12345678901234567890.0, no, no, 12345678901234567890.0},
    {"-12345678901234567890",  -12345678901234567890.0, kMin, "-999999999", -12345678901234567890.0, no, no, no},
    {"1" + QString(400, '0'),  DBL_MAX,  kMax,     "999999999",  no,       no,         no,        no},
};

// DecimalUnits keeps nine fraction digits and clamps the whole part to nine digits while keeping
// the fraction, so "1234567890.5" becomes "999999999.5" and "1.23456789012" becomes "1.23456789".
TEST(NumberReaders, EveryReaderOnTheSameTexts)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_DOUBLE_EQ(numbers::Val(c.text), c.val);
        EXPECT_EQ(numbers::ValWhole(c.text), c.valWhole);
        // The units are compared through their printed form, which drops trailing zeros:
        // "2.5000000001" prints as "2.5".
        EXPECT_EQ(numbers::DecimalText(numbers::DecimalUnits(c.text)), c.decimal);
        // StrictNumber takes the whole text as one number. Surrounding tabs and full-width spaces
        // are allowed, but a gap after the sign, an exponent, a unit or an overflow is not. The
        // 401-digit text throws, while Val saturates it to DBL_MAX.
        if (c.strict)
            EXPECT_DOUBLE_EQ(numbers::StrictNumber(c.text), *c.strict);
        else
            EXPECT_THROW(numbers::StrictNumber(c.text), db::Error);
        // StrictWhole rounds like ValWhole but throws past the qint64 range, as with
        // 9223372036854775808.
        if (c.strictWhole)
            EXPECT_EQ(numbers::StrictWhole(c.text), *c.strictWhole);
        else
            EXPECT_THROW(numbers::StrictWhole(c.text), db::Error);
        // TypedWhole refuses signs and decimal points ("+7", "5.", "0.07"). It returns an
        // optional, which is compared directly with the column.
        EXPECT_EQ(numbers::TypedWhole(c.text, 0, kMax), c.typedWhole);
        // TypedDecimal takes plain fractions such as "0.07". It refuses ".5", "5." and signed
        // texts.
        const auto typedDecimal = numbers::TypedDecimal(c.text, 0, 1e30);
        // Presence is checked first and the value after it with EXPECT_DOUBLE_EQ, because
        // comparing the optionals would compare the doubles exactly.
        EXPECT_EQ(typedDecimal.has_value(), c.typedDecimal.has_value());
        if (typedDecimal && c.typedDecimal) {
            EXPECT_DOUBLE_EQ(*typedDecimal, *c.typedDecimal);
        }
    }
}

TEST(NumberReaders, RangesAreRefusedOrClampedNeverWrapped)
{
    // ValInt clamps to the int bounds instead of wrapping: three billion reads as INT_MAX.
    EXPECT_EQ(numbers::ValInt("3000000000"), std::numeric_limits<int>::max());
    EXPECT_EQ(numbers::ValInt("-3000000000"), std::numeric_limits<int>::min());
    EXPECT_EQ(numbers::ValInt("42.5"), 42);
    // StrictInt takes grouped INT_MAX but throws one past it.
    EXPECT_EQ(numbers::StrictInt("2,147,483,647"), std::numeric_limits<int>::max());
    EXPECT_THROW(numbers::StrictInt("2147483648"), db::Error);
    // When an explicit range is given, the strict reader throws outside it and the typed readers
    // return nothing; 1.5 falls outside 0..1.
    EXPECT_THROW(numbers::StrictWhole("101", 0, 100), db::Error);
    EXPECT_EQ(numbers::TypedWhole("101", 0, 100), std::nullopt);
    EXPECT_EQ(numbers::TypedDecimal("1.5", 0, 1), std::nullopt);

    // Ties go to the even neighbour for both signs. Plus or minus 1e300 saturates to the qint64
    // bounds, and NaN gives 0.
    EXPECT_EQ(numbers::RoundHalfEven(2.5), 2);
    EXPECT_EQ(numbers::RoundHalfEven(3.5), 4);
    EXPECT_EQ(numbers::RoundHalfEven(-2.5), -2);
    EXPECT_EQ(numbers::RoundHalfEven(1e300), kMax);
    EXPECT_EQ(numbers::RoundHalfEven(-1e300), kMin);
    EXPECT_EQ(numbers::RoundHalfEven(std::nan("")), 0);

    // The largest decimal value prints as a nine-digit whole part with nine fraction digits, so
    // DecimalText drops no digit at the top of the range.
    EXPECT_EQ(numbers::DecimalText(numbers::kDecimalMaxWhole * numbers::kDecimalScale + 999999999),
              "999999999.999999999");
    // Quotient ties round to even: 5/2 = 2.5 gives 2, 7/2 = 3.5 gives 4, -5/2 gives -2 and -7/-2 =
    // 3.5 gives 4.
    EXPECT_EQ(numbers::DivideHalfEven(5, 2), 2);
    EXPECT_EQ(numbers::DivideHalfEven(7, 2), 4);
    EXPECT_EQ(numbers::DivideHalfEven(-5, 2), -2);
    EXPECT_EQ(numbers::DivideHalfEven(-7, -2), 4);
}

TEST(NumberReaders, NumbersWrittenBackReadTheSame)
{
    // Whatever NumberText writes must read back to the same value through both Val and
    // StrictNumber, including negative fractions and 1e14.
    for (double v : {0.0, 1.0, -1200.0, 0.07, 1234.5, -0.25, 1e14}) {
        const QString text = numbers::NumberText(v);
        EXPECT_DOUBLE_EQ(numbers::Val(text), v) << text.toStdString();
        EXPECT_DOUBLE_EQ(numbers::StrictNumber(text), v) << text.toStdString();
    }
    // Whole values are written with no decimal point.
    EXPECT_EQ(numbers::NumberText(1200), "1200");
    EXPECT_EQ(numbers::NumberText(0.5), "0.5");
}

} // namespace
