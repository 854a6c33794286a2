// Where the readout docks: the corner beside the taskbar the shell reports, at the far side of the
// work area the desktop's panels leave.

#include "driver.hpp"

#include "win32/window_class.hpp"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>

namespace velmora::win32 {
namespace {

class DockingTest : public StartedProgramTest {};

TEST_F(DockingTest, HiddenStripSitsInTheCornerBesideTheTaskbarAndThePanel) {
    // Wine's taskbar is a strip along the bottom, and the desktop's panel stands on the right: the
    // corner is the bottom right of the work area, above the one and beside the other.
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

// On a desktop whose taskbar the shell reports as a strip thinner than its window, the readout
// goes above the window, in the screen's corner, wherever the screen's size goes.
class ShellDesktopTest : public StartedProgramTest {
protected:
    ShellDesktopTest() : shell(DesktopName(), {1024, 768}) { desktop = shell.Name(); }

    // One desktop for each test, as each changes its screen.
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
