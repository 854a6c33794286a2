#pragma once

#include <X11/Xlib.h>

#include <unistd.h>

#include <utility>

namespace velmora::x11 {

// An owned file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~UniqueFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// An X window this program created with Xlib; destroyed with its owner.
class UniqueWindow {
public:
    UniqueWindow(Display* display, Window window) : m_display(display), m_window(window) {}
    UniqueWindow(const UniqueWindow&) = delete;
    UniqueWindow& operator=(const UniqueWindow&) = delete;
    ~UniqueWindow() { XDestroyWindow(m_display, m_window); }
    Window get() const { return m_window; }

private:
    Display* m_display;
    Window m_window;
};

// Holds the X server for the lifetime of one short sequence of requests, so that no other client
// (the window manager) sees it half done.
class ServerGrab {
public:
    explicit ServerGrab(Display* display) : m_display(display) { XGrabServer(m_display); }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;
    ~ServerGrab() {
        XUngrabServer(m_display);
        XFlush(m_display);
    }

private:
    Display* m_display;
};

} // namespace velmora::x11
