// A start without a taskbar: Wine's shell (explorer.exe, which holds it) ended while this process
// keeps the session's desktop. Wine starts its shell again with the first process after the last
// one on the desktop has ended, so this file comes last, and ctest runs each case in a process of
// its own: the next case has its taskbar back.

#include "driver.hpp"

#include "win32/window_class.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace velmora::win32 {
namespace {

// The system's text for an error code, without its line break and full stop.
std::wstring SystemText(DWORD code) {
    wchar_t buffer[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                  0, buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    while (length > 0 && (buffer[length - 1] <= L' ' || buffer[length - 1] == L'.'))
        --length;
    return {buffer, length};
}

// The error box's text for the missing taskbar, once the shell has ended: what the system's last
// error says once looking for the taskbar found none.
std::wstring MissingTaskbarText() {
    SetLastError(0);
    if (FindWindowW(L"Shell_TrayWnd", nullptr))
        throw std::runtime_error("the taskbar outlived its shell");
    const DWORD code = GetLastError();
    return code ? L"System Error.  Code: " + std::to_wstring(code) + L".\n" + SystemText(code) + L"."
                : L"A call to an OS function failed.";
}

TEST(NoTaskbarTest, StartReportsTheSystemErrorOnceThenKeepsTheReadoutUpAtItsDesignPlaceWithATaskbarButton) {
    const InstalledCopy installed(L"no-taskbar");
    EndShell();
    const std::wstring missing = MissingTaskbarText();

    const Process program(installed.Exe());
    const HWND box = program.AwaitShown(DialogWindowClass);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), L"Vemora Mini 3");
    EXPECT_EQ(MessageBoxText(box), missing);
    // At once, by the creation's own attempt: the loop that shows the readout has not started.
    const HWND main = program.Window(FormWindowClass, L"FormMain");
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(IsWindowVisible(main));
    // Every tick behind the box fails to dock again; the failure is reported once.
    Sleep(3000);
    EXPECT_EQ(program.Windows(DialogWindowClass).size(), 1u);
    ASSERT_TRUE(PressOk(box));

    ASSERT_EQ(program.AwaitShown(FormWindowClass, L"FormMain"), main);
    EXPECT_EQ(WindowPosition(main).x, 188);
    EXPECT_EQ(WindowPosition(main).y, 114);
    const HWND application = program.Window(ApplicationWindowClass);
    EXPECT_TRUE(IsWindowVisible(application));
    EXPECT_FALSE(GetWindowLongW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)
        << "it keeps its taskbar button";

    // With no corner to go to, the readout stays where someone else puts it, and the ticks that
    // keep failing to dock report nothing more.
    ASSERT_TRUE(SetWindowPos(main, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(WaitForTicks(main, 2));
    EXPECT_EQ(WindowPosition(main).x, 300);
    EXPECT_EQ(WindowPosition(main).y, 200);
    for (const HWND other : program.Windows(DialogWindowClass))
        EXPECT_FALSE(IsWindowVisible(other)) << "another error box";

    // Its icon in no notification area, the readout is the program's one way in: nothing hides it.
    ASSERT_FALSE(TrayIconExists(main));
    const struct {
        const char* what;
        void (*request)(HWND main, HWND application);
    } requests[] = {
        {"the icon's double click",
         [](HWND readout, HWND) { Send(readout, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK); }},
        {"a minimise request", [](HWND readout, HWND) { Send(readout, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {"the application window minimised",
         [](HWND readout, HWND owner) {
             ShowWindow(owner, SW_MINIMIZE);
             WaitFor([&] { return !IsIconic(owner); });
             // Handled once the program takes the next message.
             Send(readout, WM_NULL, 0, 0);
         }},
    };
    for (const auto& [what, request] : requests) {
        SCOPED_TRACE(what);
        request(main, application);
        EXPECT_TRUE(IsWindowVisible(main));
        EXPECT_TRUE(IsWindowVisible(application));
        EXPECT_FALSE(IsIconic(application));
    }
}

// The taskbar's window is what the program knows it by between the shell's messages: gone, it is
// looked for again, and its absence reported as at start.
TEST(NoTaskbarTest, TaskbarGoneWhileTheProgramRunsIsReported) {
    const InstalledCopy installed(L"taskbar-gone");
    const Process program(installed.Exe());
    ASSERT_TRUE(program.WaitUntilStarted());
    const HWND main = program.Window(FormWindowClass, L"FormMain");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return IsDocked(main); }));

    EndShell();
    const std::wstring missing = MissingTaskbarText();
    const HWND box = program.AwaitShown(DialogWindowClass);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), missing);
}

} // namespace
} // namespace velmora::win32
