/*
 * Plays the shell's side of the taskbar so that tests choose where it lies and how it behaves. A
 * thread owns two windows, and WindowProc sorts the WM_COPYDATA they get: questions to the appbar
 * window go through Answer and Give back into the asker's memory, icon records to the other window
 * go to Take. The test's thread changes the edge, rectangle and auto-hide state under m_mutex, and
 * Answer reads them under it. The constructor returns only once both windows exist.
 */
#include "own_taskbar.hpp"

#include "driver.hpp"

#include <shellapi.h>

#include <cstring>
#include <initializer_list>
#include <stdexcept>

namespace velmora::win32 {

namespace {

// What Wine's SHAppBarMessage sends the shell (WM_COPYDATA, the message's number as its dwData), and
// the answer it reads back from a file mapping of its own, shared by the handle's number: one layout
// for 32- and 64-bit callers.
struct AppBarRecord {
    ULONG window;
    UINT callbackMessage;
    UINT edge;
    RECT rect;
    ULONGLONG lParam;
};

struct AppBarQuestion {
    ULONG answerMapping;
    DWORD askingProcess;
    AppBarRecord record;
};

struct AppBarAnswer {
    ULONGLONG result;
    AppBarRecord record;
};

// The start of what Wine's Shell_NotifyIcon sends the tray (WM_COPYDATA, the action as its dwData),
// in one layout for 32- and 64-bit callers: the icon's window, id, flags and callback message, then
// the tip, as wide text whatever the caller gave.
struct TrayIconRecord {
    ULONG window;
    UINT id;
    UINT flags;
    UINT callbackMessage;
    WCHAR tip[128];
};

constexpr wchar_t TaskbarClass[] = L"Shell_TrayWnd";
constexpr wchar_t AppBarClass[] = L"WineAppBar";

// Writes the answer into the asker's mapping.
void Give(DWORD askingProcess, ULONG answerMapping, const AppBarAnswer& answer) {
    // A handle's number means something only in the process that owns it, so the mapping is
    // duplicated into this process first. If that or the mapping of the view fails, nothing is
    // written.
    const KernelHandle asker(OpenProcess(PROCESS_DUP_HANDLE, FALSE, askingProcess));
    HANDLE mapping = nullptr;
    if (!asker || !DuplicateHandle(asker.get(), ULongToHandle(answerMapping), GetCurrentProcess(), &mapping,
                                   0, FALSE, DUPLICATE_SAME_ACCESS))
        return;
    const KernelHandle owned(mapping);
    const MappedView view(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof answer));
    if (view)
        std::memcpy(view.get(), &answer, sizeof answer);
}

} // namespace

OwnTaskbar::OwnTaskbar() {
    const KernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!ready)
        throw SystemFailure("CreateEventW");
    m_thread = std::thread([this, event = ready.get()] { Run(event); });
    WaitForSingleObject(ready.get(), INFINITE);
    // Run sets both before it signals the event, so they can be read here without the lock. The
    // thread has to be joined before the throw, as destroying a joinable std::thread ends the
    // process.
    if (!m_taskbar || !m_appBar) {
        m_thread.join();
        throw std::runtime_error("the test's taskbar has no windows");
    }
}

OwnTaskbar::~OwnTaskbar() {
    // WM_QUIT ends the loop in Run, so the windows are destroyed on the thread that created them,
    // as Windows requires.
    PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
}

void OwnTaskbar::Run(HANDLE ready) {
    // For a second taskbar in the same process registration fails because the class exists, and
    // the earlier one serves.
    for (const wchar_t* name : {TaskbarClass, AppBarClass}) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = name;
        RegisterClassW(&windowClass);
    }
    const auto create = [this](const wchar_t* name) {
        return WindowHandle(CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, name, L"", WS_POPUP, 0, 0, 0, 0,
                                            nullptr, nullptr, GetModuleHandleW(nullptr), this));
    };
    const WindowHandle taskbar = create(TaskbarClass);
    const WindowHandle appBar = create(AppBarClass);
    m_taskbar = taskbar.get();
    m_appBar = appBar.get();
    m_threadId = GetCurrentThreadId();
    SetEvent(ready);
    if (!taskbar || !appBar)
        return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
}

LRESULT CALLBACK OwnTaskbar::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that come before this one find no object and get the default handling.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<OwnTaskbar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self) {
        // The notification area takes every icon record; the appbar window answers the question.
        const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (window == self->m_appBar)
            return self->Answer(data);
        self->Take(data);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT OwnTaskbar::Answer(const COPYDATASTRUCT& question) {
    // Counted before the size check, so malformed questions count too.
    ++m_questions;
    AppBarQuestion asked{};
    if (question.cbData != sizeof asked)
        return TRUE;
    std::memcpy(&asked, question.lpData, sizeof asked);
    // A message other than the two below gets its own record back with result 0.
    AppBarAnswer answer{0, asked.record};
    {
        const std::lock_guard lock(m_mutex);
        if (question.dwData == ABM_GETTASKBARPOS) {
            answer.result = TRUE;
            answer.record.edge = m_edge;
            answer.record.rect = m_rect;
        } else if (question.dwData == ABM_GETSTATE) {
            answer.result = ABS_ALWAYSONTOP | (m_autoHide ? ABS_AUTOHIDE : 0);
        }
    }
    // Written before returning, since the asker's send waits for this handler and it reads the
    // mapping afterwards.
    Give(asked.askingProcess, asked.answerMapping, answer);
    return TRUE;
}

void OwnTaskbar::Take(const COPYDATASTRUCT& icon) {
    TrayIconRecord record{};
    if ((icon.dwData != NIM_ADD && icon.dwData != NIM_MODIFY) || icon.cbData < sizeof record)
        return;
    std::memcpy(&record, icon.lpData, sizeof record);
    // Without the flag the tip field holds nothing valid, and the tip kept earlier stays.
    if (!(record.flags & NIF_TIP))
        return;
    const std::lock_guard lock(m_mutex);
    // A tip filling all 128 characters has no terminator, hence the bounded length.
    m_tips[{record.window, record.id}] = std::wstring(record.tip, wcsnlen(record.tip, std::size(record.tip)));
}

std::optional<std::wstring> OwnTaskbar::Tip(HWND window, UINT id) const {
    const std::lock_guard lock(m_mutex);
    const auto tip = m_tips.find({HandleToULong(window), id});
    return tip == m_tips.end() ? std::nullopt : std::optional(tip->second);
}

void OwnTaskbar::Place(UINT edge, RECT rect) {
    {
        const std::lock_guard lock(m_mutex);
        m_edge = edge;
        m_rect = rect;
    }
    // Moved after the lock is released: SetWindowPos waits for the window's thread, which may
    // itself be waiting for the lock in Answer.
    MoveWindow(rect);
}

void OwnTaskbar::MoveWindow(RECT frame) {
    // Showing the window here also undoes HideWindow. A frame from 1078 to 1108 is 30 high, with 2
    // pixels left on a monitor ending at 1080.
    SetWindowPos(m_taskbar, HWND_TOPMOST, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void OwnTaskbar::HideWindow() {
    ShowWindow(m_taskbar, SW_HIDE);
}

void OwnTaskbar::Report(RECT rect) {
    const std::lock_guard lock(m_mutex);
    m_rect = rect;
}

void OwnTaskbar::SetAutoHide(bool autoHide) {
    {
        const std::lock_guard lock(m_mutex);
        m_autoHide = autoHide;
    }
    // Sent without the lock, because a window may question the shell while handling it, and Answer
    // needs the lock.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, SMTO_ABORTIFHUNG, Patience,
                        &answer);
}

} // namespace velmora::win32
