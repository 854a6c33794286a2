/*
 * Draws the clock icon at several sizes and samples single pixels of it: clear corners, an opaque
 * rim and a light face, then soft edges.
 */
#include "core/icon.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace velmora {
namespace {

struct Pixel {
    int r, g, b, a;
};

// Pixels lie row by row, four bytes each with alpha last. Nothing checks the bounds, so x and y
// must be from 0 to size - 1.
Pixel At(const std::vector<std::uint8_t>& icon, int size, int x, int y) {
    const std::uint8_t* p = &icon[(static_cast<std::size_t>(y) * size + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(ClockIconTest, IsARoundFaceWithARimAtEverySize) {
    for (const int size : {16, 22, 24, 32, 48, 256}) {
        const std::vector<std::uint8_t> icon = ClockIcon(size);
        ASSERT_EQ(icon.size(), static_cast<std::size_t>(size) * size * 4) << size;
        EXPECT_EQ(At(icon, size, 0, 0).a, 0) << "corners are clear at " << size;
        EXPECT_EQ(At(icon, size, size - 1, size - 1).a, 0) << size;
        // The sample moves inward as the icon grows, to stay on the rim: row 1 at size 16, row 8
        // at size 256.
        const Pixel rim = At(icon, size, size / 2, std::max(1, size / 32));
        EXPECT_EQ(rim.a, 255) << size;
        EXPECT_LT(rim.b - rim.r, 100) << "a blue rim at the top, " << size;
        EXPECT_GT(rim.b, rim.r) << size;
        const Pixel face = At(icon, size, size / 4, size / 2);
        EXPECT_EQ(face.a, 255) << size;
        EXPECT_GT(face.r + face.g + face.b, 600) << "a light face, " << size;
    }
}

TEST(ClockIconTest, EdgesAreSmoothNotStepped) {
    const std::vector<std::uint8_t> icon = ClockIcon(24);
    int partial = 0;
    // Starts at 3 and steps by 4 to visit the alpha bytes alone.
    for (std::size_t i = 3; i < icon.size(); i += 4)
        partial += icon[i] > 0 && icon[i] < 255;
    EXPECT_GT(partial, 20);
}

} // namespace
} // namespace velmora
