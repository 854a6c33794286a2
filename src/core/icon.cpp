#include "core/icon.hpp"

#include <cmath>
#include <optional>

namespace velmora {

namespace {

struct Colour {
    int r, g, b;
};

constexpr Colour Rim{40, 70, 120};
constexpr Colour Face{250, 246, 232};
constexpr Colour Tick{60, 60, 70};
constexpr Colour Hand{25, 25, 35};
constexpr Colour SecondHand{200, 40, 40};

// The drawing, in the units of a 32-pixel icon.
constexpr double DesignSize = 32.0;
constexpr double Radius = 15.5;
constexpr double RimWidth = 2.2;
constexpr int Samples = 4; // per pixel and axis
constexpr double Pi = 3.14159265358979323846;

// Whether the point lies on a hand from the centre pointing a fraction of a turn past twelve.
bool OnHand(double dx, double dy, double turns, double length, double halfWidth) {
    const double ux = std::sin(turns * 2 * Pi), uy = -std::cos(turns * 2 * Pi);
    const double along = dx * ux + dy * uy;
    return along >= -1.0 && along <= length && std::abs(dx * uy - dy * ux) <= halfWidth;
}

std::optional<Colour> ColourAt(double x, double y) {
    const double dx = x - DesignSize / 2, dy = y - DesignSize / 2;
    const double distance = std::hypot(dx, dy);
    if (distance > Radius)
        return std::nullopt;
    if (distance > Radius - RimWidth)
        return Rim;
    if (OnHand(dx, dy, 40.0 / 60, 10.5, 0.5))
        return SecondHand;
    if (OnHand(dx, dy, 10.0 / 12 + 10.0 / 720, 7.0, 1.1) || OnHand(dx, dy, 10.0 / 60, 10.5, 0.8))
        return Hand;
    const double inner = Radius - RimWidth - 0.8;
    for (int hour = 0; hour < 12; ++hour) {
        const double length = hour % 3 == 0 ? 3.2 : 1.8;
        const double ux = std::sin(hour * Pi / 6), uy = -std::cos(hour * Pi / 6);
        const double along = dx * ux + dy * uy;
        if (along >= inner - length && along <= inner && std::abs(dx * uy - dy * ux) <= 0.7)
            return Tick;
    }
    return Face;
}

} // namespace

std::vector<std::uint8_t> ClockIcon(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    const double scale = DesignSize / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int inside = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    const auto colour =
                        ColourAt((x + (sx + 0.5) / Samples) * scale, (y + (sy + 0.5) / Samples) * scale);
                    if (!colour)
                        continue;
                    ++inside;
                    r += colour->r;
                    g += colour->g;
                    b += colour->b;
                }
            }
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            if (inside) {
                pixel[0] = static_cast<std::uint8_t>((r + inside / 2) / inside);
                pixel[1] = static_cast<std::uint8_t>((g + inside / 2) / inside);
                pixel[2] = static_cast<std::uint8_t>((b + inside / 2) / inside);
            }
            pixel[3] =
                static_cast<std::uint8_t>((inside * 255 + Samples * Samples / 2) / (Samples * Samples));
        }
    }
    return pixels;
}

} // namespace velmora
