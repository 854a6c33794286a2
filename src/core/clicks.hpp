#pragma once

#include "core/dock.hpp"

#include <cstdint>
#include <optional>

namespace velmora {

// A second click counts with the one before it this soon after it, in milliseconds (the time
// desktops set by default), and this near it, in pixels along each axis.
constexpr std::uint32_t DoubleClickMs = 400;
constexpr int DoubleClickSlop = 4;

// The left presses on a tray icon, as they come, told apart into single clicks and the second
// clicks of double clicks. Times are milliseconds on a 32-bit clock that may wrap, as the X
// server's does after 49.7 days.
class DoubleClicks {
public:
    // Whether a press at this time and place is the second of a double click: in time and place
    // after a first press that was not itself a second one.
    bool IsSecond(std::uint32_t timeMs, Point at);

private:
    bool m_armed = false;
    std::uint32_t m_lastTime = 0;
    Point m_lastAt{0, 0};
};

// A tray host's activations: hosts that activate on every click ask twice for a double click, and
// both make one. Each counts unless it comes within the double-click time of the one before.
class Activations {
public:
    bool Counts(std::uint32_t timeMs);

private:
    std::optional<std::uint32_t> m_last;
};

} // namespace velmora
