/*
 * Keeps one running copy per user, program path and display by binding an abstract Unix socket
 * whose name is made from those three. ClaimInstanceSocket tries to bind: the winner listens and
 * gets a guard that answers later callers from FLTK's event loop, while the loser sends its
 * arguments through HandOver and gets null. Both ends check that the process across the socket
 * runs under the same user id. The name stays taken as long as the guard keeps its listener open.
 */
#include "x11/x11_instance.hpp"

#include "core/instance_key.hpp"
#include "x11/x11_handles.hpp"

#include <FL/Fl.H>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace velmora::x11 {

namespace {

struct SocketName {
    sockaddr_un address{};
    socklen_t length = 0;
};

SocketName NameFor(const std::string& executablePath, const std::string& displayName) {
    // Abstract names (a leading zero byte) live in no folder and vanish with their last socket.
    const std::string name = "velmora3-" + std::to_string(getuid()) + "-" + InstanceKey(executablePath) +
                             "-" + DisplayKey(displayName);
    SocketName socketName;
    socketName.address.sun_family = AF_UNIX;
    std::memcpy(socketName.address.sun_path + 1, name.data(), name.size());
    // The length counts the family, the zero byte and the name only: with a 2-byte family and a
    // 40-byte name it is 43. Passing the size of the whole struct would make the trailing zero
    // bytes part of the abstract name.
    socketName.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return socketName;
}

bool PeerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // The kernel fills in the peer's ids, and a failed query counts as another user.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

UniqueFd NewSocket() {
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd)
        throw platform::Error(std::string("Cannot create a socket: ") + std::strerror(errno));
    return fd;
}

class InstanceSocket : public platform::InstanceGuard {
public:
    InstanceSocket(platform::Application& application, UniqueFd listener, std::function<void()> onActivate)
        : m_application(application), m_listener(std::move(listener)), m_onActivate(std::move(onActivate)) {
        // FLTK keeps the bare descriptor and this pointer, so the object must stay at one address
        // until the destructor removes them, which happens before m_listener closes the
        // descriptor.
        Fl::add_fd(m_listener.get(), FL_READ, &InstanceSocket::OnCall, this);
    }
    ~InstanceSocket() override { Fl::remove_fd(m_listener.get()); }

private:
    static void OnCall(int, void* data) {
        auto& self = *static_cast<InstanceSocket*>(data);
        const UniqueFd caller(accept4(self.m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!caller || !PeerIsThisUser(caller.get()))
            return;
        // The arguments are taken, not read.
        char discard[512];
        // The caller's socket is non-blocking, so the loop ends with an error when nothing more
        // has arrived yet, or with 0 at the end of the stream, instead of making the event loop
        // wait.
        while (recv(caller.get(), discard, sizeof discard, 0) > 0) {
        }
        platform::Dispatch(self.m_application, self.m_onActivate);
    }

    platform::Application& m_application;
    UniqueFd m_listener;
    std::function<void()> m_onActivate;
};

void HandOver(const SocketName& name, const std::vector<std::string>& arguments) {
    const UniqueFd fd = NewSocket();
    // Refused: the first copy has the name but is not listening yet; it runs all the same.
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) != 0)
        return;
    if (!PeerIsThisUser(fd.get()))
        throw platform::Error("Another user's process holds this program's single-instance name");
    std::string message;
    for (const std::string& argument : arguments)
        message += argument + '\n';
    // The running copy may close without reading; that is no reason to die of SIGPIPE.
    send(fd.get(), message.data(), message.size(), MSG_NOSIGNAL);
}

} // namespace

std::unique_ptr<platform::InstanceGuard> ClaimInstanceSocket(platform::Application& application,
                                                             const std::string& executablePath,
                                                             const std::string& displayName,
                                                             const std::vector<std::string>& arguments,
                                                             std::function<void()> onActivate) {
    const SocketName name = NameFor(executablePath, displayName);
    UniqueFd listener = NewSocket();
    if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) == 0) {
        if (listen(listener.get(), 16) != 0)
            throw platform::Error(std::string("Cannot listen on a socket: ") + std::strerror(errno));
        return std::make_unique<InstanceSocket>(application, std::move(listener), std::move(onActivate));
    }
    if (errno != EADDRINUSE)
        throw platform::Error(std::string("Cannot bind a socket: ") + std::strerror(errno));
    HandOver(name, arguments);
    // Null is the answer even when HandOver found nobody listening yet.
    return nullptr;
}

} // namespace velmora::x11
