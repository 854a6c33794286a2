#pragma once

#include <systemd/sd-bus.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace velmora::x11 {

// An sd-bus object this program holds a reference to, given back with its unref.
template <class T, T* (*Unref)(T*)> class UniqueBusObject {
public:
    UniqueBusObject() = default;
    explicit UniqueBusObject(T* object) : m_object(object) {}
    UniqueBusObject(UniqueBusObject&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    UniqueBusObject& operator=(UniqueBusObject other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~UniqueBusObject() {
        if (m_object)
            Unref(m_object);
    }
    T* get() const { return m_object; }
    // For the sd-bus calls that hand a new reference out through a pointer.
    T** out() {
        *this = UniqueBusObject();
        return &m_object;
    }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// A match, an exported object or a pending call: they end when their slot goes.
using BusSlot = UniqueBusObject<sd_bus_slot, sd_bus_slot_unref>;
using BusMessage = UniqueBusObject<sd_bus_message, sd_bus_message_unref>;

// The user's session bus, driven from the FLTK loop: its socket is watched and its timeouts are
// FLTK timeouts, so that the bus costs no thread and no wakeup while nothing arrives. Each turn of
// the loop gives it a bounded slice, so that a peer that floods it cannot hold the loop.
class SessionBus {
public:
    // Connects; null when there is no session bus (nothing is said: the program does without).
    // onLost runs, once, from the bus when the connection has failed.
    static std::unique_ptr<SessionBus> Open(std::function<void()> onLost);
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    ~SessionBus();

    sd_bus* get() const { return m_bus.get(); }
    // Handles some of what has arrived and sends what waits, then watches the socket for what it
    // needs next; what is left is for the loop's next turn. Call it after sending from outside a
    // bus callback.
    void Pump();

private:
    // Closed without waiting for what is queued: a bus that does not read (its daemon stopped, or a
    // socket that never answers) would hold the program's end for sd-bus's own timeouts.
    using Bus = UniqueBusObject<sd_bus, sd_bus_close_unref>;
    SessionBus(Bus bus, std::function<void()> onLost);
    void Watch(int events);
    void Lose();
    static void OnSocket(int fd, void* self);
    static void OnTimeout(void* self);
    static void OnIdle(void* self);

    Bus m_bus;
    std::function<void()> m_onLost;
    int m_fd;
    int m_watching = 0; // the FLTK events the socket is watched for
    bool m_lost = false;
};

} // namespace velmora::x11
