#include "x11/application.hpp"

#include "core/desktop_entry.hpp"

#include "x11/form.hpp"
#include "x11/instance_guard.hpp"
#include "x11/menu.hpp"
#include "x11/message_box.hpp"
#include "x11/monitors.hpp"
#include "x11/properties.hpp"
#include "x11/registry.hpp"
#include "x11/tray_presence.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <future>
#include <locale.h>
#include <memory>
#include <spawn.h>
#include <thread>
#include <unistd.h>

namespace velmora::x11 {

namespace {

// How long the X server has to answer a new connection.
constexpr std::chrono::seconds DisplayAnswerBound{10};

Display* OpenDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        throw platform::Error("no X display: DISPLAY is not set");
    // Xlib waits for the server's first answer without end: a server that takes the connection and
    // says nothing (stopped, or no X server at all) would hold the start for ever. The wait is made
    // in a thread of its own, which a start that gives up leaves behind as it ends.
    auto opened = std::make_shared<std::promise<Display*>>();
    std::future<Display*> display = opened->get_future();
    std::thread([opened] { opened->set_value(XOpenDisplay(nullptr)); }).detach();
    if (display.wait_for(DisplayAnswerBound) == std::future_status::timeout)
        throw platform::Error(std::string("the X display \"") + name + "\" did not answer within 10 seconds");
    Display* const connection = display.get();
    if (!connection)
        throw platform::Error(std::string("cannot open the X display \"") + name + "\"");
    return connection;
}

// The density the user's desktop asks fonts to be drawn at, 96 when it says nothing.
int DisplayDpi(Display* display) {
    const char* value = XGetDefault(display, "Xft", "dpi");
    const double dpi = value ? std::strtod(value, nullptr) : 0.0;
    return dpi >= 48.0 && dpi <= 960.0 ? static_cast<int>(std::lround(dpi)) : 96;
}

Window CreateLeader(Display* display, const Atoms& atoms, int argc, char** argv) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XClassHint classHint{const_cast<char*>("velmora3"), const_cast<char*>("Velmora3")};
    XSetClassHint(display, window, &classHint);
    XSetCommand(display, window, argv, argc);
    XSetWMProtocols(display, window, const_cast<Atom*>(&atoms.wmDeleteWindow), 1);
    const long pid = getpid();
    XChangeProperty(display, window, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XChangeProperty(display, window, atoms.wmClientLeader, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&window), 1);
    return window;
}

} // namespace

X11Application::X11Application(int argc, char** argv)
    : m_display(OpenDisplay()), m_atoms(m_display), m_dpi(DisplayDpi(m_display)),
      m_leader(m_display, CreateLeader(m_display, m_atoms, argc, argv)), m_arguments(argv + 1, argv + argc) {
    fl_open_display(m_display);
    SetXErrorPolicy(m_display);
    Fl::get_system_colors();
    Fl_Window::default_xclass("velmora3");
    Fl::add_system_handler(&X11Application::OnSystemEvent, this);
    // A tray host that starts announces itself to the root window's structure listeners, and the
    // root's properties tell when the panel may have moved.
    XWindowAttributes root{};
    XGetWindowAttributes(m_display, DefaultRootWindow(m_display), &root);
    XSelectInput(m_display, DefaultRootWindow(m_display),
                 root.your_event_mask | StructureNotifyMask | PropertyChangeMask);
    // And RandR tells of new screen sizes and layouts.
    if (int error = 0; XRRQueryExtension(m_display, &m_randrEvents, &error))
        XRRSelectInput(m_display, DefaultRootWindow(m_display), RRScreenChangeNotifyMask);
    else
        m_randrEvents = 0;
    // The only children are openers of web pages, never waited for: let the kernel reap them.
    signal(SIGCHLD, SIG_IGN);
    ListenForEndSignals();
    m_tray = std::make_unique<TrayPresence>(
        *this, DisplayContext{m_display, m_atoms, m_dpi},
        TrayPresence::Events{.onHostChanged = [this] { TrayHostChanged(); },
                             .onPanelMayMove = [this] { m_panelStale = true; }});
}

namespace {

// The write end of the pipe on which the signals that end the program reach the loop.
int endSignalPipe = -1;

void OnEndSignal(int) {
    const int saved = errno;
    const char byte = 0;
    // A full pipe holds a signal already.
    [[maybe_unused]] const ssize_t written = write(endSignalPipe, &byte, 1);
    errno = saved;
}

} // namespace

void X11Application::ListenForEndSignals() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_endSignals = UniqueFd(ends[0]);
    m_endSignalWriter = UniqueFd(ends[1]);
    endSignalPipe = m_endSignalWriter.get();
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // One the program was started to ignore (nohup's SIGHUP, SIGINT for a job in the background of
    // a shell) it goes on ignoring.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
    Fl::add_fd(m_endSignals.get(), FL_READ, &X11Application::OnEndSignals, this);
}

void X11Application::OnEndSignals(int fd, void* data) {
    char drained[64];
    while (read(fd, drained, sizeof drained) > 0) {
    }
    static_cast<X11Application*>(data)->CloseMainForm();
}

X11Application::~X11Application() {
    if (m_endSignals)
        Fl::remove_fd(m_endSignals.get());
    Fl::remove_timeout(&X11Application::RunPosted, this);
    Fl::remove_system_handler(&X11Application::OnSystemEvent);
}

void X11Application::SetTitle(std::string_view title) {
    m_title = title;
    SetWindowName(m_display, m_atoms, m_leader.get(), m_title);
    XFlush(m_display);
}

std::string X11Application::ExeName() const {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        throw platform::Error("Cannot tell where the program's executable is");
    return std::string(path, static_cast<std::size_t>(length));
}

void X11Application::Run() {
    ShowMainFormAtStart();
    // Fl::wait() without a time returns at once while no FLTK window exists (our usual state).
    while (!Terminated())
        Fl::wait(1e20);
}

void X11Application::ProcessMessages() {
    Fl::check();
}

void X11Application::ShowErrorBox(std::string_view text) {
    // In the session's log too: at login the box may stand on a screen nobody looks at yet.
    std::fprintf(stderr, "velmora3: %.*s\n", static_cast<int>(text.size()), text.data());
    RunStopBox(
        m_title, text, m_dpi, PrimaryMonitor(), [this, text] { return Terminated() || Withdrawn(text); },
        [this](Window box) { MarkAsDialog(box); });
}

void X11Application::ShowApplicationError(std::string_view text) {
    RunStopBox(
        "Application Error", text, m_dpi, PrimaryMonitor(), [] { return false; },
        [this](Window box) { MarkAsDialog(box); });
}

void X11Application::MarkAsDialog(Window box) {
    // A modal box of the program's, with no taskbar button of its own.
    const Atom states[] = {m_atoms.netWmStateModal, m_atoms.netWmStateSkipTaskbar,
                           m_atoms.netWmStateSkipPager};
    XChangeProperty(m_display, box, m_atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), 3);
    SetDialogHints(m_display, m_atoms, box, m_leader.get());
}

std::unique_ptr<platform::FormBase> X11Application::NewForm(const platform::FormDesign& design,
                                                            platform::FormEvents events) {
    return std::make_unique<X11Form>(*this, design, std::move(events));
}

X11Form* X11Application::Main() const {
    return static_cast<X11Form*>(MainForm());
}

bool X11Application::BlocksInput(const X11Form& form) const {
    return ModalForm() && ModalForm() != &form;
}

namespace {

class X11Timer : public platform::Timer {
public:
    X11Timer(platform::Application& application, unsigned intervalMs, std::function<void()> onTimer)
        : m_application(application), m_interval(intervalMs / 1000.0), m_onTimer(std::move(onTimer)) {
        Fl::add_timeout(m_interval, &X11Timer::OnTimeout, this);
    }
    ~X11Timer() override { Fl::remove_timeout(&X11Timer::OnTimeout, this); }

private:
    static void OnTimeout(void* data) {
        auto& self = *static_cast<X11Timer*>(data);
        // Rescheduled first, from when it was due, so a slow handler neither drifts the clock nor
        // keeps a tick that comes due inside it from running.
        Fl::repeat_timeout(self.m_interval, &X11Timer::OnTimeout, data);
        platform::Dispatch(self.m_application, self.m_onTimer);
    }

    platform::Application& m_application;
    double m_interval;
    std::function<void()> m_onTimer;
};

} // namespace

std::unique_ptr<platform::Timer> X11Application::CreateTimer(unsigned intervalMs,
                                                             std::function<void()> onTimer) {
    return std::make_unique<X11Timer>(*this, intervalMs, std::move(onTimer));
}

std::unique_ptr<platform::InstanceGuard> X11Application::ClaimInstance() {
    return ClaimInstanceSocket(*this, ExeName(), DisplayString(m_display), m_arguments,
                               [this] { ActivateMainForm(); });
}

std::uint64_t X11Application::TickCount() const {
    // Boot time goes on through suspend, as the system's uptime does.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

void X11Application::RefreshPanel() {
    if (m_monitorsStale) {
        m_monitors = ReadMonitors(m_display);
        m_monitorsStale = false;
        m_panelStale = true;
    }
    if (m_panelStale) {
        m_panel = FindPanel(m_display, m_atoms, m_monitors, m_tray->Whereabouts());
        // A panel not found yet may appear without a word to us (a window manager that lists no
        // docks, a panel that is no X window): it is looked for again at every tick until then.
        m_panelStale = !m_panel || m_panel->guessed;
    }
}

Rect X11Application::PrimaryMonitor() {
    RefreshPanel();
    return velmora::PrimaryMonitor(m_monitors);
}

std::uintptr_t X11Application::FindTaskbar() {
    RefreshPanel();
    return m_panel ? m_panel->window : 0;
}

std::optional<TaskbarPosition> X11Application::QueryTaskbarPosition(std::uintptr_t taskbar) {
    if (!m_panel || m_panel->window != taskbar)
        return std::nullopt;
    return m_panel->position;
}

std::string X11Application::TaskbarFailureText(platform::TaskbarFailure failure) const {
    // The panel stands in for the taskbar: the user is told of what is on the screen.
    if (failure == platform::TaskbarFailure::NotFound)
        return "No panel was found on the display " + std::string(DisplayString(m_display));
    return "The panel went away while its place was read";
}

TextFont& X11Application::Font(std::string_view face, int pixelSize) {
    std::unique_ptr<TextFont>& font = m_fonts[{std::string(face), pixelSize}];
    if (!font)
        font = std::make_unique<TextFont>(m_display, std::string(face), pixelSize);
    return *font;
}

void X11Application::SendToRoot(Window window, Atom type, std::array<long, 3> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    XSendEvent(m_display, DefaultRootWindow(m_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(m_display);
}

void X11Application::ShellOpen(std::string_view address) {
    // The opener runs on its own; children end unwaited-for, since SIGCHLD is ignored, and it gets
    // the default disposition back.
    const std::string target(address);
    char* const arguments[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    posix_spawnp(&pid, "xdg-open", nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
}

std::unique_ptr<platform::PopupMenu>
X11Application::CreatePopupMenu(std::vector<platform::MenuItemDesign> items) {
    return std::make_unique<X11PopupMenu>(*this, m_dpi, std::move(items));
}

bool X11Application::NotifyIcon(platform::NotifyAction action, const platform::NotifyIconData& data) {
    auto* form = static_cast<X11Form*>(data.window);
    const std::uint32_t message = data.callbackMessage;
    const std::uintptr_t id = data.id;
    return m_tray->Notify(action, data,
                          {.deliver =
                               [form, message, id](std::intptr_t mouse) {
                                   platform::Message callback{message, id, mouse};
                                   form->Deliver(callback);
                               },
                           .menu = [form]() -> const std::vector<platform::MenuItemDesign>* {
                               const X11PopupMenu* menu = form->ContextMenu();
                               return menu ? &menu->Items() : nullptr;
                           }});
}

void X11Application::TrayHostChanged() {
    m_panelStale = true;
    if (Main()) {
        platform::Message created{TaskbarCreated, 0, 0};
        Main()->Deliver(created);
    }
}

std::string X11Application::DateTimeText(std::chrono::system_clock::time_point moment) const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The date as the user's locale writes it (LC_TIME, LC_ALL or LANG), the time of day to the
    // minute; the C locale's where the user's cannot be had.
    const locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    char text[128];
    const std::size_t length = user ? strftime_l(text, sizeof text, "%x %H:%M", &local, user)
                                    : std::strftime(text, sizeof text, "%x %H:%M", &local);
    if (user)
        freelocale(user);
    return {text, length};
}

Point X11Application::CursorPos() const {
    if (const std::optional<Point> at = m_tray->MenuRequestedAt())
        return *at;
    return PointerPosition(m_display);
}

std::unique_ptr<platform::Registry> X11Application::CreateRegistry(std::uint32_t) {
    // Files carry no access rights of their own to ask for.
    return std::make_unique<AutostartRegistry>(m_title, ExeName());
}

std::string X11Application::CommandLineFor(std::string_view executablePath) const {
    return DesktopExecText(executablePath);
}

void X11Application::WakeForPosted() {
    Fl::add_timeout(0.0, &X11Application::RunPosted, this);
}

void X11Application::RunPosted(void* data) {
    static_cast<X11Application*>(data)->RunNextPosted();
}

bool X11Application::MayMovePanel(const XEvent& event) const {
    const Window root = DefaultRootWindow(m_display);
    switch (event.type) {
    case PropertyNotify:
        if (event.xproperty.window == root)
            return event.xproperty.atom == m_atoms.netWorkarea ||
                   event.xproperty.atom == m_atoms.netCurrentDesktop ||
                   event.xproperty.atom == m_atoms.netClientList;
        // A dock's struts; the other windows that report properties to us are our own.
        return event.xproperty.atom == m_atoms.netWmStrut ||
               event.xproperty.atom == m_atoms.netWmStrutPartial;
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
    case DestroyNotify:
        // A dock moved, resized, came or went; our own windows report their moves too.
        return event.xany.window != root && !fl_find(event.xany.window) &&
               event.xany.window != m_tray->IconWindow();
    case ReparentNotify:
        // Our tray icon went into a panel, or out of one.
        return m_tray->IconWindow() != None && event.xreparent.window == m_tray->IconWindow();
    default:
        return false;
    }
}

bool X11Application::ChangesMonitors(const XEvent& event) {
    // RandR tells of a new screen size or layout; a monitor added or taken away (xrandr
    // --setmonitor) is told only as a ConfigureNotify of the root.
    if (m_randrEvents && event.type == m_randrEvents + RRScreenChangeNotify) {
        XEvent change = event;
        XRRUpdateConfiguration(&change);
        return true;
    }
    return event.type == ConfigureNotify && event.xconfigure.window == DefaultRootWindow(m_display);
}

int X11Application::OnSystemEvent(void* event, void* data) {
    return static_cast<X11Application*>(data)->HandleEvent(*static_cast<const XEvent*>(event)) ? 1 : 0;
}

bool X11Application::HandleEvent(const XEvent& event) {
    if (event.type == ClientMessage && event.xclient.window == m_leader.get() &&
        event.xclient.message_type == m_atoms.wmProtocols &&
        static_cast<Atom>(event.xclient.data.l[0]) == m_atoms.wmDeleteWindow) {
        CloseMainForm();
        return true;
    }
    if (ChangesMonitors(event))
        m_monitorsStale = true;
    if (MayMovePanel(event))
        m_panelStale = true;
    if (m_tray->HandleEvent(event))
        return true;
    if (event.type == PropertyNotify && event.xproperty.atom == m_atoms.wmState && Main())
        Main()->WindowStateChanged(event.xproperty.window);
    if (event.type == MapNotify)
        for (platform::FormBase* form : Forms())
            static_cast<X11Form*>(form)->Mapped(event.xmap.window);
    return KeptFromToolkit(event);
}

// FLTK 1.3 reads a selection's property as soon as it is told one has come, and a dragged item's list
// of types as soon as a drag enters a window, whoever sends the event, unchecked or unbounded; the
// program asks for no selection and takes no drops. And it reads the root's work area at each change
// of it or of the screens, four items whatever the property holds: one that does not hold them is
// kept from it (the program reads that as no work area).
bool X11Application::KeptFromToolkit(const XEvent& event) {
    switch (event.type) {
    case SelectionNotify:
        return true;
    case ClientMessage: {
        const Atom type = event.xclient.message_type;
        return type == m_atoms.xdndEnter || type == m_atoms.xdndPosition || type == m_atoms.xdndLeave ||
               type == m_atoms.xdndDrop;
    }
    case PropertyNotify:
        return event.xproperty.window == DefaultRootWindow(m_display) &&
               event.xproperty.atom == m_atoms.netWorkarea && !ToolkitReadsWorkAreaSafely();
    default:
        if (m_randrEvents && event.type == m_randrEvents + RRScreenChangeNotify &&
            !ToolkitReadsWorkAreaSafely()) {
            // What FLTK does at a screen change but for the work area (ChangesMonitors did the rest).
            Fl::call_screen_init();
            return true;
        }
        return false;
    }
}

bool X11Application::ToolkitReadsWorkAreaSafely() const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool read =
        XGetWindowProperty(m_display, DefaultRootWindow(m_display), m_atoms.netWorkarea, 0, 4, False,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) == Success;
    if (data)
        XFree(data);
    // FLTK passes over a property it cannot read or that is not there.
    return !read || type == None || (type == XA_CARDINAL && format == 32 && count >= 4);
}

void X11Application::ActivateMainForm() {
    if (Main())
        Main()->Activate();
}

void X11Application::CloseMainForm() {
    if (Main())
        platform::Dispatch(*this, [this] { Main()->Close(); });
}

} // namespace velmora::x11
