// Writes the program's icon, the clock face, for the systems that keep it in files:
//   make_icon FILE.ico        the Windows icon (MAINICON): 32 × 32 in 24-bit colour, with the mask
//                             that marks the pixels the face covers at least half of
//   make_icon FILE.png SIZE   a PNG of the face at SIZE × SIZE with its alpha, for icon themes
// src/win32/velmora3.ico is this tool's output; a test checks that it still is.

#include "core/icon.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320u : 0);
    }
    return ~crc;
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(&out[start], out.size() - start));
}

// A PNG of 8-bit RGBA. Its zlib stream stores the rows uncompressed: icons are small, and it needs
// no compressor.
std::vector<std::uint8_t> PngFile(int size) {
    const std::vector<std::uint8_t> rgba = velmora::ClockIcon(size);
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0); // no filter
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * size * 4;
        raw.insert(raw.end(), row, row + size * 4);
    }
    std::vector<std::uint8_t> zlib{0x78, 0x01};
    for (std::size_t done = 0; done < raw.size();) {
        const std::size_t length = std::min<std::size_t>(raw.size() - done, 0xFFFF);
        zlib.push_back(done + length == raw.size() ? 1 : 0);
        Put16(zlib, static_cast<unsigned>(length));
        Put16(zlib, static_cast<unsigned>(~length & 0xFFFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
                    raw.begin() + static_cast<std::ptrdiff_t>(done + length));
        done += length;
    }
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(zlib, b << 16 | a);

    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(size));
    PutBig32(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits a sample, RGBA, deflate, no filter, no interlace
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", zlib);
    PutChunk(file, "IEND", {});
    return file;
}

} // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (!(argc == 2 || (argc == 3 && size > 0 && size <= 1024))) {
        std::fprintf(stderr, "usage: make_icon FILE.ico | make_icon FILE.png SIZE\n");
        return 2;
    }
    const std::vector<std::uint8_t> file = argc == 2 ? IconFile() : PngFile(size);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
