#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The standard error box's text: the message with a full stop added when its last character sorts
// after '.' (so "Failed to set data for 'x'" keeps its quote last, and "Error" becomes "Error.").
std::string ErrorBoxText(std::string_view message);

} // namespace velmora
