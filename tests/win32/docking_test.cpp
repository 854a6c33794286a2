// Where the readout docks: the corner beside the taskbar, at the far side of the work area the
// desktop's panels leave.

#include "driver.hpp"

#include "win32/window_class.hpp"

#include <gtest/gtest.h>

namespace velmora::win32 {
namespace {

class DockingTest : public StartedProgramTest {};

TEST_F(DockingTest, HiddenStripSitsInTheCornerBesideTheTaskbarAndThePanel) {
    // Wine's shell reports its taskbar along the bottom, hidden until the pointer comes, and never
    // draws it on the session's desktop; the desktop's panel stands on the right: the corner is the
    // bottom right of the work area, at the screen's foot and beside the panel.
    ASSERT_LT(WorkArea().right, GetSystemMetrics(SM_CXSCREEN)) << "no panel on the right";

    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_TRUE(WaitFor([&] { return IsDocked(main); }))
        << "at " << WindowPosition(main).x << "," << WindowPosition(main).y;
}

TEST_F(DockingTest, StripMovedBySomeoneElseGoesBackToItsCornerHiddenShownOrActive) {
    ASSERT_TRUE(WaitFor([&] { return IsDocked(main); }));

    const struct {
        const char* what;
        void (*before)(HWND main);
        bool shown;
    } cases[] = {
        {"hidden", [](HWND) {}, false},
        {"shown", [](HWND readout) { Send(readout, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK); }, true},
        // Wine hands an activated window to the window manager, which then has its say in every move.
        {"active", [](HWND readout) { SetForegroundWindow(readout); }, true},
    };
    for (const auto& [what, before, shown] : cases) {
        SCOPED_TRACE(what);
        before(main);
        ASSERT_EQ(IsWindowVisible(main) != FALSE, shown);
        // As a window manager or another program moves it.
        const POINT docked = WindowPosition(main);
        ASSERT_TRUE(SetWindowPos(main, nullptr, docked.x - 100, docked.y - 60, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
        EXPECT_TRUE(WaitFor([&] { return IsDocked(main); }))
            << "at " << WindowPosition(main).x << "," << WindowPosition(main).y;
        EXPECT_EQ(IsWindowVisible(main) != FALSE, shown);
    }
    EXPECT_EQ(GetForegroundWindow(), main);
}

} // namespace
} // namespace velmora::win32
