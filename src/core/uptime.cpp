/*
 * Formats a millisecond count as days/hours:minutes:seconds, dropping any part of a second.
 */
#include "core/uptime.hpp"

namespace velmora {

namespace {

// The value must be below 100 to give two digits; UptimeText passes at most 59.
void AppendTwoDigits(std::string& text, std::uint64_t value) {
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

} // namespace

// For example, 90061000 gives "1/01:01:01".
std::string UptimeText(std::uint64_t milliseconds) {
    const std::uint64_t seconds = milliseconds / 1000;
    std::string text = std::to_string(seconds / 86400);
    text += '/';
    AppendTwoDigits(text, seconds % 86400 / 3600);
    text += ':';
    AppendTwoDigits(text, seconds % 3600 / 60);
    text += ':';
    AppendTwoDigits(text, seconds % 60);
    return text;
}

} // namespace velmora
