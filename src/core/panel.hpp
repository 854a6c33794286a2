#pragma once

// What stands in for the taskbar on an X11 desktop: the panel, as the X server and the window manager
// publish it (monitors, dock windows and their struts, the work area). The layer reads those; these
// rules decide which panel the readout goes beside, on which monitor, and what room that monitor
// leaves to windows.

#include "core/dock.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace velmora {

// A monitor as the X server reports it, in root coordinates.
struct Monitor {
    Rect rect;
    bool primary;
};

// A mapped dock window (a panel) as it is published: where it is on the root, the struts it asks
// windows to keep off, as read (_NET_WM_STRUT_PARTIAL's twelve values, else _NET_WM_STRUT's four,
// else none), and whether the tray is in it.
struct DockWindow {
    Rect geometry;
    std::vector<long> struts;
    bool holdsTray;
};

// What the desktop publishes of its panels.
struct Desktop {
    Rect root;
    // Never empty: where the server tells of no monitors, the root is the one.
    std::vector<Monitor> monitors;
    // The window manager's work area of the current desktop, one rectangle for the whole root; none
    // when it publishes none that lies within the root.
    std::optional<Rect> workArea;
    std::vector<DockWindow> docks;
    // Where the tray is when no dock holds it: its own top-level window's place, or, for a tray
    // with no window to find (a status notifier host of a Wayland bar), only that there is one.
    std::optional<Rect> trayWindow = std::nullopt;
    bool trayWithoutWindow = false;
};

enum class PanelSource {
    Dock,       // one of the dock windows
    WorkArea,   // the work area alone, reserved along one edge of the primary monitor
    TrayWindow, // the tray's own window, no dock
    Tray,       // a tray with no window: the primary monitor's bottom-right corner
};

struct PanelPlace {
    PanelSource source;
    std::size_t dock; // which of the docks, for PanelSource::Dock
    TaskbarPosition position;
};

// The primary monitor: the one the server calls so, else the first.
Rect PrimaryMonitor(const std::vector<Monitor>& monitors);

// The panel the readout docks beside. Of several docks, the one that holds the tray wins, else the
// one at the bottom; it lies on the monitor that holds it (the one it overlaps most, the smaller of
// two it overlaps alike: a panel on a mirrored smaller monitor), along the edge its widest strut
// names, else the edge its shape and place on that monitor tell. Its strip is that strut's part of
// the monitor (else its own window's), and the room the monitor leaves to windows is the monitor less
// every dock's struts on it. Without docks, the work area tells (reserved along just one edge of the
// primary monitor), else the tray's own window, else a tray without a window puts the readout in
// the primary monitor's bottom-right corner. A panel on no monitor (one whose monitor has just gone)
// is none: nothing is found while docks lie only off every monitor. Struts that do not fit the root
// are none.
std::optional<PanelPlace> FindPanel(const Desktop& desktop);

} // namespace velmora
