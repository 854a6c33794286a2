// The tray menu and what its items do, the readout's Alt+F4, and the modal About box.

#include "driver.hpp"

#include "core/dpi.hpp"
#include "core/icon.hpp"
#include "program/maker.h"
#include "win32/window_class.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace velmora::win32 {
namespace {

// Opens the tray icon's menu as a right press on the icon does.
HWND OpenTrayMenu(const Process& program, HWND main) {
    PostMessageW(main, TrayCallback, TrayIconId, WM_RBUTTONDOWN);
    return program.AwaitShown(MenuWindowClass);
}

// Chooses an item of the tray menu by its accelerator key.
void ChooseFromTrayMenu(const Process& program, HWND main, wchar_t key) {
    const HWND menu = OpenTrayMenu(program, main);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(PostKey(menu, key));
}

struct Ending {
    const char* name;
    void (*end)(const Process& program, HWND main);
    bool autostartKept;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class EndingTest : public StartedProgramTest, public testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, EndsTheProgramWithExitCodeZero) {
    ASSERT_TRUE(RunValue());

    GetParam().end(*program, main);

    ASSERT_TRUE(program->WaitForExit());
    EXPECT_EQ(program->ExitCode(), 0u);
    EXPECT_EQ(RunValue().has_value(), GetParam().autostartKept);
    EXPECT_FALSE(TrayIconExists(main));
}

INSTANTIATE_TEST_SUITE_P(
    MenuTest, EndingTest,
    testing::Values(Ending{"Disable",
                           [](const Process& program, HWND main) { ChooseFromTrayMenu(program, main, 'D'); },
                           false},
                    Ending{"AltF4OnTheReadout",
                           [](const Process&, HWND main) {
                               ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
                               // As a click on it gives it the keyboard.
                               ASSERT_TRUE(SetForegroundWindow(main));
                               ASSERT_TRUE(WaitFor([&] { return FocusOf(main) == main; }));
                               ASSERT_TRUE(PressKey(main, VK_F4, true));
                           },
                           true}),
    [](const testing::TestParamInfo<Ending>& caseInfo) { return caseInfo.param.name; });

class TrayMenuTest : public StartedProgramTest {};

TEST_F(TrayMenuTest, OpensWithTheProgramInTheForegroundAndLeavesNothingHeldWhenItCloses) {
    // Opened again and again, over the hidden readout and over the shown one.
    const struct {
        const char* what;
        WPARAM key;
        bool shownAfter;
    } rounds[] = {
        {"closed with Escape", VK_ESCAPE, false},
        {"Show/Hide by its key", 'S', true},
        {"closed with Escape over the shown readout", VK_ESCAPE, true},
        {"Show/Hide by its key again", 'S', false},
        {"closed with Escape once more", VK_ESCAPE, false},
    };
    for (const auto& [what, key, shownAfter] : rounds) {
        SCOPED_TRACE(what);
        const HWND menu = OpenTrayMenu(*program, main);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(InForeground(main)) << "so that a click elsewhere closes the menu";
        ASSERT_TRUE(PostKey(menu, key));
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));
        EXPECT_TRUE(WaitFor([&] { return (IsWindowVisible(main) != FALSE) == shownAfter; }));
        GUITHREADINFO state{};
        EXPECT_TRUE(WaitFor([&] {
            state = InputState(main);
            return !(state.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) && !state.hwndCapture &&
                   !state.hwndMenuOwner;
        })) << "menu mode "
            << state.flags << ", capture " << state.hwndCapture;
    }
}

std::wstring Wide(const char* text) {
    std::wstring wide(std::strlen(text), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), static_cast<int>(wide.size()) + 1)));
    return wide;
}

// Chooses About from an open menu: the About box, once shown.
HWND ChooseAbout(const Process& program, HWND menu) {
    if (!menu || !PostKey(menu, 'A'))
        return nullptr;
    return program.AwaitShown(FormWindowClass, L"About");
}

HWND OpenAbout(const Process& program, HWND main) {
    return ChooseAbout(program, OpenTrayMenu(program, main));
}

// A label of the About box as its design gives it (design pixels), with its text.
struct AboutLabel {
    int left;
    int top;
    std::wstring text;
    const wchar_t* face;
    int height;
    bool underline;
    int wrapWidth; // 0: one line
};

// The label's pixels as the system draws its text: in the window-text colour over the window colour.
std::vector<std::uint32_t> DrawnLabel(const AboutLabel& label, int dpi, RECT& bounds) {
    const FontHandle font(CreateFontW(
        ScaleForDpi(label.height, dpi), 0, 0, 0, FW_NORMAL, FALSE, label.underline, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, label.face));
    const UINT format = DT_NOPREFIX | (label.wrapWidth ? DT_WORDBREAK : DT_SINGLELINE);
    const DcHandle dc(CreateCompatibleDC(nullptr));
    SelectObject(dc.get(), font.get());
    const int wrapWidth = ScaleForDpi(label.wrapWidth, dpi);
    bounds = {0, 0, wrapWidth, 0};
    DrawTextW(dc.get(), label.text.c_str(), -1, &bounds, format | DT_CALCRECT);
    bounds.right = std::max(bounds.right, static_cast<LONG>(wrapWidth));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bounds.right;
    info.bmiHeader.biHeight = -bounds.bottom; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    SelectObject(dc.get(), bitmap.get());
    FillRect(dc.get(), &bounds, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextColor(dc.get(), GetSysColor(COLOR_WINDOWTEXT));
    RECT lines{0, 0, wrapWidth ? wrapWidth : bounds.right, bounds.bottom};
    DrawTextW(dc.get(), label.text.c_str(), -1, &lines, format | DT_NOCLIP);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(first, first + bounds.right * bounds.bottom);
    for (std::uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

// How many pixels of the picture differ by more than rounding from the clock face blended over the
// window colour.
int PictureMismatches(const std::vector<std::uint32_t>& shown, int size) {
    const std::vector<std::uint8_t> clock = ClockIcon(size);
    const std::uint32_t background = SystemColour(COLOR_WINDOW);
    int mismatches = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const unsigned alpha = clock[i * 4 + 3];
        for (int channel = 0; channel < 3; ++channel) {
            const int shift = 16 - 8 * channel; // red, green, blue
            const unsigned under = background >> shift & 0xFF;
            const unsigned expected =
                (clock[i * 4 + static_cast<std::size_t>(channel)] * alpha + under * (255 - alpha)) / 255;
            if (std::abs(static_cast<int>(shown[i] >> shift & 0xFF) - static_cast<int>(expected)) > 2) {
                ++mismatches;
                break;
            }
        }
    }
    return mismatches;
}

RECT ClientRectOnScreen(HWND window, int left, int top, int width, int height) {
    POINT origin{left, top};
    ClientToScreen(window, &origin);
    return {origin.x, origin.y, origin.x + width, origin.y + height};
}

// The About box's client size, OK button, texts and picture where its design puts them on a screen of
// this density, and drawn at that scale.
void ExpectLaidOutAt(HWND about, int dpi) {
    const auto scaled = [dpi](int designValue) { return ScaleForDpi(designValue, dpi); };
    RECT client;
    GetClientRect(about, &client);
    EXPECT_EQ(client.right, scaled(302));
    EXPECT_EQ(client.bottom, scaled(147));

    const HWND ok = FindWindowExW(about, nullptr, L"Button", L"OK");
    ASSERT_NE(ok, nullptr);
    RECT button;
    GetWindowRect(ok, &button);
    MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&button), 2);
    EXPECT_EQ(button.left, scaled(124));
    EXPECT_EQ(button.top, scaled(116));
    EXPECT_EQ(button.right - button.left, scaled(49));
    EXPECT_EQ(button.bottom - button.top, scaled(21));

    const AboutLabel labels[] = {
        {76, 8, L"Product Name: Velmora", L"Verdana", -11, false, 0},
        {76, 28, L"Version: 3", L"Verdana", -11, false, 0},
        {76, 48, Wide("Author: " VELMORA_AUTHOR), L"Verdana", -11, false, 0},
        {8, 68, Wide(VELMORA_COPYRIGHT), L"Verdana", -11, false, 0},
        {8, 84, Wide("Url: http://" VELMORA_HOST "/morvisk_product.php?product=vlmr"), L"Tahoma", -9, true,
         15},
    };
    for (const AboutLabel& label : labels) {
        SCOPED_TRACE(Utf8(label.text));
        RECT bounds;
        const std::vector<std::uint32_t> drawn = DrawnLabel(label, dpi, bounds);
        const RECT place =
            ClientRectOnScreen(about, scaled(label.left), scaled(label.top), bounds.right, bounds.bottom);
        EXPECT_TRUE(WaitFor([&] { return ScreenPixels(place) == drawn; }));
    }
    // The clock face at the picture's smaller side (65 × 57), centred in it.
    const int side = scaled(57);
    const RECT picture =
        ClientRectOnScreen(about, scaled(8) + (scaled(65) - side) / 2, scaled(8), side, side);
    EXPECT_TRUE(WaitFor([&] { return PictureMismatches(ScreenPixels(picture), side) == 0; }))
        << PictureMismatches(ScreenPixels(picture), side) << " pixels differ";
}

class AboutTest : public StartedProgramTest {};

TEST_F(AboutTest, IsAModalToolWindowWithItsTextsPictureAndDefaultOkButton) {
    const HWND application = program->Window(ApplicationWindowClass);
    ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
    ASSERT_TRUE(IsWindowVisible(main));

    // This time from the readout's context menu, which opens where the message says.
    const POINT click{200, 150};
    ASSERT_TRUE(
        PostMessageW(main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(main), MAKELPARAM(click.x, click.y)));
    const HWND menu = program->AwaitShown(MenuWindowClass);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(WindowPosition(menu).x, click.x);
    EXPECT_EQ(WindowPosition(menu).y, click.y);
    const HWND about = ChooseAbout(*program, menu);
    ASSERT_NE(about, nullptr);
    ExpectLaidOutAt(about, static_cast<int>(GetDpiForWindow(about)));
    const LONG style = GetWindowLongW(about, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME), WS_CAPTION | WS_SYSMENU);
    EXPECT_TRUE(GetWindowLongW(about, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindow(about, GW_OWNER), application);
    const POINT at = WindowPosition(about);
    const SIZE size = WindowSize(about);
    EXPECT_EQ(at.x, (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2);
    EXPECT_EQ(at.y, (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2);
    const HWND ok = FindWindowExW(about, nullptr, L"Button", L"OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);

    // Meanwhile the readout takes no input and has left the stay-on-top band.
    EXPECT_FALSE(IsWindowEnabled(main));
    EXPECT_FALSE(IsWindowEnabled(application));
    EXPECT_FALSE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);

    ASSERT_EQ(FocusOf(about), ok);
    // The tray menu opened and closed meanwhile leaves the keyboard with the box.
    const HWND trayMenu = OpenTrayMenu(*program, main);
    ASSERT_NE(trayMenu, nullptr);
    ASSERT_TRUE(PostKey(trayMenu, VK_ESCAPE));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(trayMenu); }));
    EXPECT_TRUE(WaitFor([&] { return FocusOf(about) == ok; })) << "the focus is on " << FocusOf(main);
    ASSERT_TRUE(PressKey(about, VK_RETURN));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(about); })) << "Enter presses OK";
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(application));
    EXPECT_TRUE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// When the About box learns that its screen has another density: while it is up, or while it is
// still hidden, before it was first shown (its button is made only then).
struct DensityChange {
    const char* name;
    bool whileShown;
};

void PrintTo(const DensityChange& change, std::ostream* out) {
    *out << change.name;
}

class AboutDensityTest : public StartedProgramTest, public testing::WithParamInterface<DensityChange> {};

TEST_P(AboutDensityTest, OnAScreenOfAnotherDensityLaysItsTextsPictureAndButtonOutAtThatScale) {
    HWND about = nullptr;
    if (GetParam().whileShown) {
        about = OpenAbout(*program, main);
    } else {
        // The box is made after the start-up the fixture waits for: found, and then handling a
        // message, it is all there.
        ASSERT_TRUE(WaitFor([&] { return (about = program->Window(FormWindowClass, L"About")) != nullptr; }));
        ASSERT_TRUE(Send(about, WM_NULL, 0, 0));
    }
    ASSERT_NE(about, nullptr);

    const int dpi = static_cast<int>(GetDpiForWindow(about)) * 3 / 2;
    ASSERT_TRUE(program->SendDpiChanged(about, static_cast<int>(GetDpiForWindow(about)), dpi));
    if (!GetParam().whileShown) {
        ASSERT_EQ(OpenAbout(*program, main), about);
    }
    ExpectLaidOutAt(about, dpi);
    ASSERT_TRUE(PressKey(about, VK_RETURN));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(about); })) << "Enter still presses OK";
}

INSTANTIATE_TEST_SUITE_P(AboutTest, AboutDensityTest,
                         testing::Values(DensityChange{"WhileShown", true},
                                         DensityChange{"WhileHiddenBeforeItsFirstShow", false}),
                         [](const testing::TestParamInfo<DensityChange>& caseInfo) {
                             return caseInfo.param.name;
                         });

TEST_F(AboutTest, RefusesASecondRunClosesWithItsCloseBoxAndEndsWithTheProgramsExit) {
    HWND about = OpenAbout(*program, main);
    ASSERT_NE(about, nullptr);

    // The tray still reaches the program: About again is refused with the error box.
    const HWND menu = OpenTrayMenu(*program, main);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(PostKey(menu, 'A'));
    const HWND box = program->AwaitShown(DialogWindowClass);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), L"Vemora Mini 3");
    EXPECT_EQ(MessageBoxText(box), L"Cannot make a visible window modal.");
    ASSERT_TRUE(PressOk(box));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    EXPECT_TRUE(IsWindowVisible(about));

    ASSERT_TRUE(PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(about); })) << "the close box closes it";
    EXPECT_TRUE(program->Running());
    EXPECT_FALSE(IsWindowVisible(main)) << "and the readout stays hidden";

    ASSERT_EQ(OpenAbout(*program, main), about) << "the same box, shown again";
    // Exit, meanwhile: the modal run ends with the *program, whose autostart entry stays.
    ChooseFromTrayMenu(*program, main, 'E');
    ASSERT_TRUE(program->WaitForExit());
    EXPECT_EQ(program->ExitCode(), 0u);
    EXPECT_TRUE(RunValue());
    EXPECT_FALSE(TrayIconExists(main));
}

} // namespace
} // namespace velmora::win32
