/*
 * Finds the monitor rectangles by asking ever simpler sources. ReadMonitors takes the first list
 * that isn't empty, so a source reports failure just by returning nothing. Rectangles are kept as
 * left, top, right and bottom edges, converted from the origin and size that X reports.
 */
#include "x11/monitors.hpp"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace velmora::x11 {

namespace {

std::vector<Monitor> RandrMonitors(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    // Monitors came with version 1.5; an older server would answer the request with an error.
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        major < 1 || (major == 1 && minor < 5))
        return {};
    int count = 0;
    // True asks for active monitors only. A null result skips the loop and leaves the list empty,
    // which sends ReadMonitors on to Xinerama.
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    std::vector<Monitor> monitors;
    for (int i = 0; info && i < count; ++i) {
        // Entries without an area are dropped. A monitor at x 1920 that is 1280 wide spans 1920 to
        // 3200, the right edge being one past its last column.
        if (info[i].width > 0 && info[i].height > 0)
            monitors.push_back({{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height},
                                info[i].primary != 0});
    }
    if (info)
        XRRFreeMonitors(info);
    return monitors;
}

std::vector<Monitor> XineramaScreens(Display* display) {
    int event = 0, error = 0, count = 0;
    if (!XineramaQueryExtension(display, &event, &error) || !XineramaIsActive(display))
        return {};
    XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
    std::vector<Monitor> monitors;
    for (int i = 0; screens && i < count; ++i) {
        // monitors.empty() is read before the entry is added, so the primary is the first screen
        // kept, even if an earlier one was dropped.
        if (screens[i].width > 0 && screens[i].height > 0)
            monitors.push_back({{screens[i].x_org, screens[i].y_org, screens[i].x_org + screens[i].width,
                                 screens[i].y_org + screens[i].height},
                                monitors.empty()});
    }
    if (screens)
        XFree(screens);
    return monitors;
}

} // namespace

Rect RootArea(Display* display) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // Asks the server for the current size; the fallback uses the size Xlib holds for the screen,
    // which may lag behind a resize.
    if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth))
        return {0, 0, DisplayWidth(display, DefaultScreen(display)),
                DisplayHeight(display, DefaultScreen(display))};
    return {0, 0, static_cast<int>(width), static_cast<int>(height)};
}

std::vector<Monitor> ReadMonitors(Display* display) {
    std::vector<Monitor> monitors = RandrMonitors(display);
    if (monitors.empty())
        monitors = XineramaScreens(display);
    if (monitors.empty())
        monitors.push_back({RootArea(display), true});
    return monitors;
}

} // namespace velmora::x11
