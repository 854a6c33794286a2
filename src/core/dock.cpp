#include "core/dock.hpp"

#include <algorithm>
#include <cstdlib>

namespace velmora {

Point DockTarget(TaskbarEdge edge, Rect taskbar, Rect workArea, Size window, Point current) {
    switch (edge) {
    case TaskbarEdge::Left:
        return {taskbar.right, workArea.bottom - window.height};
    case TaskbarEdge::Top:
        return {workArea.right - window.width, taskbar.bottom};
    case TaskbarEdge::Right:
        return {taskbar.left - window.width, workArea.bottom - window.height};
    case TaskbarEdge::Bottom:
        return {workArea.right - window.width, taskbar.top - window.height};
    default:
        return current;
    }
}

namespace {

int StepToward(int from, int to) {
    return from < to ? from + 1 : from > to ? from - 1 : from;
}

} // namespace

Point SlideStep(Point position, Point target) {
    return {StepToward(position.x, target.x), StepToward(position.y, target.y)};
}

int SlideSteps(Point position, Point target) {
    return std::max(std::abs(target.x - position.x), std::abs(target.y - position.y));
}

} // namespace velmora
