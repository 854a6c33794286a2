/*
 * Turns the names of window manager, tray, embedding and drag-and-drop protocols into the numeric
 * atoms of one X server, all in a single constructor, so that later code can compare and send
 * plain numbers.
 */
#include "x11/atoms.hpp"

#include <string>

namespace velmora::x11 {

// The display must already be open, since every initializer uses it. Passing False as
// only_if_exists makes the server create a name that no client has used yet, so an atom here
// doesn't show that a window manager or tray supports the feature. The tray's name is built at run
// time because it ends in the screen number: with default screen 0 it becomes _NET_SYSTEM_TRAY_S0.
// The temporary string behind c_str() lives until that XInternAtom call has returned. A new atom
// needs both a member in the header and an initializer here; without the latter its value would be
// indeterminate.
Atoms::Atoms(Display* display)
    : wmProtocols(XInternAtom(display, "WM_PROTOCOLS", False)),
      wmDeleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False)),
      wmClientLeader(XInternAtom(display, "WM_CLIENT_LEADER", False)),
      netWmName(XInternAtom(display, "_NET_WM_NAME", False)),
      netWmPid(XInternAtom(display, "_NET_WM_PID", False)),
      netWmState(XInternAtom(display, "_NET_WM_STATE", False)),
      netWmStateAbove(XInternAtom(display, "_NET_WM_STATE_ABOVE", False)),
      netWmStateSkipTaskbar(XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False)),
      netWmStateSkipPager(XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)),
      netWmUserTime(XInternAtom(display, "_NET_WM_USER_TIME", False)),
      netActiveWindow(XInternAtom(display, "_NET_ACTIVE_WINDOW", False)),
      netWorkarea(XInternAtom(display, "_NET_WORKAREA", False)),
      netCurrentDesktop(XInternAtom(display, "_NET_CURRENT_DESKTOP", False)),
      netClientList(XInternAtom(display, "_NET_CLIENT_LIST", False)),
      netWmWindowType(XInternAtom(display, "_NET_WM_WINDOW_TYPE", False)),
      netWmWindowTypeDock(XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False)),
      netWmStrut(XInternAtom(display, "_NET_WM_STRUT", False)),
      netWmStrutPartial(XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False)),
      xembedInfo(XInternAtom(display, "_XEMBED_INFO", False)),
      wmState(XInternAtom(display, "WM_STATE", False)), manager(XInternAtom(display, "MANAGER", False)),
      netSystemTray(XInternAtom(
          display, ("_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display))).c_str(), False)),
      netSystemTrayOpcode(XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False)),
      netSystemTrayIconSize(XInternAtom(display, "_NET_SYSTEM_TRAY_ICON_SIZE", False)),
      netSystemTrayVisual(XInternAtom(display, "_NET_SYSTEM_TRAY_VISUAL", False)),
      netWmStateModal(XInternAtom(display, "_NET_WM_STATE_MODAL", False)),
      netWmWindowTypeDialog(XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False)),
      motifWmHints(XInternAtom(display, "_MOTIF_WM_HINTS", False)),
      utf8String(XInternAtom(display, "UTF8_STRING", False)),
      xdndEnter(XInternAtom(display, "XdndEnter", False)),
      xdndPosition(XInternAtom(display, "XdndPosition", False)),
      xdndLeave(XInternAtom(display, "XdndLeave", False)), xdndDrop(XInternAtom(display, "XdndDrop", False)),
      netWmWindowOpacity(XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False)) {}

} // namespace velmora::x11
