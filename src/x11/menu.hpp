#pragma once

#include "platform/platform.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::x11 {

class X11Application;

// A shortcut as form descriptions store it, named as dbusmenu and the desktops name its keys: the
// modifiers, then the key ("Alt", "F4"); empty for none, or for a key without a name here.
std::vector<std::string> ShortcutKeyNames(std::uint16_t shortcut);

// A popup menu drawn by FLTK: the default item bold, separators as lines, shortcuts in their
// column, accelerators worked out afresh each time it opens.
class X11PopupMenu : public platform::PopupMenu {
public:
    X11PopupMenu(X11Application& application, std::vector<platform::MenuItemDesign> items);

    void Popup(Point at) override;
    // The item whose shortcut a key is (an FLTK key with its modifier bits), if any.
    const platform::MenuItemDesign* ItemForKey(int key) const;
    const std::vector<platform::MenuItemDesign>& Items() const { return m_items; }

private:
    class MenuWindow;

    X11Application& m_application;
    std::vector<platform::MenuItemDesign> m_items;
    MenuWindow* m_open = nullptr; // while it runs
};

} // namespace velmora::x11
