#pragma once

#include "platform/platform.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::x11 {

// One copy per executable path, user and X display: the first copy holds a lock file and listens on a
// Unix socket beside it, both in the user's runtime folder and named from the path's key and the
// display's key (without a runtime folder that only the user may enter, on an abstract socket named
// from the user id and the keys, which the kernel frees when that copy ends); a later copy connects,
// hands over its arguments and gives way once the first has answered. Null when this copy gives way;
// onActivate runs in the first copy when a later one of the same user has called. Throws
// platform::Error when no answer comes within 10 seconds, or when another user's process, or one
// that takes no calls, holds the name.
std::unique_ptr<platform::InstanceGuard> ClaimInstanceSocket(platform::Application& application,
                                                             const std::string& executablePath,
                                                             const std::string& displayName,
                                                             const std::vector<std::string>& arguments,
                                                             std::function<void()> onActivate);

} // namespace velmora::x11
