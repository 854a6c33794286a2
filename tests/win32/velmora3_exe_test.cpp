// Drives the real velmora3.exe under Wine as a user would start it, and reads back what the system
// sees of it: its windows, their styles, the one-copy rule, closing, and the resources.

#include "win32/windows_api.hpp"

#include "core/uptime.hpp"
#include "win32/unique_handle.hpp"
#include "win32/window_class.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

using ModuleHandle = UniqueHandle<HMODULE, FreeLibrary>;
using BitmapHandle = UniqueHandle<HBITMAP, DeleteObject>;

// Generous bound for anything awaited: Wine on a busy two-core machine is slow, never this slow.
constexpr DWORD Patience = 60000;

std::string Utf8(std::wstring_view text) {
    std::string narrow(text.size() * 3, '\0');
    narrow.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                            static_cast<int>(narrow.size()), nullptr, nullptr)));
    return narrow;
}

std::runtime_error SystemFailure(const char* what) {
    return std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

// The built program, its Unix path (from the test's environment) seen on Wine's Z: drive.
std::wstring BuiltExe() {
    const wchar_t* path = _wgetenv(L"VELMORA3_EXE");
    if (!path)
        throw std::runtime_error("VELMORA3_EXE is not set");
    std::wstring exe = std::wstring(L"Z:") + path;
    for (wchar_t& c : exe)
        if (c == L'/')
            c = L'\\';
    return exe;
}

std::wstring UpperCase(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

bool WaitFor(const std::function<bool()>& condition) {
    for (DWORD waited = 0; waited < Patience; waited += 50) {
        if (condition())
            return true;
        Sleep(50);
    }
    return condition();
}

std::wstring WindowText(HWND window) {
    wchar_t text[256];
    return {text, static_cast<std::size_t>(GetWindowTextW(window, text, static_cast<int>(std::size(text))))};
}

SIZE WindowSize(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// A copy of the built program in a folder of its own, removed with it. Tests start these, never the
// built file, so tests running side by side never share a one-copy place.
class InstalledCopy {
public:
    explicit InstalledCopy(std::wstring_view folderName) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_folder = std::wstring(temp) + L"velmora3-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::wstring(folderName);
        m_exe = m_folder + L"\\velmora3.exe";
        if (!CreateDirectoryW(m_folder.c_str(), nullptr))
            throw SystemFailure("CreateDirectoryW");
        if (!CopyFileW(BuiltExe().c_str(), m_exe.c_str(), TRUE))
            throw SystemFailure("CopyFileW");
    }
    ~InstalledCopy() {
        DeleteFileW(m_exe.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    InstalledCopy(const InstalledCopy&) = delete;
    InstalledCopy& operator=(const InstalledCopy&) = delete;

    const std::wstring& Exe() const { return m_exe; }

private:
    std::wstring m_folder;
    std::wstring m_exe;
};

// A started program; ended by its handle if it still runs when the test is done with it.
class Process {
public:
    explicit Process(const std::wstring& exe, std::wstring_view arguments = {}) {
        std::wstring commandLine = L"\"" + exe + L"\"" + std::wstring(arguments);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &started))
            throw SystemFailure("CreateProcessW");
        const KernelHandle thread(started.hThread);
        m_process = KernelHandle(started.hProcess);
        m_id = started.dwProcessId;
    }
    ~Process() { Kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Loaded, past the one-copy check and into its message loop: the last step before the loop
    // drops the taskbar button. (Wine's WaitForInputIdle can answer as soon as start-up first waits
    // on another process, too early to go by.)
    bool WaitUntilStarted() const {
        const auto started = [this] {
            const HWND application = Window(ApplicationWindowClass);
            return application && (GetWindowLongW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        };
        return WaitFor([&] { return started() || !Running(); }) && started();
    }
    bool WaitForExit() const { return WaitForSingleObject(m_process.get(), Patience) == WAIT_OBJECT_0; }
    bool Running() const { return WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT; }
    DWORD ExitCode() const {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_process.get(), &code);
        return code;
    }
    void Kill() const {
        if (Running()) {
            TerminateProcess(m_process.get(), 99);
            WaitForExit();
        }
    }

    // Its top-level window of one of our classes, or null.
    HWND Window(const wchar_t* className) const {
        struct Search {
            DWORD processId;
            const wchar_t* className;
            HWND found;
        } search{m_id, className, nullptr};
        EnumWindows(
            [](HWND window, LPARAM context) -> BOOL {
                auto& search = *reinterpret_cast<Search*>(context);
                DWORD processId = 0;
                GetWindowThreadProcessId(window, &processId);
                wchar_t name[64];
                if (processId == search.processId && GetClassNameW(window, name, std::size(name)) &&
                    std::wcscmp(name, search.className) == 0) {
                    search.found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

private:
    KernelHandle m_process;
    DWORD m_id = 0;
};

// The readout's width and height as the system measures the current uptime in the form's font.
SIZE ReadoutSize() {
    const FontHandle font(CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
    const DcHandle dc(CreateCompatibleDC(nullptr));
    SelectObject(dc.get(), font.get());
    const std::string text = UptimeText(GetTickCount64());
    const std::wstring wide(text.begin(), text.end());
    SIZE extent{};
    GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &extent);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc.get(), &metrics);
    return {extent.cx, metrics.tmHeight};
}

TEST(Velmora3ExeTest, StartsAsAHiddenBorderlessStayOnTopStripOwnedByTheApplicationWindow) {
    const InstalledCopy installed(L"start");
    const Process program(installed.Exe());
    ASSERT_TRUE(program.WaitUntilStarted());
    const HWND application = program.Window(ApplicationWindowClass);
    const HWND main = program.Window(FormWindowClass);
    ASSERT_NE(application, nullptr);
    ASSERT_NE(main, nullptr);

    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_FALSE(IsWindowVisible(application));
    EXPECT_EQ(GetWindow(main, GW_OWNER), application);
    const LONG style = GetWindowLongW(main, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_EQ(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME), 0);
    EXPECT_TRUE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(WindowText(main), L"FormMain");
}

TEST(Velmora3ExeTest, StripFitsTheReadoutWithAPixelOfBackgroundLeftAndRightAndTwoBelow) {
    const InstalledCopy installed(L"fit");
    const Process program(installed.Exe());
    ASSERT_TRUE(program.WaitUntilStarted());
    const HWND main = program.Window(FormWindowClass);
    ASSERT_NE(main, nullptr);

    // Until the first tick the strip fits the design text; it fits the uptime from then on.
    SIZE size{}, readout{};
    EXPECT_TRUE(WaitFor([&] {
        size = WindowSize(main);
        readout = ReadoutSize();
        return size.cx == readout.cx + 2 && size.cy == readout.cy + 2;
    })) << size.cx
        << "x" << size.cy << " for a readout of " << readout.cx << "x" << readout.cy;
}

// A window's pixels as the screen shows them, as 0x00RRGGBB.
std::vector<std::uint32_t> ScreenPixels(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const DcHandle screen(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
    const DcHandle memory(CreateCompatibleDC(screen.get()));
    SelectObject(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, width, height, screen.get(), rect.left, rect.top, SRCCOPY);
    const auto* first = static_cast<const std::uint32_t*>(bits);
    return {first, first + width * height};
}

std::uint32_t SystemColour(int index) {
    const COLORREF colour = GetSysColor(index);
    return GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
}

TEST(Velmora3ExeTest, ShownStripShowsTheReadoutTickingInTheWindowTextColourOnTheMenuColour) {
    const InstalledCopy installed(L"shown");
    const Process program(installed.Exe());
    ASSERT_TRUE(program.WaitUntilStarted());
    const HWND main = program.Window(FormWindowClass);
    ASSERT_NE(main, nullptr);

    // Shown from here, as a click on the tray icon will show it.
    ShowWindow(main, SW_SHOWNOACTIVATE);
    const std::uint32_t background = SystemColour(COLOR_MENU);
    const std::uint32_t text = SystemColour(COLOR_WINDOWTEXT);
    const int width = WindowSize(main).cx;
    // Painted: text, and the column left of the label in the background colour.
    const auto painted = [&](const std::vector<std::uint32_t>& pixels) {
        for (std::size_t row = 0; row < pixels.size(); row += static_cast<std::size_t>(width))
            if (pixels[row] != background)
                return false;
        return std::count(pixels.begin(), pixels.end(), text) > 0;
    };
    std::vector<std::uint32_t> shown;
    ASSERT_TRUE(WaitFor([&] { return painted(shown = ScreenPixels(main)); }));
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<std::uint32_t> now = ScreenPixels(main);
        return painted(now) && now != shown;
    })) << "the readout never changed";
}

TEST(Velmora3ExeTest, ApplicationWindowCarriesTheTitleAndOnlyTheToolWindowStyle) {
    const InstalledCopy installed(L"title");
    const Process program(installed.Exe());
    ASSERT_TRUE(program.WaitUntilStarted());
    const HWND application = program.Window(ApplicationWindowClass);
    ASSERT_NE(application, nullptr);

    EXPECT_EQ(WindowText(application), L"Vemora Mini 3");
    EXPECT_EQ(GetWindowLongW(application, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, WS_EX_TOOLWINDOW)
        << "the system itself adds the window edge to a window with a caption";
}

TEST(Velmora3ExeTest, RunsPerMonitorDpiAware) {
    const InstalledCopy installed(L"dpi");
    const Process program(installed.Exe());
    ASSERT_TRUE(program.WaitUntilStarted());
    const HWND main = program.Window(FormWindowClass);
    ASSERT_NE(main, nullptr);

    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(main)),
              DPI_AWARENESS_PER_MONITOR_AWARE);
}

// A second start, by the path it is started with; the first copy was started from a folder with
// letters in both ASCII and beyond.
struct SecondStart {
    const char* name;
    std::wstring (*path)(const InstalledCopy& first, const InstalledCopy& other);
    bool runsAlongside;
};

void PrintTo(const SecondStart& start, std::ostream* out) {
    *out << start.name;
}

class SecondStartTest : public testing::TestWithParam<SecondStart> {};

TEST_P(SecondStartTest, EndsAtOnceForTheSameExecutableAndRunsAlongsideForAnother) {
    const InstalledCopy first(L"uhr-\u00e4\u00f6");
    const InstalledCopy other(L"other");
    const Process running(first.Exe());
    ASSERT_TRUE(running.WaitUntilStarted());

    const Process second(GetParam().path(first, other), L" --one \"two words\"");

    if (GetParam().runsAlongside) {
        ASSERT_TRUE(second.WaitUntilStarted());
        EXPECT_TRUE(second.Running());
        EXPECT_NE(second.Window(FormWindowClass), nullptr);
    } else {
        ASSERT_TRUE(second.WaitForExit());
        EXPECT_EQ(second.ExitCode(), 0u);
    }
    // The running copy goes on, and its hidden windows stay hidden.
    EXPECT_TRUE(running.Running());
    const HWND main = running.Window(FormWindowClass);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_FALSE(IsWindowVisible(running.Window(ApplicationWindowClass)));
}

INSTANTIATE_TEST_SUITE_P(
    Velmora3ExeTest, SecondStartTest,
    testing::Values(
        SecondStart{"SamePath", [](const InstalledCopy& first, const InstalledCopy&) { return first.Exe(); },
                    false},
        SecondStart{"SamePathInOtherCase",
                    [](const InstalledCopy& first, const InstalledCopy&) { return UpperCase(first.Exe()); },
                    false},
        SecondStart{"OtherPath", [](const InstalledCopy&, const InstalledCopy& other) { return other.Exe(); },
                    true}),
    [](const testing::TestParamInfo<SecondStart>& info) { return info.param.name; });

TEST(Velmora3ExeTest, StartAfterTheRunningCopyWasKilledIsAFirstCopyAgain) {
    const InstalledCopy installed(L"killed");
    {
        const Process killed(installed.Exe());
        ASSERT_TRUE(killed.WaitUntilStarted());
        killed.Kill();
    }
    // Only a first copy gets as far as its message loop.
    const Process next(installed.Exe());
    ASSERT_TRUE(next.WaitUntilStarted());
    EXPECT_TRUE(next.Running());
    EXPECT_NE(next.Window(FormWindowClass), nullptr);
}

TEST(Velmora3ExeTest, AcceptsAHandOverAndLetsTheSessionEnd) {
    const InstalledCopy installed(L"answers");
    const Process program(installed.Exe());
    ASSERT_TRUE(program.WaitUntilStarted());
    wchar_t arguments[] = L"--one\r\n";
    COPYDATASTRUCT handOver{0, sizeof arguments, arguments};
    const struct {
        const char* name;
        const wchar_t* windowClass;
        UINT message;
        LPARAM lParam;
    } messages[] = {
        {"hand-over", ApplicationWindowClass, WM_COPYDATA, reinterpret_cast<LPARAM>(&handOver)},
        {"end of session to the application window", ApplicationWindowClass, WM_QUERYENDSESSION, 0},
        {"end of session to the main window", FormWindowClass, WM_QUERYENDSESSION, 0},
    };
    for (const auto& [name, windowClass, message, lParam] : messages) {
        SCOPED_TRACE(name);
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutW(program.Window(windowClass), message, 0, lParam, SMTO_ABORTIFHUNG,
                                        Patience, &answer));
        EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
    }
}

class CloseTest : public testing::TestWithParam<const wchar_t*> {};

TEST_P(CloseTest, CloseMessageEndsTheProgramWithExitCodeZero) {
    const InstalledCopy installed(L"close");
    const Process program(installed.Exe());
    ASSERT_TRUE(program.WaitUntilStarted());
    const HWND window = program.Window(GetParam());
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));

    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(program.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Velmora3ExeTest, CloseTest, testing::Values(FormWindowClass, ApplicationWindowClass),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             return std::string(info.param == FormWindowClass ? "MainWindow"
                                                                              : "ApplicationWindow");
                         });

// The version block of the built file, read as Explorer's properties page reads it.
class VersionBlock {
public:
    VersionBlock() {
        const std::wstring exe = BuiltExe();
        DWORD ignored = 0;
        m_data.resize(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
        if (m_data.empty() ||
            !GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(m_data.size()), m_data.data()))
            throw SystemFailure("GetFileVersionInfoW");
    }
    // The value at a sub-block path, or null when there is none.
    const void* Value(const std::wstring& path, UINT* size = nullptr) const {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(m_data.data(), path.c_str(), &value, &length))
            return nullptr;
        if (size)
            *size = length;
        return value;
    }

private:
    std::vector<char> m_data;
};

TEST(Velmora3ResourcesTest, VersionBlockReadsBackItsFixedPartAndTranslation) {
    const VersionBlock block;
    UINT size = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(block.Value(L"\\", &size));
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    const auto* translation = static_cast<const WORD*>(block.Value(L"\\VarFileInfo\\Translation", &size));
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(size, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], 0x409);
    EXPECT_EQ(translation[1], 1252);
}

TEST(Velmora3ResourcesTest, VersionBlockReadsBackEveryString) {
    const VersionBlock block;
    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } strings[] = {
        {L"CompanyName", L"Velmora Software"},
        {L"FileDescription", L""},
        {L"FileVersion", L"1.0.0.0"},
        {L"InternalName", L"Velmora Mini 3"},
        {L"LegalCopyright", L""},
        {L"LegalTrademarks", L""},
        {L"OriginalFilename", L"velmora3"},
        {L"ProductName", L"Velmora"},
        {L"ProductVersion", L"3.0.0.0"},
        {L"Comments", L""},
    };
    for (const auto& [name, expected] : strings) {
        SCOPED_TRACE(Utf8(name));
        const auto* value =
            static_cast<const wchar_t*>(block.Value(std::wstring(L"\\StringFileInfo\\040904E4\\") + name));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(std::wstring(value), expected);
    }
}

#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(Velmora3ResourcesTest, MainIconIsOneImageOf32By32InTwentyFourBitColour) {
    const ModuleHandle module(LoadLibraryExW(BuiltExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module);
    const auto resource = [&](const wchar_t* name, const wchar_t* type) -> const BYTE* {
        const HRSRC found = FindResourceW(module.get(), name, type);
        return found ? static_cast<const BYTE*>(LockResource(LoadResource(module.get(), found))) : nullptr;
    };
    const BYTE* group = resource(L"MAINICON", RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    WORD count = 0;
    std::memcpy(&count, group + 4, sizeof count);
    ASSERT_EQ(count, 1);
    IconGroupEntry entry;
    std::memcpy(&entry, group + 6, sizeof entry);
    EXPECT_EQ(entry.width, 32);
    EXPECT_EQ(entry.height, 32);
    EXPECT_EQ(entry.bitCount, 24);

    const BYTE* image = resource(MAKEINTRESOURCEW(entry.id), RT_ICON);
    ASSERT_NE(image, nullptr);
    BITMAPINFOHEADER header;
    std::memcpy(&header, image, sizeof header);
    EXPECT_EQ(header.biWidth, 32);
    EXPECT_EQ(header.biHeight, 2 * 32) << "the colours and the mask";
    EXPECT_EQ(header.biBitCount, 24);
}

} // namespace
} // namespace velmora::win32
