// The tray icon: there while the program runs and back on a new taskbar; what its clicks do.

#include "driver.hpp"

#include "win32/window_class.hpp"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

class TrayTest : public StartedProgramTest {};

// Wine's shell shows each notification-area icon in a window of its own, docked in the desktop's
// tray.
std::vector<HWND> TrayIconWindows() {
    std::vector<HWND> windows;
    EnumChildWindows(
        GetDesktopWindow(),
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[64];
            if (GetClassNameW(window, name, std::size(name)) &&
                std::wcscmp(name, L"__winex11_tray_icon") == 0)
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// The colours the screen shows in the window, as 0x00RRGGBB, rows top to bottom.
std::vector<std::uint32_t> ShownColours(HWND window) {
    std::vector<std::uint32_t> pixels = ScreenPixels(window);
    for (std::uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

// How unlike two pictures of the same size are: the sum of their colour channels' differences.
int Unlikeness(const std::vector<std::uint32_t>& one, const std::vector<std::uint32_t>& other) {
    int sum = 0;
    for (std::size_t pixel = 0; pixel < one.size(); ++pixel)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>(one[pixel] >> shift & 0xFF) -
                            static_cast<int>(other[pixel] >> shift & 0xFF));
    return sum;
}

// Whether anything shows there yet: the tray is black behind the icons.
bool Painted(const std::vector<std::uint32_t>& colours) {
    return std::any_of(colours.begin(), colours.end(), [](std::uint32_t colour) { return colour != 0; });
}

// An icon of the test's own in the notification area, showing one image of the program's main icon.
// The tray draws it as it draws the program's (at its own size, the image shrunk or not, with its
// own rounding): the program's looks like the one of the image it was given.
class ReferenceTrayIcon {
public:
    explicit ReferenceTrayIcon(const IconImage& image)
        : m_owner(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)),
          m_image(CreateIconFromResourceEx(const_cast<BYTE*>(image.data.data()),
                                           static_cast<DWORD>(image.data.size()), TRUE, 0x00030000,
                                           image.width, image.height, LR_DEFAULTCOLOR)) {
        if (!m_owner || !m_image)
            throw SystemFailure("making the reference icon");
        const std::vector<HWND> before = TrayIconWindows();
        NOTIFYICONDATAW data = Record();
        data.uFlags = NIF_ICON;
        data.hIcon = m_image.get();
        if (!Shell_NotifyIconW(NIM_ADD, &data))
            throw SystemFailure("Shell_NotifyIconW");
        for (const HWND window : TrayIconWindows())
            if (std::find(before.begin(), before.end(), window) == before.end())
                m_window = window;
        if (!m_window)
            throw std::runtime_error("the reference icon has no window in the tray");
    }
    ~ReferenceTrayIcon() {
        NOTIFYICONDATAW data = Record();
        Shell_NotifyIconW(NIM_DELETE, &data);
    }
    ReferenceTrayIcon(const ReferenceTrayIcon&) = delete;
    ReferenceTrayIcon& operator=(const ReferenceTrayIcon&) = delete;

    HWND Window() const { return m_window; }

private:
    NOTIFYICONDATAW Record() const {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = m_owner.get();
        data.uID = 1;
        return data;
    }

    WindowHandle m_owner;
    IconHandle m_image;
    HWND m_window = nullptr;
};

TEST_F(TrayTest, IconIsTheImageOfTheSmallIconSizeAtTheReadoutsDensityAndFollowsItsChanges) {
    const std::vector<IconImage> images = MainIconImages();
    const auto imageOf = [&](int size) -> const IconImage* {
        for (const IconImage& image : images)
            if (image.width == size && image.bitCount == 32)
                return &image;
        return nullptr;
    };
    // 100 %, then 150 % and back: the notification area's icons are 16 and 24 pixels there.
    int dpi = USER_DEFAULT_SCREEN_DPI;
    for (const int newDpi : {96, 144, 96}) {
        SCOPED_TRACE(newDpi);
        if (newDpi != dpi) {
            ASSERT_TRUE(program->SendDpiChanged(main, dpi, newDpi));
        }
        dpi = newDpi;
        const int size = GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi));
        const int otherSize = GetSystemMetricsForDpi(SM_CXSMICON, dpi == 96 ? 144 : 96);
        const IconImage* image = imageOf(size);
        const IconImage* other = imageOf(otherSize);
        ASSERT_TRUE(image && other) << "the main icon has images of " << size << " and " << otherSize
                                    << " pixels with alpha";
        // The program's icon, before the test's own are there.
        HWND programIcon = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<HWND> windows = TrayIconWindows();
            programIcon = windows.size() == 1 ? windows.front() : nullptr;
            return programIcon != nullptr;
        }));
        const ReferenceTrayIcon matching(*image);
        const ReferenceTrayIcon unlike(*other);
        // Each docked as large as the program's and painted. Wine's tray may blend an icon's window
        // anew over what it showed, which leaves the part-covered pixels of its edge brighter than a
        // fresh one's: the program's is told by which of the two it is nearer.
        // What the last look saw, for a failure to tell.
        std::string seen;
        EXPECT_TRUE(WaitFor([&] {
            const std::vector<std::uint32_t> shown = ShownColours(programIcon);
            const std::vector<std::uint32_t> matchingShown = ShownColours(matching.Window());
            const std::vector<std::uint32_t> unlikeShown = ShownColours(unlike.Window());
            const auto describe = [](const std::vector<std::uint32_t>& pixels, int iconSize) {
                std::string text = std::to_string(pixels.size());
                text += Painted(pixels) ? " pixels" : " unpainted pixels";
                if (iconSize == 0)
                    return text += " of the program's";
                text += " of the one of ";
                return text += std::to_string(iconSize);
            };
            seen = describe(shown, 0);
            seen += ", ";
            seen += describe(matchingShown, size);
            seen += ", ";
            seen += describe(unlikeShown, otherSize);
            if (!Painted(shown) || !Painted(matchingShown) || !Painted(unlikeShown) ||
                matchingShown.size() != shown.size() || unlikeShown.size() != shown.size())
                return false;
            const int toMatching = Unlikeness(shown, matchingShown);
            const int toUnlike = Unlikeness(shown, unlikeShown);
            seen += "; unlike them by ";
            seen += std::to_string(toMatching);
            seen += " and ";
            seen += std::to_string(toUnlike);
            return toMatching < toUnlike;
        })) << "the tray's icon should be nearer the image of "
            << size << " pixels than the one of " << otherSize << "; " << seen;
    }
}

TEST_F(TrayTest, IconLivesWithTheProgramComesBackOnANewTaskbarAndItsDoubleClickShowsAndHidesTheReadout) {
    EXPECT_TRUE(TrayIconExists(main));
    // The application window, which owns the taskbar button, is shown with the readout and hidden
    // with it.
    const HWND application = program->Window(ApplicationWindowClass);
    ASSERT_NE(application, nullptr);

    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool shownAfter;
    } steps[] = {
        {"a single click on the icon", TrayCallback, TrayIconId, WM_LBUTTONDOWN, false},
        {"a double click", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, true},
        {"a single click", TrayCallback, TrayIconId, WM_LBUTTONDOWN, true},
        {"a minimise request", WM_SYSCOMMAND, SC_MINIMIZE, 0, false},
        {"a double click", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, true},
        {"another double click", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, false},
    };
    for (const auto& [what, message, wParam, lParam, shownAfter] : steps) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Send(main, message, wParam, lParam));
        EXPECT_EQ(IsWindowVisible(main) != FALSE, shownAfter);
        EXPECT_EQ(IsWindowVisible(application) != FALSE, shownAfter);
        EXPECT_FALSE(IsIconic(main)) << "hidden, never minimised";
    }

    // As a restarted shell has none of the old icons, and tells every top-level window so. Meanwhile
    // the readout, once shown, is the only way in: it is not hidden until the icon is back.
    ASSERT_TRUE(DeleteTrayIcon(main));
    ASSERT_FALSE(TrayIconExists(main));
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool shownAfter;
    } iconless[] = {
        {"a double click while the icon is gone", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, true},
        {"another double click", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, true},
        {"a minimise request", WM_SYSCOMMAND, SC_MINIMIZE, 0, true},
        {"the new taskbar", RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, true},
        {"a double click with the icon back", TrayCallback, TrayIconId, WM_LBUTTONDBLCLK, false},
    };
    for (const auto& [what, message, wParam, lParam, shownAfter] : iconless) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Send(main, message, wParam, lParam));
        EXPECT_EQ(IsWindowVisible(main) != FALSE, shownAfter);
    }
    EXPECT_TRUE(TrayIconExists(main));

    ASSERT_TRUE(PostMessageW(main, WM_CLOSE, 0, 0));
    ASSERT_TRUE(program->WaitForExit());
    EXPECT_FALSE(TrayIconExists(main));
}

TEST_F(TrayTest, MinimisedApplicationWindowHidesTheReadoutAndOneDoubleClickShowsItAgain) {
    const HWND application = program->Window(ApplicationWindowClass);
    ASSERT_NE(application, nullptr);

    // The application window is the one a taskbar button or the shell would minimise.
    const struct {
        const char* how;
        void (*minimise)(HWND application);
    } ways[] = {
        {"by another program", [](HWND owner) { ShowWindow(owner, SW_MINIMIZE); }},
        {"by its minimise command", [](HWND owner) { Send(owner, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
    };
    for (const auto& [how, minimise] : ways) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
        ASSERT_TRUE(IsWindowVisible(main));

        minimise(application);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main) && !IsIconic(application); }))
            << "readout shown " << IsWindowVisible(main) << ", application window minimised "
            << IsIconic(application);

        ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
        EXPECT_TRUE(IsWindowVisible(main)) << "one double click shows it";
        EXPECT_TRUE(IsWindowVisible(application));
        EXPECT_FALSE(IsIconic(application));
        // Hidden again, as the next way begins.
        ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
        ASSERT_FALSE(IsWindowVisible(main));
    }
}

} // namespace
} // namespace velmora::win32
