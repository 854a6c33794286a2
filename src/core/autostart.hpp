#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The command in a Windows Run value that starts an executable: its path in double quotes,
// escaped as CommandLineToArgvW and the C runtime read them back. Unquoted, a path with spaces
// would make Windows try "C:\Program.exe" and the like first.
std::string RunCommandText(std::string_view executablePath);

// The Exec value of a Desktop Entry that starts an executable: the path as one quoted argument,
// escaped by the entry's rules (field codes, the quoted argument's escapes, then the string's).
std::string DesktopExecText(std::string_view executablePath);

// A Desktop Entry string value holding the text as it stands (TryExec's, for instance): its
// backslashes escaped.
std::string DesktopStringText(std::string_view text);

// Whether a Desktop Entry value can hold the text as it stands: valid UTF-8 without control
// characters (a line break would end the line it stands on).
bool FitsDesktopEntry(std::string_view text);

} // namespace velmora
