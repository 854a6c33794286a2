#pragma once

#include "platform/platform.hpp"

#include <vector>

namespace velmora::x11 {

class X11Application;

// A popup menu drawn by FLTK: the default item bold, separators as lines, shortcuts in their
// column, accelerators worked out afresh each time it opens.
class X11PopupMenu : public platform::PopupMenu {
public:
    X11PopupMenu(X11Application& application, std::vector<platform::MenuItemDesign> items);

    void Popup(Point at) override;
    // The item whose shortcut a key is (an FLTK key with its modifier bits), if any.
    const platform::MenuItemDesign* ItemForKey(int key) const;

private:
    X11Application& m_application;
    std::vector<platform::MenuItemDesign> m_items;
};

} // namespace velmora::x11
