#pragma once

namespace velmora {

struct Rect {
    int left;
    int top;
    int right;
    int bottom;

    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int width;
    int height;
};

struct Point {
    int x;
    int y;

    friend bool operator==(const Point&, const Point&) = default;
};

// Taskbar edges, numbered as the shell reports them.
enum class TaskbarEdge { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// Where the readout window belongs: in the corner beside the taskbar, on whichever edge the taskbar
// lies (at the bottom beside a left or right taskbar, at the right beside a top or bottom one). The
// far sides are the work area's, what the taskbar and any other panel leave to windows, so that the
// readout sits beside a second panel rather than over it. An edge the rule does not know keeps the
// current position.
Point DockTarget(TaskbarEdge edge, Rect taskbar, Rect workArea, Size window, Point current);

// One step of the slide toward the target: at most one pixel along each axis.
Point SlideStep(Point position, Point target);

// How many steps a slide from position to target takes: the larger of its two distances.
int SlideSteps(Point position, Point target);

} // namespace velmora
