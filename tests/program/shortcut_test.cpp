#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace {

TEST(ShortcutKeyNameTest, NamesFunctionKeysDigitsAndCapitalsOnly) {
    // Modifier flags are or-ed onto the key code and leave no trace in the name; 0x87 is the last
    // function key, so 0x88 yields an empty name.
    const struct {
        std::uint16_t shortcut;
        const char* name;
    } cases[] = {
        {platform::ShortcutAlt | 0x73, "F4"},
        {0x70, "F1"},
        {0x87, "F24"},
        {0x88, ""},
        {platform::ShortcutCtrl | platform::ShortcutShift | 'A', "A"},
        {'Z', "Z"},
        {'7', "7"},
        {0x61, ""}, // the keypad's 1, not a lower-case letter
        {platform::ShortcutAlt, ""},
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ShortcutKeyName(c.shortcut), c.name) << std::hex << c.shortcut;
}

TEST(MenuCaptionsTest, MarksEachItemsAcceleratorInTurn) {
    const std::vector<platform::MenuItemDesign> items{
        {.caption = "Show/Hide"}, {.caption = "Save"}, {.caption = "-"}, {.caption = "E&xit"}};
    // Show/Hide has taken S, so Save is marked at its a; the separator gets no mark and E&xit
    // keeps its own.
    EXPECT_EQ(platform::MenuCaptions(items), (std::vector<std::string>{"&Show/Hide", "S&ave", "-", "E&xit"}));
}

TEST(ItemWithShortcutTest, FindsTheItemOfTheKeyWithExactlyItsModifiers) {
    constexpr std::uint16_t AltF4 = platform::ShortcutAlt | (platform::VkF1 + 3);
    const std::vector<platform::MenuItemDesign> items{
        {.caption = "Show/Hide"}, {.caption = "-"}, {.caption = "Exit", .shortcut = AltF4}};
    EXPECT_EQ(platform::ItemWithShortcut(items, AltF4), &items[2]);
    for (const std::uint16_t other :
         {std::uint16_t(platform::VkF1 + 3), std::uint16_t(AltF4 | platform::ShortcutCtrl),
          std::uint16_t(platform::ShortcutAlt | platform::VkF1), std::uint16_t(0)})
        EXPECT_EQ(platform::ItemWithShortcut(items, other), nullptr) << std::hex << other;
}

} // namespace
} // namespace velmora
