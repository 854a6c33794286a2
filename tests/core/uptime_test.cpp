/*
 * Checks that UptimeText turns a count of milliseconds into days, a slash and a two-digit time.
 * Part seconds are dropped, and the day count is neither padded nor limited.
 */
#include "core/uptime.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace velmora {
namespace {

// Both units are in milliseconds and 64 bits wide, so that products such as 3652 * Day do not
// overflow.
constexpr std::uint64_t Second = 1000;
constexpr std::uint64_t Day = 86400 * Second;

struct UptimeCase {
    std::uint64_t milliseconds;
    const char* text;
};

void PrintTo(const UptimeCase& c, std::ostream* os) {
    *os << c.milliseconds << " ms";
}

class UptimeTextTest : public testing::TestWithParam<UptimeCase> {};

TEST_P(UptimeTextTest, FormatsDaysThenTwoDigitTime) {
    EXPECT_EQ(UptimeText(GetParam().milliseconds), GetParam().text);
}

// One millisecond short of ten days still reads 9/23:59:59. 0xFFFFFFFF ms is 4294967 whole
// seconds: 49 days leave 61367 s, which is 17:02:47. The next millisecond starts no new second,
// but 704 more reach 4294968000 ms and the readout moves to :48.
INSTANTIATE_TEST_SUITE_P(
    Cases, UptimeTextTest,
    testing::Values(UptimeCase{0, "0/00:00:00"}, UptimeCase{999, "0/00:00:00"},
                    UptimeCase{1000, "0/00:00:01"}, UptimeCase{59 * Second, "0/00:00:59"},
                    UptimeCase{60 * Second, "0/00:01:00"}, UptimeCase{3600 * Second, "0/01:00:00"},
                    UptimeCase{Day + (2 * 3600 + 3 * 60 + 4) * Second, "1/02:03:04"},
                    UptimeCase{10 * Day - 1, "9/23:59:59"}, UptimeCase{10 * Day, "10/00:00:00"},
                    // Past the 32-bit tick count's wrap the readout goes on counting.
                    UptimeCase{0xFFFFFFFFu, "49/17:02:47"}, UptimeCase{0x100000000u, "49/17:02:47"},
                    UptimeCase{0x100000000u + 704, "49/17:02:48"},
                    UptimeCase{3652 * Day + (23 * 3600 + 59 * 60 + 59) * Second, "3652/23:59:59"},
                    UptimeCase{UINT64_MAX, "213503982334/14:25:51"}));

} // namespace
} // namespace velmora
