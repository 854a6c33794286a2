#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

struct Rgb {
    int r, g, b;
};

// A straight stroke of the drawing: along the line from the centre a fraction of a turn clockwise
// past twelve, from `from` to `to` away from the centre (below 0 behind it), `halfWidth` to each side.
struct ClockBar {
    double turns, from, to, halfWidth;
    Rgb colour;
};

// The clock face in the units of a `size`-unit square about its centre: the rim disc, the face
// disc inside it, then the bars (the ticks, then the hands), each painted over those before it.
// The raster icons sample it and the scalable one is written from it.
struct ClockDrawing {
    double size;
    double radius;
    Rgb rim;
    double faceRadius;
    Rgb face;
    std::vector<ClockBar> bars;
};

ClockDrawing ClockFace();

// The clock face at any size: size × size RGBA pixels, rows top to bottom, each pixel's colour the
// average of the face under it and its alpha the part of it the face covers.
std::vector<std::uint8_t> ClockIcon(int size);

} // namespace velmora
