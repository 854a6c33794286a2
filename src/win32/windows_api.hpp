#pragma once

// The Windows API, as this layer includes it. The platform's interface names a few Windows numbers
// by their Windows names (WM_SYSCOMMAND, NIF_ICON, KEY_ALL_ACCESS, ...), which <windows.h> defines
// as macros: the interface is read first, before those macros exist.
#include "platform/platform.hpp"

#include <windows.h>
