// Finds a program's windows and sends them a desktop's requests, as a window manager or the
// user's desktop would. Windows that vanish while it looks are passed over, not fatal.
//   x11_driver leader PID      prints the application window of the process (unmapped, titled)
//   x11_driver close WINDOW    sends the close request (WM_PROTOCOLS / WM_DELETE_WINDOW)
//   x11_driver tray            succeeds when a system tray host owns the screen's tray selection
//   x11_driver viewable        prints how many top-level windows are on the screen (menus among them)

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

long CardinalProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) == Success &&
        data && count == 1 && format == 32)
        value = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return value;
}

int PrintLeader(Display* display, long pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 1;
    int found = 1;
    for (unsigned int i = 0; i < count && found; ++i) {
        XWindowAttributes attributes{};
        char* name = nullptr;
        if (CardinalProperty(display, children[i], pidAtom) == pid &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsUnmapped &&
            XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, "Vemora Mini 3") == 0) {
                std::printf("0x%lx\n", children[i]);
                found = 0;
            }
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

int SendClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    return XSendEvent(display, window, False, NoEventMask, &event) ? 0 : 1;
}

int PrintViewable(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 1;
    int viewable = 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            ++viewable;
    }
    if (children)
        XFree(children);
    std::printf("%d\n", viewable);
    return 0;
}

int TrayOwned(Display* display) {
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!(argc == 3 && (command == "leader" || command == "close")) &&
        !(argc == 2 && (command == "tray" || command == "viewable"))) {
        std::fprintf(stderr, "usage: x11_driver leader PID | close WINDOW | tray | viewable\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_driver: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const int result = command == "tray"       ? TrayOwned(display)
                       : command == "viewable" ? PrintViewable(display)
                       : command == "leader"   ? PrintLeader(display, std::strtol(argv[2], nullptr, 10))
                                               : SendClose(display, std::strtoul(argv[2], nullptr, 0));
    XSync(display, False);
    XCloseDisplay(display);
    return result;
}
