#include "core/dock.hpp"

#include <algorithm>
#include <cstdlib>

namespace velmora {

Point DockTarget(int edge, Rect taskbar, Rect workArea, Size window, Point current) {
    switch (edge) {
    case EdgeLeft:
        return {taskbar.right, workArea.bottom - window.height};
    case EdgeTop:
        return {workArea.right - window.width, taskbar.bottom};
    case EdgeRight:
        return {taskbar.left - window.width, workArea.bottom - window.height};
    case EdgeBottom:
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
