#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The command in a Windows Run value that starts an executable: its path in double quotes,
// escaped as CommandLineToArgvW and the C runtime read them back. Unquoted, a path with spaces
// would make Windows try "C:\Program.exe" and the like first.
std::string RunCommandText(std::string_view executablePath);

} // namespace velmora
