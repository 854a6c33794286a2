#include "x11/taskbar.hpp"

#include "x11/atoms.hpp"
#include "x11/properties.hpp"

#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <unistd.h>
#include <vector>

namespace velmora::x11 {

namespace {

// How far a panel keeps windows off each edge of the screen, in the edges' order.
struct Margins {
    std::array<int, 4> byEdge{};

    int operator[](TaskbarEdge edge) const { return byEdge[static_cast<std::size_t>(edge)]; }
};

// A panel's place: the strip it keeps from windows stands for its frame too, since that is the
// rectangle windows have to stay off.
TaskbarPosition PanelPosition(TaskbarEdge edge, Rect strip, Rect screen) {
    return {edge, strip, strip, screen, {}};
}

// The strip of the screen a margin on one edge leaves.
Rect StripOf(Rect screen, TaskbarEdge edge, int margin) {
    switch (edge) {
    case TaskbarEdge::Left:
        return {screen.left, screen.top, screen.left + margin, screen.bottom};
    case TaskbarEdge::Top:
        return {screen.left, screen.top, screen.right, screen.top + margin};
    case TaskbarEdge::Right:
        return {screen.right - margin, screen.top, screen.right, screen.bottom};
    default:
        return {screen.left, screen.bottom - margin, screen.right, screen.bottom};
    }
}

// The whole X screen, which every geometry another client publishes has to lie in.
Rect RootArea(Display* display) {
    const int screen = DefaultScreen(display);
    return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

Margins WorkAreaMargins(Display* display, const Atoms& atoms, Rect screen) {
    const Window root = DefaultRootWindow(display);
    const std::vector<long> areas = WindowProperty(display, root, atoms.netWorkarea, XA_CARDINAL);
    const std::vector<long> current = WindowProperty(display, root, atoms.netCurrentDesktop, XA_CARDINAL);
    const long desktop = current.empty() ? 0 : current[0];
    if (desktop < 0 || desktop >= static_cast<long>(areas.size() / 4))
        return {};
    const long* area = &areas[static_cast<std::size_t>(desktop) * 4];
    // A work area that does not lie within the X screen is none.
    const Rect whole = RootArea(display);
    if (area[0] < whole.left || area[1] < whole.top || area[2] <= 0 || area[3] <= 0 ||
        area[0] + area[2] > whole.right || area[1] + area[3] > whole.bottom)
        return {};
    const Rect work{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[0] + area[2]),
                    static_cast<int>(area[1] + area[3])};
    return {{std::max(0, work.left - screen.left), std::max(0, work.top - screen.top),
             std::max(0, screen.right - work.right), std::max(0, screen.bottom - work.bottom)}};
}

struct Dock {
    Window window;
    Rect geometry;
    TaskbarEdge edge;
    int strut; // how far its strut keeps windows off that edge, 0 without one
};

// The edge a strip lies along, by its shape and which half of the screen it is in.
TaskbarEdge EdgeOfStrip(Rect g, Rect screen) {
    if (g.right - g.left >= g.bottom - g.top)
        return g.top + g.bottom < screen.top + screen.bottom ? TaskbarEdge::Top : TaskbarEdge::Bottom;
    return g.left + g.right < screen.left + screen.right ? TaskbarEdge::Left : TaskbarEdge::Right;
}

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

std::optional<Dock> DockOf(Display* display, const Atoms& atoms, Window window, Rect screen) {
    const std::optional<Rect> geometry = ViewableGeometry(display, window);
    if (!geometry)
        return std::nullopt;
    Dock dock{window, *geometry, EdgeOfStrip(*geometry, screen), 0};
    std::vector<long> struts = WindowProperty(display, window, atoms.netWmStrutPartial, XA_CARDINAL);
    if (struts.size() < 4)
        struts = WindowProperty(display, window, atoms.netWmStrut, XA_CARDINAL);
    if (struts.size() >= 4) {
        // Struts come as left, right, top, bottom; one wider than the X screen is none.
        constexpr TaskbarEdge edgeOfStrut[4] = {TaskbarEdge::Left, TaskbarEdge::Right, TaskbarEdge::Top,
                                                TaskbarEdge::Bottom};
        const Rect whole = RootArea(display);
        const long limit = std::min(whole.right, whole.bottom);
        const auto widest = std::max_element(struts.begin(), struts.begin() + 4);
        if (*widest > 0 && *widest <= limit) {
            dock.edge = edgeOfStrut[widest - struts.begin()];
            dock.strut = static_cast<int>(*widest);
        }
    }
    return dock;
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

std::vector<Dock> Docks(Display* display, const Atoms& atoms, Rect screen) {
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    for (const long client : WindowProperty(display, root, atoms.netClientList, XA_WINDOW)) {
        if (IsDock(display, atoms, static_cast<Window>(client)))
            windows.push_back(static_cast<Window>(client));
    }
    if (windows.empty())
        FindDocksBelow(display, atoms, root, 3, windows);
    std::vector<Dock> docks;
    for (const Window window : windows) {
        if (auto dock = DockOf(display, atoms, window, screen)) {
            XSelectInput(display, dock->window, StructureNotifyMask | PropertyChangeMask);
            docks.push_back(*dock);
        }
    }
    return docks;
}

} // namespace

Rect WorkAreaOf(Display* display, const Atoms& atoms, Rect screen) {
    const Margins margins = WorkAreaMargins(display, atoms, screen);
    return {screen.left + margins[TaskbarEdge::Left], screen.top + margins[TaskbarEdge::Top],
            screen.right - margins[TaskbarEdge::Right], screen.bottom - margins[TaskbarEdge::Bottom]};
}

std::optional<Panel> FindPanel(Display* display, const Atoms& atoms, Rect screen, TrayWhereabouts tray) {
    const Margins margins = WorkAreaMargins(display, atoms, screen);
    const auto reserved =
        std::count_if(margins.byEdge.begin(), margins.byEdge.end(), [](int m) { return m > 0; });
    if (reserved == 1) {
        const auto edge = static_cast<TaskbarEdge>(
            std::find_if(margins.byEdge.begin(), margins.byEdge.end(), [](int m) { return m > 0; }) -
            margins.byEdge.begin());
        return Panel{DefaultRootWindow(display),
                     PanelPosition(edge, StripOf(screen, edge, margins[edge]), screen)};
    }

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

    const std::vector<Dock> docks = Docks(display, atoms, screen);
    if (!docks.empty()) {
        const auto chosen = std::max_element(docks.begin(), docks.end(), [&](const Dock& a, const Dock& b) {
            return std::pair(holdsTray(a.window), a.edge == TaskbarEdge::Bottom) <
                   std::pair(holdsTray(b.window), b.edge == TaskbarEdge::Bottom);
        });
        const TaskbarEdge edge = chosen->edge;
        const Rect strip = margins[edge] > 0   ? StripOf(screen, edge, margins[edge])
                           : chosen->strut > 0 ? StripOf(screen, edge, chosen->strut)
                                               : chosen->geometry;
        return Panel{chosen->window, PanelPosition(edge, strip, screen)};
    }

    // A tray of its own, no dock: its window is the panel.
    if (!trayAncestry.empty()) {
        if (const std::optional<Rect> geometry = ViewableGeometry(display, trayAncestry.back()))
            return Panel{trayAncestry.back(),
                         PanelPosition(EdgeOfStrip(*geometry, screen), *geometry, screen), true};
    }
    if (trayManager == None && !tray.busHost)
        return std::nullopt;
    // A tray with no window to find: beside the work area's bottom edge, in its right corner.
    const Rect work = WorkAreaOf(display, atoms, screen);
    return Panel{
        DefaultRootWindow(display),
        PanelPosition(TaskbarEdge::Bottom, {work.left, work.bottom, work.right, work.bottom}, screen), true};
}

} // namespace velmora::x11
