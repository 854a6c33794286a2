/*
 * Gathers news of the watcher's owner, its hosts and a refusal. Each method compares Present()
 * before and after its change, and returns true only when the answer differs.
 */
#include "core/notifier_watcher.hpp"

#include <utility>

namespace velmora {

bool WatcherPresence::OwnerChanged(std::string owner) {
    const bool before = Present();
    // A refusal and a registered host held for the previous owner only; the host names seen are
    // kept.
    m_owner = std::move(owner);
    m_refused = false;
    m_hostRegistered = false;
    return Present() != before;
}

bool WatcherPresence::HostRegistered(bool registered) {
    const bool before = Present();
    m_hostRegistered = registered;
    return Present() != before;
}

bool WatcherPresence::NameChanged(std::string_view name, bool owned) {
    if (!name.starts_with("org.kde.StatusNotifierHost-") &&
        !name.starts_with("org.freedesktop.StatusNotifierHost-"))
        return false;
    const bool before = Present();
    // Giving up a name leaves m_hostNamesSeen as it was.
    if (!owned) {
        if (const auto known = m_hostNames.find(name); known != m_hostNames.end())
            m_hostNames.erase(known);
    } else {
        m_hostNames.emplace(name);
        m_hostNamesSeen = true;
    }
    return Present() != before;
}

bool WatcherPresence::Refused() {
    const bool before = Present();
    m_refused = true;
    return Present() != before;
}

} // namespace velmora
