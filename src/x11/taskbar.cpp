#include "x11/taskbar.hpp"

#include "x11/atoms.hpp"
#include "x11/error_trap.hpp"
#include "x11/monitors.hpp"
#include "x11/properties.hpp"

#include <X11/Xatom.h>

#include <algorithm>
#include <unistd.h>
#include <vector>

namespace velmora::x11 {

namespace {

// A mapped window's place on the screen; nothing when it is not on it.
std::optional<Rect> ViewableGeometry(Display* display, Window window) {
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
        attributes.width <= 0 || attributes.height <= 0 ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return Rect{x, y, x + attributes.width, y + attributes.height};
}

bool IsDock(Display* display, const Atoms& atoms, Window window) {
    const std::vector<long> types = WindowProperty(display, window, atoms.netWmWindowType, XA_ATOM);
    if (std::find(types.begin(), types.end(), static_cast<long>(atoms.netWmWindowTypeDock)) == types.end())
        return false;
    const std::vector<long> pid = WindowProperty(display, window, atoms.netWmPid, XA_CARDINAL);
    return pid.empty() || pid[0] != getpid();
}

std::vector<Window> Children(Display* display, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children)
        found.assign(children, children + count);
    if (children)
        XFree(children);
    return found;
}

// A window and the windows it lies in, up to the one just below the root; empty for None.
std::vector<Window> Ancestry(Display* display, Window window) {
    std::vector<Window> line;
    const Window root = DefaultRootWindow(display);
    for (int depth = 0; window != None && window != root && depth < 16; ++depth) {
        line.push_back(window);
        Window rootReturn = 0, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
            return {};
        if (children)
            XFree(children);
        window = parent;
    }
    return line;
}

// Whether a window, or one below it a few levels down, belongs to the process.
bool HoldsWindowOf(Display* display, const Atoms& atoms, Window window, long pid, int levels) {
    const std::vector<long> owner = WindowProperty(display, window, atoms.netWmPid, XA_CARDINAL);
    if (!owner.empty() && owner[0] == pid)
        return true;
    if (levels == 0)
        return false;
    const std::vector<Window> children = Children(display, window);
    return std::any_of(children.begin(), children.end(),
                       [&](Window child) { return HoldsWindowOf(display, atoms, child, pid, levels - 1); });
}

// Dock windows below a window, a few levels down: a window manager may frame a dock (i3 does, and
// keeps it out of its client list) or none may run to list the clients (one restarting).
void FindDocksBelow(Display* display, const Atoms& atoms, Window window, int levels,
                    std::vector<Window>& docks) {
    for (const Window child : Children(display, window)) {
        if (IsDock(display, atoms, child))
            docks.push_back(child);
        else if (levels > 1)
            FindDocksBelow(display, atoms, child, levels - 1, docks);
    }
}

// The dock windows on the screen: from the window manager's client list, else from the window tree.
std::vector<Window> DockWindows(Display* display, const Atoms& atoms) {
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    for (const long client : WindowProperty(display, root, atoms.netClientList, XA_WINDOW)) {
        if (IsDock(display, atoms, static_cast<Window>(client)))
            windows.push_back(static_cast<Window>(client));
    }
    if (windows.empty())
        FindDocksBelow(display, atoms, root, 3, windows);
    return windows;
}

// The work area the window manager publishes for the current desktop, when it lies within the root.
std::optional<Rect> PublishedWorkArea(Display* display, const Atoms& atoms, Rect root) {
    const Window rootWindow = DefaultRootWindow(display);
    const std::vector<long> areas = WindowProperty(display, rootWindow, atoms.netWorkarea, XA_CARDINAL);
    const std::vector<long> current =
        WindowProperty(display, rootWindow, atoms.netCurrentDesktop, XA_CARDINAL);
    const long desktop = current.empty() ? 0 : current[0];
    if (desktop < 0 || desktop >= static_cast<long>(areas.size() / 4))
        return std::nullopt;
    const long* area = &areas[static_cast<std::size_t>(desktop) * 4];
    if (area[0] < root.left || area[1] < root.top || area[2] <= 0 || area[3] <= 0 ||
        area[0] + area[2] > root.right || area[1] + area[3] > root.bottom)
        return std::nullopt;
    return Rect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[0] + area[2]),
                static_cast<int>(area[1] + area[3])};
}

} // namespace

std::optional<Panel> FindPanel(Display* display, const Atoms& atoms, const std::vector<Monitor>& monitors,
                               TrayWhereabouts tray) {
    const Window root = DefaultRootWindow(display);
    Desktop desktop{RootArea(display), monitors, std::nullopt, {}};
    desktop.workArea = PublishedWorkArea(display, atoms, desktop.root);

    // The panel to dock beside is the one that holds the tray: the one our icon is embedded in, else
    // one that holds a window of the tray manager's process (a panel's own tray, or its applet
    // that hosts our item on the session bus as well as icons).
    const Window trayManager = XGetSelectionOwner(display, atoms.netSystemTray);
    const std::vector<Window> trayAncestry = Ancestry(display, tray.icon != None ? tray.icon : trayManager);
    const std::vector<long> trayPid = tray.icon != None || trayManager == None
                                          ? std::vector<long>{}
                                          : WindowProperty(display, trayManager, atoms.netWmPid, XA_CARDINAL);
    const auto holdsTray = [&](Window window) {
        return std::find(trayAncestry.begin(), trayAncestry.end(), window) != trayAncestry.end() ||
               (!trayPid.empty() && HoldsWindowOf(display, atoms, window, trayPid[0], 4));
    };

    std::vector<Window> docks;
    for (const Window window : DockWindows(display, atoms)) {
        const std::optional<Rect> geometry = ViewableGeometry(display, window);
        if (!geometry)
            continue;
        std::vector<long> struts = WindowProperty(display, window, atoms.netWmStrutPartial, XA_CARDINAL);
        if (struts.size() < 12)
            struts = WindowProperty(display, window, atoms.netWmStrut, XA_CARDINAL);
        // A dock gone since it was read is none.
        ErrorTrap trap(display);
        XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
        if (trap.Failed())
            continue;
        docks.push_back(window);
        desktop.docks.push_back({*geometry, std::move(struts), holdsTray(window)});
    }
    // A tray of its own, no dock: its window is the panel.
    const Window trayWindow = trayAncestry.empty() ? None : trayAncestry.back();
    if (docks.empty() && trayWindow != None)
        desktop.trayWindow = ViewableGeometry(display, trayWindow);
    desktop.trayWithoutWindow = trayManager != None || tray.busHost;

    const std::optional<PanelPlace> place = velmora::FindPanel(desktop);
    if (!place)
        return std::nullopt;
    switch (place->source) {
    case PanelSource::Dock:
        return Panel{docks[place->dock], place->position};
    case PanelSource::TrayWindow:
        return Panel{trayWindow, place->position, true};
    case PanelSource::Tray:
        return Panel{root, place->position, true};
    default:
        return Panel{root, place->position};
    }
}

} // namespace velmora::x11
