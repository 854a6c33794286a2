#pragma once

#include <string>
#include <string_view>

namespace velmora::win32 {

// The program's strings are UTF-8; the wide Windows API takes UTF-16.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The system's message for the calling thread's last error, as UTF-8.
std::string LastErrorText();

} // namespace velmora::win32
