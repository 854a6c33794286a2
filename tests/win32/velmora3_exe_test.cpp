// Drives the real velmora3.exe under Wine as a user would start it, and reads back what the system
// sees of it: its windows, their styles, the one-copy rule, closing, and the resources.

#include "driver.hpp"

#include "core/dpi.hpp"
#include "core/uptime.hpp"
#include "win32/window_class.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

// Adds nothing to the fixture, which supplies the started program and its main window as program
// and main; deriving from it gives these tests a suite name of their own.
class Velmora3ExeTest : public StartedProgramTest {};

// The readout's font on a screen of this density: the design's bitmap face at 96 dpi, its scalable
// twin on denser screens.
FontHandle ReadoutFont(int dpi) {
    const wchar_t* face = dpi > USER_DEFAULT_SCREEN_DPI ? L"Microsoft Sans Serif" : L"MS Sans Serif";
    return FontHandle(CreateFontW(ScaleForDpi(-13, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, face));
}

std::wstring Uptime() {
    const std::string text = UptimeText(GetTickCount64());
    return {text.begin(), text.end()};
}

// The readout's width and height as the system measures the current uptime in the readout's font on
// a screen of this density.
SIZE ReadoutSize(int dpi = USER_DEFAULT_SCREEN_DPI) {
    const FontHandle font = ReadoutFont(dpi);
    const DcHandle dc(CreateCompatibleDC(nullptr));
    SelectObject(dc.get(), font.get());
    const std::wstring text = Uptime();
    SIZE extent{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc.get(), &metrics);
    return {extent.cx, metrics.tmHeight};
}

// How many rows of the pixels, this many to a row, hold anything but the strip's background.
int InkRows(const std::vector<std::uint32_t>& pixels, int width) {
    const std::uint32_t background = SystemColour(COLOR_MENU);
    int rows = 0;
    for (auto row = pixels.begin(); width > 0 && pixels.end() - row >= width; row += width)
        rows += std::any_of(row, row + width,
                            [&](std::uint32_t pixel) { return (pixel & 0xFFFFFF) != background; });
    return rows;
}

// How many rows the current uptime fills, drawn in the readout's font on its background.
int ReferenceInkRows(int dpi) {
    const SIZE size = ReadoutSize(dpi);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const FontHandle font = ReadoutFont(dpi);
    const DcHandle dc(CreateCompatibleDC(nullptr));
    SelectObject(dc.get(), bitmap.get());
    SelectObject(dc.get(), font.get());
    RECT bounds{0, 0, size.cx, size.cy};
    FillRect(dc.get(), &bounds, GetSysColorBrush(COLOR_MENU));
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextColor(dc.get(), GetSysColor(COLOR_WINDOWTEXT));
    const std::wstring text = Uptime();
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &bounds, DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    return InkRows({first, first + size.cx * size.cy}, size.cx);
}

TEST_F(Velmora3ExeTest, StartsAsAHiddenBorderlessStayOnTopStripOwnedByTheApplicationWindow) {
    const HWND application = program->Window(ApplicationWindowClass);
    ASSERT_NE(application, nullptr);

    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_FALSE(IsWindowVisible(application));
    EXPECT_EQ(GetWindow(main, GW_OWNER), application);
    const LONG style = GetWindowLongW(main, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    // Border and dialog frame together make up a caption, so this rules out a title bar as well as
    // a sizing edge.
    EXPECT_EQ(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME), 0);
    EXPECT_TRUE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(WindowText(main), L"FormMain");
}

TEST_F(Velmora3ExeTest, StripFitsTheReadoutWithAPixelOfBackgroundLeftAndRightAndTwoBelow) {
    // Until the first tick the strip fits the design text; it fits the uptime from then on.
    SIZE size{}, readout{};
    // Strip and readout are both measured anew on each try: an uptime that grows wider while the
    // test waits would make a size measured once beforehand wrong for good.
    EXPECT_TRUE(WaitFor([&] {
        size = WindowSize(main);
        readout = ReadoutSize();
        // One pixel left and one right make the first 2, the two below the second: a readout of
        // 60x13 needs a strip of 62x15.
        return size.cx == readout.cx + 2 && size.cy == readout.cy + 2;
    })) << size.cx
        << "x" << size.cy << " for a readout of " << readout.cx << "x" << readout.cy;
}

TEST_F(Velmora3ExeTest, ShownStripShowsTheReadoutTickingInTheWindowTextColourOnTheMenuColour) {
    // Shown from here, as a click on the tray icon will show it.
    ShowWindow(main, SW_SHOWNOACTIVATE);
    const std::uint32_t background = SystemColour(COLOR_MENU);
    const std::uint32_t text = SystemColour(COLOR_WINDOWTEXT);
    const int width = WindowSize(main).cx;
    // Painted: text, and the column left of the label in the background colour.
    const auto painted = [&](const std::vector<std::uint32_t>& pixels) {
        // The pixels come row by row, so steps of one width visit the leftmost column: at a width
        // of 62 the indexes 0, 62, 124 and so on.
        for (std::size_t row = 0; row < pixels.size(); row += static_cast<std::size_t>(width))
            if (pixels[row] != background)
                return false;
        // Also turns down an empty capture, which gets through the loop above without a single
        // comparison.
        return std::count(pixels.begin(), pixels.end(), text) > 0;
    };
    std::vector<std::uint32_t> shown;
    // The assignment inside the condition keeps the very picture that passed, for the next wait to
    // compare with.
    ASSERT_TRUE(WaitFor([&] { return painted(shown = ScreenPixels(main)); }));
    // A half-painted strip would differ from the first picture without any tick, so the new one
    // must be fully painted as well as different.
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<std::uint32_t> now = ScreenPixels(main);
        return painted(now) && now != shown;
    })) << "the readout never changed";
}

TEST_F(Velmora3ExeTest, ApplicationWindowCarriesTheTitleAndOnlyTheToolWindowStyle) {
    const HWND application = program->Window(ApplicationWindowClass);
    ASSERT_NE(application, nullptr);

    EXPECT_EQ(WindowText(application), L"Vemora Mini 3");
    // Compared for equality, not tested for one bit: any further extended style, such as the one
    // that forces a taskbar button, fails here.
    EXPECT_EQ(GetWindowLongW(application, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, WS_EX_TOOLWINDOW)
        << "the system itself adds the window edge to a window with a caption";
}

TEST_F(Velmora3ExeTest, RunsPerMonitorDpiAware) {
    // Asked of the window from outside its process. The answer is the same for both versions of
    // per-monitor awareness, so this doesn't tell them apart.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(main)),
              DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST_F(Velmora3ExeTest, OnAScreenOfAnotherDensityTheReadoutTakesItsFontAtThatScaleRefitsAndDocks) {
    // Hidden, as it mostly is, then shown; each time the label's font is made anew at the new
    // density, the strip fitted to it and docked again.
    const struct {
        const char* what;
        int dpi;
        bool shown;
    } moves[] = {
        {"hidden, to a screen of 150 %", 144, false},
        {"hidden, on to 200 %", 192, false},
        {"shown, back to 100 %", USER_DEFAULT_SCREEN_DPI, true},
        {"shown, to 150 % again", 144, true},
    };
    int dpi = USER_DEFAULT_SCREEN_DPI;
    for (const auto& [what, newDpi, shown] : moves) {
        SCOPED_TRACE(what);
        if (shown && !IsWindowVisible(main)) {
            ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
        }
        ASSERT_TRUE(WaitFor([&] { return IsDocked(main); }));
        ASSERT_TRUE(program->SendDpiChanged(main, dpi, newDpi));
        dpi = newDpi;
        SIZE size{}, readout{};
        EXPECT_TRUE(WaitFor([&] {
            size = WindowSize(main);
            readout = ReadoutSize(dpi);
            return size.cx == readout.cx + 2 && size.cy == readout.cy + 2 && IsDocked(main);
        })) << size.cx
            << "x" << size.cy << " for a readout of " << readout.cx << "x" << readout.cy << " at "
            << WindowPosition(main).x << "," << WindowPosition(main).y;
        EXPECT_EQ(IsWindowVisible(main) != FALSE, shown);
    }
}

TEST_F(Velmora3ExeTest, ShownReadoutsTextIsDrawnAtTheSizeOfEachDensity) {
    // The text is drawn as its font draws it at the density's size, and grows with it: a bitmap face
    // would stop at its largest size. At 150 % the strip is 1.5 times as tall as at 100 %, give or take
    // two pixels. (So it is at 200 % with the scalable face itself; Wine has none, and its stand-in,
    // DejaVu Sans, has shorter lines for its size than the bitmap face: 32 pixels, not 36.)
    ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
    int dpi = USER_DEFAULT_SCREEN_DPI;
    int ink = 0;
    std::vector<int> heights;
    for (const int newDpi : {USER_DEFAULT_SCREEN_DPI, 144, 192}) {
        SCOPED_TRACE(newDpi);
        if (newDpi != dpi) {
            ASSERT_TRUE(program->SendDpiChanged(main, dpi, newDpi));
        }
        dpi = newDpi;
        int shownRows = 0;
        int drawnRows = 0;
        EXPECT_TRUE(WaitFor([&] {
            shownRows = InkRows(ScreenPixels(main), WindowSize(main).cx);
            drawnRows = ReferenceInkRows(dpi);
            return WindowSize(main).cy == ReadoutSize(dpi).cy + 2 && shownRows == drawnRows;
        })) << "the text fills "
            << shownRows << " rows, drawn in its font " << drawnRows;
        EXPECT_GT(shownRows, ink) << "the text did not grow";
        ink = shownRows;
        heights.push_back(WindowSize(main).cy);
    }
    EXPECT_NEAR(heights[1], ScaleForDpi(heights[0], 144), 2);
}

// A second start, by the path it is started with; the first copy was started from a folder with
// letters in both ASCII and beyond, by its path unless the case says otherwise.
struct SecondStart {
    const char* name;
    std::wstring (*path)(const InstalledCopy& first, const InstalledCopy& other);
    bool runsAlongside;
    // The first copy started by its short name, as Wine's own loader passes it on.
    bool firstByShortName = false;
};

// GoogleTest finds this through the parameter's namespace and prints the name in its messages;
// without it, it would dump the struct's bytes.
void PrintTo(const SecondStart& start, std::ostream* out) {
    *out << start.name;
}

// Not built on the fixture that starts the program: the test chooses the folders and starts both
// processes itself.
class SecondStartTest : public testing::TestWithParam<SecondStart> {};

TEST_P(SecondStartTest, EndsAtOnceForTheSameExecutableAndRunsAlongsideForAnother) {
    const InstalledCopy first(L"uhr-\u00e4\u00f6");
    const InstalledCopy other(L"other");
    const std::wstring shortName = ShortPath(first.Exe());
    ASSERT_NE(shortName, first.Exe());
    const Process running =
        GetParam().firstByShortName ? Process(StartThroughWinesLoader(shortName)) : Process(first.Exe());
    ASSERT_TRUE(running.WaitUntilStarted());
    // Whatever name started it, the autostart value names the file by its path.
    std::optional<std::wstring> runValue;
    EXPECT_TRUE(WaitFor([&] { return (runValue = RunValue()) == L"\"" + first.Exe() + L"\""; }))
        << Utf8(runValue.value_or(L"no value"));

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
        SecondStart{"SamePathBesideACopyStartedByItsShortName",
                    [](const InstalledCopy& first, const InstalledCopy&) { return first.Exe(); }, false,
                    true},
        SecondStart{"ShortName",
                    [](const InstalledCopy& first, const InstalledCopy&) { return ShortPath(first.Exe()); },
                    false},
        SecondStart{"PathWithoutLengthLimit",
                    [](const InstalledCopy& first, const InstalledCopy&) { return L"\\\\?\\" + first.Exe(); },
                    false},
        SecondStart{"OtherPath", [](const InstalledCopy&, const InstalledCopy& other) { return other.Exe(); },
                    true}),
    [](const testing::TestParamInfo<SecondStart>& caseInfo) { return caseInfo.param.name; });

TEST(Velmora3RestartTest, StartAfterTheRunningCopyWasKilledIsAFirstCopyAgain) {
    const InstalledCopy installed(L"killed");
    {
        const Process killed(installed.Exe());
        ASSERT_TRUE(killed.WaitUntilStarted());
        // Killed, the program gets no chance to clean up after itself; whatever marked it as the
        // running copy must not hold up the next start.
        killed.Kill();
    }
    // Only a first copy gets as far as its message loop.
    const Process next(installed.Exe());
    ASSERT_TRUE(next.WaitUntilStarted());
    EXPECT_TRUE(next.Running());
    EXPECT_NE(next.Window(FormWindowClass), nullptr);
}

TEST(Velmora3HungCopyTest, StartBesideACopyThatDoesNotAnswerReportsItAndEndsWithExitCodeOne) {
    const InstalledCopy installed(L"suspended");
    const Process running(installed.Exe());
    ASSERT_TRUE(running.WaitUntilStarted());
    // The running copy's own autostart entry must be there before it is deleted. Written after the
    // deletion, it would look like the second start's work in the check further down.
    ASSERT_TRUE(WaitFor([] { return RunValue().has_value(); }));
    DeleteRunValue();
    running.Suspend();

    const Process second(installed.Exe());
    // The box comes only after the second start has waited its ten seconds for an answer, so the
    // patience here has to outlast that.
    const HWND box = second.AwaitShown(DialogWindowClass, L"Application Error");
    // Resumed before the first assertion that can leave the test, so that a failure doesn't leave
    // the copy suspended.
    running.Resume();
    ASSERT_NE(box, nullptr) << "no report; exit code " << second.ExitCode();
    EXPECT_EQ(MessageBoxText(box),
              L"Another copy of this program seems to be running but did not answer within 10 seconds.");
    ASSERT_TRUE(PressOk(box));
    ASSERT_TRUE(second.WaitForExit());
    EXPECT_EQ(second.ExitCode(), 1u);
    EXPECT_FALSE(RunValue().has_value()) << "the start that gave up wrote the autostart entry";

    // Going on, the running copy takes the next start's call again.
    EXPECT_TRUE(running.Running());
    const Process third(installed.Exe());
    ASSERT_TRUE(third.WaitForExit());
    EXPECT_EQ(third.ExitCode(), 0u);
}

TEST_F(Velmora3ExeTest, AcceptsAHandOverAndLetsTheSessionEnd) {
    wchar_t arguments[] = L"--one\r\n";
    // The size is in bytes and takes in the terminating null: 8 characters of 2 bytes, 16 in all.
    // The system carries the data over to the other process for the length of the call.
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
        // The return value tells only whether the window answered in time; what it answered is in
        // the last argument. Neither query ends the session, so the program must still be there
        // for the next row.
        ASSERT_TRUE(SendMessageTimeoutW(program->Window(windowClass), message, 0, lParam, SMTO_ABORTIFHUNG,
                                        Patience, &answer));
        EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
    }
}

// The end of the session, or the Restart Manager closing the program for an installer: with the
// reason and whether the session ends, whether the program ends as on Exit (its icon taken away,
// exit code 0), or lets the system end it.
struct SessionEnd {
    const char* name;
    LPARAM reason;
    bool ends;
    bool closesAsOnExit;
};

void PrintTo(const SessionEnd& end, std::ostream* out) {
    *out << end.name;
}

class SessionEndTest : public StartedProgramTest, public testing::WithParamInterface<SessionEnd> {};

TEST_P(SessionEndTest, TheProgramLetsItEndAndClosesAsOnExitOnlyForTheRestartManager) {
    ASSERT_TRUE(WaitFor([&] { return TrayIconExists(main); }));

    EXPECT_TRUE(EndSession(*program, GetParam().reason, GetParam().ends)) << "a window would not let it end";

    if (GetParam().closesAsOnExit) {
        ASSERT_TRUE(program->WaitForExit());
        EXPECT_EQ(program->ExitCode(), 0u);
        EXPECT_FALSE(TrayIconExists(main));
    } else {
        // Until the system ends it: it closes nothing itself, and its icon stays.
        EXPECT_TRUE(program->Running());
        EXPECT_TRUE(TrayIconExists(main));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Velmora3ExeTest, SessionEndTest,
    testing::Values(SessionEnd{"Shutdown", 0, true, false},
                    SessionEnd{"Logoff", static_cast<LPARAM>(ENDSESSION_LOGOFF), true, false},
                    SessionEnd{"RestartManager", ENDSESSION_CLOSEAPP, true, true},
                    SessionEnd{"RestartManagerCancelled", ENDSESSION_CLOSEAPP, false, false}),
    [](const testing::TestParamInfo<SessionEnd>& caseInfo) { return caseInfo.param.name; });

// The first base starts the program, the second adds the parameter, so each window class is tried
// on a process of its own.
class CloseTest : public StartedProgramTest, public testing::WithParamInterface<const wchar_t*> {};

TEST_P(CloseTest, CloseMessageEndsTheProgramWithExitCodeZero) {
    const HWND window = program->Window(GetParam());
    ASSERT_NE(window, nullptr);

    // Posted, not sent: the message goes through the program's own loop, and the test doesn't wait
    // inside a window that is being destroyed.
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));

    ASSERT_TRUE(program->WaitForExit());
    EXPECT_EQ(program->ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Velmora3ExeTest, CloseTest, testing::Values(FormWindowClass, ApplicationWindowClass),
                         [](const testing::TestParamInfo<const wchar_t*>& caseInfo) {
                             // Compares pointers, not text, which works because the parameter is
                             // the same constant it was made from.
                             return std::string(caseInfo.param == FormWindowClass ? "MainWindow"
                                                                                  : "ApplicationWindow");
                         });

// The version block of the built file, read as Explorer's properties page reads it.
class VersionBlock {
public:
    VersionBlock() {
        const std::wstring exe = BuiltExe();
        DWORD ignored = 0;
        // A size of 0 means the file has no version block or can't be read. The buffer then stays
        // empty and the constructor throws, so an existing object holds a loaded block.
        m_data.resize(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
        if (m_data.empty() ||
            !GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(m_data.size()), m_data.data()))
            throw SystemFailure("GetFileVersionInfoW");
    }
    // The value at a sub-block path, or null when there is none.
    const void* Value(const std::wstring& path, UINT* size = nullptr) const {
        // What is found points into this object's buffer, not to a copy, so it must not be used
        // after the object is gone.
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(m_data.data(), path.c_str(), &value, &length))
            return nullptr;
        // Written only on success. The unit depends on the value: bytes for the fixed part and the
        // translation, characters for strings.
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
    // Language and code page. Written in hex they name the string table: 0x0409 and 1252, which is
    // 0x04E4, give the 040904E4 of the next test.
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
        // A name the block lacks comes back as null and must stop the test before it is read as a
        // string.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(std::wstring(value), expected);
    }
}

TEST(Velmora3ResourcesTest, MainIconIsItsOld32By32ImageThenTheSmallAndLargeSizesWithAlpha) {
    // First the 24-bit image with a mask that has always been the program's icon; then the sizes of
    // the notification area and title bars at 100, 125 and 150 % (at 200 % the first image), and of
    // Explorer's views; the largest a PNG, as Windows keeps it.
    const struct {
        int size;
        int bitCount;
    } expected[] = {{32, 24}, {16, 32}, {20, 32}, {24, 32}, {40, 32}, {48, 32}, {64, 32}, {256, 32}};
    const std::vector<IconImage> images = MainIconImages();
    // Stops on a wrong count, which keeps the index into the expected table within its range.
    ASSERT_EQ(images.size(), std::size(expected));
    for (std::size_t index = 0; index < images.size(); ++index) {
        const auto [size, bitCount] = expected[index];
        const IconImage& image = images[index];
        SCOPED_TRACE(size);
        EXPECT_EQ(image.width, size % 256) << "256 is written 0";
        EXPECT_EQ(image.height, size % 256);
        EXPECT_EQ(image.bitCount, bitCount);
        // A PNG has no bitmap header, so the checks after this block don't apply; its eight-byte
        // signature is checked instead.
        if (size == 256) {
            const BYTE png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            ASSERT_GE(image.data.size(), sizeof png);
            EXPECT_EQ(std::memcmp(image.data.data(), png, sizeof png), 0);
            continue;
        }
        BITMAPINFOHEADER header;
        ASSERT_GE(image.data.size(), sizeof header);
        // Copied out, since nothing aligns the raw bytes for a direct look through a header
        // pointer.
        std::memcpy(&header, image.data.data(), sizeof header);
        EXPECT_EQ(header.biWidth, size);
        // An icon's bitmap states twice its height: 64 for the image of 32 pixels.
        EXPECT_EQ(header.biHeight, 2 * size) << "the colours and the mask";
        EXPECT_EQ(header.biBitCount, bitCount);
        if (bitCount == 32) {
            // The face's edge in part covers its pixels: their alpha is neither clear nor opaque.
            const std::size_t pixels = static_cast<std::size_t>(size) * size;
            // At 32 bits no palette comes between header and pixels. The image of 16 pixels needs
            // at least 40 + 16 * 16 * 4 = 1064 bytes.
            ASSERT_GE(image.data.size(), sizeof header + pixels * 4);
            int partial = 0;
            for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
                // Alpha is the last of a pixel's four bytes: for pixel 1, the byte at 40 + 4 + 3 =
                // 47. The rows' order doesn't matter for a count.
                const BYTE alpha = image.data[sizeof header + pixel * 4 + 3];
                partial += alpha > 0 && alpha < 255;
            }
            // More such pixels than one side is long, so at least 17 in the image of 16: a few
            // stray ones don't pass for an edge.
            EXPECT_GT(partial, size) << "a smooth edge all round";
        }
    }
}

} // namespace
} // namespace velmora::win32
