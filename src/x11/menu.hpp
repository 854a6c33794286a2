#pragma once

#include "platform/application_base.hpp"

#include <vector>

namespace velmora::x11 {

// A popup menu drawn by FLTK: the default item bold, separators as lines, shortcuts in their
// column, accelerators worked out afresh each time it opens. Of the application it needs only its
// loop (the chosen item's command is posted to it, and its end closes the menu) and the density.
class X11PopupMenu : public platform::PopupMenu {
public:
    X11PopupMenu(platform::ApplicationBase& application, int dpi,
                 std::vector<platform::MenuItemDesign> items);

    void Popup(Point at) override;
    // The item whose shortcut a key is (an FLTK key with its modifier bits), if any.
    const platform::MenuItemDesign* ItemForKey(int key) const;
    const std::vector<platform::MenuItemDesign>& Items() const { return m_items; }

private:
    class MenuWindow;

    platform::ApplicationBase& m_application;
    int m_dpi;
    std::vector<platform::MenuItemDesign> m_items;
    MenuWindow* m_open = nullptr; // while it runs
};

} // namespace velmora::x11
