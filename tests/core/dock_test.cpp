/*
 * Checks where DockTarget places a small window beside the taskbar, and how SlideStep and
 * SlideSteps move it there. The placement cases run through one parameterised test in two suites:
 * one where the shell's rectangle can be relied on, one where it or the work area disagrees with
 * the window system. In both, the taskbar settles the coordinate across its edge, while the work
 * area, cut to the screen, settles the one along it. The slide tests then walk from a start to a
 * target and count the moves, using the start and target of a docking case.
 */
#include "core/dock.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The cases fill these fields by position, and four of them in a row are Rects. Reordering them,
// or swapping two in a case, still compiles and only shows as a wrong target, so the order here
// and in the tables must change together.
struct TargetCase {
    // Doubles as the test's name in both suites, so it may hold only letters, digits and
    // underscores and must be unique within its suite.
    const char* name;
    // Chooses the corner: top and bottom taskbars put the window at the right end, left and right
    // ones at the lower end. Two cases cast 4 and -1 to this type; for those the target is the
    // position passed in, {188, 114}, whatever the rectangles say.
    TaskbarEdge edge;
    // Rectangles are left, top, right, bottom, with the last two just outside the area. Against a
    // bottom taskbar starting at y 570, a window 18 tall goes to 570 - 18 = 552. This rectangle
    // counts even when the frame has slid away: with the frame at 598 the target is still 552, so
    // the window doesn't drop into the place where a hidden taskbar reappears.
    Rect taskbar; // as the shell reports it
    // Corrects a shell rectangle that is too thin or out of place; whichever of the two reaches
    // further into the screen wins. For a bottom taskbar that is the smaller top: a strip at 767
    // and a frame at 748 give 748 - 19 = 729. For a left one it is the larger right side: 1 and 40
    // give 40. Using the strip alone would lay the window over the taskbar.
    Rect frame;   // the taskbar window's
    // Limits the window only along the taskbar. With a top taskbar ending at 30 and a work area of
    // {0, 50, 760, 600}, x is 760 - 63 = 697, clear of the panel on the right, but y stays 30 and
    // not 50. It also can't replace the taskbar's rectangle when the taskbar hides itself, since
    // it then covers the whole screen and would give 600 - 18 = 582 instead of 552.
    Rect workArea;
    // Cuts down a work area left over from another screen size: with a right side of 1024 on a
    // screen 800 wide, x is 800 - 61 = 739. A work area still too small is used as it stands, so
    // 1024 on a screen 1152 wide gives 963. The screen need not start at 0: on one running from
    // 1024 to 1824 the target is 1824 - 63 = 1761.
    Rect screen;
    // Width, then height. One case has 900 by 700 on an 800 by 600 screen: subtracting gives -100
    // and -130, and the target is held at the screen's upper left corner, {0, 0}.
    Size window;
    // The window's upper left corner. For right and bottom taskbars the window's own size is
    // therefore subtracted, while for left and top ones the taskbar's inner side is used directly:
    // a left taskbar ending at 60 gives x 60, and a right one starting at 740 gives 740 - 63 =
    // 677.
    Point target;
};

// Adds the case's name to a failure in place of the raw bytes of all those rectangles.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class DockTargetTest : public testing::TestWithParam<TargetCase> {};

// The same body serves the sound and the unsound suite, so DockTarget is never told which kind of
// answer it has; it has to reach the right corner from the rectangles alone.
TEST_P(DockTargetTest, PutsTheWindowInTheCornerBesideTheTaskbarOnTheScreenAndOffTheTaskbar) {
    const TargetCase& c = GetParam();
    // The last argument is the position to fall back on. It lies away from the corners expected in
    // the tables, so a case that should dock but falls back can't pass by chance. The work area is
    // passed apart from the taskbar's own data, and the braces follow the order edge, shell
    // rectangle, frame, screen, which is not the order of the struct above.
    EXPECT_EQ(DockTarget({c.edge, c.taskbar, c.frame, c.screen}, c.workArea, c.window, {188, 114}), c.target);
}

// Screens start at the origin here, so right and bottom equal width and height. Cases on a second
// screen or with an unusual size write their rectangle out.
constexpr Rect Svga{0, 0, 800, 600};
constexpr Rect Xga{0, 0, 1024, 768};
constexpr Rect FullHd{0, 0, 1920, 1080};

// Where the shell's answer is sound (its rectangle the taskbar's frame), the corner beside it.
INSTANTIATE_TEST_SUITE_P(SoundShell, DockTargetTest,
                         testing::Values(TargetCase{"Bottom",
                                                    TaskbarEdge::Bottom,
                                                    {0, 570, 800, 600},
                                                    {0, 570, 800, 600},
                                                    {0, 0, 800, 570},
                                                    Svga,
                                                    {63, 18},
                                                    {737, 552}},
                                         TargetCase{"Top",
                                                    TaskbarEdge::Top,
                                                    {0, 0, 800, 30},
                                                    {0, 0, 800, 30},
                                                    {0, 30, 800, 600},
                                                    Svga,
                                                    {63, 18},
                                                    {737, 30}},
                                         TargetCase{"Left",
                                                    TaskbarEdge::Left,
                                                    {0, 0, 60, 600},
                                                    {0, 0, 60, 600},
                                                    {60, 0, 800, 600},
                                                    Svga,
                                                    {63, 18},
                                                    {60, 582}},
                                         TargetCase{"Right",
                                                    TaskbarEdge::Right,
                                                    {740, 0, 800, 600},
                                                    {740, 0, 800, 600},
                                                    {0, 0, 740, 600},
                                                    Svga,
                                                    {63, 18},
                                                    {677, 582}},
                                         TargetCase{"TallBottom",
                                                    TaskbarEdge::Bottom,
                                                    {0, 1032, 1920, 1080},
                                                    {0, 1032, 1920, 1080},
                                                    {0, 0, 1920, 1032},
                                                    FullHd,
                                                    {70, 18},
                                                    {1850, 1014}},
                                         TargetCase{"ThinTop",
                                                    TaskbarEdge::Top,
                                                    {0, 0, 1920, 1},
                                                    {0, 0, 1920, 1},
                                                    {0, 1, 1920, 1080},
                                                    FullHd,
                                                    {70, 18},
                                                    {1850, 1}},
                                         TargetCase{"WideLeft",
                                                    TaskbarEdge::Left,
                                                    {0, 0, 120, 1080},
                                                    {0, 0, 120, 1080},
                                                    {120, 0, 1920, 1080},
                                                    FullHd,
                                                    {70, 18},
                                                    {120, 1062}},
                                         TargetCase{"NarrowRight",
                                                    TaskbarEdge::Right,
                                                    {1896, 0, 1920, 1080},
                                                    {1896, 0, 1920, 1080},
                                                    {0, 0, 1896, 1080},
                                                    FullHd,
                                                    {70, 18},
                                                    {1826, 1062}},
                                         // An auto-hidden taskbar leaves the whole screen to windows; hidden,
                                         // its frame hangs off the screen but for a sliver.
                                         TargetCase{"AutoHiddenBottom",
                                                    TaskbarEdge::Bottom,
                                                    {0, 570, 800, 600},
                                                    {0, 570, 800, 600},
                                                    {0, 0, 800, 600},
                                                    Svga,
                                                    {63, 18},
                                                    {737, 552}},
                                         TargetCase{"AutoHiddenBottomOutOfSight",
                                                    TaskbarEdge::Bottom,
                                                    {0, 570, 800, 600},
                                                    {0, 598, 800, 628},
                                                    {0, 0, 800, 600},
                                                    Svga,
                                                    {63, 18},
                                                    {737, 552}},
                                         // A second panel: beside it, not over it.
                                         TargetCase{"RightBesideABottomPanel",
                                                    TaskbarEdge::Right,
                                                    {994, 0, 1024, 738},
                                                    {994, 0, 1024, 738},
                                                    {0, 0, 994, 738},
                                                    Xga,
                                                    {70, 19},
                                                    {924, 719}},
                                         TargetCase{"BottomBesideARightPanel",
                                                    TaskbarEdge::Bottom,
                                                    {0, 738, 994, 768},
                                                    {0, 738, 994, 768},
                                                    {0, 0, 994, 738},
                                                    Xga,
                                                    {70, 19},
                                                    {924, 719}},
                                         TargetCase{"TopBesideALeftPanel",
                                                    TaskbarEdge::Top,
                                                    {40, 0, 1024, 30},
                                                    {40, 0, 1024, 30},
                                                    {40, 30, 1024, 768},
                                                    Xga,
                                                    {70, 19},
                                                    {954, 30}},
                                         // A second panel on the taskbar's own edge, beyond it: the readout
                                         // stays against the taskbar, the far sides are the work area's.
                                         TargetCase{"LeftBesideTwoLeftPanels",
                                                    TaskbarEdge::Left,
                                                    {0, 0, 60, 600},
                                                    {0, 0, 60, 600},
                                                    {100, 0, 800, 570},
                                                    Svga,
                                                    {63, 18},
                                                    {60, 552}},
                                         TargetCase{"RightBesideTwoRightPanels",
                                                    TaskbarEdge::Right,
                                                    {740, 0, 800, 600},
                                                    {740, 0, 800, 600},
                                                    {0, 0, 700, 570},
                                                    Svga,
                                                    {63, 18},
                                                    {677, 552}},
                                         TargetCase{"TopBesideTwoTopPanels",
                                                    TaskbarEdge::Top,
                                                    {0, 0, 800, 30},
                                                    {0, 0, 800, 30},
                                                    {0, 50, 760, 600},
                                                    Svga,
                                                    {63, 18},
                                                    {697, 30}},
                                         // A taskbar on a second screen, right of the first.
                                         TargetCase{"BottomOfASecondScreen",
                                                    TaskbarEdge::Bottom,
                                                    {1024, 570, 1824, 600},
                                                    {1024, 570, 1824, 600},
                                                    {1024, 0, 1824, 570},
                                                    {1024, 0, 1824, 600},
                                                    {63, 18},
                                                    {1761, 552}},
                                         TargetCase{"UnknownEdge",
                                                    static_cast<TaskbarEdge>(4),
                                                    {0, 570, 800, 600},
                                                    {0, 570, 800, 600},
                                                    {0, 0, 800, 570},
                                                    Svga,
                                                    {63, 18},
                                                    {188, 114}},
                                         TargetCase{"NegativeEdge",
                                                    static_cast<TaskbarEdge>(-1),
                                                    {0, 570, 800, 600},
                                                    {0, 570, 800, 600},
                                                    {0, 0, 800, 570},
                                                    Svga,
                                                    {63, 18},
                                                    {188, 114}}),
                         [](const testing::TestParamInfo<TargetCase>& caseInfo) {
                             // Names each test after its case, as in
                             // SoundShell/DockTargetTest.…/Bottom, in place of a running number. A
                             // single case can then be picked with a filter, and adding one
                             // doesn't rename the others.
                             return std::string(caseInfo.param.name);
                         });

// Where the shell's rectangle or the work area does not fit what the window system says: on the
// screen, off the taskbar's frame, away from the taskbar's edge.
INSTANTIATE_TEST_SUITE_P(
    UnsoundShell, DockTargetTest,
    testing::Values(
        // Wine's desktop: a one-pixel strip for a taskbar 20 pixels tall.
        TargetCase{"ThinStripOnATallerBottomTaskbar",
                   TaskbarEdge::Bottom,
                   {0, 767, 1024, 768},
                   {0, 748, 1024, 768},
                   {0, 0, 1024, 748},
                   Xga,
                   {61, 19},
                   {963, 729}},
        TargetCase{"ThinStripOnAWiderLeftTaskbar",
                   TaskbarEdge::Left,
                   {0, 0, 1, 768},
                   {0, 0, 40, 768},
                   {40, 0, 1024, 768},
                   Xga,
                   {61, 19},
                   {40, 749}},
        TargetCase{"ThinStripOnATallerTopTaskbar",
                   TaskbarEdge::Top,
                   {0, 0, 1024, 1},
                   {0, 0, 1024, 30},
                   {0, 30, 1024, 768},
                   Xga,
                   {61, 19},
                   {963, 30}},
        TargetCase{"ThinStripOnAWiderRightTaskbar",
                   TaskbarEdge::Right,
                   {1023, 0, 1024, 768},
                   {984, 0, 1024, 768},
                   {0, 0, 984, 768},
                   Xga,
                   {61, 19},
                   {923, 749}},
        // The screen made smaller, the work area kept from before, the shell's strip on the new bottom.
        TargetCase{"WorkAreaOfALargerScreen",
                   TaskbarEdge::Bottom,
                   {0, 599, 800, 600},
                   {0, 580, 800, 600},
                   {0, 0, 1024, 748},
                   Svga,
                   {61, 19},
                   {739, 561}},
        // And the shell's strip still where the old screen's bottom was.
        TargetCase{"StripBelowTheScreen",
                   TaskbarEdge::Bottom,
                   {0, 767, 1024, 768},
                   {0, 580, 800, 600},
                   {0, 0, 1024, 748},
                   Svga,
                   {61, 19},
                   {739, 561}},
        TargetCase{"StripRightOfTheScreen",
                   TaskbarEdge::Right,
                   {1023, 0, 1024, 768},
                   {770, 0, 800, 600},
                   {0, 0, 984, 768},
                   Svga,
                   {61, 19},
                   {709, 581}},
        // The screen made larger, the work area kept from before: above the taskbar, not on it.
        TargetCase{"WorkAreaOfASmallerScreen",
                   TaskbarEdge::Bottom,
                   {0, 863, 1152, 864},
                   {0, 844, 1152, 864},
                   {0, 0, 1024, 748},
                   {0, 0, 1152, 864},
                   {61, 19},
                   {963, 825}},
        // A work area wholly off the screen leaves the screen's own edge.
        TargetCase{"WorkAreaOffTheScreen",
                   TaskbarEdge::Bottom,
                   {0, 570, 800, 600},
                   {0, 570, 800, 600},
                   {900, 0, 1200, 570},
                   Svga,
                   {63, 18},
                   {737, 552}},
        // Nothing the shell says puts a window larger than the screen anywhere but at its corner.
        TargetCase{"WindowLargerThanTheScreen",
                   TaskbarEdge::Bottom,
                   {0, 570, 800, 600},
                   {0, 570, 800, 600},
                   {0, 0, 800, 570},
                   Svga,
                   {900, 700},
                   {0, 0}}),
    [](const testing::TestParamInfo<TargetCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Walks a whole slide, from {188, 114} to the target of the plain bottom case. The distances are
// 737 - 188 = 549 across and 552 - 114 = 438 down, so 438 moves change both coordinates and the
// remaining 549 - 438 = 111 only x.
TEST(SlideTest, StepsDiagonallyThenStraightOnePixelAtATime) {
    Point position{188, 114};
    const Point target{737, 552};
    // Counted apart, because the total alone would not show whether the diagonal part was as long
    // as it can be.
    int diagonal = 0, straight = 0;
    // The number of steps is taken once, from the starting position, and the loop trusts it
    // instead of stopping at the target. Too few steps leave the window short of it, which the
    // check after the loop finds; too many add moves of zero length, which count as straight and
    // push that number past 111.
    for (int step = SlideSteps(position, target); step > 0; --step) {
        // Each step is worked out from the current position and the target alone. Nothing is
        // remembered between calls, so a slide can go on from wherever the window happens to be.
        const Point next = SlideStep(position, target);
        const int dx = std::abs(next.x - position.x), dy = std::abs(next.y - position.y);
        // ASSERT and not EXPECT: one jump ends the test here, where otherwise the same fault could
        // be reported hundreds of times in the loop.
        ASSERT_LE(dx, 1);
        ASSERT_LE(dy, 1);
        (dx && dy ? diagonal : straight) += 1;
        // Comes after the measuring, which needs the position before the move.
        position = next;
    }
    // Arrival has to be exact. A step that overshot and swung back and forth round the target
    // would still pass the one-pixel checks above.
    EXPECT_EQ(position, target);
    EXPECT_EQ(diagonal, 438);
    EXPECT_EQ(straight, 111);
    // The longer of the two distances, not their sum of 987, since a diagonal move covers one
    // pixel of each at once.
    EXPECT_EQ(SlideSteps({188, 114}, target), 549);
}

// The long slide above only goes right and down. These calls cover the other signs, a move along
// one axis and no move at all.
TEST(SlideTest, StepsTowardTargetsInEveryDirection) {
    // Each coordinate takes its own sign: x falls from 5 to 4 while y rises from 5 to 6, although
    // the distances differ, 5 and 4. The next line turns both directions round.
    EXPECT_EQ(SlideStep({5, 5}, {0, 9}), (Point{4, 6}));
    EXPECT_EQ(SlideStep({5, 5}, {9, 0}), (Point{6, 4}));
    // A coordinate already at its target stays put, which is what makes the end of a slide
    // straight.
    EXPECT_EQ(SlideStep({5, 5}, {5, 0}), (Point{5, 4}));
    // At the target a step changes nothing, so a call too many does no harm.
    EXPECT_EQ(SlideStep({5, 5}, {5, 5}), (Point{5, 5}));
    // No distance means no steps, and a loop counting down from this number never runs.
    EXPECT_EQ(SlideSteps({5, 5}, {5, 5}), 0);
    // Distances count without their sign: 3 to the left and 7 down need 7 steps, the first 3 of
    // them diagonal.
    EXPECT_EQ(SlideSteps({0, 0}, {-3, 7}), 7);
}

} // namespace
} // namespace velmora
