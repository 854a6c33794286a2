#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace velmora::win32 {

// A taskbar of the test's own, for a session whose shell has been ended (EndShell), where Wine's own
// can lie on one edge of one screen only: a window of the taskbar's class, which takes the program's
// notification-area icon as the shell's tray does (and keeps its tip), and the window Wine's
// SHAppBarMessage asks, which answers with this taskbar's edge, rectangle and auto-hide state. Its
// windows live on a thread of their own, with its own message loop: the test's thread sleeps while
// it waits.
class OwnTaskbar {
public:
    OwnTaskbar();
    ~OwnTaskbar();
    OwnTaskbar(const OwnTaskbar&) = delete;
    OwnTaskbar& operator=(const OwnTaskbar&) = delete;

    HWND Window() const { return m_taskbar; }
    // Along that edge in that rectangle, which the shell reports; its window shown there.
    void Place(UINT edge, RECT rect);
    // Its window drawn elsewhere (an auto-hidden taskbar sliding out), or not drawn at all; the shell
    // reports what it did.
    void MoveWindow(RECT frame);
    void HideWindow();
    // The shell reports another rectangle; the window stays where it is.
    void Report(RECT rect);
    // Hiding itself or not, with the work area's change announced to every window, as a shell does.
    void SetAutoHide(bool autoHide);
    // How many questions the program has put to the shell through SHAppBarMessage.
    int Questions() const { return m_questions; }
    // The tip last given with the icon of that window and id, if one was.
    std::optional<std::wstring> Tip(HWND window, UINT id) const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Run(HANDLE ready);
    LRESULT Answer(const COPYDATASTRUCT& question);
    void Take(const COPYDATASTRUCT& icon);

    mutable std::mutex m_mutex;
    UINT m_edge = ABE_BOTTOM;
    RECT m_rect{};
    bool m_autoHide = false;
    std::map<std::pair<ULONG, UINT>, std::wstring> m_tips;
    std::atomic<int> m_questions{0};
    HWND m_taskbar = nullptr;
    HWND m_appBar = nullptr;
    DWORD m_threadId = 0;
    std::thread m_thread;
};

} // namespace velmora::win32
