#pragma once

#include <windows.h>

#include "platform/platform.hpp"
#include "win32/unique_handle.hpp"

#include <deque>
#include <unordered_map>
#include <vector>

namespace velmora::win32 {

class Form;

// The application object over its own window: a zero-size popup that carries the title and the
// taskbar button, owns the forms, and receives the timers, the posted handlers and the messages of
// other copies.
class Application final : public platform::Application {
public:
    Application();

    void SetTitle(std::string_view title) override;
    std::string ExeName() const override;
    void SetShowMainForm(bool show) override;
    void RemoveTaskbarButton() override;
    void Run() override;
    void ProcessMessages() override;
    void ShowErrorBox(std::string_view text) override;
    std::unique_ptr<platform::Form> CreateForm(const platform::FormDesign& design,
                                               platform::FormEvents events) override;
    std::unique_ptr<platform::Timer> CreateTimer(unsigned intervalMs, std::function<void()> onTimer) override;
    std::unique_ptr<platform::InstanceGuard> ClaimInstance() override;
    std::unique_ptr<platform::PopupMenu>
    CreatePopupMenu(std::vector<platform::MenuItemDesign> items) override;
    std::unique_ptr<platform::Registry> CreateRegistry(std::uint32_t access) override;
    std::string CommandLineFor(std::string_view executablePath) const override;
    std::uintptr_t Icon() const override;
    bool NotifyIcon(platform::NotifyAction action, const platform::NotifyIconData& data) override;
    std::uint32_t TaskbarCreatedMessage() const override { return m_taskbarCreated; }
    Point CursorPos() const override;
    void ShellOpen(std::string_view address) override;
    std::uint64_t TickCount() const override;
    Rect WorkArea() override;
    std::uintptr_t FindTaskbar() override;
    std::optional<platform::TaskbarPosition> QueryTaskbarPosition(std::uintptr_t taskbar) override;
    std::string TaskbarFailureText(platform::TaskbarFailure failure) const override;

    HWND Window() const { return m_window.get(); }
    bool IsMainForm(const Form& form) const { return &form == m_mainForm; }
    void FormDestroyed(const Form& form);
    // Ends the message loop, however deeply nested the caller is.
    void Terminate();
    bool Terminated() const { return m_terminated; }
    void StopTimer(UINT_PTR id);
    // Runs a handler from the message loop, after the current one has returned.
    void Post(std::function<void()> handler);
    // Waits for the next message and handles it.
    void HandleNextMessage();

    // What the shell said of the taskbar and the work area is asked again (the screen having
    // changed, or the shell).
    void ForgetShell();

    // The form shown modally, if one is.
    const Form* ModalForm() const { return m_modalForm; }
    // While it lives, a form is shown modally: the program's other windows take no input and the
    // stay-on-top forms leave their band.
    class ModalScope {
    public:
        ModalScope(Application& application, Form& form);
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;
        ~ModalScope();

    private:
        Application& m_application;
        std::vector<HWND> m_disabled;
    };

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Deliver(MSG& message);
    // A minimised application window is the main form's minimise request, which the program's window
    // procedure takes as the Windows numbering gives it.
    void PassMinimise();

    std::wstring m_title;
    bool m_showMainForm = true;
    bool m_terminated = false;
    bool m_mainFormCreated = false;
    Form* m_mainForm = nullptr;
    std::vector<Form*> m_forms;
    Form* m_modalForm = nullptr;
    UINT_PTR m_lastTimerId = 0;
    std::unordered_map<UINT_PTR, std::function<void()>> m_timers;
    std::deque<std::function<void()>> m_posted;
    UINT m_taskbarCreated;
    // The shell's last answers, kept until a message says they may have changed or the taskbar's
    // frame shows it (see FindTaskbar).
    HWND m_taskbar = nullptr;
    RECT m_taskbarFrame{};
    std::optional<platform::TaskbarPosition> m_taskbarPosition;
    std::optional<Rect> m_workArea;
    IconHandle m_icon;
    // Last, so it is destroyed first, while the state its last messages reach is whole.
    WindowHandle m_window;
};

} // namespace velmora::win32
