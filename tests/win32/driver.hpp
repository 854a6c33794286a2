#pragma once

#include <windows.h>

// What the Wine tests share: copies of the built program, the started program and its windows, and
// the user's and the shell's side of what the program shows (tray icon, registry, screen pixels).

#include "stored_value.hpp"
#include "win32/unique_handle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velmora::win32 {

// Generous bound for anything awaited: Wine on a busy two-core machine is slow, never this slow.
constexpr DWORD Patience = 60000;

// The program's tray icon: its id and the message its clicks arrive as.
constexpr UINT TrayIconId = 100;
constexpr UINT TrayCallback = WM_USER + 1;

constexpr wchar_t RunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t RunValueName[] = L"mVk_vlmr3";

// The system's own window classes: popup menus and dialog boxes (the error box among them).
constexpr wchar_t MenuWindowClass[] = L"#32768";
constexpr wchar_t DialogWindowClass[] = L"#32770";

std::string Utf8(std::wstring_view text);
std::runtime_error SystemFailure(const char* what);
// The built program, its Unix path (from the test's environment) seen on Wine's Z: drive.
std::wstring BuiltExe();
std::wstring UpperCase(std::wstring text);
bool WaitFor(const std::function<bool()>& condition);
std::wstring WindowText(HWND window);
SIZE WindowSize(HWND window);
POINT WindowPosition(HWND window);

// A copy of the built program in a folder of its own, removed with it. Tests start these, never the
// built file, so tests running side by side never share a one-copy place.
class InstalledCopy {
public:
    explicit InstalledCopy(std::wstring_view folderName);
    ~InstalledCopy();
    InstalledCopy(const InstalledCopy&) = delete;
    InstalledCopy& operator=(const InstalledCopy&) = delete;

    const std::wstring& Exe() const { return m_exe; }

private:
    std::wstring m_folder;
    std::wstring m_exe;
};

// A desktop of Wine's own, in a window of the size given, with Wine's taskbar in it: a window 20
// pixels tall along the bottom, of which the shell reports a one-pixel strip at the bottom of the
// screen. The calling thread (which must have no window yet) works on it until this goes. Its
// taskbar sets the work area Wine keeps for every desktop of the session: a test on one runs in a
// session of its own.
class ShellDesktop {
public:
    ShellDesktop(std::wstring name, SIZE size);
    ~ShellDesktop();
    ShellDesktop(const ShellDesktop&) = delete;
    ShellDesktop& operator=(const ShellDesktop&) = delete;

    const std::wstring& Name() const { return m_name; }

private:
    std::wstring m_name;
    HDESK m_previous;
    HDESK m_desktop;
};

// A file's short (8.3) name, which Wine makes up for every long one.
std::wstring ShortPath(const std::wstring& path);

// Starts the program through Wine's own loader, as `wine PATH` does, and gives its process: Wine's
// CreateProcess hands a program the long form of a short name (Windows' does not), the loader the
// name as it is given.
KernelHandle StartThroughWinesLoader(const std::wstring& exe);

// A started program, on the named desktop if one is given; ended by its handle if it still runs
// when the test is done with it.
class Process {
public:
    explicit Process(const std::wstring& exe, std::wstring_view arguments = {}, std::wstring desktop = {});
    // One started otherwise (by the shell, say).
    explicit Process(KernelHandle process)
        : m_process(std::move(process)), m_id(GetProcessId(m_process.get())) {}
    ~Process() { Kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Loaded, past the one-copy check and into its message loop: the last step before the loop
    // drops the taskbar button. (Wine's WaitForInputIdle can answer as soon as start-up first waits
    // on another process, too early to go by.)
    bool WaitUntilStarted() const;
    bool WaitForExit() const { return WaitForSingleObject(m_process.get(), Patience) == WAIT_OBJECT_0; }
    bool Running() const { return WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT; }
    DWORD ExitCode() const;
    void Kill() const;
    // The memory committed to it, in bytes.
    SIZE_T CommittedBytes() const;
    // Stops every thread of it, as a debugger does, or lets them go on.
    void Suspend() const;
    void Resume() const;

    // Its top-level windows of a class (of any, when none is given; with that caption, when one is
    // given), top first.
    std::vector<HWND> Windows(const wchar_t* className, const wchar_t* caption = nullptr) const;
    // The first of them, or null.
    HWND Window(const wchar_t* className, const wchar_t* caption = nullptr) const;
    // The first one shown, once there is one; null when none is shown in time.
    HWND AwaitShown(const wchar_t* className, const wchar_t* caption = nullptr) const;

    // Tells one of its windows that it now lies on a screen of another density, as the system does
    // (a single screen under Wine never changes density): the suggested rectangle, the window's at
    // the new density, in the program's own memory, where the message's pointer has to point.
    bool SendDpiChanged(HWND window, int fromDpi, int toDpi) const;

private:
    KernelHandle m_process;
    DWORD m_id = 0;
};

// The opening most tests share: a copy of the program in a folder named after the test, started
// and past its one-copy check, and its readout's window.
class StartedProgramTest : public testing::Test {
protected:
    void SetUp() override;

    // The desktop the program starts on; the session's own when empty.
    std::wstring desktop;
    std::optional<InstalledCopy> installed;
    std::optional<Process> program; // after the copy, so it ends before the copy goes
    HWND main = nullptr;
};

// Asks each top-level window of the program, as the system asks at the end of a session and the
// Restart Manager when an installer replaces its files (a reason of ENDSESSION_CLOSEAPP): first
// WM_QUERYENDSESSION, then WM_ENDSESSION with whether the session ends, which it does only if the
// program and the caller both let it. Whether every window let it.
bool EndSession(const Process& program, LPARAM reason, bool callerLetsItEnd = true);
// Ends the session's shell (Wine's explorer.exe), and with it the taskbar and the notification area.
// Wine starts it again with the first process after the last one on the desktop has ended.
void EndShell();
// Waits until the shown readout has changed its text this many times: as many ticks, at least, have
// run since.
bool WaitForTicks(HWND readout, int ticks);

// Sends a message and waits until the window has handled it.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a key press to a window, as the keyboard sends it; with Alt held it is a system key.
bool PostKey(HWND window, WPARAM virtualKey, bool alt = false);
// Posts it to the window of the program that has the keyboard focus.
bool PressKey(HWND programWindow, WPARAM virtualKey, bool alt = false);
// The input state of the program's thread (focus, capture, menu) as another program sees it.
GUITHREADINFO InputState(HWND programWindow);
// The window of the program's thread that has the keyboard focus.
HWND FocusOf(HWND programWindow);
// Whether the foreground window is one of the program's.
bool InForeground(HWND programWindow);

// The part of the screen the desktop's panels leave to windows.
RECT WorkArea();
// Whether the window sits in the corner beside the session's taskbar, which Wine's shell reports as
// auto-hidden and never draws there: the bottom-right corner of the work area.
bool IsDocked(HWND window);

// Whether the shell holds the program's tray icon for the window (modifying it succeeds only then).
bool TrayIconExists(HWND window);
bool DeleteTrayIcon(HWND window);

// The message of a message box, and its OK button pressed.
std::wstring MessageBoxText(HWND box);
bool PressOk(HWND box);

// The program's autostart value under the user's Run key; its type and bytes as the registry holds
// them.
std::optional<std::wstring> RunValue();
std::optional<StoredValue> StoredRunValue();
void DeleteRunValue();

// The images of the built program's main icon, in the order of its icon group: the size the group
// gives (0 for 256), the bits per pixel and the image's own data (a DIB, or a PNG).
struct IconImage {
    int width;
    int height;
    int bitCount;
    std::vector<BYTE> data;
};
std::vector<IconImage> MainIconImages();

// Pixels as the screen shows them, as 0x00RRGGBB, rows top to bottom.
std::vector<std::uint32_t> ScreenPixels(RECT rect);
std::vector<std::uint32_t> ScreenPixels(HWND window);
std::uint32_t SystemColour(int index);

} // namespace velmora::win32
