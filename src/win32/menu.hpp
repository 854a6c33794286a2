#pragma once

#include <windows.h>

#include "platform/platform.hpp"

#include <cstdint>
#include <vector>

namespace velmora::win32 {

class Application;

// A popup menu, built afresh each time it opens so that its accelerators are worked out anew; the
// default item bold, the shortcuts in their column.
class PopupMenu final : public platform::PopupMenu {
public:
    PopupMenu(Application& application, std::vector<platform::MenuItemDesign> items);

    void Popup(Point at) override;
    // The item whose shortcut a key press is, if any.
    const platform::MenuItemDesign* ItemForKey(WPARAM virtualKey, LPARAM keyFlags) const;

private:
    Application& m_application;
    std::vector<platform::MenuItemDesign> m_items;
};

} // namespace velmora::win32
