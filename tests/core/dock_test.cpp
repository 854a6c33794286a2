#include "core/dock.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct TargetCase {
    const char* name;
    TaskbarEdge edge;
    Rect taskbar;
    Rect workArea;
    Size window;
    Point target;
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class DockTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(DockTargetTest, PutsTheWindowInTheCornerBesideTheTaskbar) {
    const TargetCase& c = GetParam();
    EXPECT_EQ(DockTarget(c.edge, c.taskbar, c.workArea, c.window, {188, 114}), c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DockTargetTest,
    testing::Values(
        TargetCase{"Bottom", TaskbarEdge::Bottom, {0, 570, 800, 600}, {0, 0, 800, 570}, {63, 18}, {737, 552}},
        TargetCase{"Top", TaskbarEdge::Top, {0, 0, 800, 30}, {0, 30, 800, 600}, {63, 18}, {737, 30}},
        TargetCase{"Left", TaskbarEdge::Left, {0, 0, 60, 600}, {60, 0, 800, 600}, {63, 18}, {60, 582}},
        TargetCase{"Right", TaskbarEdge::Right, {740, 0, 800, 600}, {0, 0, 740, 600}, {63, 18}, {677, 582}},
        TargetCase{"TallBottom",
                   TaskbarEdge::Bottom,
                   {0, 1032, 1920, 1080},
                   {0, 0, 1920, 1032},
                   {70, 18},
                   {1850, 1014}},
        TargetCase{"ThinTop", TaskbarEdge::Top, {0, 0, 1920, 1}, {0, 1, 1920, 1080}, {70, 18}, {1850, 1}},
        TargetCase{
            "WideLeft", TaskbarEdge::Left, {0, 0, 120, 1080}, {120, 0, 1920, 1080}, {70, 18}, {120, 1062}},
        TargetCase{"NarrowRight",
                   TaskbarEdge::Right,
                   {1896, 0, 1920, 1080},
                   {0, 0, 1896, 1080},
                   {70, 18},
                   {1826, 1062}},
        // An auto-hidden taskbar leaves the whole screen to windows.
        TargetCase{"AutoHiddenBottom",
                   TaskbarEdge::Bottom,
                   {0, 570, 800, 600},
                   {0, 0, 800, 600},
                   {63, 18},
                   {737, 552}},
        // A second panel: beside it, not over it.
        TargetCase{"RightBesideABottomPanel",
                   TaskbarEdge::Right,
                   {994, 0, 1024, 738},
                   {0, 0, 994, 738},
                   {70, 19},
                   {924, 719}},
        TargetCase{"BottomBesideARightPanel",
                   TaskbarEdge::Bottom,
                   {0, 738, 994, 768},
                   {0, 0, 994, 738},
                   {70, 19},
                   {924, 719}},
        TargetCase{"TopBesideALeftPanel",
                   TaskbarEdge::Top,
                   {40, 0, 1024, 30},
                   {40, 30, 1024, 768},
                   {70, 19},
                   {954, 30}},
        // A second panel on the taskbar's own edge, beyond it: the readout stays against the
        // taskbar, the far sides are the work area's.
        TargetCase{"LeftBesideTwoLeftPanels",
                   TaskbarEdge::Left,
                   {0, 0, 60, 600},
                   {100, 0, 800, 570},
                   {63, 18},
                   {60, 552}},
        TargetCase{"RightBesideTwoRightPanels",
                   TaskbarEdge::Right,
                   {740, 0, 800, 600},
                   {0, 0, 700, 570},
                   {63, 18},
                   {677, 552}},
        TargetCase{"TopBesideTwoTopPanels",
                   TaskbarEdge::Top,
                   {0, 0, 800, 30},
                   {0, 50, 760, 600},
                   {63, 18},
                   {697, 30}},
        TargetCase{"UnknownEdge",
                   static_cast<TaskbarEdge>(4),
                   {0, 570, 800, 600},
                   {0, 0, 800, 570},
                   {63, 18},
                   {188, 114}},
        TargetCase{"NegativeEdge",
                   static_cast<TaskbarEdge>(-1),
                   {0, 570, 800, 600},
                   {0, 0, 800, 570},
                   {63, 18},
                   {188, 114}}),
    [](const testing::TestParamInfo<TargetCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(SlideTest, StepsDiagonallyThenStraightOnePixelAtATime) {
    Point position{188, 114};
    const Point target{737, 552};
    int diagonal = 0, straight = 0;
    for (int step = SlideSteps(position, target); step > 0; --step) {
        const Point next = SlideStep(position, target);
        const int dx = std::abs(next.x - position.x), dy = std::abs(next.y - position.y);
        ASSERT_LE(dx, 1);
        ASSERT_LE(dy, 1);
        (dx && dy ? diagonal : straight) += 1;
        position = next;
    }
    EXPECT_EQ(position, target);
    EXPECT_EQ(diagonal, 438);
    EXPECT_EQ(straight, 111);
    EXPECT_EQ(SlideSteps({188, 114}, target), 549);
}

TEST(SlideTest, StepsTowardTargetsInEveryDirection) {
    EXPECT_EQ(SlideStep({5, 5}, {0, 9}), (Point{4, 6}));
    EXPECT_EQ(SlideStep({5, 5}, {9, 0}), (Point{6, 4}));
    EXPECT_EQ(SlideStep({5, 5}, {5, 0}), (Point{5, 4}));
    EXPECT_EQ(SlideStep({5, 5}, {5, 5}), (Point{5, 5}));
    EXPECT_EQ(SlideSteps({5, 5}, {5, 5}), 0);
    EXPECT_EQ(SlideSteps({0, 0}, {-3, 7}), 7);
}

} // namespace
} // namespace velmora
