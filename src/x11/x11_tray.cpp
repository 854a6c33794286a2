/*
 * Puts a clock icon into the desktop's system tray and reports mouse buttons used on it. The
 * constructor creates a window, asks the tray manager to dock it and leaves its size and mapping
 * to the host; from there the X events passed to Handle drive the icon. Expose and resize events
 * lead to Draw, which keeps one image for the size in m_size; button events go to m_onMouse as
 * Windows-style message codes; entering starts a timer that ends in ShowTip. The timer holds a raw
 * pointer, so HideTip and the destructor cancel it.
 */
#include "x11/x11_tray.hpp"

#include "core/dpi.hpp"
#include "core/icon.hpp"
#include "x11/x11_application.hpp"
#include "x11/x11_properties.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <vector>

namespace velmora::x11 {

namespace {

constexpr long SystemTrayRequestDock = 0;
constexpr long XembedMapped = 1;
// A second press counts as a double click this soon after the first, this near it.
constexpr Time DoubleClickMs = 400;
constexpr int DoubleClickSlop = 4;
constexpr double TipDelaySeconds = 0.6;

Window CreateIconWindow(Display* display, const Atoms& atoms, const std::string& tip) {
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = ParentRelative;
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask |
                            EnterWindowMask | LeaveWindowMask;
    // The 24 by 24 size is only a start, since Draw follows whatever size the host gives. The
    // window is left unmapped here; the property below asks the host to map it.
    const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 24, 24, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    // Format 32 data is passed as longs, even where a long has 64 bits; an array of 32-bit
    // integers would be misread there.
    const long info[2] = {0, XembedMapped};
    XChangeProperty(display, window, atoms.xembedInfo, atoms.xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    XClassHint classHint{const_cast<char*>("velmora3"), const_cast<char*>("Velmora3")};
    XSetClassHint(display, window, &classHint);
    // Named with the tip, for hosts that show icons' names.
    SetWindowName(display, atoms, window, tip);
    return window;
}

} // namespace

// The tip: a small borderless window beside the pointer.
class TrayIcon::TipWindow : public Fl_Window {
public:
    TipWindow(const std::string& text, int dpi)
        : Fl_Window(0, 0, 1, 1), m_text(text), m_size(ScaleForDpi(12, dpi)) {
        // An Fl_Window opens itself as the current group; closing it keeps widgets created later
        // from landing inside the tip.
        end();
        set_override();
        set_tooltip_window();
        box(FL_BORDER_BOX);
        color(fl_rgb_color(255, 255, 225));
        // The font must be set before fl_width and fl_height can measure with it.
        fl_font(FL_HELVETICA, m_size);
        m_pad = ScaleForDpi(4, dpi);
        size(static_cast<int>(fl_width(m_text.c_str())) + 2 * m_pad, fl_height() + 2 * m_pad);
    }

    void ShowNear(int pointerX, int pointerY) {
        int sx = 0, sy = 0, sw = 0, sh = 0;
        Fl::screen_xywh(sx, sy, sw, sh, pointerX, pointerY);
        // Below the pointer if there is room, else above it (a panel at the bottom).
        int x = std::min(pointerX, sx + sw - w());
        // On a screen 1080 high, a tip 22 high under a pointer at 1070 would reach 1112, so it
        // goes to 1070 - 4 - 22 = 1044.
        int y = pointerY + 20 + h() <= sy + sh ? pointerY + 20 : pointerY - 4 - h();
        position(std::max(sx, x), std::max(sy, y));
        show();
    }

    void draw() override {
        draw_box();
        fl_font(FL_HELVETICA, m_size);
        fl_color(FL_BLACK);
        // fl_draw takes the baseline, not the top: with a pad of 4, a height of 14 and a descent
        // of 3 it is 15.
        fl_draw(m_text.c_str(), m_pad, m_pad + fl_height() - fl_descent());
    }

private:
    std::string m_text;
    int m_size;
    int m_pad = 0;
};

TrayIcon::TrayIcon(X11Application& application, Window manager, std::string tip,
                   std::function<void(std::intptr_t)> onMouse)
    : m_application(application), m_display(application.display()), m_manager(manager), m_tip(std::move(tip)),
      m_onMouse(std::move(onMouse)),
      m_window(m_display, CreateIconWindow(m_display, application.atoms(), m_tip)) {
    // To hear of the manager's end, and with it of the icon's.
    XSelectInput(m_display, m_manager, StructureNotifyMask);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = m_manager;
    request.xclient.message_type = application.atoms().netSystemTrayOpcode;
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = SystemTrayRequestDock;
    request.xclient.data.l[2] = static_cast<long>(m_window.get());
    // An empty event mask sends the event to the client that created the manager window.
    XSendEvent(m_display, m_manager, False, NoEventMask, &request);
    XFlush(m_display);
}

TrayIcon::~TrayIcon() {
    Fl::remove_timeout(&TrayIcon::OnTipTimeout, this);
    // Pictures are freed ahead of the drawables they refer to; m_window itself goes after this
    // body.
    if (m_windowPicture)
        XRenderFreePicture(m_display, m_windowPicture);
    if (m_imagePicture)
        XRenderFreePicture(m_display, m_imagePicture);
    if (m_image)
        XFreePixmap(m_display, m_image);
    XFlush(m_display);
}

// Returns false for another window's event, so the caller can offer it elsewhere.
bool TrayIcon::Handle(const XEvent& event) {
    if (event.xany.window != m_window.get())
        return false;
    switch (event.type) {
    case Expose:
        // The last of a run of exposures has count 0, and Draw repaints the whole icon, so one
        // call is enough.
        if (event.xexpose.count == 0)
            Draw();
        break;
    case ConfigureNotify:
        if (std::min(event.xconfigure.width, event.xconfigure.height) != m_size)
            Draw();
        break;
    case ButtonPress: {
        HideTip();
        const XButtonEvent& press = event.xbutton;
        // FLTK grabs the pointer for a menu with the time of the last event it knows of; a press
        // that FLTK never saw must count, or the grab would come too late for the server.
        fl_event_time = press.time;
        if (press.button == Button1) {
            // Presses at 0, 300 and 500 ms in one spot give down, double click, down: the second
            // disarms, so the third starts a new pair.
            const bool second = m_doubleClickArmed && press.time - m_lastLeftPress <= DoubleClickMs &&
                                std::abs(press.x_root - m_lastLeftX) <= DoubleClickSlop &&
                                std::abs(press.y_root - m_lastLeftY) <= DoubleClickSlop;
            m_doubleClickArmed = !second;
            m_lastLeftPress = press.time;
            m_lastLeftX = press.x_root;
            m_lastLeftY = press.y_root;
            m_onMouse(second ? platform::WmLButtonDblClk : platform::WmLButtonDown);
        } else if (press.button == Button3) {
            m_onMouse(platform::WmRButtonDown);
        }
        break;
    }
    case ButtonRelease:
        if (event.xbutton.button == Button1)
            m_onMouse(platform::WmLButtonUp);
        else if (event.xbutton.button == Button3)
            m_onMouse(platform::WmRButtonUp);
        break;
    case EnterNotify:
        // Only the pointer's own arrival, not a menu's grab ending over the icon.
        if (event.xcrossing.mode == NotifyNormal)
            Fl::add_timeout(TipDelaySeconds, &TrayIcon::OnTipTimeout, this);
        break;
    case LeaveNotify:
        HideTip();
        break;
    default:
        break;
    }
    return true;
}

void TrayIcon::Draw() {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, m_window.get(), &attributes))
        return;
    const int size = std::min(attributes.width, attributes.height);
    if (size <= 0)
        return;
    if (size != m_size) {
        // The host decides the icon's size: draw the face afresh for it rather than scale a bitmap.
        if (m_imagePicture)
            XRenderFreePicture(m_display, m_imagePicture);
        if (m_image)
            XFreePixmap(m_display, m_image);
        const std::vector<std::uint8_t> rgba = ClockIcon(size);
        std::vector<std::uint32_t> argb(rgba.size() / 4);
        for (std::size_t i = 0; i < argb.size(); ++i) {
            // Render's ARGB32 wants premultiplied colour.
            const std::uint32_t a = rgba[i * 4 + 3];
            // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100,
            // and alpha 255 leaves a colour unchanged.
            const auto premultiplied = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            argb[i] = a << 24 | premultiplied(rgba[i * 4]) << 16 | premultiplied(rgba[i * 4 + 1]) << 8 |
                      premultiplied(rgba[i * 4 + 2]);
        }
        m_image = XCreatePixmap(m_display, m_window.get(), static_cast<unsigned>(size),
                                static_cast<unsigned>(size), 32);
        XImage* image = XCreateImage(m_display, nullptr, 32, ZPixmap, 0, reinterpret_cast<char*>(argb.data()),
                                     static_cast<unsigned>(size), static_cast<unsigned>(size), 32, 0);
        // The pixels are 32-bit words in this machine's byte order; Xlib swaps them if the server's differs.
        const std::uint32_t probe = 1;
        image->byte_order = *reinterpret_cast<const unsigned char*>(&probe) ? LSBFirst : MSBFirst;
        // A GC fits only drawables of its own depth, so it is made for the 32-bit pixmap and not
        // for the window.
        const GC gc = XCreateGC(m_display, m_image, 0, nullptr);
        XPutImage(m_display, m_image, gc, image, 0, 0, 0, 0, static_cast<unsigned>(size),
                  static_cast<unsigned>(size));
        XFreeGC(m_display, gc);
        image->data = nullptr; // the pixels belong to argb
        XDestroyImage(image);
        m_imagePicture = XRenderCreatePicture(
            m_display, m_image, XRenderFindStandardFormat(m_display, PictStandardARGB32), 0, nullptr);
        m_size = size;
    }
    // The window's picture is kept across changes of size, because the window stays the same.
    if (!m_windowPicture)
        m_windowPicture = XRenderCreatePicture(
            m_display, m_window.get(), XRenderFindVisualFormat(m_display, attributes.visual), 0, nullptr);
    // Clearing comes first because the image is blended over what is there, and its translucent
    // edges would build up with each repaint.
    XClearWindow(m_display, m_window.get());
    // The square is centred: in a window of 32 by 24 it is 24 wide and starts at x 4, y 0.
    XRenderComposite(m_display, PictOpOver, m_imagePicture, None, m_windowPicture, 0, 0, 0, 0,
                     (attributes.width - size) / 2, (attributes.height - size) / 2,
                     static_cast<unsigned>(size), static_cast<unsigned>(size));
    XFlush(m_display);
}

void TrayIcon::OnTipTimeout(void* self) {
    static_cast<TrayIcon*>(self)->ShowTip();
}

void TrayIcon::ShowTip() {
    // Built on first use and kept, so the text size stays that of the dpi at the first showing.
    if (!m_tipWindow)
        m_tipWindow = std::make_unique<TipWindow>(m_tip, m_application.dpi());
    const Point pointer = m_application.CursorPos();
    m_tipWindow->ShowNear(pointer.x, pointer.y);
}

void TrayIcon::HideTip() {
    // Also cancels a tip still waiting for its delay, which would otherwise open after the pointer
    // has left or a button was pressed.
    Fl::remove_timeout(&TrayIcon::OnTipTimeout, this);
    if (m_tipWindow)
        m_tipWindow->hide();
}

} // namespace velmora::x11
