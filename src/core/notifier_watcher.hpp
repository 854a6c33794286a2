#pragma once

#include <set>
#include <string>
#include <string_view>

namespace velmora {

// What the program knows of the session bus's StatusNotifierWatcher and the hosts that show its
// items, from the bus's events: whether a watcher is there to take the item. Each event returns
// whether that changed.
class WatcherPresence {
public:
    // The watcher's name changed hands, to this owner (empty: to none). A watcher that has gone took
    // the item with it; a new one counts once it says it has a host.
    bool OwnerChanged(std::string owner);
    // The watcher's word on whether a host is registered with it.
    bool HostRegistered(bool registered);
    // A bus name came or went; only hosts' names (org.kde.StatusNotifierHost-PID and the like) count.
    bool NameChanged(std::string_view name, bool owned);
    // The watcher that runs now turned the item down: it counts as none until another one runs.
    bool Refused();

    // A watcher runs with a host, and has not turned the item down. The host is the watcher's word,
    // and, once hosts have been seen on the bus by their names, one of them there: a watcher may go
    // on saying it has a host after the host has gone (KDE's, without Plasma's shell).
    bool Present() const {
        return !m_owner.empty() && m_hostRegistered && !m_refused &&
               (!m_hostNamesSeen || !m_hostNames.empty());
    }
    // The watcher's unique bus name, empty for none.
    const std::string& Owner() const { return m_owner; }

private:
    std::string m_owner;
    bool m_hostRegistered = false;
    bool m_refused = false;
    std::set<std::string, std::less<>> m_hostNames;
    bool m_hostNamesSeen = false;
};

} // namespace velmora
