#include "x11/x11_form.hpp"

#include "core/dpi.hpp"
#include "x11/x11_application.hpp"
#include "x11/x11_properties.hpp"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace velmora::x11 {

namespace {

Fl_Color ColourOf(platform::Colour colour) {
    switch (colour) {
    case platform::Colour::Menu:
        return FL_BACKGROUND_COLOR;
    }
    return FL_BACKGROUND_COLOR;
}

// Text drawn as it stands (no '@' symbols, no '&' underlines), over the form's background.
class LabelWidget : public Fl_Widget {
public:
    LabelWidget(int x, int y, int font, int size) : Fl_Widget(x, y, 0, 0), m_font(font), m_size(size) {}

    void SetText(std::string_view text) {
        m_text = text;
        fl_font(m_font, m_size);
        size(static_cast<int>(fl_width(m_text.c_str(), static_cast<int>(m_text.size())) + 0.5), fl_height());
        redraw();
    }

    void draw() override {
        // Transparent: the form has drawn its background underneath.
        fl_font(m_font, m_size);
        fl_color(FL_FOREGROUND_COLOR);
        fl_draw(m_text.c_str(), static_cast<int>(m_text.size()), x(), y() + fl_height() - fl_descent());
    }

private:
    int m_font;
    int m_size;
    std::string m_text;
};

class X11Label : public platform::Label {
public:
    X11Label(Fl_Group& parent, LabelWidget* widget) : m_parent(parent), m_widget(widget) {}
    ~X11Label() override { delete m_widget; }

    void SetCaption(std::string_view caption) override {
        m_widget->SetText(caption);
        // The old text may have been wider than the new one.
        m_parent.redraw();
    }
    int Width() const override { return m_widget->w(); }
    int Height() const override { return m_widget->h(); }

private:
    Fl_Group& m_parent;
    LabelWidget* m_widget; // a child of m_parent, which would delete it only if it outlived us
};

} // namespace

X11Form::FormWindow::FormWindow(X11Form& form, const platform::FormDesign& design, int dpi)
    : Fl_Double_Window(design.left, design.top, ScaleForDpi(design.clientWidth, dpi),
                       ScaleForDpi(design.clientHeight, dpi)) {
    end();
    copy_label(std::string(design.caption).c_str());
    color(ColourOf(design.colour));
    box(FL_FLAT_BOX);
    if (design.borderless)
        border(0);
    callback(
        [](Fl_Widget*, void* data) {
            // Escape reaches a window as a close callback; only the window manager's close request counts.
            if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
                return;
            auto& closing = *static_cast<X11Form*>(data);
            platform::Dispatch(closing.m_application, [&] { closing.Close(); });
        },
        &form);
}

X11Form::X11Form(X11Application& application, const platform::FormDesign& design, platform::FormEvents events)
    : m_application(application), m_events(std::move(events)), m_stayOnTop(design.stayOnTop),
      m_window(*this, design, application.dpi()), m_left(m_window.x()), m_top(m_window.y()),
      m_width(m_window.w()), m_height(m_window.h()) {}

X11Form::~X11Form() {
    m_application.FormDestroyed(*this);
}

void X11Form::SetLeft(int left) {
    m_left = left;
    Place();
}

void X11Form::SetTop(int top) {
    m_top = top;
    Place();
}

void X11Form::SetWidth(int width) {
    m_width = width;
    Place();
}

void X11Form::SetHeight(int height) {
    m_height = height;
    Place();
}

void X11Form::Place() {
    m_window.resize(m_left, m_top, m_width, m_height);
}

void X11Form::Show() {
    Display* display = m_application.display();
    const ServerGrab grab(display);
    if (m_window.shown()) {
        // Withdrawn: its states may change freely before it maps again, raised.
        SetWindowStates();
        m_window.show();
    } else {
        // Created and mapped in one step; the grab keeps the window manager from managing it
        // before its states are set.
        m_window.show();
        SetWindowStates();
    }
    m_visible = true;
}

void X11Form::Hide() {
    if (m_window.shown())
        XWithdrawWindow(m_application.display(), fl_xid(&m_window), fl_screen);
    XFlush(m_application.display());
    m_visible = false;
}

void X11Form::Close() {
    if (m_events.onClose)
        m_events.onClose();
    if (m_application.IsMainForm(*this))
        m_application.Terminate();
}

std::unique_ptr<platform::Label> X11Form::AddLabel(const platform::LabelDesign& design) {
    const int dpi = m_application.dpi();
    auto* widget =
        new LabelWidget(ScaleForDpi(design.left, dpi), ScaleForDpi(design.top, dpi),
                        m_application.FontIndex(design.font.face), ScaleForDpi(-design.font.height, dpi));
    m_window.add(widget);
    auto label = std::make_unique<X11Label>(m_window, widget);
    label->SetCaption(design.caption);
    return label;
}

void X11Form::InheritedWndProc(platform::Message& message) {
    // Minimising is the window manager's doing, already done; nothing else here needs the form.
    if (message.msg == platform::WM_SYSCOMMAND && (message.wParam & 0xFFF0) == platform::SC_MINIMIZE)
        m_visible = false;
}

void X11Form::Deliver(platform::Message& message) {
    platform::Dispatch(m_application, [&] {
        if (m_events.windowProc)
            m_events.windowProc(message);
        else
            InheritedWndProc(message);
    });
}

void X11Form::WindowStateChanged(Window window) {
    if (!m_visible || !m_window.shown() || window != fl_xid(&m_window))
        return;
    const Atom wmState = m_application.atoms().wmState;
    const std::vector<long> state = WindowProperty(m_application.display(), window, wmState, wmState);
    if (!state.empty() && state[0] == IconicState) {
        platform::Message minimise{platform::WM_SYSCOMMAND, platform::SC_MINIMIZE, 0};
        Deliver(minimise);
    }
}

void X11Form::Activate() {
    if (!m_visible || !m_window.shown())
        return;
    const Atoms& atoms = m_application.atoms();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = fl_xid(&m_window);
    event.xclient.message_type = atoms.netActiveWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // a request from an application
    event.xclient.data.l[1] = static_cast<long>(fl_event_time);
    Display* display = m_application.display();
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

void X11Form::SetWindowStates() {
    Display* display = m_application.display();
    const Atoms& atoms = m_application.atoms();
    const Window xid = fl_xid(&m_window);

    std::vector<Atom> states;
    if (m_stayOnTop)
        states.push_back(atoms.netWmStateAbove);
    // The taskbar button belongs to the application: shown with the main form, captioned with the
    // application's title, and taken away by the tool-window style.
    if (!m_application.IsMainForm(*this) || m_application.toolWindow()) {
        states.push_back(atoms.netWmStateSkipTaskbar);
        states.push_back(atoms.netWmStateSkipPager);
    }
    if (m_application.IsMainForm(*this)) {
        const std::string& title = m_application.title();
        XStoreName(display, xid, title.c_str());
        XChangeProperty(display, xid, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    }
    XChangeProperty(display, xid, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));

    // Appearing is no reason to take the keyboard from the user's window.
    const long userTime = 0;
    XChangeProperty(display, xid, atoms.netWmUserTime, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&userTime), 1);

    const Window leader = m_application.leader();
    XChangeProperty(display, xid, atoms.wmClientLeader, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&leader), 1);
    if (XWMHints* hints = XGetWMHints(display, xid)) {
        hints->flags |= WindowGroupHint;
        hints->window_group = leader;
        XSetWMHints(display, xid, hints);
        XFree(hints);
    }
}

} // namespace velmora::x11
