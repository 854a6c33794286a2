#include "x11/instance_guard.hpp"

#include "core/instance_key.hpp"
#include "platform/hand_over.hpp"
#include "x11/handles.hpp"

#include <FL/Fl.H>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace velmora::x11 {

namespace {

using Clock = std::chrono::steady_clock;

// Calls the running copy reads at once; later ones wait in the listen queue.
constexpr std::size_t MaxCalls = 8;
// The running copy's answer once it has taken a call's arguments.
constexpr char Acknowledgement = 'y';

struct SocketName {
    sockaddr_un address{};
    socklen_t length = 0;
};

// Where the copies meet. In the user's runtime folder, which no other user may enter: a socket file
// and a lock file beside it, held by the running copy for its life (the kernel lets it go when that
// copy ends, however it ends, and the next copy takes the socket file's name over). Without that
// folder, an abstract socket name, which lives in no folder and vanishes with its last socket, but
// which any user of the machine can take first.
struct MeetingPlace {
    SocketName socket;
    std::string socketPath; // empty for an abstract name
    std::string lockPath;
};

// The user's runtime folder, when it is one no other user can write to and a socket's path in it fits.
std::optional<std::string> RuntimeFolder(std::size_t nameLength) {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    if (!folder || *folder != '/' || stat(folder, &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != getuid() || (status.st_mode & 077) != 0 ||
        std::strlen(folder) + 1 + nameLength + sizeof ".socket" > sizeof sockaddr_un::sun_path)
        return std::nullopt;
    return std::string(folder);
}

MeetingPlace PlaceFor(const std::string& executablePath, const std::string& displayName) {
    const std::string keys = InstanceKey(executablePath) + "-" + DisplayKey(displayName);
    MeetingPlace place;
    place.socket.address.sun_family = AF_UNIX;
    if (const std::optional<std::string> folder = RuntimeFolder(std::strlen("velmora3-") + keys.size())) {
        place.socketPath = *folder + "/velmora3-" + keys + ".socket";
        place.lockPath = *folder + "/velmora3-" + keys + ".lock";
        std::memcpy(place.socket.address.sun_path, place.socketPath.c_str(), place.socketPath.size() + 1);
        place.socket.length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + place.socketPath.size() + 1);
        return place;
    }
    // Abstract names (a leading zero byte) are one namespace for every user: the user id tells ours.
    const std::string name = "velmora3-" + std::to_string(getuid()) + "-" + keys;
    std::memcpy(place.socket.address.sun_path + 1, name.data(), name.size());
    place.socket.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return place;
}

const sockaddr* Address(const SocketName& name) {
    return reinterpret_cast<const sockaddr*>(&name.address);
}

bool PeerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

// Non-blocking, as every socket here is: neither copy may wait on the other without a bound.
UniqueFd NewSocket() {
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        throw platform::Error(std::string("Cannot create a socket: ") + std::strerror(errno));
    return fd;
}

class InstanceSocket : public platform::InstanceGuard {
public:
    // The lock, when there is one, is held; the socket file, when there is one, goes with this.
    InstanceSocket(platform::Application& application, UniqueFd lock, UniqueFd listener,
                   std::string socketPath, std::function<void()> onActivate)
        : m_application(application), m_lock(std::move(lock)), m_listener(std::move(listener)),
          m_socketPath(std::move(socketPath)), m_onActivate(std::move(onActivate)) {
        Fl::add_fd(m_listener.get(), FL_READ, &InstanceSocket::OnCall, this);
    }
    ~InstanceSocket() override {
        Fl::remove_fd(m_listener.get());
        // While the lock is held: the next copy finds no socket of a copy that has gone.
        if (!m_socketPath.empty())
            unlink(m_socketPath.c_str());
    }

private:
    // A later copy's call, read from the loop until the caller has sent everything, then answered
    // and closed; one that has not ended within the bound is closed unanswered.
    class Call {
    public:
        Call(InstanceSocket& owner, UniqueFd fd) : m_owner(owner), m_fd(std::move(fd)) {
            Fl::add_fd(m_fd.get(), FL_READ, &Call::OnData, this);
            Fl::add_timeout(static_cast<double>(HandOverBound.count()), &Call::OnExpired, this);
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        ~Call() {
            Fl::remove_timeout(&Call::OnExpired, this);
            Fl::remove_fd(m_fd.get());
        }

    private:
        static void OnData(int, void* data) {
            auto& call = *static_cast<Call*>(data);
            // The arguments are taken, not read; one read a turn, so that a caller that sends
            // without end cannot hold the loop.
            char discard[4096];
            const ssize_t got = recv(call.m_fd.get(), discard, sizeof discard, 0);
            if (got > 0 || (got < 0 && (errno == EAGAIN || errno == EINTR)))
                return;
            // Taken only when the caller has ended its arguments and is there to hear the answer.
            const bool taken = got == 0 && send(call.m_fd.get(), &Acknowledgement, 1, MSG_NOSIGNAL) == 1;
            call.m_owner.End(call, taken);
        }
        static void OnExpired(void* data) {
            auto& call = *static_cast<Call*>(data);
            call.m_owner.End(call, false);
        }

        InstanceSocket& m_owner;
        UniqueFd m_fd;
    };

    static void OnCall(int, void* data) {
        auto& self = *static_cast<InstanceSocket*>(data);
        UniqueFd caller(accept4(self.m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!caller || !PeerIsThisUser(caller.get()))
            return;
        self.m_calls.push_back(std::make_unique<Call>(self, std::move(caller)));
        if (self.m_calls.size() == MaxCalls)
            Fl::remove_fd(self.m_listener.get());
    }

    // Destroys the call.
    void End(const Call& call, bool taken) {
        std::erase_if(m_calls, [&call](const std::unique_ptr<Call>& kept) { return kept.get() == &call; });
        if (m_calls.size() == MaxCalls - 1)
            Fl::add_fd(m_listener.get(), FL_READ, &InstanceSocket::OnCall, this);
        if (taken)
            platform::Dispatch(m_application, m_onActivate);
    }

    platform::Application& m_application;
    UniqueFd m_lock;
    UniqueFd m_listener;
    std::string m_socketPath;
    std::function<void()> m_onActivate;
    std::vector<std::unique_ptr<Call>> m_calls;
};

// Whether the socket is ready for the events before the deadline.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready >= 0 || errno != EINTR)
            return ready > 0;
    }
}

// One call to the copy on the name: the arguments sent, then its answer awaited, by the deadline.
ClaimTry CallRunningCopy(const SocketName& name, const std::string& message, Clock::time_point deadline) {
    const UniqueFd fd = NewSocket();
    if (connect(fd.get(), Address(name), name.length) != 0) {
        // No one listening, or no socket file yet (the copy holding the lock is about to make it).
        if (errno == ECONNREFUSED || errno == ENOENT)
            return ClaimTry::NoOne;
        // A full listen queue: the running copy is not taking calls now.
        if (errno == EAGAIN)
            return ClaimTry::Busy;
        throw platform::Error(std::string("Cannot call the running copy: ") + std::strerror(errno));
    }
    if (!PeerIsThisUser(fd.get()))
        throw platform::Error("Another user's process holds this program's single-instance name");
    for (std::size_t sent = 0; sent < message.size();) {
        if (!WaitFor(fd.get(), POLLOUT, deadline))
            return ClaimTry::Busy;
        // The running copy may close without reading; that is no reason to die of SIGPIPE.
        const ssize_t wrote = send(fd.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno != EAGAIN && errno != EINTR)
            return ClaimTry::Busy;
        if (wrote > 0)
            sent += static_cast<std::size_t>(wrote);
    }
    shutdown(fd.get(), SHUT_WR);
    char answer = 0;
    return WaitFor(fd.get(), POLLIN, deadline) && recv(fd.get(), &answer, 1, 0) == 1 &&
                   answer == Acknowledgement
               ? ClaimTry::Taken
               : ClaimTry::Busy;
}

// Listens on the meeting place, for this copy is the running one now.
std::unique_ptr<platform::InstanceGuard> Listen(platform::Application& application, const MeetingPlace& place,
                                                UniqueFd lock, UniqueFd listener,
                                                std::function<void()> onActivate) {
    if (listen(listener.get(), 16) != 0)
        throw platform::Error(std::string("Cannot listen on a socket: ") + std::strerror(errno));
    return std::make_unique<InstanceSocket>(application, std::move(lock), std::move(listener),
                                            place.socketPath, std::move(onActivate));
}

// Takes the meeting place when no copy holds it: this copy is then the running one.
std::unique_ptr<platform::InstanceGuard>
TryToHold(platform::Application& application, const MeetingPlace& place, std::function<void()>& onActivate) {
    UniqueFd lock;
    if (!place.lockPath.empty()) {
        lock = UniqueFd(open(place.lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!lock)
            throw platform::Error("Cannot open " + place.lockPath + ": " + std::strerror(errno));
        if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                throw platform::Error("Cannot lock " + place.lockPath + ": " + std::strerror(errno));
            return nullptr;
        }
        // What a copy that ended without a word left behind.
        if (unlink(place.socketPath.c_str()) != 0 && errno != ENOENT)
            throw platform::Error("Cannot remove " + place.socketPath + ": " + std::strerror(errno));
    }
    UniqueFd listener = NewSocket();
    if (bind(listener.get(), Address(place.socket), place.socket.length) == 0)
        return Listen(application, place, std::move(lock), std::move(listener), std::move(onActivate));
    if (errno != EADDRINUSE || lock)
        throw platform::Error(std::string("Cannot bind a socket: ") + std::strerror(errno));
    return nullptr;
}

} // namespace

std::unique_ptr<platform::InstanceGuard> ClaimInstanceSocket(platform::Application& application,
                                                             const std::string& executablePath,
                                                             const std::string& displayName,
                                                             const std::vector<std::string>& arguments,
                                                             std::function<void()> onActivate) {
    const MeetingPlace place = PlaceFor(executablePath, displayName);
    std::string message;
    for (const std::string& argument : arguments)
        message += argument + '\n';
    return platform::ClaimOrHandOver(
        [&](Clock::time_point deadline, std::unique_ptr<platform::InstanceGuard>& held) {
            held = TryToHold(application, place, onActivate);
            return held ? ClaimTry::Held : CallRunningCopy(place.socket, message, deadline);
        });
}

} // namespace velmora::x11
