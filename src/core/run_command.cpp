#include "core/run_command.hpp"

namespace velmora {

std::string RunCommandText(std::string_view executablePath) {
    std::string command = "\"";
    std::size_t backslashes = 0;
    for (const char c : executablePath) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: then each is doubled, and the quote escaped.
        command.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        command += c;
        backslashes = 0;
    }
    // Before the closing quote too.
    command.append(backslashes * 2, '\\');
    command += '"';
    return command;
}

} // namespace velmora
