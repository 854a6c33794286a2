/*
 * Reduces an X display name to one spelling by cutting it into protocol, host, display number and
 * screen, then joining host and number again. A name that fails one of the form checks comes back
 * unchanged, its letter case included. DisplayKey hashes the result, so changing a spelling here
 * also changes the keys derived from it.
 */
#include "core/display_name.hpp"

#include <algorithm>

namespace velmora {

namespace {

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

} // namespace

std::string CanonicalDisplayName(std::string_view displayName) {
    if (displayName.starts_with('/'))
        return std::string(displayName);
    // Split as the X libraries do: the protocol ends at the last '/', the host at the last ':'.
    const std::size_t slash = displayName.rfind('/');
    const std::string protocol = slash == std::string_view::npos ? "" : Lower(displayName.substr(0, slash));
    const std::string_view rest =
        slash == std::string_view::npos ? displayName : displayName.substr(slash + 1);
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos)
        return std::string(displayName);
    std::string_view number = rest.substr(colon + 1);
    const std::size_t dot = number.find('.');
    if (dot != std::string_view::npos) {
        // A dot must be followed by digits: ":0." and ":0.x" are returned as written, while ":0.1"
        // goes on as ":0".
        if (!AllDigits(number.substr(dot + 1)))
            return std::string(displayName);
        number = number.substr(0, dot);
    }
    if (!AllDigits(number))
        return std::string(displayName);
    // "007" becomes "7". For "000" the search finds nothing, and the minimum keeps the last digit,
    // giving "0"; AllDigits has already ruled out an empty number.
    number = number.substr(std::min(number.find_first_not_of('0'), number.size() - 1));

    std::string host = Lower(rest.substr(0, colon));
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (protocol == "unix" || host == "unix")
        host.clear();
    return host + ":" + std::string(number);
}

} // namespace velmora
