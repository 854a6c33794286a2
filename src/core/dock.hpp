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

// The taskbar as the system tells of it: the edge and rectangle the shell reports, and what the
// window system itself says: the taskbar window's frame (empty while it is not drawn), the screen
// (the monitor) that holds it, and the part of that screen the taskbar and other panels leave to
// windows.
struct TaskbarPosition {
    TaskbarEdge edge;
    Rect rect;
    Rect frame;
    Rect screen;
    Rect workArea;
    // It hides itself until the pointer comes to its edge; it reserves none of the screen.
    bool autoHide = false;
};

// Where the readout window belongs: in the corner beside the taskbar, on whichever edge the taskbar
// lies (at the bottom beside a left or right taskbar, at the right beside a top or bottom one), on
// the screen that holds the taskbar. The far sides are the work area's, what the taskbar and any
// other panel leave to windows, so that the readout sits beside a second panel rather than over it.
// An edge the rule does not know keeps the current position.
//
// An auto-hidden taskbar is where its frame is drawn: the readout sits beside it while it shows whole;
// while it hides, beside what is left of it on the screen or in the screen's corner, never further
// out than the work area that other panels leave.
//
// The shell's rectangle and the work area may be wrong (a shell that answers with a strip thinner
// than its taskbar, a work area kept from before the screen changed size): each is taken only as far
// as it lies on the screen, and a target over the taskbar's frame is moved off it, away from the
// edge. So the readout lies wholly on the screen, off the taskbar, whatever they say.
Point DockTarget(const TaskbarPosition& taskbar, Size window, Point current);

// One step of the slide toward the target: at most one pixel along each axis.
Point SlideStep(Point position, Point target);

// How many steps a slide from position to target takes: the larger of its two distances.
int SlideSteps(Point position, Point target);

} // namespace velmora
