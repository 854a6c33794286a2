#include "x11/properties.hpp"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/render.h>

#include <cstdio>
#include <unistd.h>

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

void SetWindowName(Display* display, const Atoms& atoms, Window window, const std::string& name) {
    XStoreName(display, window, name.c_str());
    XChangeProperty(display, window, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
}

namespace {

// _MOTIF_WM_HINTS for a dialog: moved and closed, nothing else; a title bar, no buttons but close.
constexpr long MotifFunctions = 1, MotifDecorations = 2;
constexpr long MotifMove = 4, MotifClose = 32;
constexpr long MotifBorder = 2, MotifTitle = 8, MotifMenu = 16;

} // namespace

Point PointerPosition(Display* display) {
    Window root = 0, child = 0;
    Point at{};
    int windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &at.x, &at.y, &windowX, &windowY,
                  &buttons);
    return at;
}

void JoinGroup(Display* display, const Atoms& atoms, Window window, Window leader) {
    XChangeProperty(display, window, atoms.wmClientLeader, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&leader), 1);
    if (XWMHints* hints = XGetWMHints(display, window)) {
        hints->flags |= WindowGroupHint;
        hints->window_group = leader;
        XSetWMHints(display, window, hints);
        XFree(hints);
    }
}

void SetDialogHints(Display* display, const Atoms& atoms, Window dialog, Window leader) {
    const long type = static_cast<long>(atoms.netWmWindowTypeDialog);
    XChangeProperty(display, dialog, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    const long motif[5] = {MotifFunctions | MotifDecorations, MotifMove | MotifClose,
                           MotifBorder | MotifTitle | MotifMenu, 0, 0};
    XChangeProperty(display, dialog, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    XSetTransientForHint(display, dialog, leader);
    JoinGroup(display, atoms, dialog, leader);
}

namespace {

// The first error number of the Render extension on the display, for the policy.
int renderErrorBase = -1;

int OnXError(Display* display, XErrorEvent* error) {
    // A window that vanished between a request and its answer: BadWindow or BadDrawable, or
    // BadMatch when the focus is set on a window that has just been unmapped, or BadPicture for a
    // picture that went with its window (our tray icon's, destroyed with the host's socket).
    if (error->error_code == BadWindow || error->error_code == BadDrawable ||
        (error->error_code == BadMatch && error->request_code == X_SetInputFocus) ||
        (renderErrorBase >= 0 && error->error_code == renderErrorBase + BadPicture))
        return 0;
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "velmora3: X error: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code,
                 error->minor_code, error->resourceid);
    return 0;
}

// The X server has gone (the session has ended, or the server was stopped): the program's windows
// and icon went with it, and it ends as a program that the session's end closes, with one line and no
// word from Xlib. Xlib ends the process itself if this returns.
int OnXConnectionLost(Display* display) {
    std::fprintf(stderr, "velmora3: the X display \"%s\" has gone; ending\n", DisplayString(display));
    std::fflush(stderr);
    _exit(0);
}

} // namespace

void SetXErrorPolicy(Display* display) {
    int eventBase = 0;
    if (!XRenderQueryExtension(display, &eventBase, &renderErrorBase))
        renderErrorBase = -1;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXConnectionLost);
}

} // namespace velmora::x11
