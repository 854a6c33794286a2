#include "win32/application.hpp"

#include "win32/form.hpp"
#include "win32/instance_guard.hpp"
#include "win32/text.hpp"
#include "win32/window_class.hpp"
#include "win32/window_proc.hpp"

namespace velmora::win32 {

namespace {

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

} // namespace

Application::Application() {
    RegisterWindowClass(ApplicationWindowClass, WindowProc<Application>);
    RegisterWindowClass(FormWindowClass, WindowProc<Form>);
    // Zero-sized in the middle of the screen, as a form library's application window.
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
    return Narrow(ModulePath());
}

void Application::SetShowMainForm(bool show) {
    m_showMainForm = show;
}

void Application::RemoveTaskbarButton() {
    // The whole extended style becomes the tool-window style.
    SetWindowLongA(Window(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);
}

void Application::Run() {
    if (m_showMainForm && m_mainForm)
        m_mainForm->Show();
    MSG message;
    while (!m_terminated && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Application::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            m_terminated = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Application::ShowErrorBox(std::string_view text) {
    MessageBoxW(Window(), Widen(text).c_str(), m_title.c_str(), MB_OK | MB_ICONSTOP);
}

std::unique_ptr<platform::Form> Application::CreateForm(const platform::FormDesign& design,
                                                        platform::FormEvents events) {
    auto form = std::make_unique<Form>(*this, design, std::move(events));
    if (!m_mainFormCreated) {
        m_mainFormCreated = true;
        m_mainForm = form.get();
    }
    return form;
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
    return win32::ClaimInstance(ModulePath(), Window());
}

std::uint64_t Application::TickCount() const {
    return GetTickCount64();
}

void Application::FormDestroyed(const Form& form) {
    if (IsMainForm(form))
        m_mainForm = nullptr;
}

void Application::Terminate() {
    m_terminated = true;
    PostQuitMessage(0);
}

void Application::StopTimer(UINT_PTR id) {
    KillTimer(Window(), id);
    m_timers.erase(id);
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
    case WM_CLOSE:
        // Closing the application closes its main form; the window itself goes with the object.
        if (m_mainForm)
            platform::Dispatch(*this, [this] { m_mainForm->Close(); });
        return 0;
    case WM_COPYDATA:
        // A second copy hands over its arguments; this program has no use for them.
        return TRUE;
    case WM_ACTIVATE:
        // Brought forward by a second copy: the readout takes the focus when it is up.
        if (LOWORD(wParam) != WA_INACTIVE && m_mainForm && m_mainForm->Visible()) {
            SetFocus(m_mainForm->Window());
            return 0;
        }
        break;
    }
    return DefaultWindowProc(window, message, wParam, lParam);
}

} // namespace velmora::win32
