#pragma once

#include "core/clicks.hpp"
#include "core/dock.hpp"
#include "core/notifier_watcher.hpp"
#include "platform/platform.hpp"
#include "x11/bus.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::x11 {

// Whether a StatusNotifierWatcher (the tray of KDE Plasma, GNOME's AppIndicator extension, XFCE's
// status tray, LXQt and the Wayland bars) owns its name on the session bus and has a host that
// shows its items, followed as both come and go: onChange runs from the bus after each change.
class NotifierWatcher {
public:
    // Asks the bus whether a watcher runs, and it whether it has a host. At the program's start
    // (waitForAnswers) it waits a moment for the answers, which are then no change to tell of, so
    // that the first icon goes where it belongs; later answers come as changes.
    NotifierWatcher(SessionBus& bus, std::function<void()> onChange, bool waitForAnswers);
    NotifierWatcher(const NotifierWatcher&) = delete;
    NotifierWatcher& operator=(const NotifierWatcher&) = delete;
    ~NotifierWatcher();

    // A watcher runs with a host, and has not turned our item down (WatcherPresence).
    bool Present() const { return m_presence.Present(); }
    // The watcher that runs now turned the item down: it counts as none until another one runs.
    void Refused() { m_presence.Refused(); }

private:
    static int OnOwnerAnswer(sd_bus_message* reply, void* self, sd_bus_error* error);
    static int OnOwnerChanged(sd_bus_message* message, void* self, sd_bus_error* error);
    static int OnHostSignal(sd_bus_message* message, void* self, sd_bus_error* error);
    static int OnHostAnswer(sd_bus_message* reply, void* self, sd_bus_error* error);
    static int OnNamesAnswer(sd_bus_message* reply, void* self, sd_bus_error* error);
    static int OnHostNameChanged(sd_bus_message* message, void* self, sd_bus_error* error);
    // Asks the watcher whether a host is registered with it; the answer comes from the bus.
    void AskForHost();
    // A watcher that could not say (one that has its name before its object) is asked again a
    // moment later, and again, each time twice as late, up to a few seconds apart.
    static void OnAskAgain(void* self);
    void SetHostRegistered(bool registered);
    void Changed() const;

    SessionBus& m_bus;
    std::function<void()> m_onChange;
    WatcherPresence m_presence;
    double m_askAgainSeconds = 0;
    BusSlot m_ownerMatch;
    BusSlot m_hostMatch;
    BusSlot m_kdeNamesMatch;
    BusSlot m_freedesktopNamesMatch;
    BusSlot m_ownerQuery;
    BusSlot m_hostQuery;
    BusSlot m_namesQuery;
};

// The program's icon as a StatusNotifierItem on the session bus, with its menu exported as a
// com.canonical.dbusmenu object, registered with the watcher. What the host asks of it arrives
// through events, each run from the bus.
class StatusItem {
public:
    struct Events {
        std::function<void()> onActivate;            // the host's primary click
        std::function<void(Point)> onContextMenu;    // a host asks the item to open its own menu there
        std::function<void(std::size_t)> onMenuItem; // an item of the menu chosen in the host, by index
        std::function<void()> onRefused;             // the watcher would not take the item
    };

    // Exports the item with its name, the tip's lines under it and the menu's items, and asks the
    // watcher to take it.
    StatusItem(SessionBus& bus, std::string name, std::string details,
               const std::vector<platform::MenuItemDesign>& menu, Events events);
    StatusItem(const StatusItem&) = delete;
    StatusItem& operator=(const StatusItem&) = delete;

    // The watcher has taken the item.
    bool Registered() const { return m_registered; }

private:
    // One entry of the exported menu; its id is its index in the menu plus one, the root's is 0.
    struct MenuEntry {
        std::string label; // with the mnemonic marked by '_'
        bool separator;
        std::vector<std::string> shortcut; // modifiers and key, as dbusmenu names them
    };

    static const sd_bus_vtable* ItemTable();
    static const sd_bus_vtable* MenuTable();
    static int OnRegistered(sd_bus_message* reply, void* self, sd_bus_error* error);
    static int ItemProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
                            sd_bus_message* reply, void* self, sd_bus_error* error);
    static int MenuProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
                            sd_bus_message* reply, void* self, sd_bus_error* error);
    static int OnItemCall(sd_bus_message* call, void* self, sd_bus_error* error);
    // Each method of the exported menu has its handler, of the method's name, in the menu's table:
    // it reads the call and appends the reply's values; a negative result, with the error set,
    // becomes the error reply instead.
    using MenuMethod = int (StatusItem::*)(sd_bus_message* call, sd_bus_message* reply,
                                           sd_bus_error* error) const;
    template <MenuMethod method> static int OnMenuCall(sd_bus_message* call, void* self, sd_bus_error* error);
    int GetLayout(sd_bus_message* call, sd_bus_message* reply, sd_bus_error* error) const;
    int GetGroupProperties(sd_bus_message* call, sd_bus_message* reply, sd_bus_error* error) const;
    int GetProperty(sd_bus_message* call, sd_bus_message* reply, sd_bus_error* error) const;
    int Event(sd_bus_message* call, sd_bus_message* reply, sd_bus_error* error) const;
    int EventGroup(sd_bus_message* call, sd_bus_message* reply, sd_bus_error* error) const;
    int AboutToShow(sd_bus_message* call, sd_bus_message* reply, sd_bus_error* error) const;
    int AboutToShowGroup(sd_bus_message* call, sd_bus_message* reply, sd_bus_error* error) const;
    bool Known(int id) const { return id >= 0 && static_cast<std::size_t>(id) <= m_menu.size(); }
    // An entry's properties, as bits of the names dbusmenu gives them, and one of them appended as
    // a variant.
    unsigned Properties(int id) const;
    int AppendValue(sd_bus_message* reply, int id, std::string_view name) const;
    int AppendProperties(sd_bus_message* reply, int id, unsigned wanted) const;
    int AppendLayout(sd_bus_message* reply, int id, unsigned wanted, bool children) const;
    // An event on a known entry that runs its command.
    bool Clicks(int id, std::string_view event) const;

    std::string m_name;
    std::string m_details;
    // The icon's name in an icon theme; empty where no theme the session sees has it, and hosts
    // take the pixmaps.
    std::string m_iconName;
    std::vector<MenuEntry> m_menu;
    Events m_events;
    bool m_registered = false;
    // The host's asks for the primary action, in milliseconds of the monotonic clock.
    Activations m_activations;
    BusSlot m_item;
    BusSlot m_menuObject;
    BusSlot m_registration;
};

} // namespace velmora::x11
