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

Margins WorkAreaMargins(Display* display, const Atoms& atoms, Rect screen) {
    const Window root = DefaultRootWindow(display);
    const std::vector<long> areas = WindowProperty(display, root, atoms.netWorkarea, XA_CARDINAL);
    const std::vector<long> current = WindowProperty(display, root, atoms.netCurrentDesktop, XA_CARDINAL);
    const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
    if (areas.size() < (desktop + 1) * 4)
        return {};
    const long* area = &areas[desktop * 4];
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
    bool holdsTray;
};

bool HoldsTrayIcon(Display* display, const Atoms& atoms, Window window, int depth = 0) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (depth > 3 || !XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        int propertyCount = 0;
        Atom* properties = XListProperties(display, children[i], &propertyCount);
        found =
            std::find(properties, properties + propertyCount, atoms.xembedInfo) != properties + propertyCount;
        if (properties)
            XFree(properties);
        found = found || HoldsTrayIcon(display, atoms, children[i], depth + 1);
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<Dock> DockOf(Display* display, const Atoms& atoms, Window window, Rect screen) {
    const std::vector<long> types = WindowProperty(display, window, atoms.netWmWindowType, XA_ATOM);
    if (std::find(types.begin(), types.end(), static_cast<long>(atoms.netWmWindowTypeDock)) == types.end())
        return std::nullopt;
    const std::vector<long> pid = WindowProperty(display, window, atoms.netWmPid, XA_CARDINAL);
    if (!pid.empty() && pid[0] == getpid())
        return std::nullopt;
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
        attributes.width <= 0 || attributes.height <= 0 ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;

    Dock dock{window, {x, y, x + attributes.width, y + attributes.height}, TaskbarEdge::Bottom, 0, false};
    std::vector<long> struts = WindowProperty(display, window, atoms.netWmStrutPartial, XA_CARDINAL);
    if (struts.size() < 4)
        struts = WindowProperty(display, window, atoms.netWmStrut, XA_CARDINAL);
    if (struts.size() >= 4) {
        // Struts come as left, right, top, bottom.
        constexpr TaskbarEdge edgeOfStrut[4] = {TaskbarEdge::Left, TaskbarEdge::Right, TaskbarEdge::Top,
                                                TaskbarEdge::Bottom};
        const auto widest = std::max_element(struts.begin(), struts.begin() + 4);
        if (*widest > 0) {
            dock.edge = edgeOfStrut[widest - struts.begin()];
            dock.strut = static_cast<int>(*widest);
        }
    }
    if (!dock.strut) {
        // No strut: the edge it lies along, by its shape and which half of the screen it is in.
        const Rect& g = dock.geometry;
        if (g.right - g.left >= g.bottom - g.top)
            dock.edge =
                g.top + g.bottom < screen.top + screen.bottom ? TaskbarEdge::Top : TaskbarEdge::Bottom;
        else
            dock.edge =
                g.left + g.right < screen.left + screen.right ? TaskbarEdge::Left : TaskbarEdge::Right;
    }
    dock.holdsTray = HoldsTrayIcon(display, atoms, window);
    return dock;
}

// The top-level windows of the other clients: the window manager's list of them, or, while no
// window manager runs (one restarting), the root's children, which are then the clients' own.
std::vector<Window> Clients(Display* display, const Atoms& atoms) {
    const Window root = DefaultRootWindow(display);
    std::vector<Window> clients;
    for (const long client : WindowProperty(display, root, atoms.netClientList, XA_WINDOW))
        clients.push_back(static_cast<Window>(client));
    if (!clients.empty())
        return clients;
    Window parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window rootReturn = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children)
        clients.assign(children, children + count);
    if (children)
        XFree(children);
    return clients;
}

std::vector<Dock> Docks(Display* display, const Atoms& atoms, Rect screen) {
    std::vector<Dock> docks;
    for (const Window client : Clients(display, atoms)) {
        if (auto dock = DockOf(display, atoms, client, screen)) {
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

std::optional<Panel> FindPanel(Display* display, const Atoms& atoms, Rect screen) {
    const Margins margins = WorkAreaMargins(display, atoms, screen);
    const auto reserved =
        std::count_if(margins.byEdge.begin(), margins.byEdge.end(), [](int m) { return m > 0; });
    if (reserved == 1) {
        const auto edge = static_cast<TaskbarEdge>(
            std::find_if(margins.byEdge.begin(), margins.byEdge.end(), [](int m) { return m > 0; }) -
            margins.byEdge.begin());
        return Panel{DefaultRootWindow(display), {edge, StripOf(screen, edge, margins[edge])}};
    }

    const std::vector<Dock> docks = Docks(display, atoms, screen);
    if (docks.empty())
        return std::nullopt;
    const auto chosen = std::max_element(docks.begin(), docks.end(), [](const Dock& a, const Dock& b) {
        return std::pair(a.holdsTray, a.edge == TaskbarEdge::Bottom) <
               std::pair(b.holdsTray, b.edge == TaskbarEdge::Bottom);
    });
    const TaskbarEdge edge = chosen->edge;
    const Rect strip = margins[edge] > 0   ? StripOf(screen, edge, margins[edge])
                       : chosen->strut > 0 ? StripOf(screen, edge, chosen->strut)
                                           : chosen->geometry;
    return Panel{chosen->window, {edge, strip}};
}

} // namespace velmora::x11
