#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace velmora::win32 {

// The program's strings are UTF-8; the wide Windows API takes UTF-16.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
// The text in the ANSI code page, for the records whose layout holds ANSI text.
std::string Ansi(std::string_view text);

// The system's message for an error code, as UTF-8 without its line break; empty when it has none.
std::string SystemErrorText(DWORD code);
// The error box text for the calling thread's last error.
std::string LastErrorText();

} // namespace velmora::win32
