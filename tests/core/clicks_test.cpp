#include "core/clicks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

struct Press {
    std::uint32_t time;
    Point at;
};

struct ClicksCase {
    const char* name;
    std::vector<Press> presses;
    std::vector<bool> seconds; // whether each press is the second of a double click
};

void PrintTo(const ClicksCase& c, std::ostream* os) {
    *os << c.name;
}

class DoubleClicksTest : public testing::TestWithParam<ClicksCase> {};

TEST_P(DoubleClicksTest, TellsTheSecondPressOfEachDoubleClick) {
    DoubleClicks clicks;
    std::vector<bool> seconds;
    for (const Press& press : GetParam().presses)
        seconds.push_back(clicks.IsSecond(press.time, press.at));
    EXPECT_EQ(seconds, GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClicksTest,
    testing::Values(
        ClicksCase{"Quick", {{1000, {10, 10}}, {1100, {10, 10}}}, {false, true}},
        ClicksCase{"AtTheDoubleClickTime", {{1000, {10, 10}}, {1400, {10, 10}}}, {false, true}},
        ClicksCase{"PastIt", {{1000, {10, 10}}, {1401, {10, 10}}}, {false, false}},
        ClicksCase{"WithinTheSlop", {{1000, {10, 10}}, {1100, {14, 6}}}, {false, true}},
        ClicksCase{"PastTheSlopAcross", {{1000, {10, 10}}, {1100, {15, 10}}}, {false, false}},
        ClicksCase{"PastTheSlopDown", {{1000, {10, 10}}, {1100, {10, 5}}}, {false, false}},
        // A third quick press starts a new click; a fourth is its second.
        ClicksCase{"FourQuick",
                   {{1000, {10, 10}}, {1100, {10, 10}}, {1200, {10, 10}}, {1300, {10, 10}}},
                   {false, true, false, true}},
        // A press too late is a first press for the next.
        ClicksCase{
            "LateThenQuick", {{1000, {10, 10}}, {2000, {10, 10}}, {2100, {10, 10}}}, {false, false, true}},
        ClicksCase{"AcrossTheClocksWrap", {{0xFFFFFF00u, {10, 10}}, {0x10, {10, 10}}}, {false, true}},
        // Time going back (another clock's event) is no double click.
        ClicksCase{"Earlier", {{1000, {10, 10}}, {900, {10, 10}}}, {false, false}}),
    [](const testing::TestParamInfo<ClicksCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ActivationsTest, CountsEachUnlessTheOneBeforeCameWithinTheDoubleClickTime) {
    const struct {
        std::vector<std::uint32_t> times;
        std::vector<bool> counted;
    } cases[] = {
        {{0}, {true}},
        {{1000, 1100}, {true, false}},
        {{1000, 1400}, {true, true}},
        // A host that keeps asking within the time gets the first alone.
        {{1000, 1300, 1600, 1900}, {true, false, false, false}},
        {{0xFFFFFF00u, 0x10}, {true, false}},
        {{0xFFFFFF00u, 0x200}, {true, true}},
    };
    for (const auto& c : cases) {
        Activations activations;
        std::vector<bool> counted;
        for (const std::uint32_t time : c.times)
            counted.push_back(activations.Counts(time));
        EXPECT_EQ(counted, c.counted) << "from " << c.times.front() << ", " << c.times.size() << " calls";
    }
}

} // namespace
} // namespace velmora
