#pragma once

// Our window classes, by which the Wine tests find the program's windows.

namespace velmora::win32 {

inline constexpr wchar_t ApplicationWindowClass[] = L"Velmora3Application";
inline constexpr wchar_t FormWindowClass[] = L"Velmora3Form";

} // namespace velmora::win32
