/*
 * Draws the clock by sampling. ClockFace describes it in a 32-unit square, ClockIcon works out a
 * direction for each bar, and ColourAt then gives the topmost colour at sixteen points of each
 * pixel, which are averaged into RGBA. The strokes point into the drawing's bars, so that vector
 * must stay alive and unchanged while they are used.
 */
#include "core/icon.hpp"

#include <cmath>
#include <optional>

namespace velmora {

namespace {

constexpr int Samples = 4; // per pixel and axis
constexpr double Pi = 3.14159265358979323846;

// A bar with the direction it points in, worked out once for every point sampled.
struct Stroke {
    const ClockBar* bar;
    double ux, uy;

    bool Covers(double dx, double dy) const {
        // With a unit direction, the dot product is the distance along the bar and the cross
        // product the distance to its side.
        const double along = dx * ux + dy * uy;
        return along >= bar->from && along <= bar->to && std::abs(dx * uy - dy * ux) <= bar->halfWidth;
    }
};

// The colour painted last at a point of the drawing, if any.
std::optional<Rgb> ColourAt(const ClockDrawing& drawing, const std::vector<Stroke>& strokes, double x,
                            double y) {
    const double dx = x - drawing.size / 2, dy = y - drawing.size / 2;
    const double distance = std::hypot(dx, dy);
    if (distance > drawing.radius)
        return std::nullopt;
    // Searched from the last bar painted, so the first hit is the topmost: a hand wins over a
    // tick.
    for (auto stroke = strokes.rbegin(); stroke != strokes.rend(); ++stroke) {
        if (stroke->Covers(dx, dy))
            return stroke->bar->colour;
    }
    return distance > drawing.faceRadius ? drawing.rim : drawing.face;
}

} // namespace

ClockDrawing ClockFace() {
    constexpr Rgb Tick{60, 60, 70};
    constexpr Rgb Hand{25, 25, 35};
    constexpr double Radius = 15.5;
    constexpr double RimWidth = 2.2;
    ClockDrawing drawing{.size = 32.0,
                         .radius = Radius,
                         .rim = {40, 70, 120},
                         .faceRadius = Radius - RimWidth,
                         .face = {250, 246, 232},
                         .bars = {}};
    // The ticks end short of the rim; those of 12, 3, 6 and 9 are longer.
    const double inner = Radius - RimWidth - 0.8;
    // inner is 12.5, so the tick of 3 runs from 9.3 to 12.5 and that of 1 from 10.7.
    for (int hour = 0; hour < 12; ++hour) {
        const double length = hour % 3 == 0 ? 3.2 : 1.8;
        drawing.bars.push_back({hour / 12.0, inner - length, inner, 0.7, Tick});
    }
    // Ten past ten and forty seconds.
    drawing.bars.push_back({10.0 / 12 + 10.0 / 720, -1.0, 7.0, 1.1, Hand});
    drawing.bars.push_back({10.0 / 60, -1.0, 10.5, 0.8, Hand});
    drawing.bars.push_back({40.0 / 60, -1.0, 10.5, 0.5, {200, 40, 40}});
    return drawing;
}

std::vector<std::uint8_t> ClockIcon(int size) {
    const ClockDrawing drawing = ClockFace();
    std::vector<Stroke> strokes;
    // y grows downward, hence the negated cosine: 0 turns gives (0, -1), straight up, and 0.25
    // gives (1, 0), to the right.
    for (const ClockBar& bar : drawing.bars)
        strokes.push_back({&bar, std::sin(bar.turns * 2 * Pi), -std::cos(bar.turns * 2 * Pi)});
    const auto side = static_cast<std::size_t>(size);
    std::vector<std::uint8_t> pixels(side * side * 4);
    const double scale = drawing.size / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int inside = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    const auto colour = ColourAt(drawing, strokes, (x + (sx + 0.5) / Samples) * scale,
                                                 (y + (sy + 0.5) / Samples) * scale);
                    if (!colour)
                        continue;
                    ++inside;
                    r += colour->r;
                    g += colour->g;
                    b += colour->b;
                }
            }
            std::uint8_t* pixel =
                &pixels[(static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)) * 4];
            // Dividing by the points inside, not by all sixteen, keeps the colour at the rim
            // undarkened; alpha alone carries the coverage. A pixel with none inside stays zero,
            // and the division by zero is avoided.
            if (inside) {
                pixel[0] = static_cast<std::uint8_t>((r + inside / 2) / inside);
                pixel[1] = static_cast<std::uint8_t>((g + inside / 2) / inside);
                pixel[2] = static_cast<std::uint8_t>((b + inside / 2) / inside);
            }
            // Rounded to nearest: 8 points of 16 give (2040 + 8) / 16 = 128, and all 16 give 255.
            pixel[3] =
                static_cast<std::uint8_t>((inside * 255 + Samples * Samples / 2) / (Samples * Samples));
        }
    }
    return pixels;
}

} // namespace velmora
