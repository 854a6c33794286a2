#pragma once

#include <string_view>

namespace velmora {

// The name of the program's autostart entry: its value under platform::RunKey, which holds the
// command the application gives for the executable (on Windows RunCommandText of its path). The
// Windows installer writes the same value: tools/autostart_entry prints it for the installer's
// source when the build makes it.
inline constexpr std::string_view AutostartName = "mVk_vlmr3";

} // namespace velmora
