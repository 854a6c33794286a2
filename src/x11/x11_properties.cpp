/*
 * Reads and writes window properties through Xlib, and shields a stretch of requests from fatal
 * protocol errors.
 */
#include "x11/x11_properties.hpp"

#include "x11/x11_application.hpp"

namespace velmora::x11 {

std::vector<long> WindowProperty(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    // The length 1024 counts 32-bit units, so at most 1024 items come back. Xlib can hand over a
    // buffer even when the type or format does not fit, which is why it is freed apart from this
    // test.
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

void SetWindowName(Display* display, const Atoms& atoms, Window window, const std::string& name) {
    XStoreName(display, window, name.c_str());
    XChangeProperty(display, window, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
}

namespace {

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

IgnoredXErrors::IgnoredXErrors(Display* display) : m_display(display) {
    // Errors arrive late, so the queue is drained first: those of earlier requests still reach the
    // previous handler.
    XSync(m_display, False);
    m_previous = XSetErrorHandler(IgnoreError);
}

IgnoredXErrors::~IgnoredXErrors() {
    // Waits for the errors of the requests made meanwhile before the previous handler returns.
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
}

} // namespace velmora::x11
