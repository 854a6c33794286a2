#include "core/accelerators.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct AcceleratorCase {
    const char* name;
    std::vector<std::string_view> captions;
    std::vector<std::string> marked;
};

void PrintTo(const AcceleratorCase& c, std::ostream* os) {
    *os << c.name;
}

class AcceleratorTest : public testing::TestWithParam<AcceleratorCase> {};

TEST_P(AcceleratorTest, MarksTheFirstFreeLetterOfEachCaption) {
    EXPECT_EQ(WithAccelerators(GetParam().captions), GetParam().marked);
}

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
        AcceleratorCase{"NonAsciiIsPassedOver", {"\xc3\x89t\xc3\xa9"}, {"\xc3\x89&t\xc3\xa9"}}));

} // namespace
} // namespace velmora
