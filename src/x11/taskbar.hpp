#pragma once

#include "platform/platform.hpp"
#include "x11/atoms.hpp"

#include <X11/Xlib.h>

#include <optional>

namespace velmora::x11 {

// What stands in for the shell's taskbar on an EWMH desktop: the panel. The work area against the
// primary screen tells its edge and strip; where that says nothing or too much (no struts, panels
// on several edges), the dock windows tell: their struts, then their geometry, preferring the one
// that holds the tray, else the one at the bottom. Nothing when no panel is found.
struct Panel {
    Window window; // the dock window, or the root when the work area alone told
    platform::TaskbarPosition position;
};

// The search also asks the X server to report changes of every dock window it looked at (their
// geometry and struts) to this client, so that a caller can trust its answer until one comes.
std::optional<Panel> FindPanel(Display* display, const Atoms& atoms, Rect screen);

// The part of the screen the panels leave to windows: the work area the window manager publishes,
// within the screen; the whole screen when it publishes none.
Rect WorkAreaOf(Display* display, const Atoms& atoms, Rect screen);

} // namespace velmora::x11
