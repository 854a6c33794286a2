#pragma once

#include <windows.h>

#include "platform/platform.hpp"

#include <string_view>

namespace velmora::win32 {

// Claims the place of the one running copy of the executable at this path for the copy whose
// application window is given; null when another copy holds it, which has then been brought
// forward and handed this copy's arguments.
std::unique_ptr<platform::InstanceGuard> ClaimInstance(std::wstring_view exePath, HWND applicationWindow);

} // namespace velmora::win32
