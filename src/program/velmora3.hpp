#pragma once

#include "platform/platform.hpp"

namespace velmora {

// The program's start sequence on an initialised application; returns the process's exit code.
// A failure while the main window loads leaves it as an exception.
int velmora3(platform::Application& Application);

} // namespace velmora
