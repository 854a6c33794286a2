#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// The program's icon, a clock face, drawn for any size: size × size RGBA pixels, rows top to
// bottom, each pixel's colour the average of the face under it and its alpha the part of it the
// face covers.
std::vector<std::uint8_t> ClockIcon(int size);

} // namespace velmora
