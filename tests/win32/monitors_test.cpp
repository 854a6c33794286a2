// The readout beside a taskbar of the test's own, on three monitors: the primary, one left of it and
// one right of it with the desktop's panel along its right edge, both reaching above it (where their
// coordinates are negative). The monitors are the session's (tests/win32/wine_desktop.sh with
// VELMORA_WINE_MONITORS), so these tests run in a session of their own (scripts/test.sh); elsewhere they are
// skipped.

#include "driver.hpp"
#include "own_taskbar.hpp"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

// How thick the test's taskbar is, as Windows' own at 100 %.
constexpr int Thickness = 30;

struct Monitor {
    RECT rect;
    RECT work;
};

// A taskbar's rectangle along that edge of the monitor.
RECT AlongEdge(const Monitor& monitor, UINT edge) {
    RECT bar = monitor.rect;
    switch (edge) {
    case ABE_LEFT:
        bar.right = bar.left + Thickness;
        break;
    case ABE_TOP:
        bar.bottom = bar.top + Thickness;
        break;
    case ABE_RIGHT:
        bar.left = bar.right - Thickness;
        break;
    default:
        bar.top = bar.bottom - Thickness;
        break;
    }
    return bar;
}

// The corner beside a taskbar lying in that rectangle, at the far side of its monitor's work area.
POINT Beside(UINT edge, RECT bar, const Monitor& monitor, SIZE window) {
    switch (edge) {
    case ABE_LEFT:
        return {bar.right, monitor.work.bottom - window.cy};
    case ABE_TOP:
        return {monitor.work.right - window.cx, bar.bottom};
    case ABE_RIGHT:
        return {bar.left - window.cx, monitor.work.bottom - window.cy};
    default:
        return {monitor.work.right - window.cx, bar.top - window.cy};
    }
}

std::string Text(POINT point) {
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

class MonitorsTest : public StartedProgramTest {
protected:
    void SetUp() override {
        if (!std::getenv("VELMORA_WINE_MONITORS"))
            GTEST_SKIP() << "needs the session of three monitors scripts/test.sh starts for it";
        EnumDisplayMonitors(
            nullptr, nullptr,
            [](HMONITOR handle, HDC, RECT*, LPARAM context) -> BOOL {
                auto& test = *reinterpret_cast<MonitorsTest*>(context);
                MONITORINFO info{};
                info.cbSize = sizeof info;
                GetMonitorInfoW(handle, &info);
                const Monitor monitor{info.rcMonitor, info.rcWork};
                if (info.dwFlags & MONITORINFOF_PRIMARY)
                    test.primary = monitor;
                else if (info.rcMonitor.right <= 0)
                    test.left = monitor;
                else
                    test.right = monitor;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
        ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 3);
        ASSERT_TRUE(primary && left && right) << "not a monitor on each side of the primary";
        ASSERT_LT(right->work.right, right->rect.right) << "no panel along the right monitor's right edge";

        EndShell();
        taskbar.emplace();
        taskbar->Place(ABE_BOTTOM, AlongEdge(*right, ABE_BOTTOM));
        StartedProgramTest::SetUp();
    }

    void TearDown() override {
        // The program ends before its taskbar.
        program.reset();
    }

    // Whether the readout has come to the corner beside the taskbar; where it is, for the record.
    bool At(POINT expected, std::string& where) const {
        const POINT at = WindowPosition(main);
        where = "at " + Text(at) + ", not " + Text(expected);
        return at.x == expected.x && at.y == expected.y;
    }

    std::optional<Monitor> primary;
    std::optional<Monitor> left;
    std::optional<Monitor> right;
    std::optional<OwnTaskbar> taskbar;
};

TEST_F(MonitorsTest, ReadoutDocksInTheWorkAreaOfTheMonitorThatHoldsTheTaskbar) {
    const struct {
        const char* what;
        const Monitor& monitor;
        UINT edge;
    } places[] = {
        {"at the foot of the monitor right of the primary, beside the panel", *right, ABE_BOTTOM},
        {"at the top of that monitor, above the primary's", *right, ABE_TOP},
        {"at the foot of the monitor left of the primary", *left, ABE_BOTTOM},
        {"along the left edge of that monitor", *left, ABE_LEFT},
        {"at the foot of the primary", *primary, ABE_BOTTOM},
    };
    for (const auto& [what, monitor, edge] : places) {
        SCOPED_TRACE(what);
        const RECT bar = AlongEdge(monitor, edge);
        taskbar->Place(edge, bar);
        std::string where;
        ASSERT_TRUE(WaitFor([&] { return At(Beside(edge, bar, monitor, WindowSize(main)), where); }))
            << where;
    }
}

TEST_F(MonitorsTest, ReadoutFollowsAnAutoHiddenTaskbarAsItIsDrawn) {
    taskbar->SetAutoHide(true);
    // The shell reports where the taskbar lies while it shows. While it hides, all but two pixels of
    // its window lie off the monitor, or none of it is drawn: the readout lies beside what is drawn,
    // or at the monitor's edge.
    const RECT foot = AlongEdge(*right, ABE_BOTTOM);
    const RECT side = AlongEdge(*left, ABE_LEFT);
    const LONG bottom = right->rect.bottom;
    const LONG leftEdge = left->rect.left;
    const struct {
        const char* what;
        const Monitor& monitor;
        UINT edge;
        RECT bar;
        std::optional<RECT> frame; // none: not drawn
        RECT drawn;
    } states[] = {
        {"shown at the foot of the right monitor", *right, ABE_BOTTOM, foot, foot, foot},
        {"slid out there", *right, ABE_BOTTOM, foot,
         RECT{foot.left, bottom - 2, foot.right, bottom + Thickness - 2},
         RECT{foot.left, bottom - 2, foot.right, bottom}},
        {"hidden wholly there", *right, ABE_BOTTOM, foot, std::nullopt,
         RECT{foot.left, bottom, foot.right, bottom}},
        {"shown along the left monitor's left edge", *left, ABE_LEFT, side, side, side},
        {"slid out there", *left, ABE_LEFT, side,
         RECT{leftEdge - Thickness + 2, side.top, leftEdge + 2, side.bottom},
         RECT{leftEdge, side.top, leftEdge + 2, side.bottom}},
        {"hidden wholly there", *left, ABE_LEFT, side, std::nullopt,
         RECT{leftEdge, side.top, leftEdge, side.bottom}},
    };
    for (const auto& [what, monitor, edge, bar, frame, drawn] : states) {
        SCOPED_TRACE(what);
        taskbar->Place(edge, bar);
        if (frame)
            taskbar->MoveWindow(*frame);
        else
            taskbar->HideWindow();
        std::string where;
        ASSERT_TRUE(WaitFor([&] { return At(Beside(edge, drawn, monitor, WindowSize(main)), where); }))
            << where;
    }
}

TEST_F(MonitorsTest, QuietTicksAskTheShellNothingWhetherTheTaskbarHidesItselfOrNot) {
    const RECT foot = AlongEdge(*right, ABE_BOTTOM);
    ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
    for (const bool autoHide : {false, true}) {
        SCOPED_TRACE(autoHide ? "auto-hidden" : "always shown");
        taskbar->SetAutoHide(autoHide);
        std::string where;
        ASSERT_TRUE(WaitFor([&] { return At(Beside(ABE_BOTTOM, foot, *right, WindowSize(main)), where); }))
            << where;
        // The answers to the change have been asked for by the first tick after it (the second to be
        // seen: the first may be one that ran before it).
        ASSERT_TRUE(WaitForTicks(main, 2));
        const int asked = taskbar->Questions();
        ASSERT_TRUE(WaitForTicks(main, 3));
        EXPECT_EQ(taskbar->Questions(), asked);
    }
}

TEST_F(MonitorsTest, ShellIsAskedAgainWhenTheSystemSaysTheWorkAreaOrTheScreensChanged) {
    // The shell now reports a taller taskbar, its window unchanged: the readout takes the new place
    // once the system says something changed, as it does when a taskbar grows.
    const RECT foot = AlongEdge(*right, ABE_BOTTOM);
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } announcements[] = {
        {"the work area", WM_SETTINGCHANGE, SPI_SETWORKAREA, 0},
        {"the screens", WM_DISPLAYCHANGE, 32,
         MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))},
    };
    int grown = 0;
    for (const auto& [what, message, wParam, lParam] : announcements) {
        SCOPED_TRACE(what);
        grown += Thickness;
        RECT reported = foot;
        reported.top -= grown;
        taskbar->Report(reported);
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutW(HWND_BROADCAST, message, wParam, lParam, SMTO_ABORTIFHUNG, Patience,
                                        &answer));
        std::string where;
        EXPECT_TRUE(WaitFor([&] {
            return At(Beside(ABE_BOTTOM, reported, *right, WindowSize(main)), where);
        })) << where;
    }
}

} // namespace
} // namespace velmora::win32
