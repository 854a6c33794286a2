// The floor: the least a Linux program can do for the readout's visible job, to measure velmora3
// against. Once a second it reads the boot-time clock and writes "D/HH:MM:SS"; shown, it paints
// that into a small borderless window with one fill and one Xft string (the least X requests a
// text needs), hidden it only makes the text. No toolkit, no tray, no docking.
//   floor_x11 shown | hidden

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

std::string Readout(std::uint64_t milliseconds) {
    const std::uint64_t seconds = milliseconds / 1000;
    char text[32];
    std::snprintf(
        text, sizeof text, "%llu/%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 86400),
        static_cast<unsigned long long>(seconds % 86400 / 3600),
        static_cast<unsigned long long>(seconds % 3600 / 60), static_cast<unsigned long long>(seconds % 60));
    return text;
}

std::uint64_t BootMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

} // namespace

int main(int argc, char** argv) {
    const bool shown = argc == 2 && std::strcmp(argv[1], "shown") == 0;
    if (argc != 2 || (!shown && std::strcmp(argv[1], "hidden") != 0)) {
        std::fprintf(stderr, "usage: floor_x11 shown | hidden\n");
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
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), DisplayWidth(display, screen) - 70,
                      DisplayHeight(display, screen) - 49, 70, 19, 0, CopyFromParent, InputOutput,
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
