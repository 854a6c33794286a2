#pragma once

#include "platform/platform.hpp"
#include "win32/unique_handle.hpp"

#include <windows.h>

#include <unordered_map>

namespace velmora::win32 {

class Form;

// The application object over its own window: a zero-size popup that carries the title and the
// taskbar button, owns the forms, and receives the timers and the messages of other copies.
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
    std::uint64_t TickCount() const override;

    HWND Window() const { return m_window.get(); }
    bool IsMainForm(const Form& form) const { return &form == m_mainForm; }
    void FormDestroyed(const Form& form);
    // Ends the message loop, however deeply nested the caller is.
    void Terminate();
    void StopTimer(UINT_PTR id);

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    std::wstring m_title;
    bool m_showMainForm = true;
    bool m_terminated = false;
    bool m_mainFormCreated = false;
    Form* m_mainForm = nullptr;
    UINT_PTR m_lastTimerId = 0;
    std::unordered_map<UINT_PTR, std::function<void()>> m_timers;
    // Last, so it is destroyed first, while the state its last messages reach is whole.
    WindowHandle m_window;
};

} // namespace velmora::win32
