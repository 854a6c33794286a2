/*
 * Checks that different spellings of one X display reduce to one name, and that DisplayKey turns a
 * name into a fixed-length key which agrees for those spellings. The tables give local, network
 * and unrecognised names with the result expected of each; the key tests then compare pairs of
 * spellings and the shape of the key.
 */
#include "core/display_name.hpp"
#include "core/instance_key.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct DisplayCase {
    const char* name;
    const char* canonical;
};

// Quoted, so that the empty name is still visible in a failure message.
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.name);
}

class CanonicalDisplayNameTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(CanonicalDisplayNameTest, SpellsEachDisplayOneWay) {
    EXPECT_EQ(CanonicalDisplayName(GetParam().name), GetParam().canonical);
}

// The screen number, the word unix in either case and a host after "unix/" all fall away, leaving
// the display number without leading zeros: "UNIX:1.0" gives ":1", and ":00.0" keeps one zero.
INSTANTIATE_TEST_SUITE_P(LocalSocket, CanonicalDisplayNameTest,
                         testing::Values(DisplayCase{":1", ":1"}, DisplayCase{":1.0", ":1"},
                                         DisplayCase{":1.2", ":1"}, DisplayCase{"unix:1", ":1"},
                                         DisplayCase{"UNIX:1.0", ":1"}, DisplayCase{"unix/:1", ":1"},
                                         DisplayCase{"unix/somehost:1", ":1"}, DisplayCase{":01", ":1"},
                                         DisplayCase{":0", ":0"}, DisplayCase{":00.0", ":0"},
                                         DisplayCase{":12", ":12"}));

// The host stays, in lower case, without protocol or brackets. The last colon is the one before
// the number, so "inet6/[::1]:3" becomes "::1:3".
INSTANTIATE_TEST_SUITE_P(
    Network, CanonicalDisplayNameTest,
    testing::Values(DisplayCase{"localhost:1", "localhost:1"}, DisplayCase{"localhost:10.0", "localhost:10"},
                    DisplayCase{"LocalHost:1", "localhost:1"}, DisplayCase{"tcp/localhost:1", "localhost:1"},
                    DisplayCase{"Desk.Example.ORG:0.1", "desk.example.org:0"},
                    DisplayCase{"inet6/[::1]:3", "::1:3"}, DisplayCase{"[::1]:3.0", "::1:3"},
                    DisplayCase{"10.0.0.7:2", "10.0.0.7:2"}));

// Names the X libraries would not read as host and number are not guessed at.
INSTANTIATE_TEST_SUITE_P(OtherForms, CanonicalDisplayNameTest,
                         testing::Values(DisplayCase{"/tmp/.X11-unix/X1", "/tmp/.X11-unix/X1"},
                                         DisplayCase{"/Tmp/org.x:0", "/Tmp/org.x:0"}, DisplayCase{"", ""},
                                         DisplayCase{"Host", "Host"}, DisplayCase{":", ":"},
                                         DisplayCase{":x", ":x"}, DisplayCase{":1.", ":1."},
                                         DisplayCase{":1.0.0", ":1.0.0"}, DisplayCase{"host:1a", "host:1a"}));

TEST(DisplayKeyTest, SameDisplayGivesSameKeyAnotherDisplayAnother) {
    EXPECT_EQ(DisplayKey(":1"), DisplayKey("unix:1.0"));
    EXPECT_EQ(DisplayKey("Box:1"), DisplayKey("box:1.1"));
    EXPECT_NE(DisplayKey(":1"), DisplayKey(":2"));
    // A network name for the same machine still counts as another display; localhost is not folded
    // into the local socket.
    EXPECT_NE(DisplayKey(":1"), DisplayKey("localhost:1"));
    // One name is the start of the other, so a key that ignored the end of the name would fail
    // here.
    EXPECT_NE(DisplayKey(":1"), DisplayKey(":10"));
}

TEST(DisplayKeyTest, IsSixteenHexDigitsWhateverTheName) {
    // Covers the empty name, a long one, and one with a line break and bytes outside ASCII.
    for (const char* name :
         {"", ":0", "averyveryveryverylonghostname.example.org:65535.7", "/tmp/\xc3\xa9\n"}) {
        const std::string key = DisplayKey(name);
        EXPECT_EQ(key.size(), 16u) << name;
        // Capital hex digits fail as well, so the spelling of a key is fixed too.
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    }
}

} // namespace
} // namespace velmora
