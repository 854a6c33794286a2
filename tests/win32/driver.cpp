/*
 * Drives a built copy of the program from outside, as a user, the shell or another program would,
 * in a Wine session. The fixture copies the executable to a folder of its own, starts it, waits
 * until it is up and looks up its main window; tests then send messages and read back windows,
 * tray, registry, icon resources and screen pixels. The program runs in another process, so
 * results are polled with WaitFor, and sent messages give up after Patience. A broken environment
 * is mostly thrown as an exception, while what the program did or failed to do comes back as a
 * return value.
 */
#include "driver.hpp"

#include "win32/window_class.hpp"

#include <psapi.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>

namespace velmora::win32 {

// Three bytes for each UTF-16 unit are enough: a single unit needs at most three, and a surrogate
// pair needs four for its two. The string is then cut to the length written, so "ab" reserves six
// bytes and keeps two. Empty text converts to nothing and comes back empty.
std::string Utf8(std::wstring_view text) {
    std::string narrow(text.size() * 3, '\0');
    narrow.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                            static_cast<int>(narrow.size()), nullptr, nullptr)));
    return narrow;
}

// Reads the calling thread's last error, so it has to be called right after the call that failed,
// before another one overwrites the code.
std::runtime_error SystemFailure(const char* what) {
    return std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

void StartedProgramTest::SetUp() {
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::wstring folder;
    // Parameterised tests have slashes in their names, which Windows would take for folder
    // separators: "A/B" and "C/0" give the folder name A-B-C-0.
    for (const char c : std::string(test.test_suite_name()) + "-" + test.name())
        folder += c == '/' ? L'-' : static_cast<wchar_t>(c);
    installed.emplace(folder);
    program.emplace(installed->Exe(), L"", desktop);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // program that did not come up.
    ASSERT_TRUE(program->WaitUntilStarted());
    // Window looks once and does not wait, so this has to follow WaitUntilStarted.
    main = program->Window(FormWindowClass);
    ASSERT_NE(main, nullptr);
}

namespace {

// A Unix path of the test's environment, seen on Wine's Z: drive.
std::wstring UnixPathFromEnvironment(const wchar_t* variable) {
    const wchar_t* path = _wgetenv(variable);
    if (!path)
        throw std::runtime_error(Utf8(variable) + " is not set");
    // For example, /opt/velmora3.exe becomes Z:\opt\velmora3.exe.
    std::wstring windowsPath = std::wstring(L"Z:") + path;
    std::replace(windowsPath.begin(), windowsPath.end(), L'/', L'\\');
    return windowsPath;
}

} // namespace

std::wstring BuiltExe() {
    return UnixPathFromEnvironment(L"VELMORA3_EXE");
}

std::wstring UpperCase(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// Checks the condition, then sleeps 50 ms, until the sleeps add up to Patience, and checks once
// more after the last one. Time spent inside the condition is not counted, so a slow one makes the
// wait longer. The condition may run many times and has to bear that.
bool WaitFor(const std::function<bool()>& condition) {
    for (DWORD waited = 0; waited < Patience; waited += 50) {
        if (condition())
            return true;
        Sleep(50);
    }
    return condition();
}

// The buffer holds 255 characters and the terminator; longer text comes back cut, without an
// error.
std::wstring WindowText(HWND window) {
    wchar_t text[256];
    return {text, static_cast<std::size_t>(GetWindowTextW(window, text, static_cast<int>(std::size(text))))};
}

SIZE WindowSize(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

POINT WindowPosition(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return {rect.left, rect.top};
}

InstalledCopy::InstalledCopy(std::wstring_view folderName) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its answer with a backslash, so the name follows directly. The process id
    // keeps test runs going on at the same time apart, and the folder name keeps the tests of one
    // run apart.
    m_folder = std::wstring(temp) + L"velmora3-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::wstring(folderName);
    m_exe = m_folder + L"\\velmora3.exe";
    // Fails if the folder already exists, so two copies alive under one name throw instead of
    // sharing a folder.
    if (!CreateDirectoryW(m_folder.c_str(), nullptr))
        throw SystemFailure("CreateDirectoryW");
    if (!CopyFileW(BuiltExe().c_str(), m_exe.c_str(), TRUE))
        throw SystemFailure("CopyFileW");
}

// Windows does not delete the file of a running program, so the process has to be gone by now. The
// file goes first because RemoveDirectoryW takes only an empty folder.
InstalledCopy::~InstalledCopy() {
    DeleteFileW(m_exe.c_str());
    RemoveDirectoryW(m_folder.c_str());
}

std::wstring ShortPath(const std::wstring& path) {
    wchar_t shortPath[MAX_PATH];
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    // When the buffer is too small, the call returns the size it needs instead of failing with 0,
    // so a length of MAX_PATH or more is an error too.
    if (length == 0 || length >= MAX_PATH)
        throw SystemFailure("GetShortPathNameW");
    return {shortPath, length};
}

namespace {

// The ids of the running processes of the program's file name.
std::vector<DWORD> ProgramProcesses() {
    const KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // This call reports failure with INVALID_HANDLE_VALUE, not with null.
    if (snapshot.get() == INVALID_HANDLE_VALUE)
        throw SystemFailure("CreateToolhelp32Snapshot");
    std::vector<DWORD> ids;
    PROCESSENTRY32W entry{};
    // Process32FirstW refuses an entry whose size is not filled in.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry))
        if (_wcsicmp(entry.szExeFile, L"velmora3.exe") == 0)
            ids.push_back(entry.th32ProcessID);
    return ids;
}

} // namespace

// Starts the program by way of Wine's Unix loader and finds it by comparing the process lists from
// before and after: with {40} before and {40, 52} after, 52 is the new copy. No other copy may
// start in the meantime, or it could be taken for this one.
KernelHandle StartThroughWinesLoader(const std::wstring& exe) {
    // Wine tells its programs where its loader is.
    const std::wstring loader = UnixPathFromEnvironment(L"WINELOADER");
    const std::vector<DWORD> before = ProgramProcesses();
    // It finds the rest of Wine beside the path it is started by.
    std::wstring commandLine = L"\"" + std::wstring(_wgetenv(L"WINELOADER")) + L"\" \"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // A program of the Unix side: Wine gives no handle of it.
    if (!CreateProcessW(loader.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        throw SystemFailure("CreateProcessW");
    KernelHandle process;
    // A process that cannot be opened yet leaves the handle empty, and the next round tries again.
    WaitFor([&] {
        for (const DWORD id : ProgramProcesses())
            if (std::find(before.begin(), before.end(), id) == before.end())
                process = KernelHandle(OpenProcess(PROCESS_ALL_ACCESS, FALSE, id));
        return static_cast<bool>(process);
    });
    if (!process)
        throw std::runtime_error("Wine's loader started no copy of the program");
    return process;
}

// Makes a desktop with a shell of its own and moves the calling thread to it. SetThreadDesktop
// refuses a thread that already has windows, so this must come before the thread creates any.
ShellDesktop::ShellDesktop(std::wstring name, SIZE size)
    : m_name(std::move(name)), m_previous(GetThreadDesktop(GetCurrentThreadId())) {
    // Wine's explorer reads a desktop's size and whether it has a taskbar from these.
    HKEY desktops = nullptr;
    const std::wstring sizeText = std::to_wstring(size.cx) + L"x" + std::to_wstring(size.cy);
    const DWORD enableShell = 1;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &desktops, nullptr) != ERROR_SUCCESS)
        throw SystemFailure("RegCreateKeyExW");
    const KeyHandle key(desktops);
    // The size is a value named after the desktop, while EnableShell sits in a subkey of that
    // name. A string's byte count includes its terminator: "800x600" is 8 wide characters, 16
    // bytes.
    if (RegSetValueExW(desktops, m_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(sizeText.c_str()),
                       static_cast<DWORD>((sizeText.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS ||
        RegSetKeyValueW(desktops, m_name.c_str(), L"EnableShell", REG_DWORD, &enableShell,
                        sizeof enableShell) != ERROR_SUCCESS)
        throw SystemFailure("RegSetValueExW");
    // Made only after both registry entries are in place, so that they are there to be read when
    // the desktop's explorer starts.
    m_desktop = CreateDesktopW(m_name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!m_desktop || !SetThreadDesktop(m_desktop))
        throw SystemFailure("CreateDesktopW");
}

ShellDesktop::~ShellDesktop() {
    // The thread has to leave the desktop first, because CloseDesktop fails on one a thread of
    // this process still uses.
    SetThreadDesktop(m_previous);
    CloseDesktop(m_desktop);
    // The size value and the subkey are stored apart and need a removal each.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", m_name.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Wine\\Explorer\\Desktops\\" + m_name).c_str());
}

Process::Process(const std::wstring& exe, std::wstring_view arguments, std::wstring desktop) {
    // The arguments follow the closing quote directly, so callers begin them with a space.
    // CreateProcessW may write into the command line, hence a string of its own.
    std::wstring commandLine = L"\"" + exe + L"\"" + std::wstring(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Null lets the program inherit the desktop of the test process.
    startup.lpDesktop = desktop.empty() ? nullptr : desktop.data();
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        throw SystemFailure("CreateProcessW");
    const KernelHandle thread(started.hThread);
    m_process = KernelHandle(started.hProcess);
    m_id = started.dwProcessId;
}

// The application window alone is not enough: the program counts as started once that window also
// has the tool window style. Polling ends early if the process exits, and the second check then
// turns that exit into false.
bool Process::WaitUntilStarted() const {
    const auto started = [this] {
        const HWND application = Window(ApplicationWindowClass);
        return application && (GetWindowLongW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    };
    return WaitFor([&] { return started() || !Running(); }) && started();
}

// Gives STILL_ACTIVE while the process runs, and also when the query fails.
DWORD Process::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_process.get(), &code);
    return code;
}

void Process::Kill() const {
    if (Running()) {
        TerminateProcess(m_process.get(), 99);
        // TerminateProcess only begins the ending, so the wait makes sure that the process is gone
        // when Kill returns.
        WaitForExit();
    }
}

namespace {

// The process-wide suspension only the system's native layer offers.
void CallNative(const char* function, HANDLE process) {
    using Native = LONG(WINAPI*)(HANDLE);
    const auto call = reinterpret_cast<Native>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), function)));
    // Native calls return an NTSTATUS, which is negative on an error.
    if (!call || call(process) < 0)
        throw std::runtime_error(std::string(function) + " failed");
}

} // namespace

SIZE_T Process::CommittedBytes() const {
    // The page file's share, which is what Wine reports of it (its private usage reads 0).
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    // Zero counts as a failure, because a growth check comparing one zero with another would pass
    // without having measured anything.
    if (!GetProcessMemoryInfo(m_process.get(), &counters, sizeof counters) || counters.PagefileUsage == 0)
        throw SystemFailure("GetProcessMemoryInfo");
    return counters.PagefileUsage;
}

// Suspensions are counted for each thread, so each Suspend needs a Resume of its own before the
// program runs again.
void Process::Suspend() const {
    CallNative("NtSuspendProcess", m_process.get());
}

void Process::Resume() const {
    CallNative("NtResumeProcess", m_process.get());
}

// Lists the process's top-level windows on the calling thread's desktop, hidden ones included. A
// null class or caption matches any.
std::vector<HWND> Process::Windows(const wchar_t* className, const wchar_t* caption) const {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        const wchar_t* caption;
        std::vector<HWND> found;
    } search{m_id, className, caption, {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& asked = *reinterpret_cast<Search*>(context);
            DWORD processId = 0;
            GetWindowThreadProcessId(window, &processId);
            wchar_t name[64];
            if (processId == asked.processId && GetClassNameW(window, name, std::size(name)) &&
                (!asked.className || std::wcscmp(name, asked.className) == 0) &&
                (!asked.caption || WindowText(window) == asked.caption))
                asked.found.push_back(window);
            // Going on after a match collects all the windows, not just the first.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Process::Window(const wchar_t* className, const wchar_t* caption) const {
    const std::vector<HWND> found = Windows(className, caption);
    return found.empty() ? nullptr : found.front();
}

// Unlike Window, this waits, and passes over hidden windows. It gives null when time runs out or
// the program ends.
HWND Process::AwaitShown(const wchar_t* className, const wchar_t* caption) const {
    HWND shown = nullptr;
    WaitFor([&] {
        for (const HWND window : Windows(className, caption)) {
            if (IsWindowVisible(window)) {
                shown = window;
                return true;
            }
        }
        // A program that has exited will show nothing more, so the wait stops here with no window
        // found.
        return !Running();
    });
    return shown;
}

namespace {

// A copy of some bytes in another process's memory, freed with it.
class RemoteCopy {
public:
    RemoteCopy(HANDLE process, const void* data, std::size_t size)
        : m_process(process),
          m_address(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
        if (!m_address || !WriteProcessMemory(process, m_address, data, size, nullptr))
            throw SystemFailure("copying into the program");
    }
    ~RemoteCopy() {
        // MEM_RELEASE gives back the whole block and requires the size to be 0.
        if (m_address)
            VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    }
    // A second owner would free the same address twice.
    RemoteCopy(const RemoteCopy&) = delete;
    RemoteCopy& operator=(const RemoteCopy&) = delete;

    void* Address() const { return m_address; }

private:
    // Borrowed, not closed here: the process handle must stay open for as long as the copy exists.
    HANDLE m_process;
    void* m_address;
};

} // namespace

bool Process::SendDpiChanged(HWND window, int fromDpi, int toDpi) const {
    // Where it is, its client area scaled, in the frame the system draws around it (Wine draws every
    // frame at its one density).
    RECT frame;
    RECT client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    // The frame's thickness stays and only the client part scales: a window 216 wide with a client
    // width of 200, taken from 96 to 144 dpi, becomes 216 - 200 + 300 = 316 wide.
    const RECT suggested{frame.left, frame.top,
                         frame.right - client.right + MulDiv(client.right, toDpi, fromDpi),
                         frame.bottom - client.bottom + MulDiv(client.bottom, toDpi, fromDpi)};
    // The message carries a pointer, which the receiver follows in its own address space, so the
    // rectangle has to lie in the program's memory while it is handled.
    const RemoteCopy copy(m_process.get(), &suggested, sizeof suggested);
    return Send(window, WM_DPICHANGED, MAKEWPARAM(toDpi, toDpi), reinterpret_cast<LPARAM>(copy.Address()));
}

// Plays the system's part at the end of a session: asks each top-level window, then tells each one
// the outcome. A window that does not answer in time counts as a refusal, and so does a program
// without windows.
bool EndSession(const Process& program, LPARAM reason, bool callerLetsItEnd) {
    const std::vector<HWND> windows = program.Windows(nullptr);
    bool allowed = !windows.empty();
    for (const HWND window : windows) {
        DWORD_PTR answer = FALSE;
        // The send stands first in the condition so that each window is asked even after an
        // earlier one refused.
        allowed =
            SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, reason, SMTO_ABORTIFHUNG, Patience, &answer) &&
            answer && allowed;
    }
    // Each one is told, though it may be gone with the ones told before it.
    for (const HWND window : windows)
        Send(window, WM_ENDSESSION, allowed && callerLetsItEnd, reason);
    // What the program itself answered, whatever callerLetsItEnd made of it.
    return allowed;
}

void EndShell() {
    // The session starts its shell with the first process that asks for the desktop.
    GetDesktopWindow();
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!taskbar)
        throw std::runtime_error("the session has no taskbar");
    DWORD shellId = 0;
    GetWindowThreadProcessId(taskbar, &shellId);
    // SYNCHRONIZE is needed for the wait below, which makes sure that the shell has gone before
    // the caller goes on.
    const KernelHandle shell(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, shellId));
    if (!shell || !TerminateProcess(shell.get(), 1) ||
        WaitForSingleObject(shell.get(), Patience) != WAIT_OBJECT_0)
        throw SystemFailure("ending the shell");
}

// Takes a change in the readout's pixels on the screen for a tick, so the readout has to be
// visible. Each change becomes the picture the next is compared with, and each tick may take up to
// Patience.
bool WaitForTicks(HWND readout, int ticks) {
    std::vector<std::uint32_t> shown = ScreenPixels(readout);
    for (int tick = 0; tick < ticks; ++tick) {
        if (!WaitFor([&] {
                std::vector<std::uint32_t> now = ScreenPixels(readout);
                return now != shown && (shown = std::move(now), true);
            }))
            return false;
    }
    return true;
}

// Tells whether the message was handled in time, not what the program answered: an answer of 0
// still gives true.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, Patience, &answer) != 0;
}

// Focus belongs to the input state of the thread that owns the window, so the test has to ask for
// that thread's state rather than its own.
GUITHREADINFO InputState(HWND programWindow) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(programWindow, nullptr), &info))
        throw SystemFailure("GetGUIThreadInfo");
    return info;
}

HWND FocusOf(HWND programWindow) {
    return InputState(programWindow).hwndFocus;
}

// Compares processes, not windows, so a message box of the program in front counts as well.
bool InForeground(HWND programWindow) {
    DWORD foreground = 0;
    DWORD program = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &foreground);
    GetWindowThreadProcessId(programWindow, &program);
    return foreground == program;
}

bool PostKey(HWND window, WPARAM virtualKey, bool alt) {
    // One press with its scan code, and the context bit that tells Alt is held.
    const LPARAM flags =
        1 | static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC)) << 16 |
        (alt ? LPARAM{1} << 29 : 0);
    // A posted key does not change the keyboard state, and the call returns before the program has
    // handled it.
    return PostMessageW(window, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, flags) != 0;
}

bool PressKey(HWND programWindow, WPARAM virtualKey, bool alt) {
    const HWND focus = FocusOf(programWindow);
    return focus && PostKey(focus, virtualKey, alt);
}

RECT WorkArea() {
    RECT area;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        throw SystemFailure("SystemParametersInfoW");
    return area;
}

bool IsDocked(HWND window) {
    // Wine's shell says its taskbar hides itself, and on the session's desktop it is never drawn:
    // the corner is the work area's own.
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    APPBARDATA state{};
    state.cbSize = sizeof state;
    state.hWnd = taskbar;
    // Another kind of taskbar would put the corner elsewhere. That is a fault of the session, not
    // of the window, so it throws instead of reading as not docked.
    if (!taskbar || IsWindowVisible(taskbar) || !(SHAppBarMessage(ABM_GETSTATE, &state) & ABS_AUTOHIDE))
        throw std::runtime_error("the taskbar is not the hidden one Wine's shell keeps");
    const POINT at = WindowPosition(window);
    const SIZE size = WindowSize(window);
    // Exact to the pixel: in a work area ending at 760, 600, a window of 150 by 40 is docked only
    // at 610, 560.
    return at.x == WorkArea().right - size.cx && at.y == WorkArea().bottom - size.cy;
}

namespace {

bool ModifyTrayIcon(HWND window, DWORD action) {
    // Window and id alone identify the icon. No flags are set, so a modification changes nothing
    // and succeeds only if the icon is there.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = TrayIconId;
    return Shell_NotifyIconW(action, &data) != 0;
}

} // namespace

bool TrayIconExists(HWND window) {
    return ModifyTrayIcon(window, NIM_MODIFY);
}

// Removes the icon without the program's part in it, as if the tray had lost it.
bool DeleteTrayIcon(HWND window) {
    return ModifyTrayIcon(window, NIM_DELETE);
}

// Stops at the first match and gives an empty string if there is none. WindowText reads the
// control, so a message longer than 255 characters comes back cut.
std::wstring MessageBoxText(HWND box) {
    // The message is the box's static control with text; the icon's has none.
    std::wstring text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM context) -> BOOL {
            wchar_t name[64];
            if (GetClassNameW(child, name, std::size(name)) && _wcsicmp(name, L"Static") == 0 &&
                GetWindowTextLengthW(child) > 0) {
                *reinterpret_cast<std::wstring*>(context) = WindowText(child);
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

bool PressOk(HWND box) {
    const HWND ok = GetDlgItem(box, IDOK);
    // Sends what the button itself would send when clicked. Posting it returns at once, so the box
    // may still be open when the caller goes on.
    return ok && PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
}

// A missing value and one too long for the buffer both give no value, since any error ends up the
// same here.
std::optional<std::wstring> RunValue() {
    wchar_t value[1024];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, RunKey, RunValueName, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

std::optional<StoredValue> StoredRunValue() {
    return StoredValueOf(HKEY_CURRENT_USER, RunKey, RunValueName);
}

void DeleteRunValue() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, RunKey, RunValueName);
}

namespace {

using ModuleHandle = UniqueHandle<HMODULE, FreeLibrary>;

#pragma pack(push, 2)
// Has to match the resource byte for byte: 4 single bytes, two WORDs, a DWORD and a WORD make 14.
// Without the packing the compiler would round the size up to 16, and each entry after the first
// would be read from the wrong place.
struct IconGroupEntry {
    // In the icon format a width or height of 0 stands for 256; both are handed on as stored.
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

} // namespace

std::vector<IconImage> MainIconImages() {
    const ModuleHandle module(LoadLibraryExW(BuiltExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module)
        throw SystemFailure("LoadLibraryExW");
    const auto resource = [&](const wchar_t* name, const wchar_t* type) {
        const HRSRC found = FindResourceW(module.get(), name, type);
        const auto* data =
            found ? static_cast<const BYTE*>(LockResource(LoadResource(module.get(), found))) : nullptr;
        if (!data)
            throw SystemFailure("FindResourceW");
        // Copied out, because the resource memory goes away with the module when MainIconImages
        // returns.
        return std::vector<BYTE>(data, data + SizeofResource(module.get(), found));
    };
    const std::vector<BYTE> group = resource(L"MAINICON", RT_GROUP_ICON);
    WORD count = 0;
    // The header is three WORDs, with the count last at byte 4. Entries start at byte 6, so the
    // second lies at 6 + 14 = 20.
    std::memcpy(&count, group.data() + 4, sizeof count);
    std::vector<IconImage> images;
    for (WORD index = 0; index < count; ++index) {
        IconGroupEntry entry;
        std::memcpy(&entry, group.data() + 6 + index * sizeof entry, sizeof entry);
        images.push_back(
            {entry.width, entry.height, entry.bitCount, resource(MAKEINTRESOURCEW(entry.id), RT_ICON)});
    }
    return images;
}

namespace {

// A DC from GetDC is released, not deleted, and ReleaseDC also wants the window; this gives it the
// one-argument form UniqueHandle calls.
int ReleaseScreenDc(HDC dc) {
    return ReleaseDC(nullptr, dc);
}

using ScreenDc = UniqueHandle<HDC, ReleaseScreenDc>;

} // namespace

std::vector<std::uint32_t> ScreenPixels(RECT rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so the picture is width * height values without gaps.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // Declared before the memory DC, so it is destroyed after it: a bitmap cannot be deleted while
    // it is selected into a DC.
    const BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The screen's own DC: Wine's DISPLAY DC counts from the top left of all monitors, not the primary's.
    const ScreenDc screen(GetDC(nullptr));
    const DcHandle memory(CreateCompatibleDC(screen.get()));
    SelectObject(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, width, height, screen.get(), rect.left, rect.top, SRCCOPY);
    const auto* first = static_cast<const std::uint32_t*>(bits);
    // The bits belong to the bitmap, so they are copied before it is freed on return.
    return {first, first + width * height};
}

// Reads the screen, not the window, so anything lying over the window is in the result too.
std::vector<std::uint32_t> ScreenPixels(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return ScreenPixels(rect);
}

// COLORREF keeps red in the lowest byte, while ScreenPixels gives blue there. Swapping them makes
// the two comparable: 0x00563412 becomes 0x123456.
std::uint32_t SystemColour(int index) {
    const COLORREF colour = GetSysColor(index);
    return GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
}

} // namespace velmora::win32
