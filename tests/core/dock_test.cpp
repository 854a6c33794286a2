/*
 * Checks where a small readout window is docked beside the taskbar and how it is moved there pixel
 * by pixel. One parameterised test does the docking part: each table row gives the rectangles of a
 * desktop, the window's size and the corner expected, and four instantiations feed it rows for a
 * sound shell, a second screen, an auto-hidden taskbar and a shell whose answers do not fit. Two
 * plain tests do the sliding part, one walking a whole path in a loop and one probing single steps
 * and step counts. The tests share no state, so they can run in any order. Rectangles are left,
 * top, right, bottom, with the right and bottom sides exclusive.
 */
#include "core/dock.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// One row of the docking table. Rows are filled by position in braces, and four neighbouring
// fields have the same type, so swapping two of these rectangles still compiles and merely tests
// another desktop. Keep the order when editing a row, and add a new field at the end with a
// default, as autoHide has, so that the existing rows still mean the same.
struct TargetCase {
    // Serves both as the printed value of the row and as the last part of the test's name.
    // GoogleTest accepts only letters, digits and underscores there and wants no duplicates within
    // an instantiation. The rows point it at string literals, so copying a row leaves nothing to
    // free.
    const char* name;
    // Picks which coordinate follows the taskbar: y for Top and Bottom, x for Left and Right, the
    // other one coming from the far side of the usable area. Two rows cast 4 and -1 to this type
    // and expect the fallback point 188, 114 although their rectangles are those of a sound bottom
    // taskbar.
    TaskbarEdge edge;
    // May disagree with the frame: a strip one pixel thick, the place where a hidden taskbar would
    // show, or a place off the screen. In the StripBelowTheScreen row it starts at y 767 on a
    // screen 600 tall, and the expected y of 561 comes from the frame's top instead, 580 - 19.
    Rect taskbar; // as the shell reports it
    // Decides the place when it differs from the shell's rectangle and the window would lie over
    // it. In BottomHidden the shell says 570 but the frame starts at 598, so the window goes to y
    // 598 - 18 = 580. All zeros stands for a taskbar that is not drawn: in BottomNotDrawn the
    // window then goes down to the screen's bottom, 600 - 18 = 582.
    Rect frame;   // the taskbar window's
    // Limits the sides that the taskbar does not settle, which keeps the window off other panels.
    // In LeftBesideTwoLeftPanels it is 100, 0, 800, 570: x stays at the taskbar's side, 60, not
    // 100, while y is 570 - 18 = 552. It can also be stale, reaching past the screen or lying
    // wholly outside it, and then the screen's own sides take over.
    Rect workArea;
    // The screen that holds the taskbar, in coordinates whose origin is the primary screen's top
    // left, so its sides may be negative. For a screen spanning x -1280 to 0, a window 63 wide
    // belongs at 0 - 63 = -63; code that took 0 as the smallest coordinate would fail these rows.
    Rect screen;
    // Width, then height, in the same pixels as the rectangles. Rows for denser screens give it
    // already scaled, and nothing in the row states the dpi: at 144 dpi the window is 92 by 27 and
    // lands at 3840 - 92 = 3748 and 1020 - 27 = 993.
    Size window;
    // The top left corner the window must get, worked out by hand so that the test does not repeat
    // the arithmetic it checks. For the Bottom row x is 800 - 63 = 737 and y is 570 - 18 = 552,
    // which puts the window's exclusive far sides exactly on the screen's right side and the
    // taskbar's top.
    Point target;
    // Last and defaulted, so the rows for a taskbar that stays in view can leave it out; the
    // AutoHidden rows each end in true. It matters where the work area contradicts a taskbar that
    // is showing: in BottomShownAboveAWorkAreaKeptFromASmallerScreen the area ends at y 460, yet
    // the window is expected beside the frame at 748 - 18 = 730.
    bool autoHide = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TargetCase and keep this name and signature. Without it a failing row would be shown as a dump
// of the struct's raw bytes. The name must not be null, since it is streamed as a C string.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

// Empty because a row carries everything its test needs. The type still has to exist, as it ties
// TEST_P to the instantiations that name it and gives the test access to GetParam. A new group of
// rows needs only another INSTANTIATE_TEST_SUITE_P with a prefix of its own.
class DockTargetTest : public testing::TestWithParam<TargetCase> {};

// Runs once for each row of each instantiation, so a change in the docking rules is checked
// against all the desktops at once. The expected corners follow one pattern: the side facing the
// taskbar touches it, and the free side is pushed to the right or to the bottom. A window too
// large for the screen is held at the screen's top left instead, so 900 by 700 on 800 by 600 gives
// 0, 0 and not -100, -130.
TEST_P(DockTargetTest, PutsTheWindowInTheCornerBesideTheTaskbarOnTheScreenAndOffTheTaskbar) {
    // A reference is enough, as GoogleTest keeps the parameter alive for as long as the test runs.
    const TargetCase& c = GetParam();
    // The call takes the screen before the work area, the reverse of their order in TargetCase.
    // Both are rectangles, so the compiler would not notice a swap. The last argument is the point
    // expected back for an edge that is none of the four; it is far from the corners the other
    // rows expect, so falling back by mistake shows up as a failure.
    EXPECT_EQ(
        DockTarget({c.edge, c.taskbar, c.frame, c.screen, c.workArea, c.autoHide}, c.window, {188, 114}),
        c.target);
}

// Screens with their top left at 0, 0, as a primary screen has. The AutoHidden rows often pass
// this one as both work area and screen, because a taskbar that hides itself takes nothing from
// the work area.
constexpr Rect Svga{0, 0, 800, 600};
// Used where a second panel or a thin strip matters. In RightBesideABottomPanel the taskbar starts
// at x 994 and the work area ends at y 738, so a window of 70 by 19 goes to 924, 719, clear of
// both.
constexpr Rect Xga{0, 0, 1024, 768};
// Used for taskbars of unusual thickness. In ThinTop the taskbar is one pixel tall and still
// counts, so the window is expected at y 1 and not at 0.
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
                             // Replaces GoogleTest's default suffix, the row's index, so a test is
                             // called SoundShell/DockTargetTest, a dot, the test's name and then
                             // /Bottom, and keeps that name when rows are added or moved. A filter
                             // can pick out a single row by it. The conversion is needed because a
                             // name generator has to return a std::string.
                             return std::string(caseInfo.param.name);
                         });

// A taskbar on another screen than the primary, which lies at 0, 0: in the corner of the screen that
// holds the taskbar, beside it, whichever side of the primary that screen is on.
INSTANTIATE_TEST_SUITE_P(SecondScreen, DockTargetTest,
                         testing::Values(TargetCase{"BottomOfAScreenRightOfThePrimary",
                                                    TaskbarEdge::Bottom,
                                                    {1920, 994, 3200, 1024},
                                                    {1920, 994, 3200, 1024},
                                                    {1920, 0, 3200, 994},
                                                    {1920, 0, 3200, 1024},
                                                    {63, 18},
                                                    {3137, 976}},
                                         TargetCase{"TopOfAScreenRightOfThePrimary",
                                                    TaskbarEdge::Top,
                                                    {1920, 0, 3200, 30},
                                                    {1920, 0, 3200, 30},
                                                    {1920, 30, 3200, 1024},
                                                    {1920, 0, 3200, 1024},
                                                    {63, 18},
                                                    {3137, 30}},
                                         TargetCase{"LeftOfAScreenRightOfThePrimary",
                                                    TaskbarEdge::Left,
                                                    {1920, 0, 1980, 1024},
                                                    {1920, 0, 1980, 1024},
                                                    {1980, 0, 3200, 1024},
                                                    {1920, 0, 3200, 1024},
                                                    {63, 18},
                                                    {1980, 1006}},
                                         TargetCase{"BottomOfAScreenLeftOfThePrimary",
                                                    TaskbarEdge::Bottom,
                                                    {-1280, 994, 0, 1024},
                                                    {-1280, 994, 0, 1024},
                                                    {-1280, 0, 0, 994},
                                                    {-1280, 0, 0, 1024},
                                                    {63, 18},
                                                    {-63, 976}},
                                         TargetCase{"RightOfAScreenLeftOfAndAboveThePrimary",
                                                    TaskbarEdge::Right,
                                                    {-40, -200, 0, 824},
                                                    {-40, -200, 0, 824},
                                                    {-1280, -200, -40, 824},
                                                    {-1280, -200, 0, 824},
                                                    {63, 18},
                                                    {-103, 806}},
                                         TargetCase{"TopOfAScreenAboveThePrimary",
                                                    TaskbarEdge::Top,
                                                    {0, -1024, 1280, -994},
                                                    {0, -1024, 1280, -994},
                                                    {0, -994, 1280, 0},
                                                    {0, -1024, 1280, 0},
                                                    {63, 18},
                                                    {1217, -994}},
                                         TargetCase{"LeftOfAScreenBelowThePrimary",
                                                    TaskbarEdge::Left,
                                                    {0, 1080, 60, 2160},
                                                    {0, 1080, 60, 2160},
                                                    {60, 1080, 1920, 2160},
                                                    {0, 1080, 1920, 2160},
                                                    {63, 18},
                                                    {60, 2142}},
                                         // Its screen denser than the primary: the taskbar and the
                                         // readout 1.5 and 2 times their size at 96 dpi.
                                         TargetCase{"BottomOfAScreenAt144Dpi",
                                                    TaskbarEdge::Bottom,
                                                    {1920, 1020, 3840, 1080},
                                                    {1920, 1020, 3840, 1080},
                                                    {1920, 0, 3840, 1020},
                                                    {1920, 0, 3840, 1080},
                                                    {92, 27},
                                                    {3748, 993}},
                                         TargetCase{"RightOfAScreenAt192Dpi",
                                                    TaskbarEdge::Right,
                                                    {-80, -1080, 0, 1080},
                                                    {-80, -1080, 0, 1080},
                                                    {-3840, -1080, -80, 1080},
                                                    {-3840, -1080, 0, 1080},
                                                    {122, 36},
                                                    {-202, 1044}}),
                         [](const testing::TestParamInfo<TargetCase>& caseInfo) {
                             // Names have to be unique only among the rows of this instantiation,
                             // as its prefix, SecondScreen, is part of the full test name. Each
                             // instantiation passes its own generator; one left without it would
                             // fall back to numbered names.
                             return std::string(caseInfo.param.name);
                         });

// An auto-hidden taskbar reserves none of the screen and is where its frame is drawn: beside it
// while it shows, in the screen's corner while it is hidden (the shell's rectangle is where it
// shows), never over another panel.
INSTANTIATE_TEST_SUITE_P(
    AutoHidden, DockTargetTest,
    testing::Values(TargetCase{"BottomShown",
                               TaskbarEdge::Bottom,
                               {0, 570, 800, 600},
                               {0, 570, 800, 600},
                               Svga,
                               Svga,
                               {63, 18},
                               {737, 552},
                               true},
                    // Hidden, a sliver of it stays on the screen.
                    TargetCase{"BottomHidden",
                               TaskbarEdge::Bottom,
                               {0, 570, 800, 600},
                               {0, 598, 800, 628},
                               Svga,
                               Svga,
                               {63, 18},
                               {737, 580},
                               true},
                    TargetCase{"BottomHalfWayIn",
                               TaskbarEdge::Bottom,
                               {0, 570, 800, 600},
                               {0, 585, 800, 615},
                               Svga,
                               Svga,
                               {63, 18},
                               {737, 567},
                               true},
                    TargetCase{"BottomWhollyOutOfSight",
                               TaskbarEdge::Bottom,
                               {0, 570, 800, 600},
                               {0, 600, 800, 630},
                               Svga,
                               Svga,
                               {63, 18},
                               {737, 582},
                               true},
                    // A taskbar window that is not drawn at all (Wine's, outside its own desktop).
                    TargetCase{"BottomNotDrawn",
                               TaskbarEdge::Bottom,
                               {0, 599, 800, 600},
                               {0, 0, 0, 0},
                               Svga,
                               Svga,
                               {63, 18},
                               {737, 582},
                               true},
                    TargetCase{"BottomNotDrawnOverAnotherPanel",
                               TaskbarEdge::Bottom,
                               {0, 599, 800, 600},
                               {0, 0, 0, 0},
                               {0, 0, 770, 570},
                               Svga,
                               {63, 18},
                               {707, 552},
                               true},
                    TargetCase{"LeftHidden",
                               TaskbarEdge::Left,
                               {0, 0, 60, 600},
                               {-58, 0, 2, 600},
                               Svga,
                               Svga,
                               {63, 18},
                               {2, 582},
                               true},
                    TargetCase{"TopShown",
                               TaskbarEdge::Top,
                               {0, 0, 800, 30},
                               {0, 0, 800, 30},
                               Svga,
                               Svga,
                               {63, 18},
                               {737, 30},
                               true},
                    TargetCase{"RightHiddenOnAScreenLeftOfThePrimary",
                               TaskbarEdge::Right,
                               {-60, 0, 0, 1024},
                               {-2, 0, 58, 1024},
                               {-1280, 0, 0, 1024},
                               {-1280, 0, 0, 1024},
                               {63, 18},
                               {-65, 1006},
                               true},
                    TargetCase{"TopShownOnAScreenAboveThePrimary",
                               TaskbarEdge::Top,
                               {0, -1024, 1280, -994},
                               {0, -1024, 1280, -994},
                               {0, -1024, 1280, 0},
                               {0, -1024, 1280, 0},
                               {63, 18},
                               {1217, -994},
                               true},
                    // Shown whole, it is where it is drawn, whatever the work area says (Wine's desktop,
                    // grown, keeps the work area of the smaller screen before it).
                    TargetCase{"BottomShownAboveAWorkAreaKeptFromASmallerScreen",
                               TaskbarEdge::Bottom,
                               {0, 767, 1024, 768},
                               {0, 748, 1024, 768},
                               {0, 0, 1024, 460},
                               Xga,
                               {61, 18},
                               {963, 730},
                               true}),
    [](const testing::TestParamInfo<TargetCase>& caseInfo) { return std::string(caseInfo.param.name); });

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
        // A frame that ends where the readout beside the thin strip begins: touching it is not
        // lying over it.
        TargetCase{"ThinStripTouchingTheEndOfAShorterFrame",
                   TaskbarEdge::Bottom,
                   {0, 767, 1024, 768},
                   {0, 748, 963, 768},
                   {0, 0, 1024, 748},
                   Xga,
                   {61, 19},
                   {963, 748}},
        TargetCase{"ThinStripTouchingTheFootOfAShorterLeftFrame",
                   TaskbarEdge::Left,
                   {0, 0, 1, 768},
                   {0, 0, 40, 749},
                   {40, 0, 1024, 768},
                   Xga,
                   {61, 19},
                   {1, 749}},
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

// Walks a whole path the way a caller would: ask for the number of steps, then take that many,
// feeding each result into the next call. The path is 549 pixels across and 438 down. Moving on
// both axes while both have distance left takes 438 steps, and the remaining 549 - 438 = 111 move
// along x alone.
TEST(SlideTest, StepsDiagonallyThenStraightOnePixelAtATime) {
    // The same point the docking test passes as its fallback.
    Point position{188, 114};
    // The corner expected for the Bottom row of the docking table, so the path is one that a real
    // docking could ask for.
    const Point target{737, 552};
    // Together they count every pass of the loop, so their sum has to equal the number of steps,
    // 438 + 111 = 549.
    int diagonal = 0, straight = 0;
    // The count is taken once, before the first move, and not asked for again. That bounds the
    // loop even if a step failed to get closer, and leaves it to the check after the loop to show
    // that this many steps are exactly enough to arrive.
    for (int step = SlideSteps(position, target); step > 0; --step) {
        // Kept apart from the current position so that the move between the two can be measured
        // before it is taken over.
        const Point next = SlideStep(position, target);
        // Absolute values, so the limits below hold for a move in either direction.
        const int dx = std::abs(next.x - position.x), dy = std::abs(next.y - position.y);
        // ASSERT rather than EXPECT: it leaves the test at the first jump, where otherwise one
        // mistake could be reported hundreds of times.
        ASSERT_LE(dx, 1);
        // Each axis has its own limit, so a diagonal step, 1 across and 1 down, counts as one
        // pixel at a time.
        ASSERT_LE(dy, 1);
        (dx && dy ? diagonal : straight) += 1;
        // Has to come after the measuring and counting above; done earlier, both distances would
        // be 0.
        position = next;
    }
    // With 549 steps of at most one pixel and 549 pixels to cover, the target is reached only if
    // every step moved x towards it. A step that stood still would be counted as straight above,
    // and it is this check that catches it.
    EXPECT_EQ(position, target);
    // The shorter distance, 552 - 114. A path that strayed up or down and came back would need
    // more diagonal steps than this.
    EXPECT_EQ(diagonal, 438);
    // What is left of the longer distance, (737 - 188) - 438.
    EXPECT_EQ(straight, 111);
    // The start is written out again because position now equals the target, from where the count
    // would be 0. The result is the longer of the two distances, not their sum, 987.
    EXPECT_EQ(SlideSteps({188, 114}, target), 549);
}

// Single steps and counts with small numbers, for what the long path does not reach: targets to
// the left or above, an axis that has already arrived, and a start that is the target itself.
TEST(SlideTest, StepsTowardTargetsInEveryDirection) {
    // The axes take their signs separately: x falls from 5 to 4 while y rises from 5 to 6. The
    // unequal distances, 5 and 4, make no difference to the size of the step.
    EXPECT_EQ(SlideStep({5, 5}, {0, 9}), (Point{4, 6}));
    // The mirror of the case above, so that mixing up the two axes or their signs fails at least
    // one of them.
    EXPECT_EQ(SlideStep({5, 5}, {9, 0}), (Point{6, 4}));
    // An axis that has arrived must stay put while the other goes on; x remains 5 and only y
    // moves, up to 4.
    EXPECT_EQ(SlideStep({5, 5}, {5, 0}), (Point{5, 4}));
    // A step taken at the target changes nothing, so one step too many does not push the window
    // past its corner.
    EXPECT_EQ(SlideStep({5, 5}, {5, 5}), (Point{5, 5}));
    // Nothing to do gives 0, so a loop that counts down from it, like the one in the test above,
    // does not run at all.
    EXPECT_EQ(SlideSteps({5, 5}, {5, 5}), 0);
    // Distance counts by its size, not its sign: 3 to the left and 7 down take the larger, 7
    // steps, of which 3 can be diagonal and 4 are straight.
    EXPECT_EQ(SlideSteps({0, 0}, {-3, 7}), 7);
}

} // namespace
} // namespace velmora
