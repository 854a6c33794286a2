#include "win32/menu.hpp"

#include "win32/text.hpp"
#include "win32/unique_handle.hpp"

#include <cstdint>
#include <string>

namespace velmora::win32 {

namespace {

// The shortcut column's text, as Windows menus spell it ("Alt+F4"); empty for a key without a name here.
std::wstring ShortcutText(std::uint16_t shortcut) {
    const std::string name = platform::ShortcutKeyName(shortcut);
    if (name.empty())
        return {};
    return std::wstring(shortcut & platform::ShortcutShift ? L"Shift+" : L"") +
           (shortcut & platform::ShortcutCtrl ? L"Ctrl+" : L"") +
           (shortcut & platform::ShortcutAlt ? L"Alt+" : L"") + Widen(name);
}

// The context code of a key message: set while Alt is held.
constexpr LPARAM AltHeld = 1 << 29;

} // namespace

PopupMenu::PopupMenu(platform::ApplicationBase& application, HWND owner,
                     std::vector<platform::MenuItemDesign> items)
    : m_application(application), m_owner(owner), m_items(std::move(items)) {}

void PopupMenu::Popup(Point at) {
    const std::vector<std::string> labels = platform::MenuCaptions(m_items);

    const MenuHandle menu(CreatePopupMenu());
    if (!menu)
        throw platform::Error(LastErrorText());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const platform::MenuItemDesign& item = m_items[i];
        if (item.IsSeparator()) {
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::wstring text = Widen(labels[i]);
        if (const std::wstring shortcut = ShortcutText(item.shortcut); !shortcut.empty())
            text += L"\t" + shortcut;
        // Command 0 means "nothing chosen": items are numbered from 1.
        AppendMenuW(menu.get(), MF_STRING, i + 1, text.c_str());
        if (item.isDefault)
            SetMenuDefaultItem(menu.get(), static_cast<UINT>(i), TRUE);
    }
    // Opened from the notification area, the program is in the background: a menu whose owner is not
    // the foreground window does not close when the user clicks elsewhere, and without a message
    // after it the switch is not finished and the next menu closes again at once.
    SetForegroundWindow(m_owner);
    const auto chosen = static_cast<std::size_t>(TrackPopupMenu(
        menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y,
        0, m_owner, nullptr));
    PostMessageW(m_owner, WM_NULL, 0, 0);
    // After the menu's own loop has ended, as the command message of a chosen item would arrive.
    if (chosen > 0 && m_items[chosen - 1].onClick)
        m_application.Post(m_items[chosen - 1].onClick);
}

const platform::MenuItemDesign* PopupMenu::ItemForKey(WPARAM virtualKey, LPARAM keyFlags) const {
    // Alt comes with the message itself; Ctrl and Shift as the keyboard stood when it was sent.
    const auto pressed = static_cast<std::uint16_t>(
        (virtualKey & platform::ShortcutKeyMask) | (keyFlags & AltHeld ? platform::ShortcutAlt : 0) |
        (GetKeyState(VK_CONTROL) < 0 ? platform::ShortcutCtrl : 0) |
        (GetKeyState(VK_SHIFT) < 0 ? platform::ShortcutShift : 0));
    return platform::ItemWithShortcut(m_items, pressed);
}

} // namespace velmora::win32
