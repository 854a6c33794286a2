// Start to tray icon on Windows: starts a program and prints the milliseconds until the shell holds
// its tray icon (the icon of a window of the given class, with the given id), as a user would first
// see it. Polls the shell every 2 ms with an empty modify, which succeeds only for an icon it holds.
// Then holds the program until its own standard input ends, and closes it as a user would.
//   start_win32 EXE "ARGUMENTS" WINDOW_CLASS ICON_ID

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

bool HasIcon(HWND window, UINT id) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = id;
    return Shell_NotifyIconW(NIM_MODIFY, &icon);
}

struct Search {
    DWORD process;
    const wchar_t* className;
    UINT id;
    HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[64];
    if (process == search.process && GetClassNameW(window, className, 64) &&
        std::wcscmp(className, search.className) == 0 && HasIcon(window, search.id)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fputs("usage: start_win32 EXE \"ARGUMENTS\" WINDOW_CLASS ICON_ID\n", stderr);
        return 2;
    }
    std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\" " + argv[2];
    const UINT id = static_cast<UINT>(std::wcstoul(argv[4], nullptr, 10));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    LARGE_INTEGER frequency, begin, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return 1;
    CloseHandle(started.hThread);
    int result = 1;
    for (;;) {
        Search search{started.dwProcessId, argv[3], id, nullptr};
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            QueryPerformanceCounter(&now);
            std::printf("%.0f\n", static_cast<double>(now.QuadPart - begin.QuadPart) * 1000.0 /
                                      static_cast<double>(frequency.QuadPart));
            std::fflush(stdout);
            char buffer[64];
            DWORD read = 0;
            while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read)
                ;
            // Closed as a user closes it, so that it takes its icon and its traces away.
            PostMessageW(search.found, WM_CLOSE, 0, 0);
            result = 0;
            break;
        }
        if (WaitForSingleObject(started.hProcess, 2) != WAIT_TIMEOUT)
            break;
    }
    if (WaitForSingleObject(started.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(started.hProcess, 0);
    WaitForSingleObject(started.hProcess, INFINITE);
    CloseHandle(started.hProcess);
    return result;
}
