// The tray icon: there while the program runs and back on a new taskbar; what its clicks do.

#include "driver.hpp"

#include "win32/window_class.hpp"

#include <gtest/gtest.h>

namespace velmora::win32 {
namespace {

class TrayTest : public StartedProgramTest {};

TEST_F(TrayTest, IconLivesWithTheProgramComesBackOnANewTaskbarAndItsDoubleClickShowsAndHidesTheReadout) {
    EXPECT_TRUE(TrayIconExists(main));

    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool shownAfter;
    } steps[] = {
        {"a single click on the icon", TrayCallback, TrayIconId, WM_LBUTTONDOWN, false},
        {"a double click", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, true},
        {"a single click", TrayCallback, TrayIconId, WM_LBUTTONDOWN, true},
        {"a minimise request", WM_SYSCOMMAND, SC_MINIMIZE, 0, false},
        {"a double click", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, true},
        {"another double click", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, false},
    };
    for (const auto& [what, message, wParam, lParam, shownAfter] : steps) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Send(main, message, wParam, lParam));
        EXPECT_EQ(IsWindowVisible(main) != FALSE, shownAfter);
        EXPECT_FALSE(IsIconic(main)) << "hidden, never minimised";
    }

    // As a restarted shell has none of the old icons, and tells every top-level window so. Meanwhile
    // the readout, once shown, is the only way in: it is not hidden until the icon is back.
    ASSERT_TRUE(DeleteTrayIcon(main));
    ASSERT_FALSE(TrayIconExists(main));
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool shownAfter;
    } iconless[] = {
        {"a double click while the icon is gone", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, true},
        {"another double click", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, true},
        {"a minimise request", WM_SYSCOMMAND, SC_MINIMIZE, 0, true},
        {"the new taskbar", RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, true},
        {"a double click with the icon back", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, false},
    };
    for (const auto& [what, message, wParam, lParam, shownAfter] : iconless) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Send(main, message, wParam, lParam));
        EXPECT_EQ(IsWindowVisible(main) != FALSE, shownAfter);
    }
    EXPECT_TRUE(TrayIconExists(main));

    ASSERT_TRUE(PostMessageW(main, WM_CLOSE, 0, 0));
    ASSERT_TRUE(program->WaitForExit());
    EXPECT_FALSE(TrayIconExists(main));
}

TEST_F(TrayTest, MinimisedApplicationWindowHidesTheReadoutAndOneDoubleClickShowsItAgain) {
    const HWND application = program->Window(ApplicationWindowClass);
    ASSERT_NE(application, nullptr);

    // The application window is the one a taskbar button or the shell would minimise.
    const struct {
        const char* how;
        void (*minimise)(HWND application);
    } ways[] = {
        {"by another program", [](HWND owner) { ShowWindow(owner, SW_MINIMIZE); }},
        {"by its minimise command", [](HWND owner) { Send(owner, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
    };
    for (const auto& [how, minimise] : ways) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
        ASSERT_TRUE(IsWindowVisible(main));

        minimise(application);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main) && !IsIconic(application); }))
            << "readout shown " << IsWindowVisible(main) << ", application window minimised "
            << IsIconic(application);

        ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
        EXPECT_TRUE(IsWindowVisible(main)) << "one double click shows it";
        EXPECT_TRUE(IsWindowVisible(application));
        EXPECT_FALSE(IsIconic(application));
        // Hidden again, as the next way begins.
        ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
        ASSERT_FALSE(IsWindowVisible(main));
    }
}

} // namespace
} // namespace velmora::win32
