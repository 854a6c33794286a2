/*
 * Names menu shortcuts, matches pressed keys to items and collects captions for accelerator
 * marking.
 */
#include "core/accelerators.hpp"
#include "platform/platform.hpp"

#include <algorithm>

namespace velmora::platform {

std::string ShortcutKeyName(std::uint16_t shortcut) {
    // 0x4070, Ctrl with F1, masks to 0x70 and yields "F1".
    const int key = shortcut & ShortcutKeyMask;
    if (key >= VkF1 && key <= VkF24)
        return std::string("F").append(std::to_string(key - VkF1 + 1));
    // These virtual-key codes equal the characters' ASCII codes, hence the plain cast.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    return {};
}

const MenuItemDesign* ItemWithShortcut(const std::vector<MenuItemDesign>& items, std::uint16_t pressed) {
    const auto found = std::find_if(items.begin(), items.end(), [pressed](const MenuItemDesign& item) {
        // Zero means no shortcut, so a pressed value of 0 matches nothing; modifiers must match
        // exactly.
        return item.shortcut && item.shortcut == pressed;
    });
    return found == items.end() ? nullptr : &*found;
}

std::vector<std::string> MenuCaptions(const std::vector<MenuItemDesign>& items) {
    std::vector<std::string_view> captions;
    for (const MenuItemDesign& item : items)
        captions.push_back(item.caption);
    return WithAccelerators(captions);
}

} // namespace velmora::platform
