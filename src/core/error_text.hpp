#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The standard error box's text: the message with a full stop added when its last character sorts
// after '.' (so "Failed to set data for 'x'" keeps its quote last, and "Error" becomes "Error.").
std::string ErrorBoxText(std::string_view message);

// The operating system's error for an error code: "System Error.  Code: 5." and, on the next line,
// the system's text for it without its trailing blanks and full stops; with no code set, "A call to
// an OS function failed".
std::string OsErrorText(unsigned code, std::string_view systemText);

} // namespace velmora
