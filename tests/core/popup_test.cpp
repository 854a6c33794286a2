/*
 * Checks where PopupOrigin places a menu for a requested point, given the menu's size and the
 * screen's bounds. Each axis is settled by itself: the menu opens at the point, flips to the other
 * side if it would cross the far edge, and is then moved back inside the screen.
 */
#include "core/popup.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

struct PopupCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    Point at;
    Point origin;
};

void PrintTo(const PopupCase& c, std::ostream* os) {
    *os << c.name;
}

// A 90 × 95 menu on a 1024 × 768 screen.
constexpr Size Menu{90, 95};
constexpr Rect Screen{0, 0, 1024, 768};
constexpr int Max = std::numeric_limits<int>::max();
constexpr int Min = std::numeric_limits<int>::min();

class PopupOriginTest : public testing::TestWithParam<PopupCase> {};

TEST_P(PopupOriginTest, OpensAtThePointFlippedWhereItDoesNotFitAndWhollyOnTheScreen) {
    EXPECT_EQ(PopupOrigin(GetParam().at, Menu, Screen), GetParam().origin);
}

// Touching the edge still fits: 673 + 95 is 768, while 674 + 95 is 769 and flips to 579. Flipping
// may not be enough: 1100 - 90 is 1010, still too far right, so the menu ends at 1024 - 90 = 934.
// Near the largest int, point plus menu size does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupOriginTest,
    testing::Values(PopupCase{"BelowRightOfThePoint", {400, 300}, {400, 300}},
                    PopupCase{"TrayOnATopPanel", {950, 15}, {860, 15}},
                    PopupCase{"TrayOnABottomPanel", {950, 753}, {860, 658}},
                    PopupCase{"TrayOnALeftPanel", {15, 700}, {15, 605}},
                    PopupCase{"TrayOnARightPanel", {1009, 200}, {919, 200}},
                    PopupCase{"JustFitsBelowAndRight", {934, 673}, {934, 673}},
                    PopupCase{"OnePixelShortBelow", {400, 674}, {400, 579}},
                    PopupCase{"OffTheScreenComesBack", {-20, -10}, {0, 0}},
                    PopupCase{"PastTheCornerComesBack", {1100, 800}, {934, 673}},
                    // A host on the bus may ask for any point at all.
                    PopupCase{"LargestIntComesBackToTheCorner", {Max, Max}, {934, 673}},
                    PopupCase{"SmallestIntComesBackToTheOrigin", {Min, Min}, {0, 0}},
                    PopupCase{"LargestAndSmallest", {Max, Min}, {934, 0}},
                    PopupCase{"WhereTheMenuReachesPastTheLargestInt", {Max - 50, Max - 50}, {934, 673}}),
    [](const testing::TestParamInfo<PopupCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(PopupOriginTest, AMenuLargerThanTheScreenStartsAtItsTopLeft) {
    EXPECT_EQ(PopupOrigin({500, 400}, {2000, 1000}, Screen), (Point{0, 0}));
}

// The right edge is 2048 here, not the width of 1024: 2030 + 90 crosses it, so the menu flips to
// 1940.
TEST(PopupOriginTest, ASecondScreenIsItsOwnBounds) {
    EXPECT_EQ(PopupOrigin({2030, 753}, Menu, {1024, 0, 2048, 768}), (Point{1940, 658}));
}

} // namespace
} // namespace velmora
