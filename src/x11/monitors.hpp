#pragma once

#include "core/panel.hpp"

#include <X11/Xlib.h>

#include <vector>

namespace velmora::x11 {

// The monitors as the X server reports them: RandR's (version 1.5), else Xinerama's screens (the
// first one primary), else the whole root. Never empty.
std::vector<Monitor> ReadMonitors(Display* display);

// Where the root window lies: the whole X screen.
Rect RootArea(Display* display);

} // namespace velmora::x11
