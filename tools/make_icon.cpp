// Writes the program's icon, the clock face, for the systems that keep it in files:
//   make_icon FILE.ico        the Windows icon (MAINICON): the face at the sizes Windows asks for
//   make_icon FILE.png SIZE   a PNG of the face at SIZE × SIZE with its alpha, for icon themes
//   make_icon FILE.svg        the face as a scalable drawing of the same shapes, for icon themes
// The builds run it: the Linux one for its icon theme's files, the Windows one (built for the build
// machine, see the top CMakeLists.txt) for the icon its resources hold.

#include "core/icon.hpp"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, static_cast<std::uint32_t>(crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
}

// A PNG of 8-bit RGBA, its rows compressed by zlib at its best level.
std::vector<std::uint8_t> PngFile(int size) {
    const std::vector<std::uint8_t> rgba = velmora::ClockIcon(size);
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0); // no filter
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * size * 4;
        raw.insert(raw.end(), row, row + size * 4);
    }
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> zlib(length);
    if (compress2(zlib.data(), &length, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) !=
        Z_OK)
        throw std::runtime_error("zlib cannot compress the image");
    zlib.resize(length);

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

// One image of an icon file: a DIB of the colours and the mask, bottom row first, the colours in
// 24 bits where the mask alone marks the face (the pixels it covers at least half of), else in 32
// with the face's alpha; the mask's 1 bits mark the pixels left clear.
std::vector<std::uint8_t> IconImage(int size, int bitsPerPixel) {
    const std::vector<std::uint8_t> rgba = velmora::ClockIcon(size);
    const bool alpha = bitsPerPixel == 32;
    std::vector<std::uint8_t> colours, mask;
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> maskRow((static_cast<std::size_t>(size) + 31) / 32 * 4);
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            const bool shown = alpha ? pixel[3] > 0 : pixel[3] >= 128;
            colours.insert(colours.end(),
                           {shown ? pixel[2] : std::uint8_t{0}, shown ? pixel[1] : std::uint8_t{0},
                            shown ? pixel[0] : std::uint8_t{0}});
            if (alpha)
                colours.push_back(pixel[3]);
            if (!shown)
                maskRow[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> x % 8);
        }
        // Each row of colours in whole 32-bit words too.
        colours.resize(colours.size() + (4 - colours.size() % 4) % 4);
        mask.insert(mask.end(), maskRow.begin(), maskRow.end());
    }

    std::vector<std::uint8_t> image;
    Put32(image, 40);                                   // BITMAPINFOHEADER
    Put32(image, static_cast<std::uint32_t>(size));     // width
    Put32(image, static_cast<std::uint32_t>(2 * size)); // height: the colours and the mask
    Put16(image, 1);                                    // planes
    Put16(image, static_cast<unsigned>(bitsPerPixel));
    Put32(image, 0); // BI_RGB
    Put32(image, static_cast<std::uint32_t>(colours.size() + mask.size()));
    for (int i = 0; i < 4; ++i)
        Put32(image, 0);
    image.insert(image.end(), colours.begin(), colours.end());
    image.insert(image.end(), mask.begin(), mask.end());
    return image;
}

// The Windows icon: first the 32 × 32 image in 24-bit colour that has always been the program's
// icon, then with alpha the sizes Windows asks for at 100 to 200 % scaling: 16, 20 and 24 for the
// notification area and title bars, 40, 48, 64 and 256 for Explorer and the task switcher, the
// last a PNG, as Windows keeps such large images.
std::vector<std::uint8_t> IconFile() {
    struct Entry {
        int size;
        int bitsPerPixel;
        std::vector<std::uint8_t> data;
    };
    std::vector<Entry> entries{{32, 24, IconImage(32, 24)}};
    for (const int size : {16, 20, 24, 40, 48, 64})
        entries.push_back({size, 32, IconImage(size, 32)});
    entries.push_back({256, 32, PngFile(256)});

    std::vector<std::uint8_t> file;
    Put16(file, 0); // reserved
    Put16(file, 1); // an icon
    Put16(file, static_cast<unsigned>(entries.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const Entry& entry : entries) {
        file.push_back(static_cast<std::uint8_t>(entry.size)); // 256 is written 0
        file.push_back(static_cast<std::uint8_t>(entry.size));
        file.push_back(0); // no palette
        file.push_back(0);
        Put16(file, 1); // planes
        Put16(file, static_cast<unsigned>(entry.bitsPerPixel));
        Put32(file, static_cast<std::uint32_t>(entry.data.size()));
        Put32(file, offset);
        offset += static_cast<std::uint32_t>(entry.data.size());
    }
    for (const Entry& entry : entries)
        file.insert(file.end(), entry.data.begin(), entry.data.end());
    return file;
}

// A number of the drawing to 15 digits, which gives its decimals back as written (13.3, not
// 13.300000000000001).
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string Colour(velmora::Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

// The drawing's shapes in its own order, later ones painted over earlier ones. A bar is a
// rectangle upright above the centre, turned clockwise about it.
std::vector<std::uint8_t> SvgFile() {
    const velmora::ClockDrawing drawing = velmora::ClockFace();
    const std::string size = Number(drawing.size), centre = Number(drawing.size / 2);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size + "\">\n";
    const std::pair<double, velmora::Rgb> discs[] = {{drawing.radius, drawing.rim},
                                                     {drawing.faceRadius, drawing.face}};
    for (const auto& [radius, colour] : discs)
        svg += "<circle cx=\"" + centre + "\" cy=\"" + centre + "\" r=\"" + Number(radius) + "\" fill=\"" +
               Colour(colour) + "\"/>\n";
    for (const velmora::ClockBar& bar : drawing.bars)
        svg += "<rect x=\"" + Number(-bar.halfWidth) + "\" y=\"" + Number(-bar.to) + "\" width=\"" +
               Number(2 * bar.halfWidth) + "\" height=\"" + Number(bar.to - bar.from) + "\" fill=\"" +
               Colour(bar.colour) + "\" transform=\"translate(" + centre + " " + centre + ") rotate(" +
               Number(bar.turns * 360) + ")\"/>\n";
    svg += "</svg>\n";
    return {svg.begin(), svg.end()};
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    const std::string_view name = argc > 1 ? argv[1] : "";
    const bool ico = argc == 2 && EndsWith(name, ".ico"), svg = argc == 2 && EndsWith(name, ".svg");
    const bool png = argc == 3 && EndsWith(name, ".png") && size > 0 && size <= 1024;
    if (!(ico || svg || png)) {
        std::fprintf(stderr, "usage: make_icon FILE.ico | make_icon FILE.png SIZE | make_icon FILE.svg\n");
        return 2;
    }
    const std::vector<std::uint8_t> file = ico ? IconFile() : svg ? SvgFile() : PngFile(size);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
