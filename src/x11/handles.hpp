#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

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

// An X resource this program created (a window, a pixmap, a picture, a colormap), freed with its
// owner by Free(display, id).
template <auto Free> class UniqueXResource {
public:
    UniqueXResource() = default;
    UniqueXResource(Display* display, XID id) : m_display(display), m_id(id) {}
    UniqueXResource(UniqueXResource&& other) noexcept
        : m_display(other.m_display), m_id(std::exchange(other.m_id, None)) {}
    UniqueXResource& operator=(UniqueXResource other) noexcept {
        std::swap(m_display, other.m_display);
        std::swap(m_id, other.m_id);
        return *this;
    }
    ~UniqueXResource() {
        if (m_id != None)
            Free(m_display, m_id);
    }
    XID get() const { return m_id; }
    explicit operator bool() const { return m_id != None; }
    // Forgets a resource the X server has freed already (with the window it belonged to).
    void Forget() { m_id = None; }

private:
    Display* m_display = nullptr;
    XID m_id = None;
};

using UniqueWindow = UniqueXResource<XDestroyWindow>;
using UniquePixmap = UniqueXResource<XFreePixmap>;
using UniquePicture = UniqueXResource<XRenderFreePicture>;
using UniqueColormap = UniqueXResource<XFreeColormap>;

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
