/*
 * Checks ScaleForDpi against a table of design values, where 96 dpi leaves a value as it is.
 */
#include "core/dpi.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct DpiCase {
    int designValue;
    int dpi;
    int scaled;
};

void PrintTo(const DpiCase& c, std::ostream* os) {
    *os << c.designValue << " at " << c.dpi << " dpi";
}

class ScaleForDpiTest : public testing::TestWithParam<DpiCase> {};

TEST_P(ScaleForDpiTest, ScalesAndRoundsToNearestPixel) {
    EXPECT_EQ(ScaleForDpi(GetParam().designValue, GetParam().dpi), GetParam().scaled);
}

// Halves round away from zero: 11 * 144 / 96 is 16.5 and gives 17, its negative gives -17, and 1
// at 48 dpi is 0.5 and gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, ScaleForDpiTest,
                         testing::Values(DpiCase{115, 96, 115}, DpiCase{115, 192, 230}, DpiCase{13, 120, 16},
                                         DpiCase{-13, 120, -16}, DpiCase{11, 144, 17}, DpiCase{-11, 144, -17},
                                         DpiCase{25, 120, 31}, DpiCase{0, 144, 0}, DpiCase{1, 48, 1}));

} // namespace
} // namespace velmora
