#include "core/popup.hpp"

#include <algorithm>
#include <cstdint>

namespace velmora {

namespace {

// Along one axis: after the point if there is room, else before it; within [low, high) where it
// can be, and at low when it is larger than that. In 64 bits, as the point may be any int.
int Along(int at, int length, int low, int high) {
    const std::int64_t point = at;
    const std::int64_t start = point + length <= high ? point : point - length;
    return static_cast<int>(
        std::max<std::int64_t>(low, std::min<std::int64_t>(start, std::int64_t{high} - length)));
}

} // namespace

Point PopupOrigin(Point at, Size menu, Rect screen) {
    return {Along(at.x, menu.width, screen.left, screen.right),
            Along(at.y, menu.height, screen.top, screen.bottom)};
}

} // namespace velmora
