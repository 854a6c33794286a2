// Where the readout docks: the screen corner beside the taskbar the shell reports.

#include "driver.hpp"

#include "win32/window_class.hpp"

#include <gtest/gtest.h>

namespace velmora::win32 {
namespace {

TEST(DockingTest, HiddenStripSitsInTheCornerBesideTheTaskbar) {
    const InstalledCopy installed(L"dock");
    const Process program(installed.Exe());
    ASSERT_TRUE(program.WaitUntilStarted());
    const HWND main = program.Window(FormWindowClass);
    ASSERT_NE(main, nullptr);

    EXPECT_FALSE(IsWindowVisible(main));
    // Wine's taskbar is a strip along the bottom: the corner is the bottom right, above it.
    EXPECT_TRUE(WaitFor([&] { return IsDocked(main); }))
        << "at " << WindowPosition(main).x << "," << WindowPosition(main).y;
}

} // namespace
} // namespace velmora::win32
