#include "core/dock.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace velmora {

namespace {

int Clamp(int value, int low, int high) {
    // Low wins where the two cross: a window larger than the screen keeps its top-left corner on it.
    return std::max(low, std::min(value, high));
}

// The part of a rectangle on the screen; one wholly off it shrinks to the screen's nearest side.
Rect OnScreen(Rect rect, Rect screen) {
    return {Clamp(rect.left, screen.left, screen.right), Clamp(rect.top, screen.top, screen.bottom),
            Clamp(rect.right, screen.left, screen.right), Clamp(rect.bottom, screen.top, screen.bottom)};
}

bool Empty(Rect rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

bool Overlap(Rect a, Rect b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The corner beside a taskbar lying in this rectangle; nothing for an edge the rule does not know.
std::optional<Point> Beside(TaskbarEdge edge, Rect taskbar, Rect workArea, Size window) {
    switch (edge) {
    case TaskbarEdge::Left:
        return Point{taskbar.right, workArea.bottom - window.height};
    case TaskbarEdge::Top:
        return Point{workArea.right - window.width, taskbar.bottom};
    case TaskbarEdge::Right:
        return Point{taskbar.left - window.width, workArea.bottom - window.height};
    case TaskbarEdge::Bottom:
        return Point{workArea.right - window.width, taskbar.top - window.height};
    default:
        return std::nullopt;
    }
}

// Where an auto-hidden taskbar lies: shown whole, its frame, whatever the work area says (Wine's lags
// behind a screen's change of size); else the part of its frame on the screen, or the screen's edge
// while none of it is, on its inner side no further out than the work area, which other panels may
// narrow.
Rect AutoHiddenBar(TaskbarEdge edge, Rect frame, Rect screen, Rect work) {
    Rect bar = OnScreen(frame, screen);
    if (!Empty(bar) && bar == frame)
        return bar;
    if (Empty(bar))
        bar = edge == TaskbarEdge::Left    ? Rect{screen.left, screen.top, screen.left, screen.bottom}
              : edge == TaskbarEdge::Top   ? Rect{screen.left, screen.top, screen.right, screen.top}
              : edge == TaskbarEdge::Right ? Rect{screen.right, screen.top, screen.right, screen.bottom}
                                           : Rect{screen.left, screen.bottom, screen.right, screen.bottom};
    switch (edge) {
    case TaskbarEdge::Left:
        bar.right = std::max(bar.right, work.left);
        break;
    case TaskbarEdge::Top:
        bar.bottom = std::max(bar.bottom, work.top);
        break;
    case TaskbarEdge::Right:
        bar.left = std::min(bar.left, work.right);
        break;
    default:
        bar.top = std::min(bar.top, work.bottom);
        break;
    }
    return bar;
}

int StepToward(int from, int to) {
    return from < to ? from + 1 : from > to ? from - 1 : from;
}

} // namespace

Point DockTarget(const TaskbarPosition& taskbar, Size window, Point current) {
    const Rect& screen = taskbar.screen;
    const Rect work = OnScreen(taskbar.workArea, screen);
    const Rect bar = taskbar.autoHide ? AutoHiddenBar(taskbar.edge, taskbar.frame, screen, work)
                                      : OnScreen(taskbar.rect, screen);
    const std::optional<Point> byShell = Beside(taskbar.edge, bar, work, window);
    if (!byShell)
        return current;
    // Where the shell's rectangle is sound, the readout lies beside the frame already.
    const Rect frame = OnScreen(taskbar.frame, screen);
    const Point target =
        Overlap({byShell->x, byShell->y, byShell->x + window.width, byShell->y + window.height}, frame)
            ? *Beside(taskbar.edge, frame, work, window)
            : *byShell;
    return {Clamp(target.x, screen.left, screen.right - window.width),
            Clamp(target.y, screen.top, screen.bottom - window.height)};
}

Point SlideStep(Point position, Point target) {
    return {StepToward(position.x, target.x), StepToward(position.y, target.y)};
}

int SlideSteps(Point position, Point target) {
    return std::max(std::abs(target.x - position.x), std::abs(target.y - position.y));
}

} // namespace velmora
