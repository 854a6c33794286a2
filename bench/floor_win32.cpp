// The floor on Windows: the least a Win32 program can do for the readout's visible job, to measure
// velmora3 against. A tray icon, and a one-second timer that reads the tick count and writes
// "D/HH:MM:SS"; shown, it paints that into a small topmost popup with one DrawText, hidden it only
// makes the text. No docking, no menu, no single-instance check.
//   floor_win32 shown | hidden

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <cwchar>

namespace {

constexpr wchar_t WindowClass[] = L"VelmoraFloor";
constexpr UINT TrayIconId = 1;

wchar_t g_text[32];
NOTIFYICONDATAW g_icon{};

void MakeText() {
    const std::uint64_t seconds = GetTickCount64() / 1000;
    std::swprintf(g_text, sizeof g_text / sizeof *g_text, L"%llu/%02llu:%02llu:%02llu",
                  static_cast<unsigned long long>(seconds / 86400),
                  static_cast<unsigned long long>(seconds % 86400 / 3600),
                  static_cast<unsigned long long>(seconds % 3600 / 60),
                  static_cast<unsigned long long>(seconds % 60));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        MakeText();
        if (IsWindowVisible(window))
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, g_text, -1, &client, DT_SINGLELINE | DT_NOPREFIX);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        Shell_NotifyIconW(NIM_DELETE, &g_icon);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    const bool shown = std::wcscmp(commandLine, L"shown") == 0;
    if (!shown && std::wcscmp(commandLine, L"hidden") != 0)
        return 2;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_MENU);
    windowClass.lpszClassName = WindowClass;
    RegisterClassW(&windowClass);
    const HWND window =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WindowClass, L"floor", WS_POPUP,
                        GetSystemMetrics(SM_CXSCREEN) - 100, GetSystemMetrics(SM_CYSCREEN) - 60, 70, 19,
                        nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;

    g_icon.cbSize = sizeof g_icon;
    g_icon.hWnd = window;
    g_icon.uID = TrayIconId;
    g_icon.uFlags = NIF_ICON | NIF_TIP;
    g_icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    std::wcscpy(g_icon.szTip, L"floor");
    Shell_NotifyIconW(NIM_ADD, &g_icon);

    MakeText();
    if (shown)
        ShowWindow(window, SW_SHOWNOACTIVATE);
    SetTimer(window, 1, 1000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
