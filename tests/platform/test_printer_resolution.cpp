// The resolution an option of a print queue names, as the print system
// gives its value ("203dpi", "300x300dpi"): dots per inch across.
#include "platform/printqueues.h"

#include <gtest/gtest.h>

namespace {

TEST(PrinterResolution, TheResolutionAnOptionsValueNames)
{
    const struct {
        const char* value;
        int dpi;
    } cases[] = {
        {"203dpi", 203},
        {"300x300dpi", 300},
        {"203x406dpi", 203}, // across by down: the bars are laid across
        {" 600dpi ", 600},
        {"80dpcm", 203},     // dots per centimetre
        {"118x118dpcm", 300},
        {"*203dpi", 0},      // a list's mark is no part of a value
        {"203", 0},
        {"High", 0},
        {"dpi", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printqueues::resolutionOfValue(QString::fromUtf8(c.value)), c.dpi) << c.value;
}

} // namespace
