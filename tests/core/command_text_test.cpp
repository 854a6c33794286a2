// The commands the autostart lists hold (the Windows Run value, the Desktop Entry Exec value) read
// back as the one path they start.

#include "core/desktop_entry.hpp"
#include "core/run_command.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Reads a command line back as CommandLineToArgvW and the C runtime do.
std::vector<std::string> WindowsArguments(std::string_view line) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == line.size())
            break;
        std::string argument;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            std::size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\')
                ++backslashes, ++i;
            if (i < line.size() && line[i] == '"') {
                // Backslashes are special only before a quote, where each pair gives one and an
                // odd one left over makes the quote literal. Two and a quote give one backslash
                // and toggle quoting; three and a quote give one backslash and a quote character.
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2) {
                    argument += '"';
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                argument.append(backslashes, '\\');
                // The run may have stopped at the end or at an unquoted blank, which must be left
                // for the outer loops.
                if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')))
                    argument += line[i++];
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}

// Reads an Exec value back as a Desktop Entry launcher does: the string's escapes, then the
// quoting of arguments, then the field codes.
std::optional<std::vector<std::string>> DesktopArguments(std::string_view value) {
    // The string's escapes are undone first, so that the later steps see the text a launcher would
    // split: four backslashes in the value become two here, which the quoting then reduces to one.
    std::string exec;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            exec += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
        case 's':
            exec += ' ';
            break;
        case 'n':
            exec += '\n';
            break;
        case 't':
            exec += '\t';
            break;
        case 'r':
            exec += '\r';
            break;
        case '\\':
            exec += '\\';
            break;
        default:
            return std::nullopt;
        }
    }
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ') {
            ++i;
            continue;
        }
        std::string argument;
        if (exec[i] == '"') {
            // Inside quotes a backslash may stand only before a quote, backtick, dollar sign or
            // backslash; the loop then adds that character without its backslash.
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                if (exec[i] == '\\') {
                    if (++i == exec.size() ||
                        std::string_view("\"`$\\").find(exec[i]) == std::string_view::npos)
                        return std::nullopt;
                }
                argument += exec[i];
            }
            if (i++ == exec.size())
                return std::nullopt; // unterminated
        } else {
            for (; i < exec.size() && exec[i] != ' '; ++i) {
                if (std::string_view("\"'\\><~|&;$*?#()`").find(exec[i]) != std::string_view::npos)
                    return std::nullopt; // reserved outside quotes
                argument += exec[i];
            }
        }
        // Percent signs are handled after the quoting, in quoted and bare arguments alike: 100%%
        // becomes 100%, while %f makes the whole value fail, since the path must be literal.
        std::string expanded;
        for (std::size_t k = 0; k < argument.size(); ++k) {
            if (argument[k] == '%') {
                if (k + 1 == argument.size() || argument[k + 1] != '%')
                    return std::nullopt; // a field code
                ++k;
            }
            expanded += argument[k];
        }
        arguments.push_back(expanded);
    }
    return arguments;
}

// The first path is plain; the others bring in blanks, quotes, backslashes, percent signs, shell
// characters, UTF-8 bytes and a tab. Each runs through both tests, whichever system it belongs to.
const char* const Paths[] = {
    "/usr/bin/velmora3",
    "C:\\Program Files\\Velmora\\velmora3.exe",
    "/home/ann/My Tools/velmora3",
    "/opt/\"quoted\"/velmora3",
    "/opt/$HOME/`id`/velmora3",
    "/opt/100%/%f %U/velmora3",
    "/opt/back\\slash\\\\/velmora3",
    "C:\\Tools\\",
    "/opt/it's; rm -rf ~ & (x)|<y>*?#/velmora3",
    "/opt/\xc3\xa9t\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac/velmora3",
    "/opt/ tab\there /velmora3",
};

class CommandTextTest : public testing::TestWithParam<const char*> {};

TEST_P(CommandTextTest, RunValueReadsBackAsTheOnePath) {
    const std::string command = RunCommandText(GetParam());
    EXPECT_EQ(command.front(), '"');
    // Comparing the whole vector also catches a path split in two. A path ending in a backslash is
    // the hard case: left single, it would turn the closing quote into a character of the path.
    EXPECT_EQ(WindowsArguments(command), std::vector<std::string>{GetParam()}) << command;
}

TEST_P(CommandTextTest, ExecValueReadsBackAsTheOnePath) {
    const std::string exec = DesktopExecText(GetParam());
    EXPECT_EQ(DesktopArguments(exec), std::optional(std::vector<std::string>{GetParam()})) << exec;
}

INSTANTIATE_TEST_SUITE_P(Paths, CommandTextTest, testing::ValuesIn(Paths));

TEST(CommandTextTest, WorkedValues) {
    EXPECT_EQ(RunCommandText("C:\\Program Files\\velmora3.exe"), "\"C:\\Program Files\\velmora3.exe\"");
    // Pins the exact text, which reading back cannot. The value holds two backslashes before the
    // dollar sign and four at the end; undoing the string's escapes leaves one and two, and
    // undoing the quoting leaves none and one.
    EXPECT_EQ(DesktopExecText("/a b/$x%\\"), "\"/a b/\\\\$x%%\\\\\\\\\"");
}

} // namespace
} // namespace velmora
