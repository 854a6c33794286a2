#pragma once

#include "platform/platform.hpp"
#include "x11/atoms.hpp"

#include <X11/Xlib.h>

#include <optional>

namespace velmora::x11 {

// What stands in for the shell's taskbar on an EWMH desktop: the panel. The work area against the
// primary screen tells its edge and strip; where that says nothing or too much (no struts, panels
// on several edges), the dock windows tell: their struts, then their geometry, preferring the one
// that holds the tray. Without a dock window, the tray's own top-level window is the panel; with a
// tray that is no window at all (a status notifier host of a Wayland bar), the work area's bottom
// edge, so that the readout goes to its bottom-right corner.
struct Panel {
    Window window; // the dock window, or the root when the work area alone told
    TaskbarPosition position;
    // Only a tray was found, no panel: a panel that appears later is worth looking for.
    bool guessed = false;
};

// Where the tray is, to prefer the panel that holds it.
struct TrayWhereabouts {
    Window icon;  // our icon's window, when a tray has embedded it; None else
    bool busHost; // a host of status notifier items runs on the session bus
};

// The search also asks the X server to report changes of every dock window it looked at (their
// geometry and struts) to this client, so that a caller can trust its answer until one comes.
std::optional<Panel> FindPanel(Display* display, const Atoms& atoms, Rect screen, TrayWhereabouts tray);

// The part of the screen the panels leave to windows: the work area the window manager publishes,
// when it lies within the screen; the whole screen when it publishes none.
Rect WorkAreaOf(Display* display, const Atoms& atoms, Rect screen);

} // namespace velmora::x11
