// The resolution of a print queue as the CUPS client lists its options:
// the default marked in its Resolution option.
#include "platform/printer.h"

#include <gtest/gtest.h>

namespace {

TEST(PrinterResolution, TheDefaultOfTheQueuesResolutionOption)
{
    const struct {
        const char* options;
        int dpi;
    } cases[] = {
        {"Resolution/Output Resolution: *203dpi 300dpi 600dpi", 203},
        {"PageSize/Media Size: *Label w4h2\nResolution/Resolution: 150dpi *300x300dpi 600x600dpi\n", 300},
        {"Resolution/Resolution: 200x100dpi *203x406dpi", 203},
        {"Resolution: *600dpi", 600},
        {"Resolution/Resolution: 203dpi 300dpi", 0},          // no default marked
        {"cupsPrintQuality/Quality: *Normal High", 0},         // no resolution option
        {"PrintResolution/Print: *203dpi\nColorModel: *Gray", 0}, // another option's name
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printer::resolutionOfOptions(QString::fromUtf8(c.options)), c.dpi) << c.options;
}

} // namespace
