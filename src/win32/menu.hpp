#pragma once

#include <windows.h>

#include "platform/application_base.hpp"

#include <vector>

namespace velmora::win32 {

// A popup menu, built afresh each time it opens so that its accelerators are worked out anew; the
// default item bold, the shortcuts in their column. Of the application it needs only its loop, to
// post the chosen item's command to, and its window, which owns the open menu.
class PopupMenu final : public platform::PopupMenu {
public:
    PopupMenu(platform::ApplicationBase& application, HWND owner,
              std::vector<platform::MenuItemDesign> items);

    void Popup(Point at) override;
    // The item whose shortcut a key press is, if any.
    const platform::MenuItemDesign* ItemForKey(WPARAM virtualKey, LPARAM keyFlags) const;

private:
    platform::ApplicationBase& m_application;
    HWND m_owner;
    std::vector<platform::MenuItemDesign> m_items;
};

} // namespace velmora::win32
