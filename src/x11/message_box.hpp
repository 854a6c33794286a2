#pragma once

#include "core/dock.hpp"

#include <X11/Xlib.h>

#include <functional>
#include <string_view>

namespace velmora::x11 {

// A modal box with the stop icon, the text and an OK button, centred on the screen given. Returns when
// the user closes it, or when `ended` turns true (the program is ending under it). The loop inside
// goes on delivering timers and other events, as a modal box's own loop does. asDialog marks its
// window as the program's dialog before the window manager takes it in.
void RunStopBox(std::string_view caption, std::string_view text, int dpi, Rect screen,
                const std::function<bool()>& ended, const std::function<void(Window)>& asDialog);

} // namespace velmora::x11
