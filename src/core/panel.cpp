#include "core/panel.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velmora {

namespace {

bool Empty(Rect rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

Rect Intersection(Rect a, Rect b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

std::int64_t Area(Rect rect) {
    return Empty(rect) ? 0 : static_cast<std::int64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
}

// The monitor that holds a window: the one it overlaps most, the smaller of two it overlaps alike.
std::optional<Rect> MonitorOf(Rect window, const std::vector<Monitor>& monitors) {
    std::optional<Rect> holder;
    std::int64_t overlap = 0;
    for (const Monitor& monitor : monitors) {
        const std::int64_t area = Area(Intersection(window, monitor.rect));
        if (area > 0 && (area > overlap || (area == overlap && Area(monitor.rect) < Area(*holder)))) {
            holder = monitor.rect;
            overlap = area;
        }
    }
    return holder;
}

// The edge a strip lies along, by its shape and which half of the monitor it is in.
TaskbarEdge EdgeOfStrip(Rect strip, Rect monitor) {
    if (strip.right - strip.left >= strip.bottom - strip.top)
        return strip.top + strip.bottom < monitor.top + monitor.bottom ? TaskbarEdge::Top
                                                                       : TaskbarEdge::Bottom;
    return strip.left + strip.right < monitor.left + monitor.right ? TaskbarEdge::Left : TaskbarEdge::Right;
}

// The parts of the root a dock's struts keep from windows, by edge; empty where it keeps none. Struts
// come as left, right, top, bottom, then (partial ones) the first and last row or column of each.
struct Struts {
    std::array<Rect, 4> byEdge{};

    Rect operator[](TaskbarEdge edge) const { return byEdge[static_cast<std::size_t>(edge)]; }
};

Struts StrutsOf(const std::vector<long>& values, Rect root) {
    if (values.size() < 4)
        return {};
    const long width = root.right - root.left, height = root.bottom - root.top;
    const long left = values[0], right = values[1], top = values[2], bottom = values[3];
    // One that reaches past the root, or back from it, is no strut at all.
    if (left < 0 || right < 0 || top < 0 || bottom < 0 || left > width || right > width || top > height ||
        bottom > height)
        return {};
    const bool partial = values.size() >= 12;
    // A partial strut's span, first to last pixel; a full one spans the root's whole edge.
    const auto span = [&](std::size_t first, long low, long high) {
        if (!partial)
            return std::pair{low, high};
        return std::pair{std::max(low, values[first]), std::min(high, values[first + 1] + 1)};
    };
    const auto [leftTop, leftBottom] = span(4, root.top, root.bottom);
    const auto [rightTop, rightBottom] = span(6, root.top, root.bottom);
    const auto [topLeft, topRight] = span(8, root.left, root.right);
    const auto [bottomLeft, bottomRight] = span(10, root.left, root.right);
    const auto rect = [](long l, long t, long r, long b) {
        return Rect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
    };
    Struts struts;
    struts.byEdge[static_cast<std::size_t>(TaskbarEdge::Left)] =
        rect(root.left, leftTop, root.left + left, leftBottom);
    struts.byEdge[static_cast<std::size_t>(TaskbarEdge::Top)] =
        rect(topLeft, root.top, topRight, root.top + top);
    struts.byEdge[static_cast<std::size_t>(TaskbarEdge::Right)] =
        rect(root.right - right, rightTop, root.right, rightBottom);
    struts.byEdge[static_cast<std::size_t>(TaskbarEdge::Bottom)] =
        rect(bottomLeft, root.bottom - bottom, bottomRight, root.bottom);
    return struts;
}

constexpr std::array<TaskbarEdge, 4> Edges{TaskbarEdge::Left, TaskbarEdge::Top, TaskbarEdge::Right,
                                           TaskbarEdge::Bottom};

// The monitor less what the struts keep on it.
Rect RoomLeft(Rect monitor, const std::vector<Struts>& struts) {
    Rect room = monitor;
    for (const Struts& dock : struts) {
        for (const TaskbarEdge edge : Edges) {
            const Rect kept = Intersection(dock[edge], monitor);
            if (Empty(kept))
                continue;
            switch (edge) {
            case TaskbarEdge::Left:
                room.left = std::max(room.left, kept.right);
                break;
            case TaskbarEdge::Top:
                room.top = std::max(room.top, kept.bottom);
                break;
            case TaskbarEdge::Right:
                room.right = std::min(room.right, kept.left);
                break;
            case TaskbarEdge::Bottom:
                room.bottom = std::min(room.bottom, kept.top);
                break;
            }
        }
    }
    return room;
}

// A panel's place: the strip it keeps from windows stands for its frame too, since that is the
// rectangle windows have to stay off.
TaskbarPosition PanelPosition(TaskbarEdge edge, Rect strip, Rect monitor, Rect workArea) {
    return {edge, strip, strip, monitor, workArea};
}

struct Candidate {
    std::size_t dock;
    Rect monitor;
    TaskbarEdge edge;
    Rect strip;
};

Candidate Place(std::size_t index, const DockWindow& dock, const Struts& struts, Rect monitor) {
    const auto widest = std::max_element(Edges.begin(), Edges.end(), [&](TaskbarEdge a, TaskbarEdge b) {
        return Area(Intersection(struts[a], monitor)) < Area(Intersection(struts[b], monitor));
    });
    const Rect kept = Intersection(struts[*widest], monitor);
    if (!Empty(kept))
        return {index, monitor, *widest, kept};
    const Rect shown = Intersection(dock.geometry, monitor);
    return {index, monitor, EdgeOfStrip(shown, monitor), shown};
}

// The work area's part of a monitor; the whole monitor where the work area leaves it nothing (or
// there is none).
Rect RoomOn(Rect monitor, const std::optional<Rect>& workArea) {
    const Rect room = workArea ? Intersection(*workArea, monitor) : monitor;
    return Empty(room) ? monitor : room;
}

std::optional<PanelPlace> DockPanel(const Desktop& desktop) {
    std::vector<Struts> struts;
    std::vector<Candidate> candidates;
    for (std::size_t index = 0; index < desktop.docks.size(); ++index) {
        const DockWindow& dock = desktop.docks[index];
        struts.push_back(StrutsOf(dock.struts, desktop.root));
        if (const std::optional<Rect> monitor = MonitorOf(dock.geometry, desktop.monitors))
            candidates.push_back(Place(index, dock, struts.back(), *monitor));
    }
    if (candidates.empty())
        return std::nullopt;
    const auto chosen =
        std::max_element(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
            return std::pair(desktop.docks[a.dock].holdsTray, a.edge == TaskbarEdge::Bottom) <
                   std::pair(desktop.docks[b.dock].holdsTray, b.edge == TaskbarEdge::Bottom);
        });
    return PanelPlace{
        PanelSource::Dock, chosen->dock,
        PanelPosition(chosen->edge, chosen->strip, chosen->monitor, RoomLeft(chosen->monitor, struts))};
}

// The strip along the one edge of the monitor that the room leaves, if it leaves the monitor short
// on just one.
std::optional<TaskbarPosition> ReservedAlongOneEdge(Rect monitor, Rect room) {
    const std::array<Rect, 4> strips{Rect{monitor.left, monitor.top, room.left, monitor.bottom},
                                     Rect{monitor.left, monitor.top, monitor.right, room.top},
                                     Rect{room.right, monitor.top, monitor.right, monitor.bottom},
                                     Rect{monitor.left, room.bottom, monitor.right, monitor.bottom}};
    if (std::count_if(strips.begin(), strips.end(), [](Rect each) { return !Empty(each); }) != 1)
        return std::nullopt;
    const auto strip = std::find_if(strips.begin(), strips.end(), [](Rect each) { return !Empty(each); });
    return PanelPosition(Edges[static_cast<std::size_t>(strip - strips.begin())], *strip, monitor, room);
}

} // namespace

Rect PrimaryMonitor(const std::vector<Monitor>& monitors) {
    const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                      [](const Monitor& monitor) { return monitor.primary; });
    return primary != monitors.end() ? primary->rect : monitors.front().rect;
}

std::optional<PanelPlace> FindPanel(const Desktop& desktop) {
    if (!desktop.docks.empty())
        return DockPanel(desktop);

    const Rect primary = PrimaryMonitor(desktop.monitors);
    const Rect primaryRoom = RoomOn(primary, desktop.workArea);
    if (const std::optional<TaskbarPosition> reserved = ReservedAlongOneEdge(primary, primaryRoom))
        return PanelPlace{PanelSource::WorkArea, 0, *reserved};

    if (desktop.trayWindow) {
        const std::optional<Rect> monitor = MonitorOf(*desktop.trayWindow, desktop.monitors);
        if (!monitor)
            return std::nullopt;
        const Rect shown = Intersection(*desktop.trayWindow, *monitor);
        return PanelPlace{
            PanelSource::TrayWindow, 0,
            PanelPosition(EdgeOfStrip(shown, *monitor), shown, *monitor, RoomOn(*monitor, desktop.workArea))};
    }
    if (desktop.trayWithoutWindow)
        return PanelPlace{
            PanelSource::Tray, 0,
            PanelPosition(TaskbarEdge::Bottom,
                          {primaryRoom.left, primaryRoom.bottom, primaryRoom.right, primaryRoom.bottom},
                          primary, primaryRoom)};
    return std::nullopt;
}

} // namespace velmora
