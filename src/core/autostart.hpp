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

// The autostart Desktop Entry that starts a program: its name, its Exec value and, when given, its
// TryExec (so that desktops pass the entry over once the program is gone). The lines by which the
// user turned the previous entry off (Hidden, OnlyShowIn, NotShowIn and the desktops' own
// X-...-Autostart-enabled keys of its main group) are kept.
std::string DesktopEntryText(std::string_view name, std::string_view exec, std::string_view tryExec,
                             std::string_view previous);

// Whether a Desktop Entry value can hold the text as it stands: valid UTF-8 without control
// characters (a line break would end the line it stands on).
bool FitsDesktopEntry(std::string_view text);

} // namespace velmora
