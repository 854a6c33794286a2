#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace velmora::x11 {

// The 32-bit items of a window property of the given type (empty when it is missing, of another
// type, or the window is gone).
std::vector<long> WindowProperty(Display* display, Window window, Atom property, Atom type);

struct Atoms;

// Names a window, in both the old Latin-1 property and the UTF-8 one.
void SetWindowName(Display* display, const Atoms& atoms, Window window, const std::string& name);

// While it lives, X protocol errors (a window that vanished between two requests) are ignored
// instead of ending the program; the requests made meanwhile are checked by their results.
class IgnoredXErrors {
public:
    explicit IgnoredXErrors(Display* display);
    IgnoredXErrors(const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;
    ~IgnoredXErrors();

private:
    Display* m_display;
    XErrorHandler m_previous;
};

} // namespace velmora::x11
