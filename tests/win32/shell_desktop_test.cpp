// Where the readout docks on a desktop of Wine's own with its taskbar, whose shell reports the
// taskbar as a strip thinner than its window and keeps the work area when the screen changes size.

#include "driver.hpp"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>

namespace velmora::win32 {
namespace {

// On a desktop whose taskbar the shell reports as a strip thinner than its window, the readout
// goes above the window, in the screen's corner, wherever the screen's size goes.
class ShellDesktopTest : public StartedProgramTest {
protected:
    ShellDesktopTest() : shell(DesktopName(), {1024, 768}) { desktop = shell.Name(); }

    // One desktop for each test, so that none starts on a screen another has resized.
    static std::wstring DesktopName() {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        return L"velmora3-" + std::wstring(test.begin(), test.end());
    }

    // Whether the strip lies in the bottom-right corner of the screen, just above the taskbar's window.
    bool AboveTheTaskbar() const {
        RECT frame{};
        GetWindowRect(FindWindowW(L"Shell_TrayWnd", nullptr), &frame);
        const POINT at = WindowPosition(main);
        const SIZE size = WindowSize(main);
        return at.x == GetSystemMetrics(SM_CXSCREEN) - size.cx && at.y == frame.top - size.cy;
    }

    ShellDesktop shell;
};

TEST_F(ShellDesktopTest, StripSitsAboveATaskbarThatTheShellReportsThinner) {
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT frame{};
    ASSERT_TRUE(GetWindowRect(taskbar, &frame));
    APPBARDATA reported{};
    reported.cbSize = sizeof reported;
    reported.hWnd = taskbar;
    ASSERT_TRUE(SHAppBarMessage(ABM_GETTASKBARPOS, &reported));
    ASSERT_GT(reported.rc.top, frame.top) << "the shell reports the whole taskbar";

    EXPECT_TRUE(WaitFor([&] { return AboveTheTaskbar(); }))
        << "at " << WindowPosition(main).x << "," << WindowPosition(main).y << ", the taskbar's top at "
        << frame.top;
}

TEST_F(ShellDesktopTest, StripFollowsTheScreenToOtherSizesWhateverTheWorkAreaSays) {
    // Wine keeps the work area it had before, and tells no one of a new one.
    for (const SIZE screen : {SIZE{800, 600}, SIZE{640, 480}, SIZE{1024, 768}}) {
        SCOPED_TRACE(std::to_string(screen.cx) + "x" + std::to_string(screen.cy));
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        mode.dmPelsWidth = static_cast<DWORD>(screen.cx);
        mode.dmPelsHeight = static_cast<DWORD>(screen.cy);
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        ASSERT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
        ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.cx);
        EXPECT_TRUE(WaitFor([&] { return AboveTheTaskbar(); }))
            << "at " << WindowPosition(main).x << "," << WindowPosition(main).y;
    }
}

} // namespace
} // namespace velmora::win32
