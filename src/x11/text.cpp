/*
 * Measures and draws single lines of text through Xft, and fills rectangles through a plain X
 * graphics context. Canvas::Text borrows the font that TextFont::get opens on demand, and asks the
 * same TextFont for the width of an underline. Both classes keep the Display pointer they are
 * given and release their X resources through it, so the connection must outlive them.
 */
#include "x11/text.hpp"

#include <algorithm>

namespace velmora::x11 {

TextFont::TextFont(Display* display, std::string face, int pixelSize)
    : m_display(display), m_face(std::move(face)), m_pixelSize(pixelSize) {
    // -1 means not measured yet; 0 cannot serve, as a character may have no advance.
    m_advances.fill(-1);
}

TextFont::~TextFont() {
    if (m_font)
        XftFontClose(m_display, m_font);
}

// The font stays owned by this object, so callers must not close it. When both attempts fail,
// m_font stays null and the next call tries again.
XftFont* TextFont::get() {
    if (!m_font) {
        const int screen = DefaultScreen(m_display);
        m_font = XftFontOpen(m_display, screen, XFT_FAMILY, XftTypeString, m_face.c_str(), XFT_WEIGHT,
                             XftTypeInteger, XFT_WEIGHT_MEDIUM, XFT_SLANT, XftTypeInteger, XFT_SLANT_ROMAN,
                             XFT_PIXEL_SIZE, XftTypeDouble, static_cast<double>(m_pixelSize), nullptr);
        // A face fontconfig cannot stand in for at all: its default.
        if (!m_font)
            m_font = XftFontOpen(m_display, screen, XFT_PIXEL_SIZE, XftTypeDouble,
                                 static_cast<double>(m_pixelSize), nullptr);
    }
    return m_font;
}

int TextFont::Width(std::string_view utf8) {
    XftFont* font = get();
    // A system without a single font draws no text, and measures none.
    if (!font)
        return 0;
    int width = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // One such byte discards the sum so far: in "20°", the advances of 2 and 0 are added, then
        // the first byte of the degree sign returns Xft's width for all three characters. This
        // also keeps the index into the 128 advances below its end.
        if (c >= 0x80) {
            // Beyond ASCII: Xft measures the whole text, as it would draw it.
            XGlyphInfo extents{};
            XftTextExtentsUtf8(m_display, font, reinterpret_cast<const FcChar8*>(utf8.data()),
                               static_cast<int>(utf8.size()), &extents);
            return extents.xOff;
        }
        if (m_advances[c] < 0) {
            XGlyphInfo extents{};
            const FcChar8 one = c;
            XftTextExtents8(m_display, font, &one, 1, &extents);
            // xOff is how far the pen moves, not the width of the ink, so a space counts too.
            m_advances[c] = extents.xOff;
        }
        width += m_advances[c];
    }
    return width;
}

int TextFont::Ascent() {
    return get() ? get()->ascent : 0;
}

int TextFont::Height() {
    return get() ? get()->ascent + get()->descent : 0;
}

namespace {

GC FillingGc(Display* display, Window window, unsigned long background) {
    XGCValues values{};
    values.foreground = background;
    values.graphics_exposures = False;
    return XCreateGC(display, window, GCForeground | GCGraphicsExposures, &values);
}

} // namespace

// Members initialise in their declared order: m_text is cleared before the allocation that sets
// m_colourAllocated fills it.
Canvas::Canvas(Display* display, Window window, Visual* visual, Colormap colormap, unsigned long background,
               XRenderColor text)
    : m_display(display), m_window(window), m_visual(visual), m_colormap(colormap),
      m_gc(FillingGc(display, window, background)), m_draw(XftDrawCreate(display, window, visual, colormap)),
      m_colourAllocated(XftColorAllocValue(display, visual, colormap, &text, &m_text)) {}

Canvas::~Canvas() {
    if (m_colourAllocated)
        XftColorFree(m_display, m_visual, m_colormap, &m_text);
    XftDrawDestroy(m_draw);
    XFreeGC(m_display, m_gc);
}

void Canvas::ClipTo(Region region) {
    // Unclipped is the usual state, a tick's paint: it costs no request to stay so.
    if (!region && !m_clipped)
        return;
    if (region)
        XSetRegion(m_display, m_gc, region);
    else
        XSetClipMask(m_display, m_gc, None);
    // Fills go through m_gc and glyphs through m_draw, each with a clip of its own; the two must
    // change together.
    XftDrawSetClip(m_draw, region);
    m_clipped = region != nullptr;
}

void Canvas::Fill(int x, int y, int width, int height) {
    // A negative size would turn into a huge one when cast to unsigned.
    if (width > 0 && height > 0)
        XFillRectangle(m_display, m_window, m_gc, x, y, static_cast<unsigned>(width),
                       static_cast<unsigned>(height));
}

void Canvas::Text(TextFont& font, int x, int baseline, std::string_view utf8, bool underline) {
    if (!font.get())
        return;
    XftDrawStringUtf8(m_draw, &m_text, font.get(), x, baseline, reinterpret_cast<const FcChar8*>(utf8.data()),
                      static_cast<int>(utf8.size()));
    if (underline)
        XftDrawRect(m_draw, &m_text, x, baseline + 1, static_cast<unsigned>(std::max(0, font.Width(utf8))),
                    1);
}

} // namespace velmora::x11
