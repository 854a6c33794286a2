/*
 * Checks how a desktop entry's text is made from the program's own keys and the text of the entry
 * that was there before. Everything happens on strings in memory. The small cases compare the
 * whole result, while the large ones look only for the user's Hidden=true, since their results are
 * too long to spell out. Two limits shape the data: MaxDesktopEntrySize bounds what is written,
 * MaxDesktopEntryReadSize bounds how much of the old text is looked at. The last suite tests which
 * strings FitsDesktopEntry accepts.
 */
#include "core/desktop_entry.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

TEST(DesktopEntryTextTest, NewEntryNamesTheProgramItsTryExecAndIcon) {
    // The whole text is compared, so the order of the keys and the final line break are part of
    // what is promised. An empty tryExec leaves its line out instead of writing an empty value.
    EXPECT_EQ(DesktopEntryText({.name = "Vemora Mini 3",
                                .exec = "\"/usr/bin/velmora3\"",
                                .tryExec = "/usr/bin/velmora3",
                                .icon = "velmora3"},
                               ""),
              "[Desktop Entry]\nType=Application\nName=Vemora Mini 3\nExec=\"/usr/bin/velmora3\"\n"
              "TryExec=/usr/bin/velmora3\nIcon=velmora3\n");
    // An entry that starts another program has no TryExec, nor keeps the one it had.
    EXPECT_EQ(DesktopEntryText({.name = "N", .exec = "x", .tryExec = "", .icon = "i"},
                               "[Desktop Entry]\nTryExec=/old/velmora3\n"),
              "[Desktop Entry]\nType=Application\nName=N\nExec=x\nIcon=i\n");
}

struct RewriteCase {
    // Free text: the suite is instantiated without a name generator, so gtest numbers the tests
    // and this only shows in the output through PrintTo. Spaces and commas are therefore fine.
    const char* name;
    // A std::string and not a C string, because one case has a NUL byte in the middle, which would
    // end a C string early.
    std::string previous;
    std::string written;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr DesktopEntryKeys Keys{.name = "N", .exec = "\"/bin/v\"", .tryExec = "/bin/v", .icon = "v"};
// What Keys gives with no previous entry, 76 bytes long; the first case checks just that. It must
// change together with Keys, and it must stay above Room, whose initialiser takes its size:
// globals of one file are initialised in the order they are written.
const std::string Main =
    "[Desktop Entry]\nType=Application\nName=N\nExec=\"/bin/v\"\nTryExec=/bin/v\nIcon=v\n";

class RewriteTest : public testing::TestWithParam<RewriteCase> {};

// Beyond the expected text, each case has to satisfy three general rules: the result stays within
// the size limit, reading it changes nothing, and rewriting it changes nothing. An expected text
// that breaks one of them fails even when it matches the result.
TEST_P(RewriteTest, KeepsTheUsersValidLinesAndMendsOrDropsTheRest) {
    const std::string written = DesktopEntryText(Keys, GetParam().previous);
    EXPECT_EQ(written, GetParam().written);
    EXPECT_LE(written.size(), MaxDesktopEntrySize) << "a reader takes it whole";
    EXPECT_EQ(DesktopEntryAsRead(written), written) << "reads back as it is";
    EXPECT_EQ(DesktopEntryText(Keys, written), written) << "a second rewrite changes nothing";
}

using namespace std::string_literals;

// Comment lines of 64 bytes each, line break included.
std::string Lines64(std::size_t count) {
    // A '#', 62 dots and the line break make the 64 bytes; a count of 0 gives an empty string.
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += "#" + std::string(62, '.') + "\n";
    return text;
}

// One comment line of the given bytes, line break included.
std::string Comment(std::size_t bytes) {
    // Needs at least 2 bytes, for the '#' and the line break: with fewer, the unsigned subtraction
    // wraps round to a huge length. A change to Keys or to the limit moves Room % 64, which is
    // passed here and must stay at 2 or more.
    return "#" + std::string(bytes - 2, '-') + "\n";
}

// What the rewrite leaves for the user's lines beside our keys and Hidden=true.
const std::size_t Room = MaxDesktopEntrySize - Main.size() - "Hidden=true\n"s.size();

// The limit cases rest on whole lines: Main, Hidden=true and a filler of Room bytes come to the
// limit exactly, and with one byte more the last comment goes entirely instead of being cut short.
// Hidden, OnlyShowIn and X-GNOME-Autostart-enabled are the off switches here, and filler gives way
// to them even when they stand after it. Among the other cases, a repeated key keeps its last
// value, and a boolean is mended where its meaning is plain: yes becomes true, 1 stays as it is,
// and maybe loses its line.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewriteTest,
    testing::Values(
        RewriteCase{"no previous entry, or an empty one", "", Main},
        RewriteCase{"blank lines only", "\n \n", "\n\n" + Main},
        RewriteCase{"CRLF, no final line break",
                    "[Desktop Entry]\r\nType=Application\r\nName=Old\r\nExec=old\r\nHidden=true\r\n"
                    "X-GNOME-Autostart-enabled=false",
                    Main + "Hidden=true\nX-GNOME-Autostart-enabled=false\n"},
        RewriteCase{
            "every line and group of the user's, in their order",
            "[Desktop Entry]\nComment=Mine\nName[de]=Meins\n# after login\nX-GNOME-Autostart-Delay=5\n"
            "\nX-KDE-autostart-phase=2\nOnlyShowIn=XFCE;\n[X-Other]\nAnything=goes\n# here\n",
            Main + "Comment=Mine\nName[de]=Meins\n# after login\nX-GNOME-Autostart-Delay=5\n\n"
                   "X-KDE-autostart-phase=2\nOnlyShowIn=XFCE;\n[X-Other]\nAnything=goes\n# here\n"},
        RewriteCase{"leading comments stay on top", "# mine\n\n[Desktop Entry]\nHidden=true\n",
                    "# mine\n\n" + Main + "Hidden=true\n"},
        RewriteCase{"our keys replaced, localised ones the user's",
                    "[Desktop Entry]\nType=Link\nName=Old\nName[de]=Alt\nExec=/old/v\nTryExec=/old/v\n"
                    "Icon=old\nIcon[de]=alt\nName = Spaced\n",
                    Main + "Name[de]=Alt\nIcon[de]=alt\n"},
        RewriteCase{"a repeated key: the last, as desktops read it",
                    "[Desktop Entry]\nHidden=true\nX-A=1\nHidden=false\nX-A = 2\n[X-B]\nK=1\nK=2\n",
                    Main + "Hidden=false\nX-A = 2\n[X-B]\nK=2\n"},
        RewriteCase{"a repeated group merged into its first",
                    "[Desktop Entry]\nHidden=true\n[X-Other]\nA=1\n[Desktop Entry]\nHidden=false\nComment=c\n"
                    "[X-Other]\nB=2\n",
                    Main + "Hidden=false\nComment=c\n[X-Other]\nA=1\nB=2\n"},
        RewriteCase{"the main group first", "[X-Other]\nA=1\n[Desktop Entry]\nHidden=true\n",
                    Main + "Hidden=true\n[X-Other]\nA=1\n"},
        RewriteCase{"invalid UTF-8 where the validator rejects it",
                    "# caf\xe9\n[Desktop Entry]\nComment=caf\xe9\nName[fr]=caf\xe9\nKeywords=caf\xe9;\n"
                    "Path=/caf\xe9\nX-Note=caf\xe9\n[X-Other]\nA=caf\xe9\n",
                    "# caf\xe9\n" + Main + "Path=/caf\xe9\nX-Note=caf\xe9\n[X-Other]\nA=caf\xe9\n"},
        RewriteCase{"lines that are no lines of an entry",
                    "Hidden=true\n[Desktop Entry]\ngarbage\n=x\n[X-A\nBad_Key=1\nBad Key=1\nName[]=x\n"
                    "Name[d!]=x\nName[de=x\nX-Ok=1\n",
                    Main + "X-Ok=1\n"},
        RewriteCase{
            "keys no Desktop Entry standard knows",
            "[Desktop Entry]\nFoo=1\nkey=v\nx-mate-autostart-enabled=false\nURL=http://x\nReadOnly=true\n"
            "X-MATE-Autostart-enabled=false\nEncoding=UTF-8\n",
            Main + "X-MATE-Autostart-enabled=false\nEncoding=UTF-8\n"},
        RewriteCase{"groups the validator rejects go with their lines",
                    "[Desktop Entry]\nX-A=1\n[Other]\nX-B=2\n# theirs\n[KDE Desktop Entry]\nHidden=true\n"
                    "[Desktop Action]\nX-C=3\n[Desktop Action open]\nName=Open\nExec=o\n[X-\x01]\nK=v\n"
                    "[X-Ok]\nK=v\n",
                    Main + "X-A=1\n[Desktop Action open]\nName=Open\nExec=o\n[X-Ok]\nK=v\n"},
        RewriteCase{
            "localised keys",
            "[Desktop Entry]\nName[de]=N\nComment[de]=K\nGenericName=G\nGenericName[de_DE.UTF-8@euro]=G\n"
            "Hidden[de]=true\nX-Tip[de]=t\n",
            Main + "Name[de]=N\nGenericName=G\nGenericName[de_DE.UTF-8@euro]=G\nX-Tip[de]=t\n"},
        RewriteCase{"booleans mended when plain, else dropped",
                    "[Desktop Entry]\nHidden=yes\nTerminal=True\nNoDisplay=1\nStartupNotify=maybe\n"
                    "DBusActivatable=false \nPrefersNonDefaultGPU= OFF\n",
                    Main + "Hidden=true\nTerminal=true\nNoDisplay=1\nDBusActivatable=false\n"
                           "PrefersNonDefaultGPU=false\n"},
        RewriteCase{"white space around lines and headers",
                    "  [Desktop Entry]  \n\tHidden = true\n   \n [X-Other]\t\n  A=1\n",
                    Main + "Hidden = true\n\n[X-Other]\nA=1\n"},
        RewriteCase{"a byte order mark, a NUL, a stray CR",
                    "\xEF\xBB\xBF[Desktop Entry]\r\nHidden=true\r\nComment=a\rb\r\nX-A=a\0b\n# c\r\n"s,
                    Main + "Hidden=true\n# c\n"},
        RewriteCase{"control characters where strings take none",
                    "[Desktop Entry]\nPath=/a\tb\nComment=a\tb\nOnlyShowIn=X-\x01;\nX-A=\x01\n",
                    Main + "Comment=a\tb\nX-A=\x01\n"},
        // The limit: the rewrite never passes it, and gives our keys and the off switches their room
        // first, wherever they stood.
        RewriteCase{"a rewrite that comes to the limit exactly is whole",
                    "[Desktop Entry]\nHidden=true\n" + Lines64(Room / 64) + Comment(Room % 64),
                    Main + "Hidden=true\n" + Lines64(Room / 64) + Comment(Room % 64)},
        RewriteCase{"a byte more and the last line is dropped",
                    "[Desktop Entry]\nHidden=true\n" + Lines64(Room / 64) + Comment(Room % 64 + 1),
                    Main + "Hidden=true\n" + Lines64(Room / 64)},
        RewriteCase{"an entry our keys would take past the limit keeps its off switches",
                    "[Desktop Entry]\n" + Lines64(1022) + "Hidden=true\nX-GNOME-Autostart-enabled=false\n" +
                        "[X-Other]\nA=1\n",
                    Main + Lines64(1022) + "Hidden=true\nX-GNOME-Autostart-enabled=false\n"},
        RewriteCase{"an entry past the limit is read up to it, Hidden=true kept",
                    "[Desktop Entry]\nHidden=true\n" + Lines64(1100), Main + "Hidden=true\n" + Lines64(1022)},
        RewriteCase{"off switches past the limit kept in their order, the lines between them cut",
                    "[Desktop Entry]\n" + Lines64(1023) + "Hidden=true\n" + Comment(28) +
                        "OnlyShowIn=GNOME;KDE;\n",
                    Main + Lines64(1022) + "Hidden=true\nOnlyShowIn=GNOME;KDE;\n"},
        RewriteCase{"an off switch well past the limit kept",
                    "[Desktop Entry]\n" + Lines64(1100) + "Hidden=true\n",
                    Main + Lines64(1022) + "Hidden=true\n"},
        RewriteCase{"leading comments give way to the main group",
                    Lines64(1023) + "[Desktop Entry]\nHidden=true\n", Lines64(1022) + Main + "Hidden=true\n"},
        RewriteCase{"a localised value goes with its unlocalised key",
                    "[Desktop Entry]\nGenericName[de]=G\n" + Lines64(1022) + Comment(30) + "GenericName=G\n",
                    Main + Lines64(1022) + Comment(30)}));

// Entries of megabytes, which no user writes but the user's off switch in them is the user's all the
// same: it is kept wherever it stands within the first MaxDesktopEntryReadSize bytes, and nothing past
// them is read.
struct LargeCase {
    const char* name;
    std::string previous;
    bool hidden; // whether the rewrite keeps Hidden=true
};

void PrintTo(const LargeCase& c, std::ostream* os) {
    *os << c.name;
}

class LargeEntryTest : public testing::TestWithParam<LargeCase> {};

TEST_P(LargeEntryTest, KeepsTheOffSwitchWhereverItStandsWithinTheReadBound) {
    const std::string written = DesktopEntryText(Keys, GetParam().previous);
    EXPECT_LE(written.size(), MaxDesktopEntrySize);
    EXPECT_EQ(DesktopEntryAsRead(written), written) << "reads back as it is";
    // Finds where the main group ends. The search starts at Main's own last line break, so a group
    // that follows our keys directly is found too. This counts on the result beginning with Main:
    // a case with comments above the main group would shift the offset.
    const std::size_t mainEnd = written.find("\n[", Main.size() - 1);
    // The + 1 keeps the line break before the next header, so that Hidden=true still matches when
    // it is the group's last line. Without another group, the main one runs to the end.
    const std::string main = written.substr(0, mainEnd == std::string::npos ? written.size() : mainEnd + 1);
    // The line breaks on both sides make it match a whole line only, and a Hidden=true in some
    // other group does not count.
    EXPECT_EQ(main.find("\nHidden=true\n") != std::string::npos, GetParam().hidden);
}

// Comment lines of exactly that many bytes (at least 64).
std::string Padding(std::size_t bytes) {
    // The remainder is added to a last full line, so that Comment gets 64 to 127 bytes and never 0
    // or 1. For 130 bytes this gives one line of 64 and one of 66.
    return Lines64(bytes / 64 - 1) + Comment(64 + bytes % 64);
}

// Ten thousand groups of the user's, one line each.
std::string ManyGroups() {
    // Each name is different, so no group merges into another. The case that uses this then opens
    // the main group a second time, and its line has to find the way back to the first one across
    // all of them.
    std::string text;
    for (int group = 0; group < 10000; ++group)
        text += "[X-Group" + std::to_string(group) + "]\nKey=value\n";
    return text;
}

// The 16 is the length of the header line and the 12 that of the Hidden=true line, each with its
// line break. Padding of the read bound less 28 thus ends the switch on the last byte read, and
// the comment after it takes the text past the bound. With 16 + 5 taken off, just the first 5
// bytes of the switch are inside, and a line cut like that does not count as one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LargeEntryTest,
    testing::Values(
        LargeCase{"at the end of 66 KiB", "[Desktop Entry]\n" + Padding(66 * 1024) + "Hidden=true\n", true},
        LargeCase{"after a line of a megabyte",
                  "[Desktop Entry]\nComment=" + std::string(1 << 20, 'x') + "\nHidden=true\n", true},
        LargeCase{"in the last of ten thousand groups",
                  "[Desktop Entry]\n" + ManyGroups() + "[Desktop Entry]\nHidden=true\n", true},
        LargeCase{"in the last line the read bound takes",
                  "[Desktop Entry]\n" + Padding(MaxDesktopEntryReadSize - 16 - 12) + "Hidden=true\n" +
                      Comment(200),
                  true},
        LargeCase{"on the line the read bound cuts",
                  "[Desktop Entry]\n" + Padding(MaxDesktopEntryReadSize - 16 - 5) + "Hidden=true\n", false},
        LargeCase{"past the read bound",
                  "[Desktop Entry]\n" + Padding(MaxDesktopEntryReadSize) + "Hidden=true\n", false}));

struct FitCase {
    const char* text;
    bool fits;
};

// Printed with escapes, so that control characters and broken UTF-8 stay readable in the test
// output.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.text);
}

class FitsDesktopEntryTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitsDesktopEntryTest, TakesValidUtf8WithoutControlCharacters) {
    EXPECT_EQ(FitsDesktopEntry(GetParam().text), GetParam().fits);
}

// Accepted are plain ASCII with quotes and sequences of two, three and four bytes. Refused are
// control characters, DEL among them, and bytes that only look like UTF-8: a sequence broken off
// after its first byte, an overlong form (C0 AF), a surrogate (ED A0 80) and a code point above
// U+10FFFF (F4 90 80 80).
INSTANTIATE_TEST_SUITE_P(Cases, FitsDesktopEntryTest,
                         testing::Values(FitCase{"\"/usr/bin/velmora3\"", true},
                                         FitCase{"\xc3\xa9\xe6\x97\xa5\xf0\x9f\x95\x90", true},
                                         FitCase{"/opt/line\nbreak", false}, FitCase{"/opt/return\r", false},
                                         FitCase{"/opt/tab\t", false}, FitCase{"del\x7f", false},
                                         FitCase{"\xff/latin1", false}, FitCase{"\xc3", false},
                                         FitCase{"\xc0\xaf", false}, FitCase{"\xed\xa0\x80", false},
                                         FitCase{"\xf4\x90\x80\x80", false}));

} // namespace
} // namespace velmora
