#pragma once

#include "platform/platform.hpp"

#include <string_view>

namespace velmora {

// Writes the string value Name = Value under Key of HKEY_CURRENT_USER, creating the key if
// missing. Throws the registry's own account when the value cannot be written ("Failed to set data
// for 'Name'" on Windows).
void WriteUserString(platform::Application& Application, std::string_view Key, std::string_view Name,
                     std::string_view Value);

// Deletes the value Name under Key of HKEY_CURRENT_USER; a missing value is no error, and a
// missing key is created (empty).
void DeleteUserValue(platform::Application& Application, std::string_view Key, std::string_view Name);

} // namespace velmora
