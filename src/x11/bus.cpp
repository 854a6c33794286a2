#include "x11/bus.hpp"

#include <FL/Fl.H>

#include <poll.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace velmora::x11 {

namespace {

// What the bus may do in one turn of the loop: messages handled, writes and reads, one a step.
constexpr int StepsPerTurn = 16;

std::uint64_t MonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

} // namespace

std::unique_ptr<SessionBus> SessionBus::Open(std::function<void()> onLost) {
    Bus bus;
    if (sd_bus_open_user(bus.out()) < 0)
        return nullptr;
    return std::unique_ptr<SessionBus>(new SessionBus(std::move(bus), std::move(onLost)));
}

SessionBus::SessionBus(Bus bus, std::function<void()> onLost)
    : m_bus(std::move(bus)), m_onLost(std::move(onLost)), m_fd(sd_bus_get_fd(m_bus.get())) {
    Pump();
}

SessionBus::~SessionBus() {
    if (m_watching)
        Fl::remove_fd(m_fd);
    Fl::remove_timeout(&SessionBus::OnTimeout, this);
    Fl::remove_idle(&SessionBus::OnIdle, this);
}

void SessionBus::Pump() {
    if (m_lost)
        return;
    int handled = 0;
    for (int step = 0; step < StepsPerTurn && (handled = sd_bus_process(m_bus.get(), nullptr)) > 0; ++step) {
    }
    // Called again from within a bus callback: the outer turn goes on with it.
    if (handled == -EBUSY)
        return;
    // A connection that failed, or that can no longer say what it waits for, is gone.
    const int events = handled < 0 ? handled : sd_bus_get_events(m_bus.get());
    if (events < 0) {
        Lose();
        return;
    }
    // More may be waiting in what was read already, which the socket would not tell of.
    if (handled == 0)
        Fl::remove_idle(&SessionBus::OnIdle, this);
    else if (!Fl::has_idle(&SessionBus::OnIdle, this))
        Fl::add_idle(&SessionBus::OnIdle, this);
    Watch(events);
}

void SessionBus::Lose() {
    m_lost = true;
    if (m_watching)
        Fl::remove_fd(m_fd);
    m_watching = 0;
    Fl::remove_timeout(&SessionBus::OnTimeout, this);
    Fl::remove_idle(&SessionBus::OnIdle, this);
    m_onLost();
}

void SessionBus::Watch(int events) {
    const int watching = (events & POLLIN ? FL_READ : 0) | (events & POLLOUT ? FL_WRITE : 0);
    if (watching != m_watching) {
        if (m_watching)
            Fl::remove_fd(m_fd);
        if (watching)
            Fl::add_fd(m_fd, watching, &SessionBus::OnSocket, this);
        m_watching = watching;
    }
    // Only while a call waits for its answer is there a deadline; idle, the bus sets no timer.
    Fl::remove_timeout(&SessionBus::OnTimeout, this);
    std::uint64_t due = UINT64_MAX;
    if (sd_bus_get_timeout(m_bus.get(), &due) >= 0 && due != UINT64_MAX) {
        const std::uint64_t now = MonotonicMicroseconds();
        Fl::add_timeout(due > now ? static_cast<double>(due - now) / 1e6 : 0.0, &SessionBus::OnTimeout, this);
    }
}

void SessionBus::OnSocket(int, void* self) {
    static_cast<SessionBus*>(self)->Pump();
}

void SessionBus::OnTimeout(void* self) {
    static_cast<SessionBus*>(self)->Pump();
}

void SessionBus::OnIdle(void* self) {
    static_cast<SessionBus*>(self)->Pump();
}

} // namespace velmora::x11
