/*
 * Runs EmbeddedIcon and EmbedderShows through tables of cases. The first test replays a sequence
 * of host events into a fresh icon and compares what every call returned, then the state left at
 * the end. The second asks whether a line of nested windows, with the outermost one's rectangle,
 * can be seen on a 1024 x 768 screen.
 */
#include "core/embedded_icon.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

using enum IconEvent;

TEST(EmbeddedIconTest, IsLostWhenTheHostLetsGoOfItOrDestroysIt) {
    const struct {
        std::vector<IconEvent> events;
        // One answer per event, since the loss is reported by the call that causes it: {Embedded,
        // GivenBack, GivenBack} gives false, true, false, as the second release finds nothing
        // held.
        std::vector<bool> lost;
        bool embedded;
        // Needs both the embedding and the mapping, in either order; Unmapped clears this one but
        // leaves embedded set and reports no loss.
        bool mappedInHost;
    } cases[] = {
        {{Embedded, Mapped}, {false, false}, true, true},
        // Mapped before the reparent, as hosts may do it.
        {{Mapped, Embedded}, {false, false}, true, true},
        {{Embedded, Mapped, Unmapped}, {false, false, false}, true, false},
        {{Embedded, Mapped, GivenBack}, {false, false, true}, false, false},
        // Given back before the host ever took it: nothing was held.
        {{GivenBack}, {false}, false, false},
        {{Embedded, GivenBack, GivenBack}, {false, true, false}, false, false},
        // Taken from one socket into another.
        {{Embedded, Embedded, Mapped}, {false, false, false}, true, true},
        {{Embedded, Mapped, Destroyed}, {false, false, true}, false, false},
        {{Destroyed}, {true}, false, false},
        // A host that embeds it again after giving it back holds it again.
        {{Embedded, GivenBack, Embedded, Mapped}, {false, true, false, false}, true, true},
    };
    for (const auto& c : cases) {
        EmbeddedIcon icon;
        std::vector<bool> lost;
        for (const IconEvent event : c.events)
            lost.push_back(icon.Lost(event));
        const auto where = testing::Message() << "after " << c.events.size() << " events, the first "
                                              << static_cast<int>(c.events.front());
        EXPECT_EQ(lost, c.lost) << where;
        EXPECT_EQ(icon.Embedded(), c.embedded) << where;
        EXPECT_EQ(icon.MappedInHost(), c.mappedInHost) << where;
    }
}

TEST(EmbedderShowsTest, OnlyViewableOpaqueWindowsPartlyOnTheScreen) {
    const Rect screen{0, 0, 1024, 768};
    const EmbedderWindow shown{true, false};
    const struct {
        const char* what;
        // Innermost window first, outermost last. An unmapped or transparent one hides the icon,
        // and an empty line shows nothing even with outermost on the screen.
        std::vector<EmbedderWindow> line;
        // Right and bottom are exclusive: {-31, 0, 1, 32} still covers column 0, while {-32, 0, 0,
        // 32} ends before it.
        Rect outermost;
        bool shows;
    } cases[] = {
        {"a panel at the bottom", {shown, shown, shown}, {0, 738, 1024, 768}, true},
        {"an unmapped socket", {shown, {false, false}, shown}, {0, 738, 1024, 768}, false},
        {"an unmapped panel", {shown, shown, {false, false}}, {0, 738, 1024, 768}, false},
        {"a transparent container", {shown, {true, true}}, {0, 0, 32, 32}, false},
        {"a transparent icon", {{true, true}}, {0, 0, 32, 32}, false},
        {"partly off the left", {shown}, {-31, 0, 1, 32}, true},
        {"just off the left", {shown}, {-32, 0, 0, 32}, false},
        {"just off the right", {shown}, {1024, 0, 1056, 32}, false},
        {"just off the top", {shown}, {0, -32, 32, 0}, false},
        {"just off the bottom", {shown}, {0, 768, 32, 800}, false},
        {"partly off the bottom", {shown}, {0, 767, 32, 799}, true},
        {"no window at all", {}, {0, 0, 32, 32}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmbedderShows(c.line, c.outermost, screen), c.shows) << c.what;
}

} // namespace
} // namespace velmora
