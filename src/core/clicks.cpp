#include "core/clicks.hpp"

#include <cstdlib>
#include <utility>

namespace velmora {

bool DoubleClicks::IsSecond(std::uint32_t timeMs, Point at) {
    // Unsigned: the time since the last press, across a wrap of the clock too.
    const bool second = m_armed && static_cast<std::uint32_t>(timeMs - m_lastTime) <= DoubleClickMs &&
                        std::abs(at.x - m_lastAt.x) <= DoubleClickSlop &&
                        std::abs(at.y - m_lastAt.y) <= DoubleClickSlop;
    m_armed = !second;
    m_lastTime = timeMs;
    m_lastAt = at;
    return second;
}

bool Activations::Counts(std::uint32_t timeMs) {
    const std::optional<std::uint32_t> last = std::exchange(m_last, timeMs);
    return !last || static_cast<std::uint32_t>(timeMs - *last) >= DoubleClickMs;
}

} // namespace velmora
