// Finds a program's windows and sends them a desktop's requests, as a window manager or the
// user's desktop would. Windows that vanish while it looks are passed over, not fatal.
//   x11_driver leader PID      prints the application window of the process (unmapped, titled)
//   x11_driver close WINDOW    sends the close request (WM_PROTOCOLS / WM_DELETE_WINDOW)
//   x11_driver tray            succeeds when a system tray host owns the screen's tray selection
//   x11_driver viewable        prints how many top-level windows are on the screen (menus among them)
//   x11_driver fake-tray ignore|drop|give-back|resize
//                              takes the screen's tray selection, announces itself as tray managers
//                              do, and serves until SIGTERM, printing "dock ICON WIDTHxHEIGHT" for
//                              each dock request: "ignore" never embeds an icon; "drop" embeds each
//                              in a socket of its own and destroys the socket, icon and all, a
//                              second later; "give-back" embeds each and a second later unmaps it
//                              and gives it back to the root, as a host that lets go of an icon
//                              does; "resize" embeds each and gives it a new size at random a
//                              thousand times a second
//   x11_driver configures WINDOW SECONDS
//                              prints how often the window is moved or resized in that time
//   x11_driver grab-pointer SECONDS
//                              holds the pointer as a tray host does while its button is down:
//                              prints "grabbed" once it has it, and lets it go after that long
//   x11_driver dock X Y WIDTH HEIGHT [STRUT...]
//                              maps a dock window (a panel) there, with the twelve values of its
//                              _NET_WM_STRUT_PARTIAL when given, and keeps it until SIGTERM
//   x11_driver bait-selection WINDOW
//                              tells the window that a selection it never asked for has come, in a
//                              one-byte property of the type INCR (whose data should be a length);
//                              keeps the property's window until SIGTERM
//   x11_driver bait-drop WINDOW COUNT
//                              starts dragging onto the window with COUNT data types listed in
//                              XdndTypeList; keeps the list's window until SIGTERM

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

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

constexpr long SystemTrayRequestDock = 0;

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

enum class TrayMode { Ignore, Drop, GiveBack, Resize };

int FakeTray(Display* display, TrayMode mode) {
    const Window root = DefaultRootWindow(display);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.c_str(), False);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    const Window manager = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, manager, CurrentTime);
    if (XGetSelectionOwner(display, selection) != manager)
        return 1;
    XEvent announce{};
    announce.xclient.type = ClientMessage;
    announce.xclient.window = root;
    announce.xclient.message_type = XInternAtom(display, "MANAGER", False);
    announce.xclient.format = 32;
    announce.xclient.data.l[0] = CurrentTime;
    announce.xclient.data.l[1] = static_cast<long>(selection);
    announce.xclient.data.l[2] = static_cast<long>(manager);
    XSendEvent(display, root, False, StructureNotifyMask, &announce);
    XFlush(display);

    // SIGTERM gets through only while the loop waits, so it cannot slip in between a look at the
    // flag and the wait.
    sigset_t term, waiting;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, &waiting);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigaction(SIGTERM, &action, nullptr);

    using Clock = std::chrono::steady_clock;
    // Each embedded icon's socket and when the host lets go of the icon.
    struct Embedded {
        Window socket, icon;
        Clock::time_point letGo;
    };
    std::vector<Embedded> sockets;
    std::vector<Window> resized;
    std::srand(1);
    while (!stopRequested) {
        while (XPending(display)) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != opcode ||
                event.xclient.data.l[1] != SystemTrayRequestDock)
                continue;
            const auto icon = static_cast<Window>(event.xclient.data.l[2]);
            XWindowAttributes asked{};
            XGetWindowAttributes(display, icon, &asked);
            std::printf("dock 0x%lx %dx%d\n", icon, asked.width, asked.height);
            std::fflush(stdout);
            if (mode == TrayMode::Ignore)
                continue;
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            const Window socket = XCreateWindow(display, root, 0, 0, 24, 24, 0, CopyFromParent, InputOutput,
                                                CopyFromParent, CWOverrideRedirect, &attributes);
            XReparentWindow(display, icon, socket, 0, 0);
            XResizeWindow(display, icon, 24, 24);
            // The icon's _XEMBED_INFO asks to be mapped.
            XMapWindow(display, icon);
            XMapWindow(display, socket);
            if (mode == TrayMode::Resize)
                resized.push_back(icon);
            else
                sockets.push_back({socket, icon, Clock::now() + std::chrono::seconds(1)});
        }
        for (const Window icon : resized) {
            const auto side = [] { return static_cast<unsigned>(1 + std::rand() % 300); };
            XResizeWindow(display, icon, side(), side());
        }
        while (!sockets.empty() && sockets.front().letGo <= Clock::now()) {
            const Embedded& embedded = sockets.front();
            if (mode == TrayMode::GiveBack) {
                XUnmapWindow(display, embedded.icon);
                XReparentWindow(display, embedded.icon, root, 0, 0);
            }
            XDestroyWindow(display, embedded.socket);
            sockets.erase(sockets.begin());
        }
        XFlush(display);
        timespec timeout{0, 1000000};
        if (!sockets.empty()) {
            const auto left = std::max(std::chrono::nanoseconds(0), sockets.front().letGo - Clock::now());
            timeout.tv_sec = static_cast<time_t>(left.count() / 1000000000);
            timeout.tv_nsec = static_cast<long>(left.count() % 1000000000);
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        pselect(ConnectionNumber(display) + 1, &readable, nullptr, nullptr,
                sockets.empty() && resized.empty() ? nullptr : &timeout, &waiting);
    }
    return 0;
}

// Says it is ready, then waits for SIGTERM, which gets through only while it waits.
int ServeUntilTerm(const char* ready) {
    sigset_t term, waiting;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, &waiting);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigaction(SIGTERM, &action, nullptr);
    std::printf("%s\n", ready);
    std::fflush(stdout);
    while (!stopRequested)
        sigsuspend(&waiting);
    return 0;
}

int Dock(Display* display, char** numbers, int count) {
    const long x = std::strtol(numbers[0], nullptr, 10), y = std::strtol(numbers[1], nullptr, 10);
    const auto width = static_cast<unsigned>(std::strtoul(numbers[2], nullptr, 10));
    const auto height = static_cast<unsigned>(std::strtoul(numbers[3], nullptr, 10));
    const Window dock = XCreateSimpleWindow(display, DefaultRootWindow(display), static_cast<int>(x),
                                            static_cast<int>(y), width, height, 0, 0, 0x808080);
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, dock, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
    if (count - 4 == 12) {
        long struts[12];
        for (int i = 0; i < 12; ++i)
            struts[i] = std::strtol(numbers[4 + i], nullptr, 10);
        XChangeProperty(display, dock, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(struts), 12);
    }
    // Where it asks to be, as panels do: window managers place a dock as it says.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = static_cast<int>(x);
    hints.y = static_cast<int>(y);
    hints.width = static_cast<int>(width);
    hints.height = static_cast<int>(height);
    XSetWMNormalHints(display, dock, &hints);
    XMapWindow(display, dock);
    XFlush(display);

    return ServeUntilTerm("docked");
}

// A window of the driver's own, unmapped, for properties another client is to read.
Window OwnWindow(Display* display) {
    return XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
}

int BaitSelection(Display* display, Window target) {
    const Window own = OwnWindow(display);
    const Atom property = XInternAtom(display, "VELMORA3_BAIT", False);
    const unsigned char byte = 1;
    XChangeProperty(display, own, property, XInternAtom(display, "INCR", False), 8, PropModeReplace, &byte,
                    1);
    XEvent event{};
    event.xselection.type = SelectionNotify;
    event.xselection.requestor = own;
    event.xselection.selection = XA_PRIMARY;
    event.xselection.target = XInternAtom(display, "UTF8_STRING", False);
    event.xselection.property = property;
    event.xselection.time = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
    return ServeUntilTerm("sent");
}

int BaitDrop(Display* display, Window target, unsigned long count) {
    const Window own = OwnWindow(display);
    const Atom property = XInternAtom(display, "XdndTypeList", False);
    // In parts, as a request carries at most a few megabytes.
    const std::vector<long> types(65536, static_cast<long>(XA_STRING));
    XChangeProperty(display, own, property, XA_ATOM, 32, PropModeReplace, nullptr, 0);
    for (unsigned long listed = 0; listed < count; listed += types.size()) {
        const auto part = static_cast<int>(std::min<unsigned long>(types.size(), count - listed));
        XChangeProperty(display, own, property, XA_ATOM, 32, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(types.data()), part);
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "XdndEnter", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(own);
    event.xclient.data.l[1] = 5L << 24 | 1; // version 5, more than three types: see the list
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
    return ServeUntilTerm("sent");
}

int GrabPointer(Display* display, double seconds) {
    if (XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask | ButtonReleaseMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime) != GrabSuccess)
        return 1;
    std::printf("grabbed\n");
    std::fflush(stdout);
    const auto nanoseconds = static_cast<long long>(seconds * 1e9);
    const timespec hold{static_cast<time_t>(nanoseconds / 1000000000),
                        static_cast<long>(nanoseconds % 1000000000)};
    nanosleep(&hold, nullptr);
    XUngrabPointer(display, CurrentTime);
    return 0;
}

} // namespace

int CountConfigures(Display* display, Window window, double seconds) {
    XSelectInput(display, window, StructureNotifyMask);
    XSync(display, False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int count = 0;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            count += event.type == ConfigureNotify;
        }
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - now).count();
        timeval wait{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &wait);
    }
    std::printf("%d\n", count);
    return 0;
}

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const std::string mode = argc == 3 ? argv[2] : "";
    if (!(argc == 3 && (command == "leader" || command == "close")) &&
        !(argc == 2 && (command == "tray" || command == "viewable")) &&
        !(command == "fake-tray" &&
          (mode == "ignore" || mode == "drop" || mode == "give-back" || mode == "resize")) &&
        !(command == "configures" && argc == 4) && !(command == "grab-pointer" && argc == 3) &&
        !(command == "dock" && (argc == 6 || argc == 18)) && !(command == "bait-selection" && argc == 3) &&
        !(command == "bait-drop" && argc == 4)) {
        std::fprintf(
            stderr,
            "usage: x11_driver leader PID | close WINDOW | tray | viewable | fake-tray "
            "ignore|drop|give-back|resize | configures WINDOW SECONDS | grab-pointer SECONDS | dock X Y "
            "WIDTH HEIGHT [STRUT...] | bait-selection WINDOW | bait-drop WINDOW COUNT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_driver: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const int result =
        command == "configures"
            ? CountConfigures(display, std::strtoul(argv[2], nullptr, 0), std::strtod(argv[3], nullptr))
        : command == "fake-tray"      ? FakeTray(display, mode == "drop"        ? TrayMode::Drop
                                                          : mode == "give-back" ? TrayMode::GiveBack
                                                          : mode == "resize"    ? TrayMode::Resize
                                                                                : TrayMode::Ignore)
        : command == "grab-pointer"   ? GrabPointer(display, std::strtod(argv[2], nullptr))
        : command == "dock"           ? Dock(display, argv + 2, argc - 2)
        : command == "bait-selection" ? BaitSelection(display, std::strtoul(argv[2], nullptr, 0))
        : command == "bait-drop"
            ? BaitDrop(display, std::strtoul(argv[2], nullptr, 0), std::strtoul(argv[3], nullptr, 0))
        : command == "tray"     ? TrayOwned(display)
        : command == "viewable" ? PrintViewable(display)
        : command == "leader"   ? PrintLeader(display, std::strtol(argv[2], nullptr, 10))
                                : SendClose(display, std::strtoul(argv[2], nullptr, 0));
    XSync(display, False);
    XCloseDisplay(display);
    return result;
}
