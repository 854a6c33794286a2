/*
 * Shows a modal stop message and holds the caller in a nested event loop until the box is
 * dismissed. RunStopBox first measures the text, because the window size, its centring and every
 * child's position depend on it. It then draws the icon into a pixel buffer, builds the widgets
 * and shows the window inside a server grab. The strings, pixels and widgets are locals of that
 * one call, which stays on the stack for as long as the box is up.
 */
#include "x11/message_box.hpp"

#include "core/dpi.hpp"
#include "x11/handles.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace velmora::x11 {

namespace {

// The stop icon: a red disc with a white cross, antialiased by 4 × 4 supersampling.
std::vector<unsigned char> StopIconPixels(int size) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
    const double centre = size / 2.0;
    // The half pixel kept free lets the rim fade out inside the bitmap: size 32 gives a radius of
    // 15.5 about the centre 16.
    const double radius = size / 2.0 - 0.5;
    const double arm = radius * 0.45;        // half the cross's extent along each axis
    const double halfStroke = radius * 0.11; // half the cross's line width
    constexpr int samples = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int inDisc = 0;
            int inCross = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = x + (sx + 0.5) / samples - centre;
                    const double py = y + (sy + 0.5) / samples - centre;
                    if (px * px + py * py > radius * radius)
                        continue;
                    ++inDisc;
                    // The distance from a point to the line y = x is |px - py| / √2, and to y = -x
                    // it is |px + py| / √2.
                    const bool onDiagonal = std::abs(px - py) / std::sqrt(2.0) <= halfStroke ||
                                            std::abs(px + py) / std::sqrt(2.0) <= halfStroke;
                    if (onDiagonal && std::abs(px) <= arm && std::abs(py) <= arm)
                        ++inCross;
                }
            }
            // Averages over the samples inside the disc only, so a rim pixel stays fully red and
            // just its alpha drops: 8 of 16 samples give alpha 128. The test avoids dividing by
            // zero in the corners.
            const double white = inDisc ? static_cast<double>(inCross) / inDisc : 0.0;
            unsigned char* pixel = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            pixel[0] = static_cast<unsigned char>(std::lround(0xC4 + (0xFF - 0xC4) * white));
            pixel[1] = static_cast<unsigned char>(std::lround(0x2B + (0xFF - 0x2B) * white));
            pixel[2] = static_cast<unsigned char>(std::lround(0x1C + (0xFF - 0x1C) * white));
            pixel[3] = static_cast<unsigned char>(std::lround(255.0 * inDisc / (samples * samples)));
        }
    }
    return rgba;
}

// Message text drawn as it stands, wrapped to the box.
class TextWidget : public Fl_Widget {
public:
    TextWidget(int x, int y, int w, int h, std::string text, int size)
        : Fl_Widget(x, y, w, h), m_text(std::move(text)), m_size(size) {}

    void draw() override {
        fl_font(FL_HELVETICA, m_size);
        fl_color(FL_FOREGROUND_COLOR);
        // The final 0 turns off FLTK's '@' symbols, matching the fl_measure call that sized this
        // widget; wrapping and size must agree between the two.
        fl_draw(m_text.c_str(), x(), y(), w(), h(),
                FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP, nullptr, 0);
    }

private:
    std::string m_text;
    int m_size;
};

} // namespace

void RunStopBox(std::string_view caption, std::string_view text, int dpi, Rect screen,
                const std::function<bool()>& ended, const std::function<void(Window)>& asDialog) {
    const auto scale = [dpi](int value) { return ScaleForDpi(value, dpi); };
    const int pad = scale(12);
    const int iconSize = scale(32);
    const int fontSize = scale(13);
    const int buttonWidth = scale(75);
    const int buttonHeight = scale(25);

    const std::string message(text);
    fl_font(FL_HELVETICA, fontSize);
    int textWidth = scale(360);
    int textHeight = 0;
    // textWidth goes in as the wrapping limit and comes back as the width the text really takes.
    // It depends on the font set just above.
    fl_measure(message.c_str(), textWidth, textHeight, 0);
    // Empty text still gets the height of one line.
    textHeight = std::max(textHeight, fl_height());

    const int bodyHeight = std::max(iconSize, textHeight);
    // The second term keeps short messages from making a tiny window: before scaling, text 100
    // wide needs 168, so the minimum of 219 wins.
    const int width = std::max(pad + iconSize + pad + textWidth + pad, pad + buttonWidth + pad + scale(120));
    const int height = pad + bodyHeight + pad + buttonHeight + pad;
    const std::string title(caption);
    Fl_Window box(screen.left + (screen.right - screen.left - width) / 2,
                  screen.top + (screen.bottom - screen.top - height) / 2, width, height, title.c_str());
    std::vector<unsigned char> pixels = StopIconPixels(iconSize);
    // The image refers to the pixels without copying them, so the vector has to outlive it.
    Fl_RGB_Image iconImage(pixels.data(), iconSize, iconSize, 4);
    Fl_Box icon(pad, pad, iconSize, iconSize);
    icon.image(&iconImage);
    icon.box(FL_NO_BOX);
    TextWidget body(pad + iconSize + pad, pad + (bodyHeight - textHeight) / 2, textWidth, textHeight, message,
                    fontSize);
    Fl_Return_Button ok(width - pad - buttonWidth, height - pad - buttonHeight, buttonWidth, buttonHeight,
                        "OK");
    ok.labelsize(fontSize);
    // Hiding the window makes shown() false, which ends the loop below.
    ok.callback([](Fl_Widget* button, void*) { button->window()->hide(); });
    box.end();
    box.set_modal();
    {
        // Marked before the window manager takes it in.
        const ServerGrab grab(fl_display);
        // The X window exists only once show() has run, so asDialog can get its id no earlier.
        box.show();
        asDialog(fl_xid(&box));
    }
    // `ended` is looked at only between waits, so a change to it is noticed once an event or timer
    // has woken Fl::wait().
    while (box.shown() && !ended())
        Fl::wait();
}

} // namespace velmora::x11
