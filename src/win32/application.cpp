#include "win32/application.hpp"

#include "core/error_text.hpp"
#include "core/run_command.hpp"
#include "win32/form.hpp"
#include "win32/instance_guard.hpp"
#include "win32/menu.hpp"
#include "win32/registry.hpp"
#include "win32/text.hpp"
#include "win32/window_class.hpp"
#include "win32/window_proc.hpp"

#include <shellapi.h>

#include <algorithm>
#include <cstring>

namespace velmora::win32 {

namespace {

// Asks the application window to run the next posted handler.
constexpr UINT RunPostedMessage = WM_APP;

// The tip's room in the first version of the tray record, its terminating zero included.
constexpr std::size_t FirstVersionTipSize = 64;

class Timer final : public platform::Timer {
public:
    Timer(Application& application, UINT_PTR id) : m_application(application), m_id(id) {}
    ~Timer() override { m_application.StopTimer(m_id); }

private:
    Application& m_application;
    UINT_PTR m_id;
};

std::wstring ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            throw platform::Error(LastErrorText());
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // Cut short: a long path.
        path.resize(path.size() * 2);
    }
}

// The program's file as the file system names it, whatever name it was started by (a short one,
// one with the \\?\ prefix, a subst drive's, in other letter case): one copy runs per file, and
// the Run value names the file as users see it.
std::wstring ProgramPath() {
    const std::wstring started = ModulePath();
    const HANDLE opened = CreateFileW(started.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return started;
    const KernelHandle file(opened);
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    // Too short, the buffer is told how long the name is.
    while ((length = GetFinalPathNameByHandleW(file.get(), path.data(), static_cast<DWORD>(path.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)) >= path.size())
        path.resize(length);
    // Where the system has no such name (a volume without a drive letter), the one it was started by.
    if (length == 0)
        return started;
    path.resize(length);
    // Without the prefix that lifts the length limit, as Explorer shows it: \\?\UNC\server\share is
    // \\server\share.
    constexpr std::wstring_view Prefix = L"\\\\?\\", UncPrefix = L"\\\\?\\UNC\\";
    if (path.starts_with(UncPrefix))
        return L"\\" + path.substr(UncPrefix.size() - 1);
    if (path.starts_with(Prefix))
        return path.substr(Prefix.size());
    return path;
}

Rect ToRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The main icon at the system's small-icon size (the notification area's, the title bar's) on a
// screen of this density: the image of that size, where the icon has one.
IconHandle SmallIcon(int dpi) {
    return IconHandle(static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                   GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi)),
                   GetSystemMetricsForDpi(SM_CYSMICON, static_cast<UINT>(dpi)), LR_DEFAULTCOLOR)));
}

} // namespace

Application::Application() : m_taskbarCreated(RegisterWindowMessageW(L"TaskbarCreated")) {
    RegisterWindowClass(ApplicationWindowClass, WindowProc<Application>);
    RegisterWindowClass(FormWindowClass, WindowProc<Form>);
    // Zero-sized in the middle of the screen: it carries the title and the taskbar button, and
    // shows nothing itself.
    const HWND window = CreateWindowExW(0, ApplicationWindowClass, L"",
                                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                                        0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        throw platform::Error(LastErrorText());
    m_window = WindowHandle(window);
}

void Application::SetTitle(std::string_view title) {
    m_title = Widen(title);
    SetWindowTextW(Window(), m_title.c_str());
}

std::string Application::ExeName() const {
    return Narrow(ProgramPath());
}

void Application::RemoveTaskbarButton() {
    // The whole extended style becomes the tool-window style.
    SetWindowLongW(Window(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);
}

void Application::Run() {
    ShowMainFormAtStart();
    while (!Terminated())
        HandleNextMessage();
}

void Application::HandleNextMessage() {
    for (platform::FormBase* form : Forms())
        static_cast<Form*>(form)->PlaceHeldFrame();
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0)
        LoopEnded();
    // A message the system failed to hand over (Wine's, for one too large for it) is lost, not the loop.
    else if (got > 0)
        Deliver(message);
}

void Application::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            LoopEnded();
            continue;
        }
        Deliver(message);
    }
}

void Application::Deliver(MSG& message) {
    // The modal form's dialog keys: Enter presses its default button, Tab moves between its buttons.
    if (Modal() && IsDialogMessageW(Modal()->Window(), &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void Application::ShowErrorBox(std::string_view text) {
    MessageBoxW(Window(), Widen(text).c_str(), m_title.c_str(), MB_OK | MB_ICONSTOP);
}

std::unique_ptr<platform::FormBase> Application::NewForm(const platform::FormDesign& design,
                                                         platform::FormEvents events) {
    return std::make_unique<Form>(*this, design, std::move(events));
}

Form* Application::Main() const {
    return static_cast<Form*>(MainForm());
}

Form* Application::Modal() const {
    return static_cast<Form*>(ModalForm());
}

std::unique_ptr<platform::Timer> Application::CreateTimer(unsigned intervalMs,
                                                          std::function<void()> onTimer) {
    const UINT_PTR id = ++m_lastTimerId;
    if (!SetTimer(Window(), id, intervalMs, nullptr))
        throw platform::Error("Not enough timers available");
    m_timers.emplace(id, std::move(onTimer));
    return std::make_unique<Timer>(*this, id);
}

std::unique_ptr<platform::InstanceGuard> Application::ClaimInstance() {
    return win32::ClaimInstance(ProgramPath(), Window());
}

std::unique_ptr<platform::PopupMenu>
Application::CreatePopupMenu(std::vector<platform::MenuItemDesign> items) {
    return std::make_unique<PopupMenu>(*this, Window(), std::move(items));
}

std::unique_ptr<platform::Registry> Application::CreateRegistry(std::uint32_t access) {
    return std::make_unique<Registry>(access);
}

std::string Application::CommandLineFor(std::string_view executablePath) const {
    return RunCommandText(executablePath);
}

namespace {

// The first version of the record: every shell reads it, and its size tells the version.
NOTIFYICONDATAA TrayRecord(const Form& form, UINT id) {
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = form.Window();
    record.uID = id;
    return record;
}

} // namespace

bool Application::NotifyIcon(platform::NotifyAction action, const platform::NotifyIconData& data) {
    const Form& form = *static_cast<const Form*>(data.window);
    if (action == platform::NotifyAction::Add)
        m_trayIcon = TrayIcon{&form, data.id, SmallIcon(form.Dpi())};
    NOTIFYICONDATAA record = TrayRecord(form, data.id);
    // Modified with nothing to change, the icon only answers whether it is there.
    record.uFlags = action == platform::NotifyAction::Modify ? 0 : data.flags;
    record.uCallbackMessage = data.callbackMessage;
    record.hIcon = m_trayIcon ? m_trayIcon->image.get() : nullptr;
    const std::string tip = Ansi(data.tip);
    std::memcpy(record.szTip, tip.data(), std::min(tip.size(), FirstVersionTipSize - 1));
    const bool done = Shell_NotifyIconA(static_cast<DWORD>(action), &record);
    if (action == platform::NotifyAction::Delete)
        m_trayIcon.reset();
    return done;
}

void Application::ResizeTrayIcon(const Form& form) {
    if (!m_trayIcon || m_trayIcon->form != &form)
        return;
    IconHandle image = SmallIcon(form.Dpi());
    NOTIFYICONDATAA record = TrayRecord(form, m_trayIcon->id);
    record.uFlags = NIF_ICON;
    record.hIcon = image.get();
    // The shell keeps a copy of its own: the old image can go.
    Shell_NotifyIconA(NIM_MODIFY, &record);
    m_trayIcon->image = std::move(image);
}

Point Application::CursorPos() const {
    POINT cursor{};
    GetCursorPos(&cursor);
    return {cursor.x, cursor.y};
}

std::string Application::DateTimeText(std::chrono::system_clock::time_point moment) const {
    // A FILETIME counts tenths of a microsecond since 1601, the system clock's since 1970.
    constexpr long long From1601To1970 = 116444736000000000LL;
    const long long ticks =
        std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(
            moment.time_since_epoch())
            .count() +
        From1601To1970;
    const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal{}, local{};
    if (!FileTimeToSystemTime(&utc, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return {};
    // The user's short date and time of day without seconds, as the taskbar's clock writes them.
    wchar_t date[80] = L"", time[80] = L"";
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 80, nullptr);
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, time, 80);
    return Narrow(std::wstring(date) + L" " + time);
}

void Application::ShellOpen(std::string_view address) {
    ShellExecuteW(nullptr, L"open", Widen(address).c_str(), L"", L"", SW_SHOWNORMAL);
}

std::uint64_t Application::TickCount() const {
    return GetTickCount64();
}

namespace {

// A window's frame as the screen shows it: empty while it is not drawn.
RECT DrawnFrame(HWND window) {
    RECT frame{};
    if (!IsWindowVisible(window) || !GetWindowRect(window, &frame))
        frame = {};
    return frame;
}

} // namespace

// The tick asks where the taskbar is, on which screen and what that screen's work area is; the
// answers are kept, for asking the shell costs it a cross-process round trip and the system a walk
// of its windows and screens. The system tells every top-level window when they may have changed:
// WM_SETTINGCHANGE (the work area), WM_DISPLAYCHANGE (the screens), TaskbarCreated (a new shell),
// and the form hears WM_DPICHANGED. An auto-hidden taskbar that slides in or out, or is dragged to
// another edge, changes no work area and says nothing; its frame does, and so does a taskbar that is
// gone: the frame is the one question left in a tick.
std::uintptr_t Application::FindTaskbar() {
    if (m_taskbar) {
        const RECT frame = DrawnFrame(m_taskbar);
        if (!IsWindow(m_taskbar) || !EqualRect(&frame, &m_taskbarFrame))
            ForgetShell();
    }
    if (!m_taskbar) {
        // Not found, the system's last error is FindWindow's own (none, when it just found nothing),
        // not one an earlier call left, for the error box.
        SetLastError(0);
        m_taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
        if (m_taskbar)
            m_taskbarFrame = DrawnFrame(m_taskbar);
    }
    return reinterpret_cast<std::uintptr_t>(m_taskbar);
}

std::optional<TaskbarPosition> Application::QueryTaskbarPosition(std::uintptr_t taskbar) {
    const HWND window = reinterpret_cast<HWND>(taskbar);
    if (m_taskbarPosition && window == m_taskbar)
        return m_taskbarPosition;
    APPBARDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    if (!SHAppBarMessage(ABM_GETTASKBARPOS, &data))
        return std::nullopt;
    APPBARDATA state{};
    state.cbSize = sizeof state;
    state.hWnd = window;
    const bool autoHide = (SHAppBarMessage(ABM_GETSTATE, &state) & ABS_AUTOHIDE) != 0;
    // What the shell says is checked against what the window system says (DockTarget): the taskbar's
    // frame and the screen it is on, whose work area is the one beside it. (A hidden auto-hidden
    // taskbar lies off its screen: the nearest one holds it.)
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &screen)) {
        screen.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        screen.rcWork = screen.rcMonitor;
    }
    const TaskbarPosition position{static_cast<TaskbarEdge>(data.uEdge),
                                   ToRect(data.rc),
                                   ToRect(DrawnFrame(window)),
                                   ToRect(screen.rcMonitor),
                                   ToRect(screen.rcWork),
                                   autoHide};
    if (window == m_taskbar)
        m_taskbarPosition = position;
    return position;
}

void Application::ForgetShell() {
    m_taskbar = nullptr;
    m_taskbarPosition.reset();
}

std::string Application::TaskbarFailureText(platform::TaskbarFailure failure) const {
    if (failure == platform::TaskbarFailure::QueryRefused)
        return "SHAppBarMessage returned false when trying to find the Task Bar's position";
    const DWORD code = GetLastError();
    return OsErrorText(code, SystemErrorText(code));
}

void Application::PassMinimise() {
    // Left minimised, the window would keep the readout from showing; restored, it stays out of sight
    // (it has no size) unless the program's rule keeps the readout up.
    if (IsIconic(Window()))
        ShowWindow(Window(), SW_SHOWNOACTIVATE);
    if (Main())
        SendMessageW(Main()->Window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void Application::WakeForTerminate() {
    PostQuitMessage(0);
}

void Application::StopTimer(UINT_PTR id) {
    KillTimer(Window(), id);
    m_timers.erase(id);
}

void Application::WakeForPosted() {
    PostMessageW(Window(), RunPostedMessage, 0, 0);
}

void Application::EndSession(bool ends, LPARAM reason) {
    // The Restart Manager asks a program to end so that an installer can replace or remove its
    // files: a close request like any other. At a shutdown or logoff the system ends the program
    // itself, and the program closes nothing (its icon stays).
    if (ends && (reason & ENDSESSION_CLOSEAPP) && Main() && !Terminated())
        platform::Dispatch(*this, [this] { Main()->Close(); });
}

LRESULT Application::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (const auto timer = m_timers.find(wParam); timer != m_timers.end()) {
            // A copy: the handler may stop its own timer.
            const std::function<void()> onTimer = timer->second;
            platform::Dispatch(*this, onTimer);
        }
        return 0;
    case RunPostedMessage:
        RunNextPosted();
        return 0;
    case WM_SYSCOMMAND:
        if (platform::IsMinimiseCommand(wParam) && Main()) {
            PassMinimise();
            return 0;
        }
        break;
    case WM_SIZE:
        // Minimised otherwise (by another program, or the shell's minimise-all): once that is over.
        if (wParam == SIZE_MINIMIZED)
            Post([this] { PassMinimise(); });
        break;
    case WM_CLOSE:
        // Closing the application closes its main form; the window itself goes with the object.
        if (Main())
            platform::Dispatch(*this, [this] { Main()->Close(); });
        return 0;
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
        ForgetShell();
        break;
    case WM_ENDSESSION:
        EndSession(wParam, lParam);
        return 0;
    case WM_COPYDATA:
        // A second copy hands over its arguments; this program has no use for them.
        return TRUE;
    case WM_ACTIVATE:
        // Brought forward (by a second copy, or to open the tray menu), it passes the keyboard on: to
        // the modal form while one runs, else to the readout when it is up.
        if (const Form* form = Modal() ? Modal() : Main();
            LOWORD(wParam) != WA_INACTIVE && form && form->Visible()) {
            SetFocus(form->Window());
            return 0;
        }
        break;
    }
    if (message == m_taskbarCreated)
        ForgetShell();
    return DefaultWindowProc(window, message, wParam, lParam);
}

} // namespace velmora::win32
