#pragma once

#include <windows.h>

namespace velmora::win32 {

// What every window of ours does with a message it has no use for.
LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers a class whose windows pass their messages to the object given as CreateWindowExW's last
// argument: Owner::HandleMessage, from WM_NCCREATE on.
template <class Owner> LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return owner ? owner->HandleMessage(window, message, wParam, lParam)
                 : DefWindowProcW(window, message, wParam, lParam);
}

void RegisterWindowClass(const wchar_t* name, WNDPROC windowProc);

} // namespace velmora::win32
