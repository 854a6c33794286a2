#include "x11/x11_properties.hpp"

namespace velmora::x11 {

std::vector<long> WindowProperty(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count,
                           &remaining, &data) == Success &&
        actualType == type && format == 32 && data) {
        // Xlib hands 32-bit items over as longs.
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

namespace {

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

IgnoredXErrors::IgnoredXErrors(Display* display) : m_display(display) {
    XSync(m_display, False);
    m_previous = XSetErrorHandler(IgnoreError);
}

IgnoredXErrors::~IgnoredXErrors() {
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
}

} // namespace velmora::x11
