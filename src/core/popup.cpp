#include "core/popup.hpp"

#include <algorithm>

namespace velmora {

namespace {

// Along one axis: after the point if there is room, else before it; within [low, high) where it
// can be, and at low when it is larger than that.
int Along(int at, int length, int low, int high) {
    const int start = at + length <= high ? at : at - length;
    return std::max(low, std::min(start, high - length));
}

} // namespace

Point PopupOrigin(Point at, Size menu, Rect screen) {
    return {Along(at.x, menu.width, screen.left, screen.right),
            Along(at.y, menu.height, screen.top, screen.bottom)};
}

} // namespace velmora
