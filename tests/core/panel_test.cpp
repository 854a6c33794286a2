/*
 * Feeds made-up desktops to FindPanel and compares the panel it picks, the monitor that panel is
 * on and the room left there. Three groups of cases share one parameterized test: a single
 * monitor, several monitors, and desktops without dock windows, where the answer comes from the
 * work area, the tray's window or the mere presence of a tray. A case pairs a whole Desktop with
 * the expected Found, or with nullopt when there should be no panel. Rectangles are in root
 * coordinates with exclusive right and bottom, while strut ranges include their last row or
 * column.
 */
#include "core/panel.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace velmora {

// Stands outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, which searches the namespace of Rect but not an unnamed one nested in it. Inside, it
// would be passed over and a failed comparison would not show the four edges.
static void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

// _NET_WM_STRUT_PARTIAL keeping windows off one edge, this far from the root's edge, over the rows or
// columns from first to last.
std::vector<long> Partial(TaskbarEdge edge, long width, long first, long last) {
    // Twelve values: the widths for left, right, top and bottom, then a first and last pair for
    // each edge in the same order. Edges left at 0 keep no room.
    std::vector<long> struts(12, 0);
    // Spelled out so that the index follows the property's order, whatever values TaskbarEdge has.
    const auto side = static_cast<std::size_t>(edge == TaskbarEdge::Left    ? 0
                                               : edge == TaskbarEdge::Right ? 1
                                               : edge == TaskbarEdge::Top   ? 2
                                                                            : 3);
    struts[side] = width;
    // Bottom is side 3, so its pair lands in 10 and 11: Partial(TaskbarEdge::Bottom, 30, 0, 1023)
    // sets [3] to 30, [10] to 0 and [11] to 1023. That last column is one less than the right of a
    // Rect ending at 1024.
    struts[4 + 2 * side] = first;
    struts[5 + 2 * side] = last;
    return struts;
}

struct Found {
    PanelSource source;
    // Index into the desktop's docks, compared only when source is Dock; cases with another source
    // put 0 here as filler.
    std::size_t dock;
    TaskbarEdge edge;
    // Expected as both rect and frame. It may be empty: a tray without a window gives {0, 768,
    // 1024, 768}, a strip of no height along the primary's bottom edge.
    Rect strip;
    Rect monitor;
    // The room left on that one monitor, not on the whole root. With a top strut of 40 and a
    // bottom one of 30, Xga leaves {0, 40, 1024, 738}, whichever of the two panels is chosen.
    Rect workArea;
};

struct PanelCase {
    const char* name;
    // Filled by position in the cases: root, monitors, work area, docks, then the tray window's
    // rectangle and a flag for a tray, these two left out where they don't matter. A dock is its
    // geometry, its struts and whether it holds the tray.
    Desktop desktop;
    std::optional<Found> panel;
};

// Keeps GoogleTest from dumping the case's raw bytes as the parameter's value.
void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.name;
}

class FindPanelTest : public testing::TestWithParam<PanelCase> {};

TEST_P(FindPanelTest, FindsThePanelItsMonitorAndTheRoomLeftThere) {
    const PanelCase& c = GetParam();
    const std::optional<PanelPlace> found = FindPanel(c.desktop);
    // Has to be an ASSERT: it leaves the test on a mismatch, so from here found and c.panel are
    // both set or both empty, and testing one is enough before reading the other.
    ASSERT_EQ(found.has_value(), c.panel.has_value());
    if (!found)
        return;
    EXPECT_EQ(found->source, c.panel->source);
    if (c.panel->source == PanelSource::Dock) {
        EXPECT_EQ(found->dock, c.panel->dock);
    }
    EXPECT_EQ(found->position.edge, c.panel->edge);
    EXPECT_EQ(found->position.rect, c.panel->strip);
    EXPECT_EQ(found->position.frame, c.panel->strip);
    EXPECT_EQ(found->position.screen, c.panel->monitor);
    EXPECT_EQ(found->position.workArea, c.panel->workArea);
}

// The result becomes part of the test's name, so names must be unique within a suite and hold only
// characters GoogleTest accepts there, with no spaces or dashes.
std::string CaseName(const testing::TestParamInfo<PanelCase>& info) {
    return info.param.name;
}

constexpr Rect Xga{0, 0, 1024, 768};
// The flag marks the primary monitor.
const std::vector<Monitor> OneMonitor{{Xga, true}};

// The work area handed in is the full Xga throughout, so any narrowing expected here comes from
// the struts: 768 - 30 = 738 for BottomPanel. A bad value voids the whole property, not just its
// own edge: in NegativeStrutIsNone the top is -30, and the valid bottom of 30 is dropped with it.
// The edge then comes from the window's own place.
INSTANTIATE_TEST_SUITE_P(
    OneMonitor, FindPanelTest,
    testing::Values(
        PanelCase{
            "BottomPanel",
            {Xga, OneMonitor, Xga, {{{0, 738, 1024, 768}, Partial(TaskbarEdge::Bottom, 30, 0, 1023), true}}},
            Found{PanelSource::Dock, 0, TaskbarEdge::Bottom, {0, 738, 1024, 768}, Xga, {0, 0, 1024, 738}}},
        PanelCase{"TopPanelWithAFullLengthStrut",
                  {Xga, OneMonitor, Xga, {{{0, 0, 1024, 40}, {0, 0, 40, 0}, true}}},
                  Found{PanelSource::Dock, 0, TaskbarEdge::Top, {0, 0, 1024, 40}, Xga, {0, 40, 1024, 768}}},
        // A panel that keeps no room (strut_policy none, or auto-hidden): its own window is the strip.
        PanelCase{"PanelWithoutStruts",
                  {Xga, OneMonitor, Xga, {{{0, 742, 1024, 768}, {}, true}}},
                  Found{PanelSource::Dock, 0, TaskbarEdge::Bottom, {0, 742, 1024, 768}, Xga, Xga}},
        PanelCase{"LeftPanelWithoutStruts",
                  {Xga, OneMonitor, Xga, {{{0, 0, 60, 768}, {}, true}}},
                  Found{PanelSource::Dock, 0, TaskbarEdge::Left, {0, 0, 60, 768}, Xga, Xga}},
        PanelCase{
            "TopAndBottomNeitherHoldingTheTray",
            {Xga,
             OneMonitor,
             Xga,
             {{{0, 0, 1024, 40}, Partial(TaskbarEdge::Top, 40, 0, 1023), false},
              {{0, 738, 1024, 768}, Partial(TaskbarEdge::Bottom, 30, 0, 1023), false}}},
            Found{PanelSource::Dock, 1, TaskbarEdge::Bottom, {0, 738, 1024, 768}, Xga, {0, 40, 1024, 738}}},
        PanelCase{"TopHoldingTheTrayAboveABottomPanel",
                  {Xga,
                   OneMonitor,
                   Xga,
                   {{{0, 0, 1024, 40}, Partial(TaskbarEdge::Top, 40, 0, 1023), true},
                    {{0, 738, 1024, 768}, Partial(TaskbarEdge::Bottom, 30, 0, 1023), false}}},
                  Found{PanelSource::Dock, 0, TaskbarEdge::Top, {0, 0, 1024, 40}, Xga, {0, 40, 1024, 738}}},
        PanelCase{"StrutPastTheRootIsNone",
                  {Xga, OneMonitor, Xga, {{{0, 738, 1024, 768}, {0, 0, 0, 5000}, true}}},
                  Found{PanelSource::Dock, 0, TaskbarEdge::Bottom, {0, 738, 1024, 768}, Xga, Xga}},
        PanelCase{"NegativeStrutIsNone",
                  {Xga, OneMonitor, Xga, {{{0, 738, 1024, 768}, {0, 0, -30, 30}, true}}},
                  Found{PanelSource::Dock, 0, TaskbarEdge::Bottom, {0, 738, 1024, 768}, Xga, Xga}}),
    CaseName);

// One root of 2304 x 1024: A, the primary, 1024 x 768 at its top left, and B, 1280 x 1024, right of it.
constexpr Rect Root{0, 0, 2304, 1024};
// 256 rows shorter than the root, so the area below it, from 768 to 1024, belongs to no monitor.
constexpr Rect A{0, 0, 1024, 768};
constexpr Rect B{1024, 0, 2304, 1024};
const std::vector<Monitor> AB{{A, true}, {B, false}};
// The strut counts from the root's bottom, not A's: 1024 - 738 = 286, which is the 256 rows below
// A plus the panel's own 30.
const DockWindow BottomOfA{{0, 738, 1024, 768}, Partial(TaskbarEdge::Bottom, 286, 0, 1023), false};
// B reaches the root's bottom, so the strut is just the panel's height. Its columns, 1024 to 2303,
// are those of B alone.
const DockWindow BottomOfB{{1024, 994, 2304, 1024}, Partial(TaskbarEdge::Bottom, 30, 1024, 2303), false};

// Works on a copy, so the shared constants stay without the tray and two cases can use the same
// pair of docks, differing only in which one holds it.
DockWindow WithTray(DockWindow dock) {
    dock.holdsTray = true;
    return dock;
}

// Struts are turned into room on the panel's own monitor. For LeftOfTheSecondMonitor 1054 is B's
// left of 1024 plus a panel of 30, so B's room starts at column 1054. In
// OtherPanelsNarrowOnlyTheirOwnMonitor B loses 30 rows at the bottom and 40 columns at the right
// (2304 - 40 = 2264), while the left panel on A takes nothing from it.
INSTANTIATE_TEST_SUITE_P(
    Monitors, FindPanelTest,
    testing::Values(
        PanelCase{
            "BottomOfTheSecondMonitor",
            {Root, AB, Root, {WithTray(BottomOfB)}},
            Found{
                PanelSource::Dock, 0, TaskbarEdge::Bottom, {1024, 994, 2304, 1024}, B, {1024, 0, 2304, 994}}},
        PanelCase{
            "TopOfTheSecondMonitor",
            {Root, AB, Root, {{{1024, 0, 2304, 30}, Partial(TaskbarEdge::Top, 30, 1024, 2303), true}}},
            Found{PanelSource::Dock, 0, TaskbarEdge::Top, {1024, 0, 2304, 30}, B, {1024, 30, 2304, 1024}}},
        // A strut is measured from the root's edge: one along B's left edge reaches over A too.
        PanelCase{
            "LeftOfTheSecondMonitor",
            {Root, AB, Root, {{{1024, 0, 1054, 1024}, Partial(TaskbarEdge::Left, 1054, 0, 1023), true}}},
            Found{PanelSource::Dock, 0, TaskbarEdge::Left, {1024, 0, 1054, 1024}, B, {1054, 0, 2304, 1024}}},
        PanelCase{
            "RightOfTheSecondMonitor",
            {Root, AB, Root, {{{2274, 0, 2304, 1024}, Partial(TaskbarEdge::Right, 30, 0, 1023), true}}},
            Found{PanelSource::Dock, 0, TaskbarEdge::Right, {2274, 0, 2304, 1024}, B, {1024, 0, 2274, 1024}}},
        PanelCase{
            "BottomOfTheShorterPrimary",
            {Root, AB, Root, {WithTray(BottomOfA)}},
            Found{PanelSource::Dock, 0, TaskbarEdge::Bottom, {0, 738, 1024, 768}, A, {0, 0, 1024, 738}}},
        PanelCase{
            "FullLengthStrutOnTheSecondMonitor",
            {Root, AB, Root, {{BottomOfB.geometry, {0, 0, 0, 30}, true}}},
            Found{
                PanelSource::Dock, 0, TaskbarEdge::Bottom, {1024, 994, 2304, 1024}, B, {1024, 0, 2304, 994}}},
        // One panel a monitor, as tint2's panel_monitor = all: the one with the tray wins, and the
        // other's struts narrow only its own monitor.
        PanelCase{
            "PanelPerMonitorTheTrayOnTheSecond",
            {Root, AB, Root, {BottomOfA, WithTray(BottomOfB)}},
            Found{
                PanelSource::Dock, 1, TaskbarEdge::Bottom, {1024, 994, 2304, 1024}, B, {1024, 0, 2304, 994}}},
        PanelCase{
            "PanelPerMonitorTheTrayOnThePrimary",
            {Root, AB, Root, {WithTray(BottomOfA), BottomOfB}},
            Found{PanelSource::Dock, 0, TaskbarEdge::Bottom, {0, 738, 1024, 768}, A, {0, 0, 1024, 738}}},
        PanelCase{
            "OtherPanelsNarrowOnlyTheirOwnMonitor",
            {Root,
             AB,
             Root,
             {WithTray(BottomOfB),
              {{2264, 0, 2304, 1024}, Partial(TaskbarEdge::Right, 40, 0, 1023), false},
              {{0, 0, 40, 768}, Partial(TaskbarEdge::Left, 40, 0, 767), false}}},
            Found{
                PanelSource::Dock, 0, TaskbarEdge::Bottom, {1024, 994, 2304, 1024}, B, {1024, 0, 2264, 994}}},
        // Its monitor removed, the panel stays where it was until it moves: it is no panel meanwhile,
        // and one still on a monitor is the one.
        PanelCase{"PanelOnARemovedMonitor", {Root, {{A, true}}, Root, {WithTray(BottomOfB)}}, std::nullopt},
        PanelCase{"TheOtherPanelWhileTheTraysMonitorIsGone",
                  {Root,
                   {{A, true}},
                   Root,
                   {WithTray(BottomOfB), {{0, 0, 1024, 30}, Partial(TaskbarEdge::Top, 30, 0, 1023), false}}},
                  Found{PanelSource::Dock, 1, TaskbarEdge::Top, {0, 0, 1024, 30}, A, {0, 30, 1024, 768}}},
        // A smaller monitor mirroring the top left of a larger one.
        PanelCase{"PanelOnAMirroredSmallerMonitor",
                  {{0, 0, 1920, 1080},
                   {{{0, 0, 1920, 1080}, true}, {Xga, false}},
                   std::nullopt,
                   {{{0, 738, 1024, 768}, {}, true}}},
                  Found{PanelSource::Dock, 0, TaskbarEdge::Bottom, {0, 738, 1024, 768}, Xga, Xga}},
        PanelCase{"BottomOfTheLowerOfTwoStackedMonitors",
                  {{0, 0, 1280, 1792},
                   {{{0, 0, 1024, 768}, true}, {{0, 768, 1280, 1792}, false}},
                   std::nullopt,
                   {{{0, 1762, 1280, 1792}, Partial(TaskbarEdge::Bottom, 30, 0, 1279), true}}},
                  Found{PanelSource::Dock,
                        0,
                        TaskbarEdge::Bottom,
                        {0, 1762, 1280, 1792},
                        {0, 768, 1280, 1792},
                        {0, 768, 1280, 1762}}},
        PanelCase{"BottomOfAMonitorLeftOfThePrimary",
                  {Root,
                   {{{0, 0, 1280, 1024}, false}, {{1280, 0, 2304, 768}, true}},
                   Root,
                   {{{0, 994, 1280, 1024}, Partial(TaskbarEdge::Bottom, 30, 0, 1279), true}}},
                  Found{PanelSource::Dock,
                        0,
                        TaskbarEdge::Bottom,
                        {0, 994, 1280, 1024},
                        {0, 0, 1280, 1024},
                        {0, 0, 1280, 994}}}),
    CaseName);

// Without dock windows (a shell that draws its own bar, a tray of its own, a Wayland bar's tray).
INSTANTIATE_TEST_SUITE_P(
    NoDock, FindPanelTest,
    testing::Values(
        PanelCase{"WorkAreaUnderATopBarOnThePrimary",
                  {Root, AB, Rect{0, 32, 2304, 1024}, {}},
                  Found{PanelSource::WorkArea, 0, TaskbarEdge::Top, {0, 0, 1024, 32}, A, {0, 32, 1024, 768}}},
        PanelCase{"WorkAreaOnAPrimarySecondMonitor",
                  {Root, {{A, false}, {B, true}}, Rect{0, 0, 2304, 994}, {}},
                  Found{PanelSource::WorkArea,
                        0,
                        TaskbarEdge::Bottom,
                        {1024, 994, 2304, 1024},
                        B,
                        {1024, 0, 2304, 994}}},
        PanelCase{"WorkAreaShortOnTwoEdgesLeavesItToTheTray",
                  {Xga, OneMonitor, Rect{40, 0, 1024, 738}, {}, Rect{900, 738, 1024, 768}},
                  Found{PanelSource::TrayWindow,
                        0,
                        TaskbarEdge::Bottom,
                        {900, 738, 1024, 768},
                        Xga,
                        {40, 0, 1024, 738}}},
        PanelCase{"TrayWindowOnTheSecondMonitor",
                  {Root, AB, std::nullopt, {}, Rect{2200, 994, 2304, 1024}},
                  Found{PanelSource::TrayWindow, 0, TaskbarEdge::Bottom, {2200, 994, 2304, 1024}, B, B}},
        PanelCase{"TrayWindowOffEveryMonitor",
                  {Root, {{A, true}}, std::nullopt, {}, Rect{2200, 994, 2304, 1024}},
                  std::nullopt},
        PanelCase{"TrayWithoutAWindow",
                  {Root, AB, Root, {}, std::nullopt, true},
                  Found{PanelSource::Tray, 0, TaskbarEdge::Bottom, {0, 768, 1024, 768}, A, A}},
        PanelCase{"TrayWithoutAWindowAndAPrimarySecondMonitor",
                  {Root, {{A, false}, {B, true}}, std::nullopt, {}, std::nullopt, true},
                  Found{PanelSource::Tray, 0, TaskbarEdge::Bottom, {1024, 1024, 2304, 1024}, B, B}},
        // A work area that leaves the primary nothing says nothing of it.
        PanelCase{"WorkAreaOffThePrimary",
                  {Root, AB, Rect{1024, 0, 2304, 994}, {}, std::nullopt, true},
                  Found{PanelSource::Tray, 0, TaskbarEdge::Bottom, {0, 768, 1024, 768}, A, A}},
        PanelCase{"Nothing", {Root, AB, Root, {}}, std::nullopt}),
    CaseName);

} // namespace
} // namespace velmora
