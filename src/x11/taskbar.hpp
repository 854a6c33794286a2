#pragma once

#include "core/panel.hpp"
#include "platform/platform.hpp"
#include "x11/atoms.hpp"

#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace velmora::x11 {

// What stands in for the shell's taskbar on an EWMH desktop: the panel, as core/panel.hpp finds it
// from what the X server and the window manager publish.
struct Panel {
    Window window; // the dock window, the tray's own window, or the root when the work area told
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
std::optional<Panel> FindPanel(Display* display, const Atoms& atoms, const std::vector<Monitor>& monitors,
                               TrayWhereabouts tray);

} // namespace velmora::x11
