#pragma once

#include "core/dock.hpp"

namespace velmora {

// Where a popup menu of this size opens at a screen point, as the shell places one: its top-left
// corner at the point; flipped to the left of the point when it does not fit to the right, and
// above it when it does not fit below; and then moved wholly onto the screen.
Point PopupOrigin(Point at, Size menu, Rect screen);

} // namespace velmora
