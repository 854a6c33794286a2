#pragma once

#include <X11/Xlib.h>

namespace velmora::x11 {

// The atoms this layer speaks, interned once.
struct Atoms {
    explicit Atoms(Display* display);
    Atom wmProtocols, wmDeleteWindow, wmClientLeader, netWmName, netWmPid, netWmState, netWmStateAbove,
        netWmStateSkipTaskbar, netWmStateSkipPager, netWmUserTime, netActiveWindow, netWorkarea,
        netCurrentDesktop, netClientList, netWmWindowType, netWmWindowTypeDock, netWmStrut, netWmStrutPartial,
        xembedInfo, wmState, manager, netSystemTray, netSystemTrayOpcode, netSystemTrayIconSize,
        netSystemTrayVisual, netWmStateModal, netWmWindowTypeDialog, motifWmHints, utf8String, xdndEnter,
        xdndPosition, xdndLeave, xdndDrop, netWmWindowOpacity;
};

// What the layer's parts share of the X display: the connection, the atoms, and the density the
// user's desktop asks text to be drawn at.
struct DisplayContext {
    Display* display;
    const Atoms& atoms;
    int dpi;
};

} // namespace velmora::x11
