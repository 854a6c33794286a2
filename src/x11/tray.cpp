#include "x11/tray.hpp"

#include "core/dpi.hpp"
#include "core/icon.hpp"
#include "x11/error_trap.hpp"
#include "x11/properties.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace velmora::x11 {

namespace {

constexpr long SystemTrayRequestDock = 0;
constexpr long XembedMapped = 1;
constexpr double TipDelaySeconds = 0.6;
// The icon's size when the tray host does not say, at 96 dpi: what toolkits' own tray icons ask for.
constexpr int DesignIconSize = 24;
// The largest face drawn, centred in a larger window: what the program draws and keeps does not grow
// with a size another client chose.
constexpr int LargestIconSize = 256;
// A face of a new size costs up to some tens of milliseconds: a host that resizes the icon all the
// time gets a new one at most every quarter of a second, and then only once the program has spent
// twenty times as long on other things as the last face took; each of the last few sizes is kept.
constexpr double NewFaceSeconds = 0.25;
constexpr double NewFaceShare = 20;
constexpr std::size_t KeptFaces = 4;

double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The face's size in a window of that size.
int FaceSize(int width, int height) {
    return std::min({width, height, LargestIconSize});
}

// The size the tray host wants its icons at, when it says; else the design size at the dpi.
int IconSize(Display* display, const Atoms& atoms, Window manager, int dpi) {
    const std::vector<long> size = WindowProperty(display, manager, atoms.netSystemTrayIconSize, XA_CARDINAL);
    return !size.empty() && size[0] > 0 && size[0] <= 512 ? static_cast<int>(size[0])
                                                          : ScaleForDpi(DesignIconSize, dpi);
}

// The visual the tray host asks its icons to use when it is one with an alpha channel: the host then
// blends the icon over the panel. Null when it asks for none, or for one without alpha.
Visual* HostAlphaVisual(Display* display, const Atoms& atoms, Window manager) {
    const std::vector<long> id = WindowProperty(display, manager, atoms.netSystemTrayVisual, XA_VISUALID);
    if (id.empty())
        return nullptr;
    XVisualInfo wanted{};
    wanted.visualid = static_cast<VisualID>(id[0]);
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
    Visual* visual = found && count > 0 && found->depth == 32 ? found->visual : nullptr;
    if (found)
        XFree(found);
    return visual;
}

// The icon's window: in the host's alpha visual, cleared to transparent, when it offers one; else in
// the screen's own, showing the host's background through.
Window CreateIconWindow(Display* display, const Atoms& atoms, const std::string& name, int size,
                        Visual* visual, Colormap colormap) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask |
                            EnterWindowMask | LeaveWindowMask;
    unsigned long mask = CWEventMask;
    if (visual) {
        attributes.colormap = colormap;
        attributes.background_pixel = 0;
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBackPixel | CWBorderPixel;
    } else {
        attributes.background_pixmap = ParentRelative;
        mask |= CWBackPixmap;
    }
    const auto side = static_cast<unsigned>(size);
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, side, side, 0, visual ? 32 : CopyFromParent,
                      InputOutput, visual ? visual : CopyFromParent, mask, &attributes);
    // Hosts built on GTK size the socket from what the icon asks for, and hide one that asks for
    // nothing; the host is still free to give it another size, which it is then drawn at.
    XSizeHints hints{};
    hints.flags = PMinSize | PBaseSize;
    hints.min_width = hints.base_width = size;
    hints.min_height = hints.base_height = size;
    XSetWMNormalHints(display, window, &hints);
    const long info[2] = {0, XembedMapped};
    XChangeProperty(display, window, atoms.xembedInfo, atoms.xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    XClassHint classHint{const_cast<char*>("velmora3"), const_cast<char*>("Velmora3")};
    XSetClassHint(display, window, &classHint);
    // Named, for hosts that show icons' names.
    SetWindowName(display, atoms, window, name);
    return window;
}

} // namespace

// The tip: a small borderless window beside the pointer.
class TrayIcon::TipWindow : public Fl_Window {
public:
    TipWindow(const std::string& text, int dpi)
        : Fl_Window(0, 0, 1, 1), m_text(text), m_size(ScaleForDpi(12, dpi)) {
        end();
        set_override();
        set_tooltip_window();
        box(FL_BORDER_BOX);
        color(fl_rgb_color(255, 255, 225));
        fl_font(FL_HELVETICA, m_size);
        m_pad = ScaleForDpi(4, dpi);
        int width = 0, height = 0;
        fl_measure(m_text.c_str(), width, height, 0);
        size(width + 2 * m_pad, height + 2 * m_pad);
    }

    void ShowNear(int pointerX, int pointerY) {
        int sx = 0, sy = 0, sw = 0, sh = 0;
        Fl::screen_xywh(sx, sy, sw, sh, pointerX, pointerY);
        // Below the pointer if there is room, else above it (a panel at the bottom).
        int x = std::min(pointerX, sx + sw - w());
        int y = pointerY + 20 + h() <= sy + sh ? pointerY + 20 : pointerY - 4 - h();
        position(std::max(sx, x), std::max(sy, y));
        show();
    }

    void draw() override {
        draw_box();
        fl_font(FL_HELVETICA, m_size);
        fl_color(FL_BLACK);
        fl_draw(m_text.c_str(), m_pad, m_pad, w() - 2 * m_pad, h() - 2 * m_pad, FL_ALIGN_TOP_LEFT, nullptr,
                0);
    }

private:
    std::string m_text;
    int m_size;
    int m_pad = 0;
};

TrayIcon::TrayIcon(const DisplayContext& context, Window manager, const std::string& name, std::string tip,
                   std::function<void(std::intptr_t)> onMouse, std::function<void()> onLost)
    : m_display(context.display), m_atoms(context.atoms), m_dpi(context.dpi), m_manager(manager),
      m_tip(std::move(tip)), m_onMouse(std::move(onMouse)), m_onLost(std::move(onLost)),
      m_visual(HostAlphaVisual(m_display, context.atoms, manager)),
      m_colormap(m_visual ? UniqueColormap(m_display, XCreateColormap(m_display, DefaultRootWindow(m_display),
                                                                      m_visual, AllocNone))
                          : UniqueColormap()),
      m_width(IconSize(m_display, context.atoms, manager, m_dpi)), m_height(m_width),
      m_window(m_display,
               CreateIconWindow(m_display, context.atoms, name, m_width, m_visual, m_colormap.get())) {
    // To hear of the manager's end, and with it of the icon's. The manager may have gone since its
    // selection was read: the icon then knows it was not asked.
    ErrorTrap trap(m_display);
    XSelectInput(m_display, m_manager, StructureNotifyMask);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = m_manager;
    request.xclient.message_type = context.atoms.netSystemTrayOpcode;
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = SystemTrayRequestDock;
    request.xclient.data.l[2] = static_cast<long>(m_window.get());
    XSendEvent(m_display, m_manager, False, NoEventMask, &request);
    m_asked = !trap.Failed();
}

TrayIcon::~TrayIcon() {
    Fl::remove_timeout(&TrayIcon::OnTipTimeout, this);
    Fl::remove_timeout(&TrayIcon::OnDraw, this);
}

bool TrayIcon::Handle(const XEvent& event) {
    if (event.xany.window != m_window.get())
        return false;
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0)
            AskToDraw();
        break;
    case ConfigureNotify:
        if (event.xconfigure.width != m_width || event.xconfigure.height != m_height) {
            m_width = event.xconfigure.width;
            m_height = event.xconfigure.height;
            AskToDraw();
        }
        break;
    case ReparentNotify:
        // Into the host's socket, or given back to the root: a host that lets go of the icon
        // without ending has dropped it.
        if (m_state.Lost(event.xreparent.parent != DefaultRootWindow(m_display) ? IconEvent::Embedded
                                                                                : IconEvent::GivenBack))
            m_onLost();
        break;
    case MapNotify:
        m_state.Lost(IconEvent::Mapped);
        break;
    case UnmapNotify:
        m_state.Lost(IconEvent::Unmapped);
        break;
    case DestroyNotify:
        // Destroyed with the host's socket, and the picture drawn on it with it.
        m_windowPicture.Forget();
        m_window.Forget();
        if (m_state.Lost(IconEvent::Destroyed))
            m_onLost();
        break;
    case ButtonPress: {
        HideTip();
        const XButtonEvent& press = event.xbutton;
        // FLTK grabs the pointer for a menu with the time of the last event it knows of; a press
        // that FLTK never saw must count, or the grab would come too late for the server.
        fl_event_time = press.time;
        if (press.button == Button1) {
            // The server's time is a 32-bit count of milliseconds, whatever the width of Time.
            const bool second =
                m_leftPresses.IsSecond(static_cast<std::uint32_t>(press.time), {press.x_root, press.y_root});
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

bool TrayIcon::EmbedderShows() const {
    const Window root = DefaultRootWindow(m_display);
    std::vector<EmbedderWindow> line;
    for (Window window = m_window.get(); window != root;) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display, window, &attributes))
            return false;
        const std::vector<long> opacity =
            WindowProperty(m_display, window, m_atoms.netWmWindowOpacity, XA_CARDINAL);
        line.push_back(
            {attributes.map_state == IsViewable, !opacity.empty() && (opacity[0] & 0xFFFFFFFF) == 0});
        Window rootReturn = 0, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, window, &rootReturn, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == root)
            return velmora::EmbedderShows(line,
                                          {attributes.x, attributes.y, attributes.x + attributes.width,
                                           attributes.y + attributes.height},
                                          {0, 0, DisplayWidth(m_display, DefaultScreen(m_display)),
                                           DisplayHeight(m_display, DefaultScreen(m_display))});
        window = parent;
    }
    return false;
}

void TrayIcon::AskToDraw() {
    if (m_drawAsked)
        return;
    m_drawAsked = true;
    const bool kept = FaceOf(FaceSize(m_width, m_height)) != nullptr;
    Fl::add_timeout(kept ? 0.0 : std::max(0.0, m_nextNewFace - MonotonicSeconds()), &TrayIcon::OnDraw, this);
}

void TrayIcon::OnDraw(void* self) {
    auto& icon = *static_cast<TrayIcon*>(self);
    icon.m_drawAsked = false;
    icon.Draw();
}

void TrayIcon::Draw() {
    if (!m_window)
        return;
    const int size = FaceSize(m_width, m_height);
    if (size <= 0)
        return;
    const Face* face = FaceOf(size);
    if (!face)
        face = MakeFace(size);
    if (!face)
        return;
    if (!m_windowPicture) {
        XRenderPictFormat* format = XRenderFindVisualFormat(
            m_display, m_visual ? m_visual : DefaultVisual(m_display, DefaultScreen(m_display)));
        if (!format)
            return;
        m_windowPicture =
            UniquePicture(m_display, XRenderCreatePicture(m_display, m_window.get(), format, 0, nullptr));
    }
    XClearWindow(m_display, m_window.get());
    XRenderComposite(m_display, PictOpOver, face->picture.get(), None, m_windowPicture.get(), 0, 0, 0, 0,
                     (m_width - size) / 2, (m_height - size) / 2, static_cast<unsigned>(size),
                     static_cast<unsigned>(size));
    XFlush(m_display);
}

const TrayIcon::Face* TrayIcon::FaceOf(int size) const {
    const auto kept =
        std::find_if(m_faces.begin(), m_faces.end(), [size](const Face& face) { return face.size == size; });
    return kept != m_faces.end() ? &*kept : nullptr;
}

const TrayIcon::Face* TrayIcon::MakeFace(int size) {
    // The host decides the icon's size: the face is drawn afresh for it rather than a bitmap scaled.
    const double start = MonotonicSeconds();
    const std::vector<std::uint8_t> rgba = ClockIcon(size);
    const double end = MonotonicSeconds();
    m_nextNewFace = end + std::max(NewFaceSeconds, NewFaceShare * (end - start));
    std::vector<std::uint32_t> argb(rgba.size() / 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        // Render's ARGB32 wants premultiplied colour.
        const std::uint32_t a = rgba[i * 4 + 3];
        const auto premultiplied = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        argb[i] = a << 24 | premultiplied(rgba[i * 4]) << 16 | premultiplied(rgba[i * 4 + 1]) << 8 |
                  premultiplied(rgba[i * 4 + 2]);
    }
    XImage* image = XCreateImage(m_display, nullptr, 32, ZPixmap, 0, reinterpret_cast<char*>(argb.data()),
                                 static_cast<unsigned>(size), static_cast<unsigned>(size), 32, 0);
    XRenderPictFormat* format = XRenderFindStandardFormat(m_display, PictStandardARGB32);
    if (!image || !format) {
        if (image) {
            image->data = nullptr;
            XDestroyImage(image);
        }
        return nullptr;
    }
    UniquePixmap pixmap(m_display, XCreatePixmap(m_display, m_window.get(), static_cast<unsigned>(size),
                                                 static_cast<unsigned>(size), 32));
    // The pixels are 32-bit words in this machine's byte order; Xlib swaps them if the server's differs.
    const std::uint32_t probe = 1;
    image->byte_order = *reinterpret_cast<const unsigned char*>(&probe) ? LSBFirst : MSBFirst;
    const GC gc = XCreateGC(m_display, pixmap.get(), 0, nullptr);
    XPutImage(m_display, pixmap.get(), gc, image, 0, 0, 0, 0, static_cast<unsigned>(size),
              static_cast<unsigned>(size));
    XFreeGC(m_display, gc);
    image->data = nullptr; // the pixels belong to argb
    XDestroyImage(image);
    UniquePicture picture(m_display, XRenderCreatePicture(m_display, pixmap.get(), format, 0, nullptr));
    if (m_faces.size() == KeptFaces)
        m_faces.erase(m_faces.begin());
    m_faces.push_back({size, std::move(pixmap), std::move(picture)});
    return &m_faces.back();
}

void TrayIcon::OnTipTimeout(void* self) {
    static_cast<TrayIcon*>(self)->ShowTip();
}

void TrayIcon::ShowTip() {
    if (!m_tipWindow)
        m_tipWindow = std::make_unique<TipWindow>(m_tip, m_dpi);
    const Point pointer = PointerPosition(m_display);
    m_tipWindow->ShowNear(pointer.x, pointer.y);
    // Named with its text, for those who read the screen by its windows' names.
    SetWindowName(m_display, m_atoms, fl_xid(m_tipWindow.get()), m_tip);
}

void TrayIcon::HideTip() {
    Fl::remove_timeout(&TrayIcon::OnTipTimeout, this);
    if (m_tipWindow)
        m_tipWindow->hide();
}

} // namespace velmora::x11
