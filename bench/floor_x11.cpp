// The floor: the least a Linux program can do for the readout's visible job, to measure velmora3
// against. Once a second it reads the boot-time clock and writes "D/HH:MM:SS"; shown, it paints
// that into a small borderless window with one fill and one Xft string (the least X requests a
// text needs), hidden it only makes the text. No toolkit, no tray, no docking.
//   floor_x11 shown | hidden [X Y]   the window at X, Y (else in the corner above a 30-pixel panel)

#include "readout.hpp"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using floor_readout::BootMilliseconds;
using floor_readout::Readout;

int main(int argc, char** argv) {
    const bool shown = argc >= 2 && std::strcmp(argv[1], "shown") == 0;
    if ((argc != 2 && argc != 4) || (!shown && std::strcmp(argv[1], "hidden") != 0)) {
        std::fprintf(stderr, "usage: floor_x11 shown | hidden [X Y]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0xC0C0C0;
    attributes.event_mask = ExposureMask;
    const int x = argc == 4 ? std::atoi(argv[2]) : DisplayWidth(display, screen) - 70;
    const int y = argc == 4 ? std::atoi(argv[3]) : DisplayHeight(display, screen) - 49;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), x, y, 70, 19, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XftFont* font = XftFontOpen(display, screen, XFT_FAMILY, XftTypeString, "MS Sans Serif", XFT_PIXEL_SIZE,
                                XftTypeDouble, 13.0, nullptr);
    XftDraw* draw =
        XftDrawCreate(display, window, DefaultVisual(display, screen), DefaultColormap(display, screen));
    XftColor black{};
    const XRenderColor opaque{0, 0, 0, 0xFFFF};
    XftColorAllocValue(display, DefaultVisual(display, screen), DefaultColormap(display, screen), &opaque,
                       &black);
    XGCValues values{};
    values.foreground = 0xC0C0C0;
    values.graphics_exposures = False;
    const GC gc = XCreateGC(display, window, GCForeground | GCGraphicsExposures, &values);
    if (shown)
        XMapWindow(display, window);
    XFlush(display);

    std::string text = Readout(BootMilliseconds());
    const auto paint = [&] {
        XFillRectangle(display, window, gc, 0, 0, 70, 19);
        XftDrawStringUtf8(draw, &black, font, 1, font->ascent, reinterpret_cast<const FcChar8*>(text.data()),
                          static_cast<int>(text.size()));
        XFlush(display);
    };
    // Woken by the X server, or at the next whole second of the clock: nothing else.
    std::uint64_t next = BootMilliseconds() / 1000 * 1000 + 1000;
    for (;;) {
        const std::uint64_t now = BootMilliseconds();
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        if (now < next)
            poll(&fd, 1, static_cast<int>(next - now));
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == Expose && event.xexpose.count == 0)
                paint();
        }
        if (BootMilliseconds() >= next) {
            next = BootMilliseconds() / 1000 * 1000 + 1000;
            text = Readout(BootMilliseconds());
            if (shown)
                paint();
        }
    }
}
