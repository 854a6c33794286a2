/*
 * Builds the texts that start a program at login, a quoted Windows command or a Desktop Entry, and
 * checks what such an entry can hold. The entry builder copies its name, Exec and TryExec as they
 * stand, so escaping and checking must come before it. From the previous entry it carries over
 * only the lines that switch autostart off.
 */
#include "core/autostart.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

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

// Two layers of escaping, the argument's first: a backslash in the path ends up as four, and $ as
// \\$.
std::string DesktopExecText(std::string_view executablePath) {
    std::string argument = "\"";
    for (const char c : executablePath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            argument += '\\';
        argument += c;
        if (c == '%')
            argument += '%'; // "%%" is a literal percent sign, not a field code
    }
    argument += '"';
    // The value is a string, whose own escape for a backslash is a second one.
    return DesktopStringText(argument);
}

std::string DesktopStringText(std::string_view text) {
    std::string value;
    for (const char c : text) {
        value += c;
        if (c == '\\')
            value += '\\';
    }
    return value;
}

namespace {

// Only the desktops' own keys are matched without regard to case; the three standard names must
// match exactly.
bool IsOffSwitch(std::string_view key) {
    std::string lower(key);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool desktopsOwn = lower.starts_with("x-") && lower.ends_with("-autostart-enabled");
    return key == "Hidden" || key == "OnlyShowIn" || key == "NotShowIn" || desktopsOwn;
}

} // namespace

std::string DesktopEntryText(std::string_view name, std::string_view exec, std::string_view tryExec,
                             std::string_view previous) {
    std::string entry =
        "[Desktop Entry]\nType=Application\nName=" + std::string(name) + "\nExec=" + std::string(exec) + "\n";
    if (!tryExec.empty())
        entry += "TryExec=" + std::string(tryExec) + "\n";
    bool inMainGroup = false;
    while (!previous.empty()) {
        // A last line without a line break ends at the text's end, and the prefix removed is
        // capped there too.
        const std::size_t end = std::min(previous.find('\n'), previous.size());
        const std::string_view line = previous.substr(0, end);
        previous.remove_prefix(std::min(end + 1, previous.size()));
        if (!line.empty() && line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos)
            continue;
        // Spaces before the '=' don't count for the match, but the line is kept with them.
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.remove_suffix(1);
        if (IsOffSwitch(key))
            entry += std::string(line) + '\n';
    }
    return entry;
}

// Empty text fits.
bool FitsDesktopEntry(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        const std::size_t length = byte < 0x80           ? 1
                                   : (byte >> 5) == 0x6  ? 2
                                   : (byte >> 4) == 0xE  ? 3
                                   : (byte >> 3) == 0x1E ? 4
                                                         : 0;
        // Zero means a byte that can't lead a sequence; the size check keeps the loop below inside
        // the text.
        if (!length || i + length > text.size())
            return false;
        // The mask keeps the lead byte's payload, 0x0F for three bytes: E2 82 AC gives 0x20AC.
        std::uint32_t point = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = point << 6 | (next & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past the last code point.
        constexpr std::uint32_t shortest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < shortest[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

} // namespace velmora
