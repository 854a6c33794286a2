#include "x11/x11_menu.hpp"

#include "core/accelerators.hpp"
#include "core/dpi.hpp"
#include "x11/x11_application.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <string>

namespace velmora::x11 {

namespace {

constexpr std::uint16_t AltBit = 0x8000;
constexpr std::uint16_t CtrlBit = 0x4000;
constexpr std::uint16_t ShiftBit = 0x2000;
constexpr std::uint16_t VirtualKeyF1 = 0x70;

// FLTK's spelling of a shortcut stored as modifier bits plus a virtual-key code.
int FltkShortcut(std::uint16_t shortcut) {
    if (!shortcut)
        return 0;
    int key = 0;
    const int virtualKey = shortcut & 0xFF;
    if (virtualKey >= VirtualKeyF1 && virtualKey < VirtualKeyF1 + 24)
        key = FL_F + 1 + (virtualKey - VirtualKeyF1);
    else if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        key = virtualKey | 0x20; // FLTK's letter keys are the lower-case ones
    if (!key)
        return 0;
    return key | (shortcut & AltBit ? FL_ALT : 0) | (shortcut & CtrlBit ? FL_CTRL : 0) |
           (shortcut & ShiftBit ? FL_SHIFT : 0);
}

} // namespace

X11PopupMenu::X11PopupMenu(X11Application& application, std::vector<platform::MenuItemDesign> items)
    : m_application(application), m_items(std::move(items)) {}

void X11PopupMenu::Popup(Point at) {
    std::vector<std::string_view> captions;
    for (const platform::MenuItemDesign& item : m_items)
        captions.push_back(item.caption);
    const std::vector<std::string> labels = WithAccelerators(captions);

    // FLTK's table: one entry an item, a separator drawn as the line under the item before it.
    std::vector<Fl_Menu_Item> table;
    std::vector<std::size_t> itemOf;
    const int size = ScaleForDpi(13, m_application.dpi());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].caption == "-") {
            if (!table.empty())
                table.back().flags |= FL_MENU_DIVIDER;
            continue;
        }
        Fl_Menu_Item entry{};
        entry.text = labels[i].c_str();
        entry.shortcut_ = FltkShortcut(m_items[i].shortcut);
        entry.labeltype_ = FL_NORMAL_LABEL;
        entry.labelfont_ = m_items[i].isDefault ? FL_HELVETICA_BOLD : FL_HELVETICA;
        entry.labelsize_ = static_cast<Fl_Fontsize>(size);
        entry.labelcolor_ = FL_FOREGROUND_COLOR;
        table.push_back(entry);
        itemOf.push_back(i);
    }
    if (table.empty())
        return;
    table.push_back(Fl_Menu_Item{});

    // FLTK's menus grab the pointer through a window of the program's: a one-pixel one at the
    // point stands in for the owner, and places the menu there.
    Fl_Window anchor(at.x, at.y, 1, 1);
    anchor.border(0);
    anchor.set_override();
    Fl_Menu_Button button(0, 0, 1, 1);
    button.textsize(static_cast<Fl_Fontsize>(size));
    anchor.end();
    anchor.show();
    // Opened by a press that has not been released yet (the tray's right button): its release
    // over nothing of the menu's must not close it at once.
    const X11Application::HeldPressRelease held(m_application);
    const Fl_Menu_Item* picked = table.front().pulldown(0, 0, 0, 0, nullptr, &button);
    anchor.hide();
    if (!picked)
        return;
    const platform::MenuItemDesign& item = m_items[itemOf[static_cast<std::size_t>(picked - table.data())]];
    if (item.onClick)
        m_application.Post(item.onClick);
}

const platform::MenuItemDesign* X11PopupMenu::ItemForKey(int key) const {
    const auto found =
        std::find_if(m_items.begin(), m_items.end(), [key](const platform::MenuItemDesign& item) {
            return item.shortcut && FltkShortcut(item.shortcut) == key;
        });
    return found == m_items.end() ? nullptr : &*found;
}

} // namespace velmora::x11
