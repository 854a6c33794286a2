#include "x11/menu.hpp"

#include "core/accelerators.hpp"
#include "core/dpi.hpp"
#include "core/popup.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace velmora::x11 {

namespace {

// FLTK's spelling of a shortcut stored as modifier bits plus a virtual-key code.
int FltkShortcut(std::uint16_t shortcut) {
    const std::string name = platform::ShortcutKeyName(shortcut);
    if (name.empty())
        return 0;
    const int virtualKey = shortcut & platform::ShortcutKeyMask;
    // FLTK's letter keys are the lower-case ones.
    const int key = name.size() == 1 ? virtualKey | 0x20 : FL_F + 1 + (virtualKey - platform::VkF1);
    return key | (shortcut & platform::ShortcutAlt ? FL_ALT : 0) |
           (shortcut & platform::ShortcutCtrl ? FL_CTRL : 0) |
           (shortcut & platform::ShortcutShift ? FL_SHIFT : 0);
}

// FltkShortcut the other way: a key FLTK reports, with its modifiers, as a form's shortcut; 0 for
// a key no shortcut can name.
std::uint16_t FormShortcut(int key) {
    const int code = key & FL_KEY_MASK;
    const int virtualKey = code >= 'a' && code <= 'z'              ? code - 'a' + 'A'
                           : code >= '0' && code <= '9'            ? code
                           : code >= FL_F + 1 && code <= FL_F + 24 ? platform::VkF1 + (code - FL_F - 1)
                                                                   : 0;
    if (!virtualKey)
        return 0;
    return static_cast<std::uint16_t>(virtualKey | (key & FL_ALT ? platform::ShortcutAlt : 0) |
                                      (key & FL_CTRL ? platform::ShortcutCtrl : 0) |
                                      (key & FL_SHIFT ? platform::ShortcutShift : 0));
}

// One row of the open menu: an item, and whether a separator line follows it.
struct Row {
    std::size_t item;     // index into the menu's items
    std::string text;     // the caption as drawn, without its '&'
    std::size_t marked;   // the position in text of the accelerator, or npos
    std::string shortcut; // the shortcut column's text
    bool bold;
    bool separatorAfter;
};

// A release this near the press that opened the menu ends that press, not a choice.
constexpr int ClickSlop = 3;
// A tray host may still hold the pointer from the press that asked for the menu: the grab is asked
// for again this often, for at most this long, and the menu closes unopened without it.
constexpr double GrabRetrySeconds = 0.02;
constexpr std::chrono::milliseconds GrabWait{1000};

} // namespace

// The open menu: an override-redirect window that takes the pointer and the keyboard for as long
// as it is open, and moves only when it is asked for again elsewhere. A row is chosen by a click (either
// button), by dragging the button that opened it onto the row and letting go, by Enter on the highlighted
// row, or by its accelerator key; Escape or a press anywhere else closes it with nothing chosen.
class X11PopupMenu::MenuWindow : public Fl_Menu_Window {
public:
    MenuWindow(std::vector<Row> rows, int dpi)
        : Fl_Menu_Window(0, 0, 1, 1), m_rows(std::move(rows)), m_size(ScaleForDpi(13, dpi)),
          m_padX(ScaleForDpi(8, dpi)), m_padY(ScaleForDpi(3, dpi)), m_gap(ScaleForDpi(7, dpi)) {
        end();
        set_override();
        set_menu_window();
        box(FL_UP_BOX);
        color(FL_BACKGROUND_COLOR);
        m_border = Fl::box_dx(box());
        int labels = 0, shortcuts = 0;
        for (const Row& row : m_rows) {
            fl_font(row.bold ? FL_HELVETICA_BOLD : FL_HELVETICA, m_size);
            labels = std::max(labels, static_cast<int>(std::lround(fl_width(row.text.c_str()))));
            fl_font(FL_HELVETICA, m_size);
            if (!row.shortcut.empty())
                shortcuts =
                    std::max(shortcuts, static_cast<int>(std::lround(fl_width(row.shortcut.c_str()))));
        }
        m_rowHeight = fl_height() + 2 * m_padY;
        const int width = 2 * m_border + 2 * m_padX + labels + (shortcuts ? 2 * m_padX + shortcuts : 0);
        int height = 2 * m_border;
        for (const Row& row : m_rows)
            height += m_rowHeight + (row.separatorAfter ? m_gap : 0);
        size(width, height);
    }

    // Shows it with a corner at the point and runs until it closes; the row chosen, if any.
    std::optional<std::size_t> Run(Point at, const std::function<bool()>& ended) {
        MoveTo(at);
        show();
        Fl::grab(this);
        bool grabbed = false;
        const auto giveUp = std::chrono::steady_clock::now() + GrabWait;
        while (!m_closed && !ended()) {
            // Every pointer event comes here, also over the program's other windows (the tray icon
            // among them), so that a press anywhere but on a row closes the menu.
            if (!grabbed) {
                grabbed =
                    XGrabPointer(fl_display, fl_xid(this), False,
                                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask,
                                 GrabModeAsync, GrabModeAsync, None, None, fl_event_time) == GrabSuccess;
                if (!grabbed && std::chrono::steady_clock::now() >= giveUp)
                    break;
            }
            Fl::wait(grabbed ? 1e20 : GrabRetrySeconds);
        }
        Fl::grab(nullptr);
        hide();
        return m_chosen;
    }

    // Puts it with a corner at the point, as if it had just opened there.
    void MoveTo(Point at) {
        int sx = 0, sy = 0, sw = 0, sh = 0;
        Fl::screen_xywh(sx, sy, sw, sh, at.x, at.y);
        const Point origin = PopupOrigin(at, {w(), h()}, {sx, sy, sx + sw, sy + sh});
        position(origin.x, origin.y);
        m_openedAt = at;
        m_heldSinceOpen = HeldButtons() != 0;
        Highlight(std::nullopt);
    }

    int handle(int event) override {
        const Point at{Fl::event_x_root(), Fl::event_y_root()};
        switch (event) {
        case FL_MOVE:
        case FL_DRAG:
            if (Moved(at))
                m_heldSinceOpen = false;
            Highlight(RowAt(at));
            return 1;
        case FL_PUSH:
            m_heldSinceOpen = false;
            if (!RowAt(at) && !Inside(at))
                Close(std::nullopt);
            return 1;
        case FL_RELEASE:
            // The end of the press that opened the menu, where it was pressed: the menu stays.
            if (std::exchange(m_heldSinceOpen, false) && !Moved(at))
                return 1;
            if (const std::optional<std::size_t> row = RowAt(at))
                Close(row);
            return 1;
        case FL_KEYBOARD:
        case FL_SHORTCUT:
            return Key(Fl::event_key());
        default:
            return Fl_Menu_Window::handle(event);
        }
    }

    void draw() override {
        // At the window's own origin: a window's x() and y() are its place on the screen.
        fl_draw_box(box(), 0, 0, w(), h(), color());
        int top = m_border;
        for (std::size_t index = 0; index < m_rows.size(); ++index) {
            const Row& row = m_rows[index];
            const bool lit = m_highlighted == index;
            if (lit) {
                fl_color(FL_SELECTION_COLOR);
                fl_rectf(m_border, top, w() - 2 * m_border, m_rowHeight);
            }
            const Fl_Color ink =
                lit ? fl_contrast(FL_FOREGROUND_COLOR, FL_SELECTION_COLOR) : FL_FOREGROUND_COLOR;
            const int baseline = top + m_padY + fl_height() - fl_descent();
            fl_color(ink);
            fl_font(row.bold ? FL_HELVETICA_BOLD : FL_HELVETICA, m_size);
            const int left = m_border + m_padX;
            fl_draw(row.text.c_str(), static_cast<int>(row.text.size()), left, baseline);
            if (row.marked != std::string::npos) {
                // The accelerator's letter underlined, as menus mark it.
                const int from =
                    left + static_cast<int>(fl_width(row.text.c_str(), static_cast<int>(row.marked)));
                const int to = from + static_cast<int>(fl_width(row.text.c_str() + row.marked, 1));
                fl_xyline(from, baseline + 1, to - 1);
            }
            if (!row.shortcut.empty()) {
                fl_font(FL_HELVETICA, m_size);
                const int width = static_cast<int>(std::lround(fl_width(row.shortcut.c_str())));
                fl_draw(row.shortcut.c_str(), w() - m_border - m_padX - width, baseline);
            }
            top += m_rowHeight;
            if (row.separatorAfter) {
                const int line = top + m_gap / 2 - 1;
                fl_color(FL_DARK3);
                fl_xyline(m_border + 1, line, w() - m_border - 2);
                fl_color(FL_LIGHT3);
                fl_xyline(m_border + 1, line + 1, w() - m_border - 2);
                top += m_gap;
            }
        }
    }

private:
    bool Inside(Point at) const { return at.x >= x() && at.x < x() + w() && at.y >= y() && at.y < y() + h(); }

    bool Moved(Point at) const {
        // In 64 bits: a host may ask for the menu at any point.
        return std::abs(std::int64_t{at.x} - m_openedAt.x) + std::abs(std::int64_t{at.y} - m_openedAt.y) >
               ClickSlop;
    }

    std::optional<std::size_t> RowAt(Point at) const {
        if (at.x < x() + m_border || at.x >= x() + w() - m_border)
            return std::nullopt;
        int top = y() + m_border;
        for (std::size_t index = 0; index < m_rows.size(); ++index) {
            if (at.y >= top && at.y < top + m_rowHeight)
                return index;
            top += m_rowHeight + (m_rows[index].separatorAfter ? m_gap : 0);
        }
        return std::nullopt;
    }

    void Highlight(std::optional<std::size_t> row) {
        if (row != m_highlighted) {
            m_highlighted = row;
            redraw();
        }
    }

    int Key(int key) {
        const std::size_t count = m_rows.size();
        switch (key) {
        case FL_Escape:
            Close(std::nullopt);
            return 1;
        case FL_Up:
            Highlight(m_highlighted ? (*m_highlighted + count - 1) % count : count - 1);
            return 1;
        case FL_Down:
            Highlight(m_highlighted ? (*m_highlighted + 1) % count : 0);
            return 1;
        case FL_Enter:
        case FL_KP_Enter:
        case ' ':
            if (m_highlighted)
                Close(m_highlighted);
            return 1;
        default:
            break;
        }
        for (std::size_t index = 0; index < count; ++index) {
            const Row& row = m_rows[index];
            if (row.marked != std::string::npos && key < 0x80 &&
                std::tolower(static_cast<unsigned char>(row.text[row.marked])) == key) {
                Close(index);
                return 1;
            }
        }
        return 1; // keys while the menu is open are the menu's
    }

    void Close(std::optional<std::size_t> row) {
        m_chosen = row;
        m_closed = true;
    }

    // The mouse buttons held down now.
    static unsigned HeldButtons() {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned buttons = 0;
        XQueryPointer(fl_display, DefaultRootWindow(fl_display), &root, &child, &rootX, &rootY, &windowX,
                      &windowY, &buttons);
        return buttons & (Button1Mask | Button2Mask | Button3Mask);
    }

    std::vector<Row> m_rows;
    int m_size;
    int m_padX;
    int m_padY;
    int m_gap;
    int m_border = 0;
    int m_rowHeight = 0;
    Point m_openedAt{};
    bool m_heldSinceOpen = false;
    std::optional<std::size_t> m_highlighted;
    std::optional<std::size_t> m_chosen;
    bool m_closed = false;
};

X11PopupMenu::X11PopupMenu(platform::ApplicationBase& application, int dpi,
                           std::vector<platform::MenuItemDesign> items)
    : m_application(application), m_dpi(dpi), m_items(std::move(items)) {}

void X11PopupMenu::Popup(Point at) {
    // Asked for while it is open (a host's request handled in the menu's own loop): the open menu
    // goes there, and no second one opens inside it.
    if (m_open) {
        m_open->MoveTo(at);
        return;
    }
    const std::vector<std::string> labels = platform::MenuCaptions(m_items);

    std::vector<Row> rows;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].IsSeparator()) {
            if (!rows.empty())
                rows.back().separatorAfter = true;
            continue;
        }
        ShownCaption shown = ReadCaption(labels[i]);
        Row row{i, std::move(shown.text), shown.accelerator, {}, m_items[i].isDefault, false};
        if (const int shortcut = FltkShortcut(m_items[i].shortcut))
            row.shortcut = fl_shortcut_label(static_cast<unsigned>(shortcut));
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        return;
    std::vector<std::size_t> itemOf;
    for (const Row& row : rows)
        itemOf.push_back(row.item);

    MenuWindow menu(std::move(rows), m_dpi);
    m_open = &menu;
    const std::optional<std::size_t> chosen = menu.Run(at, [this] { return m_application.Terminated(); });
    m_open = nullptr;
    if (!chosen)
        return;
    // After the menu has closed, as a chosen item's command arrives from the message loop.
    const platform::MenuItemDesign& item = m_items[itemOf[*chosen]];
    if (item.onClick)
        m_application.Post(item.onClick);
}

const platform::MenuItemDesign* X11PopupMenu::ItemForKey(int key) const {
    const std::uint16_t shortcut = FormShortcut(key);
    return shortcut ? platform::ItemWithShortcut(m_items, shortcut) : nullptr;
}

} // namespace velmora::x11
