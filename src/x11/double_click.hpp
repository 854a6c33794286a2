#pragma once

namespace velmora::x11 {

// A second click counts with the one before it this soon after it, in milliseconds: the time
// desktops set by default.
constexpr unsigned long DoubleClickMs = 400;

} // namespace velmora::x11
