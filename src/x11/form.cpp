#include "x11/form.hpp"

#include "core/dpi.hpp"
#include "core/icon.hpp"
#include "x11/application.hpp"
#include "x11/menu.hpp"
#include "x11/properties.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora::x11 {

namespace {

Fl_Color ColourOf(platform::Colour colour) {
    switch (colour) {
    case platform::Colour::Menu:
        return FL_BACKGROUND_COLOR;
    case platform::Colour::Window:
        return FL_BACKGROUND2_COLOR;
    }
    return FL_BACKGROUND_COLOR;
}

// Text drawn as it stands (no '@' symbols, no '&' underlines) in its face through the form's canvas,
// over the form's background, on one line or wrapped at spaces to a width (widened to the longest
// word).
class LabelWidget : public Fl_Widget {
public:
    LabelWidget(X11Form& form, const platform::LabelDesign& design, TextFont& font, int dpi, int wrapWidth,
                std::function<void()> onClick)
        : Fl_Widget(ScaleForDpi(design.left, dpi), ScaleForDpi(design.top, dpi), 0, 0), m_form(form),
          m_font(font), m_underline(design.font.underline), m_wrapWidth(design.wordWrap ? wrapWidth : 0),
          m_handCursor(design.handCursor), m_onClick(std::move(onClick)) {}

    void SetText(std::string_view text) {
        m_text = text;
        m_laidOut = false;
    }

    // Measures the text once it is needed (its size asked for, its form shown), so that a form
    // kept hidden, as the About box mostly is, loads no fonts.
    void LayOut() {
        if (m_laidOut)
            return;
        m_laidOut = true;
        const std::string_view text = m_text;
        m_lines.clear();
        int width = 0;
        if (!m_wrapWidth) {
            m_lines.emplace_back(text);
            width = m_font.Width(text);
        } else {
            width = m_wrapWidth;
            for (std::size_t start = 0; start <= text.size();) {
                const std::size_t end = std::min(text.find(' ', start), text.size());
                const std::string word(text.substr(start, end - start));
                width = std::max(width, m_font.Width(word));
                if (!m_lines.empty() && m_font.Width(m_lines.back() + ' ' + word) <= width)
                    m_lines.back() += ' ' + word;
                else
                    m_lines.push_back(word);
                start = end + 1;
            }
        }
        size(width, m_font.Height() * static_cast<int>(m_lines.size()));
    }

    void draw() override { Paint(m_form.PaintCanvas()); }

    // Transparent: the form has filled its background underneath.
    void Paint(Canvas& canvas) {
        LayOut();
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            canvas.Text(m_font, x(), y() + m_font.Height() * static_cast<int>(i) + m_font.Ascent(),
                        m_lines[i], m_underline);
    }

    int handle(int event) override {
        switch (event) {
        case FL_ENTER:
        case FL_LEAVE:
            if (m_handCursor)
                window()->cursor(event == FL_ENTER ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
            return 1;
        case FL_PUSH:
            return m_onClick ? 1 : 0;
        case FL_RELEASE:
            if (m_onClick && Fl::event_inside(this))
                platform::Dispatch(m_form.Application(), m_onClick);
            return 1;
        default:
            return Fl_Widget::handle(event);
        }
    }

private:
    X11Form& m_form;
    TextFont& m_font;
    bool m_underline;
    int m_wrapWidth;
    bool m_handCursor;
    std::function<void()> m_onClick;
    std::string m_text;
    bool m_laidOut = false;
    std::vector<std::string> m_lines;
};

class X11Label : public platform::Label {
public:
    X11Label(X11Form& form, LabelWidget* widget) : m_form(form), m_widget(widget) {}

    void SetCaption(std::string_view caption) override {
        m_widget->SetText(caption);
        // On a form that is up the new text shows at once: painted now, a fill and the glyphs,
        // rather than through a redraw (which would set the toolkit's drawing state anew).
        if (m_form.Visible())
            m_form.PaintNow();
    }
    int Width() const override {
        m_widget->LayOut();
        return m_widget->w();
    }
    int Height() const override {
        m_widget->LayOut();
        return m_widget->h();
    }

private:
    X11Form& m_form;
    LabelWidget* m_widget; // a child of the form's window
};

// The program's picture: the clock face drawn afresh at the control's size, centred in it, once it
// is first seen.
class PictureWidget : public Fl_Widget, public platform::Control {
public:
    PictureWidget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h), m_size(std::min(w, h)) {}

    void draw() override {
        if (!m_image) {
            m_pixels = ClockIcon(m_size);
            m_image = std::make_unique<Fl_RGB_Image>(m_pixels.data(), m_size, m_size, 4);
        }
        m_image->draw(x() + (w() - m_size) / 2, y() + (h() - m_size) / 2);
    }

private:
    int m_size;
    std::vector<std::uint8_t> m_pixels;
    std::unique_ptr<Fl_RGB_Image> m_image; // draws m_pixels, which it does not own
};

// A push button that ends its form's modal run with its result; the default one answers Enter.
class ButtonWidget : public Fl_Button, public platform::Control {
public:
    ButtonWidget(X11Form& form, const platform::ButtonDesign& design, int dpi)
        : Fl_Button(ScaleForDpi(design.left, dpi), ScaleForDpi(design.top, dpi),
                    ScaleForDpi(design.width, dpi), ScaleForDpi(design.height, dpi)),
          m_form(form), m_result(design.modalResult) {
        copy_label(std::string(design.caption).c_str());
        labelsize(static_cast<Fl_Fontsize>(ScaleForDpi(11, dpi)));
        if (design.isDefault)
            shortcut(FL_Enter);
        callback([](Fl_Widget* pressed, void*) {
            auto& button = *static_cast<ButtonWidget*>(pressed);
            button.m_form.EndModal(button.m_result);
        });
    }

private:
    X11Form& m_form;
    int m_result;
};

bool IsInput(int event) {
    switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOUSEWHEEL:
    case FL_KEYBOARD:
    case FL_KEYUP:
    case FL_SHORTCUT:
        return true;
    default:
        return false;
    }
}

} // namespace

// Single-buffered: a strip of text needs no back buffer, whose swap would be one more request a
// tick (and on Xinerama an exposure event as well).
X11Form::FormWindow::FormWindow(X11Form& form, const platform::FormDesign& design, int dpi)
    : Fl_Window(design.left, design.top, ScaleForDpi(design.clientWidth, dpi),
                ScaleForDpi(design.clientHeight, dpi)),
      m_form(form) {
    end();
    copy_label(std::string(design.caption).c_str());
    color(ColourOf(design.colour));
    box(FL_FLAT_BOX);
    if (design.border == platform::BorderStyle::Borderless)
        border(0);
    callback(
        [](Fl_Widget*, void* data) {
            // Escape reaches a window as a close callback; only the window manager's close request counts.
            if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
                return;
            auto& closing = *static_cast<X11Form*>(data);
            if (!closing.m_application.BlocksInput(closing))
                platform::Dispatch(closing.m_application, [&] { closing.Close(); });
        },
        &form);
}

int X11Form::FormWindow::handle(int event) {
    if (IsInput(event) && m_form.m_application.BlocksInput(m_form))
        return 1;
    if (m_form.m_popupMenu) {
        // The context menu: where the right button is released over the form.
        if ((event == FL_PUSH || event == FL_RELEASE) && Fl::event_button() == FL_RIGHT_MOUSE) {
            if (event == FL_RELEASE) {
                const Point at{Fl::event_x_root(), Fl::event_y_root()};
                platform::Dispatch(m_form.m_application, [&] { m_form.m_popupMenu->Popup(at); });
            }
            return 1;
        }
        if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
            const int key = Fl::event_key() | (Fl::event_state() & (FL_ALT | FL_CTRL | FL_SHIFT));
            if (const platform::MenuItemDesign* item = m_form.m_popupMenu->ItemForKey(key)) {
                platform::Dispatch(m_form.m_application, item->onClick);
                return 1;
            }
        }
    }
    return Fl_Window::handle(event);
}

void X11Form::FormWindow::draw() {
    // The toolkit clips a paint to what needs it (an exposed part, a button that changed) and draws
    // only the children there: the background is filled there alone, or it would wipe the rest.
    Canvas& canvas = m_form.PaintCanvas();
    canvas.ClipTo(fl_clip_region());
    canvas.Fill(0, 0, w(), h());
    // Labels paint through the canvas, the other controls as the toolkit draws them.
    for (int index = 0; index < children(); ++index)
        draw_child(*child(index));
}

X11Form::X11Form(X11Application& application, const platform::FormDesign& design, platform::FormEvents events)
    : FormBase(application, design.position, std::move(events.onClose)), m_application(application),
      m_windowProc(std::move(events.windowProc)), m_border(design.border), m_stayOnTop(design.stayOnTop),
      m_window(*this, design, application.dpi()), m_left(m_window.x()), m_top(m_window.y()),
      m_width(m_window.w()), m_height(m_window.h()) {}

int X11Form::Scaled(int designValue) const {
    return ScaleForDpi(designValue, m_application.dpi());
}

// Setting what is already so asks the X server nothing: the readout is fitted to its label and
// docked at every tick, mostly to where it is.
void X11Form::SetLeft(int left) {
    MoveTo({left, Where().y});
}

void X11Form::SetTop(int top) {
    MoveTo({Where().x, top});
}

void X11Form::MoveTo(Point to) {
    const Point at = Where();
    m_left = at.x;
    m_top = at.y;
    if (to == at)
        return;
    m_left = to.x;
    m_top = to.y;
    Place();
}

void X11Form::SetWidth(int width) {
    if (std::exchange(m_width, width) != width || Resized())
        Place();
}

void X11Form::SetHeight(int height) {
    if (std::exchange(m_height, height) != height || Resized())
        Place();
}

void X11Form::FormWindow::resize(int x, int y, int w, int h) {
    Fl_Window::resize(x, y, w, h);
    if (!m_form.m_placing && m_form.m_visible && shown())
        m_form.m_reported = Report{{x, y}, {w, h}};
}

namespace {

// Longer than a window manager takes to answer the moves of a slide, shorter than a tick.
constexpr std::chrono::milliseconds MoveAnswerTime{200};

} // namespace

// Moved or resized by someone else (the window manager, the user, another program): the next slide
// starts from there, and the form's own size is asked for again. A report that comes while the
// window manager may still be answering the layer's own moves tells of one of them, late.
const X11Form::Report* X11Form::Settled() const {
    return m_reported && m_visible && std::chrono::steady_clock::now() - m_placedAt >= MoveAnswerTime
               ? &*m_reported
               : nullptr;
}

Point X11Form::Where() const {
    const Report* report = Settled();
    return report ? report->at : Point{m_left, m_top};
}

bool X11Form::Resized() const {
    const Report* report = Settled();
    return report && (report->size.width != m_width || report->size.height != m_height);
}

void X11Form::Place() {
    m_reported.reset();
    m_placedAt = std::chrono::steady_clock::now();
    m_placing = true;
    m_window.resize(m_left, m_top, m_width, m_height);
    m_placing = false;
}

Canvas& X11Form::PaintCanvas() {
    const Window xid = fl_xid(&m_window);
    if (!m_canvas || m_canvas->window() != xid) {
        uchar r = 0, g = 0, b = 0;
        Fl::get_color(FL_FOREGROUND_COLOR, r, g, b);
        const auto wide = [](uchar c) { return static_cast<unsigned short>(c * 257); };
        m_canvas = std::make_unique<Canvas>(fl_display, xid, fl_visual->visual, fl_colormap,
                                            fl_xpixel(m_window.color()),
                                            XRenderColor{wide(r), wide(g), wide(b), 0xFFFF});
    }
    return *m_canvas;
}

void X11Form::PaintNow() {
    if (!m_window.shown())
        return;
    Canvas& canvas = PaintCanvas();
    canvas.ClipTo(nullptr);
    canvas.Fill(0, 0, m_width, m_height);
    for (int i = 0; i < m_window.children(); ++i) {
        if (auto* label = dynamic_cast<LabelWidget*>(m_window.child(i)))
            label->Paint(canvas);
    }
}

Rect X11Form::PrimaryScreen() const {
    return m_application.PrimaryMonitor();
}

void X11Form::Appear() {
    for (int i = 0; i < m_window.children(); ++i) {
        if (auto* label = dynamic_cast<LabelWidget*>(m_window.child(i)))
            label->LayOut();
    }
    Display* display = m_application.display();
    const ServerGrab grab(display);
    if (m_window.shown()) {
        // Withdrawn: its states may change freely before it maps again, raised. A window manager
        // that frames it gives it back at its frame's corner (mutter does): it maps where it was.
        SetWindowStates();
        XMoveWindow(display, fl_xid(&m_window), m_left, m_top);
        if (m_border != platform::BorderStyle::Borderless)
            m_placeAfterMap = Point{m_left, m_top};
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
    Display* display = m_application.display();
    if (m_window.shown()) {
        if (m_border != platform::BorderStyle::Borderless && m_visible) {
            // The user may have moved it: it maps again where it was.
            Window child = 0;
            XTranslateCoordinates(display, fl_xid(&m_window), DefaultRootWindow(display), 0, 0, &m_left,
                                  &m_top, &child);
            Place();
        }
        XWithdrawWindow(display, fl_xid(&m_window), fl_screen);
    }
    XFlush(display);
    m_visible = false;
    m_reported.reset();
}

// The controls' widgets are children of the form's window, which deletes them when it goes.
platform::Label& X11Form::AddLabel(const platform::LabelDesign& design, std::function<void()> onClick) {
    auto* widget =
        new LabelWidget(*this, design, m_application.Font(design.font.face, Scaled(-design.font.height)),
                        m_application.dpi(), Scaled(design.width), std::move(onClick));
    m_window.add(widget);
    platform::Label& label = *m_labels.emplace_back(std::make_unique<X11Label>(*this, widget));
    label.SetCaption(design.caption);
    return label;
}

platform::Control& X11Form::AddButton(const platform::ButtonDesign& design) {
    auto* button = new ButtonWidget(*this, design, m_application.dpi());
    m_window.add(button);
    return *button;
}

platform::Control& X11Form::AddPicture(const platform::PictureDesign& design) {
    auto* picture = new PictureWidget(Scaled(design.left), Scaled(design.top), Scaled(design.width),
                                      Scaled(design.height));
    m_window.add(picture);
    return *picture;
}

void X11Form::SetPopupMenu(platform::PopupMenu& menu) {
    m_popupMenu = &static_cast<X11PopupMenu&>(menu);
}

// A window manager that iconifies the form ends its run too.
void X11Form::RunModal() {
    while (!ModalRunOver() && m_visible)
        Fl::wait(1e20);
}

void X11Form::InheritedWndProc(platform::Message& message) {
    // Minimising is the window manager's doing, already done; nothing else here needs the form.
    if (message.msg == platform::WmSysCommand && platform::IsMinimiseCommand(message.wParam))
        m_visible = false;
}

void X11Form::Deliver(platform::Message& message) {
    platform::Dispatch(m_application, [&] {
        if (m_windowProc)
            m_windowProc(message);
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
        platform::Message minimise{platform::WmSysCommand, platform::ScMinimize, 0};
        Deliver(minimise);
        // The window manager has iconified it already: a request the program turned down (neither
        // hidden nor passed on) leaves it shown.
        if (m_visible)
            Show();
    }
}

void X11Form::Mapped(Window window) {
    if (!m_placeAfterMap || !m_window.shown() || window != fl_xid(&m_window))
        return;
    const Point wanted = *std::exchange(m_placeAfterMap, std::nullopt);
    Display* display = m_application.display();
    const Window root = DefaultRootWindow(display);
    // Where the window is, and where the frame it lies in is: the window just below the root.
    Point at{}, frame{};
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &at.x, &at.y, &child);
    Window outer = window;
    for (Window parent = window;;) {
        Window rootReturn = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, parent, &rootReturn, &parent, &children, &count))
            return;
        if (children)
            XFree(children);
        if (parent == root)
            break;
        outer = parent;
    }
    XTranslateCoordinates(display, outer, root, 0, 0, &frame.x, &frame.y, &child);
    // Moved on by just its place in the frame: the place it had was taken for the frame's. Asked
    // again now, the window manager reads it as the window's own (its gravity, static).
    if (at == wanted || wanted != frame)
        return;
    XMoveWindow(display, window, wanted.x, wanted.y);
    XFlush(display);
}

void X11Form::Activate() {
    if (!m_visible || !m_window.shown())
        return;
    m_application.SendToRoot(fl_xid(&m_window), m_application.atoms().netActiveWindow,
                             {1 /* from an application */, static_cast<long>(fl_event_time), 0});
}

void X11Form::KeepOnTop(bool onTop) {
    if (!m_stayOnTop || !m_visible || !m_window.shown())
        return;
    const Atoms& atoms = m_application.atoms();
    m_application.SendToRoot(fl_xid(&m_window), atoms.netWmState,
                             {onTop ? 1 : 0, static_cast<long>(atoms.netWmStateAbove), 0});
}

void X11Form::SetWindowStates() {
    Display* display = m_application.display();
    const Atoms& atoms = m_application.atoms();
    const Window xid = fl_xid(&m_window);
    const bool mainForm = m_application.IsMainForm(*this);

    std::vector<Atom> states;
    if (m_stayOnTop && !m_application.ModalForm())
        states.push_back(atoms.netWmStateAbove);
    // The taskbar button belongs to the application: shown with the main form, captioned with the
    // application's title, and taken away by the tool-window style.
    if (!mainForm || m_application.toolWindow()) {
        states.push_back(atoms.netWmStateSkipTaskbar);
        states.push_back(atoms.netWmStateSkipPager);
    }
    if (m_application.ModalForm() == this)
        states.push_back(atoms.netWmStateModal);
    XChangeProperty(display, xid, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    if (mainForm) {
        // Its taskbar button is the application's, captioned with the title; without one, it keeps
        // its own caption, so that the error boxes alone carry the title.
        SetWindowName(display, atoms, xid,
                      m_application.toolWindow() ? m_window.label() : m_application.title());
        // Appearing is no reason to take the keyboard from the user's window.
        const long userTime = 0;
        XChangeProperty(display, xid, atoms.netWmUserTime, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&userTime), 1);
    }
    if (m_border == platform::BorderStyle::ToolWindow)
        SetDialogHints(display, atoms, xid, m_application.leader());
    else
        JoinGroup(display, atoms, xid, m_application.leader());
}

} // namespace velmora::x11
