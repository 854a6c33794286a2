/*
 * Checks the wording of error messages in two steps. OsErrorText builds a message from a system
 * error code and the system's own text, and ErrorBoxText decides whether a message gets a closing
 * full stop. Each function has its own table of cases.
 */
#include "core/error_text.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct ErrorTextCase {
    const char* message;
    const char* text;
};

// Prints the message quoted and escaped, so a trailing line break or an empty string shows in the
// test output. GoogleTest finds it by the type's namespace, so it has to stay beside the struct.
void PrintTo(const ErrorTextCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.message);
}

class ErrorBoxTextTest : public testing::TestWithParam<ErrorTextCase> {};

// The last byte is compared with '.': '-', a quote and a line feed sort before it and add nothing,
// while '/' sorts just after it and does. The last byte of the accented case, 0xA9, counts as
// larger, so the comparison has to be unsigned.
TEST_P(ErrorBoxTextTest, AddsFullStopAfterCharactersSortingAfterIt) {
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxTextTest,
    testing::Values(ErrorTextCase{"Cannot make a visible window modal",
                                  "Cannot make a visible window modal."},
                    ErrorTextCase{"Failed to set data for 'mVk_vlmr3'", "Failed to set data for 'mVk_vlmr3'"},
                    ErrorTextCase{"Already ends.", "Already ends."}, ErrorTextCase{"Ends in -", "Ends in -"},
                    ErrorTextCase{"Ends in /", "Ends in /."}, ErrorTextCase{"Code 5", "Code 5."},
                    ErrorTextCase{"A call to an OS function failed", "A call to an OS function failed."},
                    ErrorTextCase{"Line break\r\n", "Line break\r\n"}, ErrorTextCase{"", ""},
                    ErrorTextCase{"Acc\xc3\xa9", "Acc\xc3\xa9."}));

struct OsErrorCase {
    unsigned code;
    const char* systemText;
    const char* text;
};

void PrintTo(const OsErrorCase& c, std::ostream* os) {
    *os << "code " << c.code << " " << testing::PrintToString(c.systemText);
}

class OsErrorTextTest : public testing::TestWithParam<OsErrorCase> {};

// Code 0 gives the fixed sentence whatever the system text is. For other codes the text loses its
// trailing white space and full stop, and an empty one leaves the message ending at the line
// break.
TEST_P(OsErrorTextTest, NamesTheCodeAndTheSystemsTextOnTheNextLine) {
    EXPECT_EQ(OsErrorText(GetParam().code, GetParam().systemText), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, OsErrorTextTest,
                         testing::Values(OsErrorCase{0, "", "A call to an OS function failed"},
                                         OsErrorCase{0, "ignored", "A call to an OS function failed"},
                                         OsErrorCase{1400, "Invalid window handle.\r\n",
                                                     "System Error.  Code: 1400.\nInvalid window handle"},
                                         OsErrorCase{5, "Access is denied. ",
                                                     "System Error.  Code: 5.\nAccess is denied"},
                                         OsErrorCase{87, "", "System Error.  Code: 87.\n"}));

} // namespace
} // namespace velmora
