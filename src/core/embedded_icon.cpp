/*
 * Follows a tray host's events through two flags, embedded and mapped, and judges from the windows
 * around the icon whether it can be seen.
 */
#include "core/embedded_icon.hpp"

#include <algorithm>
#include <utility>

namespace velmora {

bool EmbeddedIcon::Lost(IconEvent event) {
    switch (event) {
    case IconEvent::Embedded:
        m_embedded = true;
        return false;
    case IconEvent::GivenBack:
        // Reads and clears the flag at once, so a move to the root means a loss only after an
        // embedding, and a repeated one reports nothing.
        return std::exchange(m_embedded, false);
    case IconEvent::Mapped:
        m_mapped = true;
        return false;
    case IconEvent::Unmapped:
        m_mapped = false;
        return false;
    case IconEvent::Destroyed:
        m_embedded = m_mapped = false;
        return true;
    }
    return false;
}

bool EmbedderShows(const std::vector<EmbedderWindow>& line, Rect outermost, Rect screen) {
    // all_of holds for an empty line, so that case is ruled out first.
    return !line.empty() &&
           std::all_of(line.begin(), line.end(),
                       [](const EmbedderWindow& window) { return window.viewable && !window.transparent; }) &&
           outermost.left < screen.right && outermost.top < screen.bottom && outermost.right > screen.left &&
           outermost.bottom > screen.top;
}

} // namespace velmora
