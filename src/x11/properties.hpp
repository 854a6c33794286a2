#pragma once

#include "core/dock.hpp"
#include "x11/atoms.hpp"

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace velmora::x11 {

// The 32-bit items of a window property of the given type (empty when it is missing, of another
// type, or the window is gone).
std::vector<long> WindowProperty(Display* display, Window window, Atom property, Atom type);

// Names a window, in both the old Latin-1 property and the UTF-8 one.
void SetWindowName(Display* display, const Atoms& atoms, Window window, const std::string& name);

// Where the pointer is on the screen.
Point PointerPosition(Display* display);

// Puts a window in the group of the program's windows that the leader window leads.
void JoinGroup(Display* display, const Atoms& atoms, Window window, Window leader);

// Marks a window as a dialog of the program: the dialog type, a frame that moves and closes it and
// nothing more, transient for the program's leader window and in its group.
void SetDialogHints(Display* display, const Atoms& atoms, Window dialog, Window leader);

// The program's X error policy, for the whole process, for the errors no ErrorTrap takes: an error
// about a window that has gone under us (another client's window, a window manager or a tray host
// that has just ended) is expected, and passed over, since every request about other clients'
// windows is checked by its result or by a trap; any other error is reported on stderr and the
// program goes on. A lost connection to the server (its end, the session's) ends the program with
// exit code 0 and one line on stderr.
void SetXErrorPolicy(Display* display);

} // namespace velmora::x11
