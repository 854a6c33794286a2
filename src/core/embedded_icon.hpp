#pragma once

#include "core/dock.hpp"

#include <vector>

namespace velmora {

// What a tray host does with the icon's window, as the X server reports it.
enum class IconEvent {
    Embedded,  // reparented into the host's socket
    GivenBack, // reparented to the root
    Mapped,
    Unmapped,
    Destroyed, // with the host's socket
};

// An icon of the XEmbed tray protocol, as its host's events leave it.
class EmbeddedIcon {
public:
    // Takes an event; true when it means the icon is lost: the host let go of an icon it had
    // embedded, or destroyed it.
    bool Lost(IconEvent event);
    bool Embedded() const { return m_embedded; }
    // Embedded and mapped: the host holds the icon where the user sees it if the windows it lies in
    // show it too (EmbedderShows).
    bool MappedInHost() const { return m_embedded && m_mapped; }

private:
    bool m_embedded = false;
    bool m_mapped = false;
};

// One of the windows the icon lies in, from its own up to the one below the root.
struct EmbedderWindow {
    bool viewable;
    bool transparent; // made wholly transparent, as a proxy that passes icons on keeps them
};

// Whether the windows the icon lies in show it: all viewable, none wholly transparent, and the
// outermost of them at least partly on the screen (a proxy may keep its container far off it).
bool EmbedderShows(const std::vector<EmbedderWindow>& line, Rect outermost, Rect screen);

} // namespace velmora
