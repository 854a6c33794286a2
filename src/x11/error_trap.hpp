#pragma once

#include <X11/Xlib.h>

namespace velmora::x11 {

// For its scope, the X errors of the requests made on the display within it: the requests that act
// on other clients' windows, which may be gone by the time the server reads them, ask here whether
// they failed, and handle the failure where they are made. Errors of requests made before it, or on
// another display, still go to the error handler in place, which it puts back at its end. Traps
// nest: an error belongs to the innermost one its request was made in.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Waits for the server to have read the scope's requests, so that no error of theirs reaches
    // the handler put back.
    ~ErrorTrap();

    // The error code of the first of the scope's requests that failed (BadWindow, ...), Success
    // when none has: after the server has read every request made so far.
    int Error();
    bool Failed() { return Error() != Success; }

private:
    static int OnError(Display* display, XErrorEvent* error);
    void Sync();

    Display* m_display;
    unsigned long m_first; // the serial of the scope's first request
    int m_error = Success;
    ErrorTrap* m_outer;
    XErrorHandler m_previous;
};

} // namespace velmora::x11
