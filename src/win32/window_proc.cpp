/*
 * Ends the handling of messages a window leaves alone, and registers the classes that must exist
 * before their windows are created.
 */
#include "win32/window_proc.hpp"

#include "platform/platform.hpp"
#include "win32/text.hpp"

namespace velmora::win32 {

LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_QUERYENDSESSION:
        // Nothing to save: the session may end at once (Application::EndSession hears whether it does).
        return TRUE;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RegisterWindowClass(const wchar_t* name, WNDPROC windowProc) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Zeroed, so the class has no background brush and its windows must paint their own
    // background.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    // A name this module has already registered fails too, so each class is registered once.
    if (!RegisterClassExW(&windowClass))
        throw platform::Error(LastErrorText());
}

} // namespace velmora::win32
