#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <string>
#include <string_view>

namespace velmora::x11 {

// A face at a size in pixels, opened with Xft when first used (as FLTK opens its own faces, the
// plain style of the family, fontconfig standing in the closest face for one not installed). The
// advance of each ASCII character is kept once asked for, so that measuring a text of those (the
// readout, at every tick) is a sum, not a round of Xft's own.
class TextFont {
public:
    TextFont(Display* display, std::string face, int pixelSize);
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;
    ~TextFont();

    // The text's width: the sum of its characters' advances.
    int Width(std::string_view utf8);
    int Ascent();
    // Ascent and descent: the height of a line.
    int Height();
    // Null only where not a single font is to be had.
    XftFont* get();

private:
    Display* m_display;
    std::string m_face;
    int m_pixelSize;
    XftFont* m_font = nullptr;
    std::array<int, 128> m_advances;
};

// What a window of a form paints with, made once for it and kept: one XftDraw on the window, one
// graphics context that fills with the form's background colour (and asks for no exposure events
// of its own), and the text colour. A paint is then a fill and the glyphs, with nothing to set
// between ticks.
class Canvas {
public:
    Canvas(Display* display, Window window, Visual* visual, Colormap colormap, unsigned long background,
           XRenderColor text);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    Window window() const { return m_window; }
    // Limits what follows to the region (copied), or, with none, to the whole window: a paint the
    // toolkit asks for covers only what it clips to, and the children it draws there.
    void ClipTo(Region region);
    void Fill(int x, int y, int width, int height);
    // One line of text with its baseline at y; underlined, when asked, across its width.
    void Text(TextFont& font, int x, int baseline, std::string_view utf8, bool underline);

private:
    Display* m_display;
    Window m_window;
    Visual* m_visual;
    Colormap m_colormap;
    GC m_gc;
    XftDraw* m_draw;
    XftColor m_text{};
    bool m_colourAllocated;
    bool m_clipped = false;
};

} // namespace velmora::x11
