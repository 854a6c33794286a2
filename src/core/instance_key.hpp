#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The single-instance key of an executable path: copies are the same program when their paths are
// equal. A platform whose file system ignores letter case (Windows) folds the path first; where it
// does not (Linux), two names that differ in case are two files. The key is 16 lower-case hex
// digits, fit for any kernel object or socket name.
std::string InstanceKey(std::string_view executablePath);

// The key of an X display name, of the same form: equal for names that reach the same display
// (CanonicalDisplayName), so that one copy runs per display.
std::string DisplayKey(std::string_view displayName);

} // namespace velmora
