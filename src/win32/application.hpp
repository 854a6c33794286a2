#pragma once

// How to read this layer: every event comes in as a window message, from the loop here
// (Application::Run, a modal form's run in Form::ShowModal, or the system's own loop inside a
// menu or a message box), through window_proc.hpp to the object behind the window.
// Application::HandleMessage takes the application window's: the timers, the posted handlers, the
// minimise and close of the application and the hand-over of a second copy. Form::HandleMessage
// takes a form's: first the program's window procedure, which passes on to the form's own handling
// (painting, closing, buttons, the context menu and its shortcuts, label clicks). Whatever runs
// the program's code goes through platform::Dispatch, the one catch site.

#include <windows.h>

#include "platform/application_base.hpp"
#include "win32/unique_handle.hpp"

#include <unordered_map>

namespace velmora::win32 {

class Form;

// The application object over its own window: a zero-size popup that carries the title and the
// taskbar button, owns the forms, and receives the timers, the posted handlers and the messages of
// other copies.
class Application final : public platform::ApplicationBase {
public:
    Application();

    void SetTitle(std::string_view title) override;
    std::string ExeName() const override;
    void RemoveTaskbarButton() override;
    void Run() override;
    void ProcessMessages() override;
    void ShowErrorBox(std::string_view text) override;
    std::unique_ptr<platform::Timer> CreateTimer(unsigned intervalMs, std::function<void()> onTimer) override;
    std::unique_ptr<platform::InstanceGuard> ClaimInstance() override;
    std::unique_ptr<platform::PopupMenu>
    CreatePopupMenu(std::vector<platform::MenuItemDesign> items) override;
    std::unique_ptr<platform::Registry> CreateRegistry(std::uint32_t access) override;
    std::string CommandLineFor(std::string_view executablePath) const override;
    // The icon is the main icon at the system's small-icon size for the density of the form its
    // clicks go to.
    bool NotifyIcon(platform::NotifyAction action, const platform::NotifyIconData& data) override;
    std::uint32_t TaskbarCreatedMessage() const override { return m_taskbarCreated; }
    Point CursorPos() const override;
    std::string DateTimeText(std::chrono::system_clock::time_point moment) const override;
    void ShellOpen(std::string_view address) override;
    // The shell starts a user's programs once its taskbar is up.
    bool TaskbarComesAndGoes() const override { return false; }
    std::uint64_t TickCount() const override;
    std::uintptr_t FindTaskbar() override;
    std::optional<TaskbarPosition> QueryTaskbarPosition(std::uintptr_t taskbar) override;
    std::string TaskbarFailureText(platform::TaskbarFailure failure) const override;

    HWND Window() const { return m_window.get(); }
    void StopTimer(UINT_PTR id);
    // Waits for the next message and handles it.
    void HandleNextMessage();

    // What the shell said of the taskbar and its screen is asked again (the screens having changed,
    // a setting, or the shell).
    void ForgetShell();
    // The form is on a screen of another density: the notification-area icon whose clicks go to it
    // takes the image for that density.
    void ResizeTrayIcon(const Form& form);

    // The session ends, or not, for the reason given, as any window of the program hears.
    void EndSession(bool ends, LPARAM reason);

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    std::unique_ptr<platform::FormBase> NewForm(const platform::FormDesign& design,
                                                platform::FormEvents events) override;
    void WakeForPosted() override;
    void WakeForTerminate() override;
    Form* Main() const;
    Form* Modal() const;
    void Deliver(MSG& message);
    // A minimised application window is the main form's minimise request, which the program's window
    // procedure takes as the Windows numbering gives it.
    void PassMinimise();

    std::wstring m_title;
    UINT_PTR m_lastTimerId = 0;
    std::unordered_map<UINT_PTR, std::function<void()>> m_timers;
    UINT m_taskbarCreated;
    // The shell's last answers, kept until a message says they may have changed or the taskbar's
    // frame shows it (see FindTaskbar).
    HWND m_taskbar = nullptr;
    RECT m_taskbarFrame{};
    std::optional<TaskbarPosition> m_taskbarPosition;
    // The program's notification-area icon from its addition to its removal: the form its clicks go
    // to, its id, and the image last given to the shell.
    struct TrayIcon {
        const Form* form;
        UINT id;
        IconHandle image;
    };
    std::optional<TrayIcon> m_trayIcon;
    // Last, so it is destroyed first, while the state its last messages reach is whole.
    WindowHandle m_window;
};

} // namespace velmora::win32
