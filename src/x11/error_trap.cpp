#include "x11/error_trap.hpp"

namespace velmora::x11 {

namespace {

// The trap of the innermost scope; its handler is the process's while there is one.
ErrorTrap* innermost = nullptr;

} // namespace

ErrorTrap::ErrorTrap(Display* display)
    : m_display(display), m_first(NextRequest(display)), m_outer(innermost),
      m_previous(XSetErrorHandler(&ErrorTrap::OnError)) {
    innermost = this;
}

ErrorTrap::~ErrorTrap() {
    Sync();
    innermost = m_outer;
    XSetErrorHandler(m_previous);
}

int ErrorTrap::Error() {
    Sync();
    return m_error;
}

void ErrorTrap::Sync() {
    // A request that has had its reply has had its error too: only one with none yet waits.
    if (LastKnownRequestProcessed(m_display) < NextRequest(m_display) - 1)
        XSync(m_display, False);
}

int ErrorTrap::OnError(Display* display, XErrorEvent* error) {
    ErrorTrap* trap = innermost;
    while (trap->m_display != display || error->serial < trap->m_first) {
        if (!trap->m_outer)
            return trap->m_previous(display, error);
        trap = trap->m_outer;
    }
    if (trap->m_error == Success)
        trap->m_error = error->error_code;
    return 0;
}

} // namespace velmora::x11
