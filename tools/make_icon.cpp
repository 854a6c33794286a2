// Writes the Windows program icon (MAINICON): the clock face at 32 × 32 in 24-bit colour, with the
// mask that marks the pixels the face covers at least half of.
//   make_icon FILE.ico
// src/win32/velmora3.ico is this tool's output; a test checks that it still is.

#include "core/icon.hpp"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int Size = 32;

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::vector<std::uint8_t> IconFile() {
    const std::vector<std::uint8_t> rgba = velmora::ClockIcon(Size);
    std::vector<std::uint8_t> colours, mask;
    // A DIB keeps its bottom row first; a mask bit of 1 marks a transparent pixel.
    for (int y = Size - 1; y >= 0; --y) {
        std::uint32_t bits = 0;
        for (int x = 0; x < Size; ++x) {
            const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * Size + x) * 4];
            const bool opaque = pixel[3] >= 128;
            colours.push_back(opaque ? pixel[2] : 0);
            colours.push_back(opaque ? pixel[1] : 0);
            colours.push_back(opaque ? pixel[0] : 0);
            bits = bits << 1 | (opaque ? 0 : 1);
        }
        for (int shift = 24; shift >= 0; shift -= 8)
            mask.push_back(static_cast<std::uint8_t>(bits >> shift));
    }

    std::vector<std::uint8_t> image;
    Put32(image, 40);       // BITMAPINFOHEADER
    Put32(image, Size);     // width
    Put32(image, 2 * Size); // height: the colours and the mask
    Put16(image, 1);        // planes
    Put16(image, 24);       // bits per pixel
    Put32(image, 0);        // BI_RGB
    Put32(image, static_cast<std::uint32_t>(colours.size() + mask.size()));
    for (int i = 0; i < 4; ++i)
        Put32(image, 0);
    image.insert(image.end(), colours.begin(), colours.end());
    image.insert(image.end(), mask.begin(), mask.end());

    std::vector<std::uint8_t> file;
    Put16(file, 0); // reserved
    Put16(file, 1); // an icon
    Put16(file, 1); // one image
    file.push_back(Size);
    file.push_back(Size);
    file.push_back(0); // no palette
    file.push_back(0);
    Put16(file, 1);  // planes
    Put16(file, 24); // bits per pixel
    Put32(file, static_cast<std::uint32_t>(image.size()));
    Put32(file, 6 + 16); // where the image starts
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon FILE.ico\n");
        return 2;
    }
    const std::vector<std::uint8_t> file = IconFile();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
