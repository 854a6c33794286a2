/*
 * Tests how captions get ampersand marks for keyboard accelerators and how a marked caption is
 * read back. One table pairs menus with the captions expected from WithAccelerators, the other
 * pairs single captions with the text and position expected from ReadCaption.
 */
#include "core/accelerators.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct AcceleratorCase {
    const char* name;
    std::vector<std::string_view> captions;
    std::vector<std::string> marked;
};

// googletest finds this by the argument's type and prints the case's name beside the numbered
// test; without it a failure would show raw bytes.
void PrintTo(const AcceleratorCase& c, std::ostream* os) {
    *os << c.name;
}

class AcceleratorTest : public testing::TestWithParam<AcceleratorCase> {};

TEST_P(AcceleratorTest, MarksTheFirstFreeLetterOfEachCaption) {
    EXPECT_EQ(WithAccelerators(GetParam().captions), GetParam().marked);
}

// Captions of one case compete for letters, so order matters: after "Save" takes S, "Save as"
// falls to a and "Sort" to o. A caption's own mark is reserved ahead of that order, hence "Open"
// gets p though it comes before "&Options".
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceleratorTest,
    testing::Values(
        AcceleratorCase{"TheTrayMenu",
                        {"Show/Hide", "About", "-", "Disable", "Exit"},
                        {"&Show/Hide", "&About", "-", "&Disable", "&Exit"}},
        AcceleratorCase{"SharedFirstLetters", {"Save", "Save as", "Sort"}, {"&Save", "S&ave as", "S&ort"}},
        AcceleratorCase{"CaseDoesNotMatter", {"apple", "Avocado"}, {"&apple", "A&vocado"}},
        AcceleratorCase{"NoFreeLetter", {"ab", "ba", "ab"}, {"&ab", "&ba", "ab"}},
        AcceleratorCase{"SkipsPunctuationAndSpaces", {"-", "/ x", "1 + 1"}, {"-", "/ &x", "&1 + 1"}},
        AcceleratorCase{"OwnMarkIsKeptAndTakenFirst", {"Open", "&Options"}, {"O&pen", "&Options"}},
        AcceleratorCase{"LiteralAmpersandIsNoMark", {"R&&D", "Rest"}, {"&R&&D", "R&est"}},
        AcceleratorCase{"MarkAfterLiteralAmpersand", {"Rules", "R&&D"}, {"&Rules", "R&&&D"}},
        AcceleratorCase{"LastAmpersandIsLiteral", {"Fish&"}, {"&Fish&"}},
        AcceleratorCase{"NonAsciiIsPassedOver", {"\xc3\x89t\xc3\xa9"}, {"\xc3\x89&t\xc3\xa9"}}));

TEST(ReadCaptionTest, ShowsTheTextWithoutMarksAndWhereTheAcceleratorIs) {
    constexpr auto none = std::string::npos;
    const struct {
        std::string_view caption;
        std::string_view text;
        // Counts bytes in the shown text, not in the caption: "R&&&D" shows as "R&D" with the mark
        // on D, at index 2.
        std::size_t accelerator;
    } cases[] = {
        {"Exit", "Exit", none},   {"&Exit", "Exit", 0}, {"E&xit", "Exit", 1},
        {"R&&D", "R&D", none},    {"R&&&D", "R&D", 2},  {"&&&&", "&&", none},
        {"Fish&", "Fish&", none}, {"&", "&", none},     {"&A&B", "AB", 0}, // the first mark counts
        {"", "", none},
    };
    for (const auto& c : cases) {
        const ShownCaption shown = ReadCaption(c.caption);
        EXPECT_EQ(shown.text, c.text) << c.caption;
        EXPECT_EQ(shown.accelerator, c.accelerator) << c.caption;
    }
}

} // namespace
} // namespace velmora
