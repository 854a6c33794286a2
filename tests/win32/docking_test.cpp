// Where the readout docks: the corner beside the taskbar the shell reports, at the far side of the
// work area the desktop's panels leave.

#include "driver.hpp"

#include "win32/window_class.hpp"

#include <gtest/gtest.h>

namespace velmora::win32 {
namespace {

TEST(DockingTest, HiddenStripSitsInTheCornerBesideTheTaskbarAndThePanel) {
    // Wine's taskbar is a strip along the bottom, and the desktop's panel stands on the right: the
    // corner is the bottom right of the work area, above the one and beside the other.
    ASSERT_LT(WorkArea().right, GetSystemMetrics(SM_CXSCREEN)) << "no panel on the right";
    const InstalledCopy installed(L"dock");
    const Process program(installed.Exe());
    ASSERT_TRUE(program.WaitUntilStarted());
    const HWND main = program.Window(FormWindowClass);
    ASSERT_NE(main, nullptr);

    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_TRUE(WaitFor([&] { return IsDocked(main); }))
        << "at " << WindowPosition(main).x << "," << WindowPosition(main).y;
}

} // namespace
} // namespace velmora::win32
