#pragma once

#include "platform/application_base.hpp"
#include "x11/atoms.hpp"
#include "x11/bus.hpp"
#include "x11/status_item.hpp"
#include "x11/taskbar.hpp"
#include "x11/tray.hpp"

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora::x11 {

// The program's icon in the desktop's tray: a StatusNotifierItem while a watcher runs on the
// session bus, else an XEmbed icon. It knows when the icon is held and when it is lost, turns what
// hosts do with it into the program's tray messages, reconnects to the bus when the connection
// fails, and does not ask again a tray host that dropped the icon.
class TrayPresence {
public:
    struct Events {
        // A tray host came or went (an XEmbed tray, a StatusNotifierWatcher): to the program, as to
        // a Windows program, the taskbar was made anew, and it adds its icon again.
        std::function<void()> onHostChanged;
        // What the panel stands on may have changed (the tray moved, or a watcher's item stayed
        // where it was while a tray came).
        std::function<void()> onPanelMayMove;
    };

    // Connects to the session bus and follows the watcher on it: the first icon waits a moment for
    // what the bus knows.
    TrayPresence(platform::ApplicationBase& application, const DisplayContext& context, Events events);
    TrayPresence(const TrayPresence&) = delete;
    TrayPresence& operator=(const TrayPresence&) = delete;
    ~TrayPresence();

    // The form the icon belongs to, as the icon reaches it.
    struct Owner {
        // Takes a mouse message, as a tray icon's callback message carries it.
        std::function<void(std::intptr_t)> deliver;
        // The items of the form's context menu as it is now; null without one.
        std::function<const std::vector<platform::MenuItemDesign>*()> menu;
    };

    // The icon added, modified or deleted, as the notification area takes it on Windows: true when
    // the host has it (for Modify: holds it).
    bool Notify(platform::NotifyAction action, const platform::NotifyIconData& data, Owner owner);
    // The icon is in a tray: a host holds it.
    bool Held() const;
    // Where the icon is, for the search for the panel that holds it.
    TrayWhereabouts Whereabouts() const;
    // The XEmbed icon's window, None without one.
    Window IconWindow() const { return m_trayIcon ? m_trayIcon->window() : None; }
    // Where a tray host asked for the menu, while that request is handled.
    std::optional<Point> MenuRequestedAt() const { return m_menuRequestedAt; }
    // Takes the X events of the icon and of tray hosts coming and going; false for any other.
    bool HandleEvent(const XEvent& event);

private:
    static constexpr double ReconnectSeconds = 2.0;

    void OpenBus(bool starting);
    // The connection failed: the icon does without it, and it is made again a moment later, and
    // again after that while it cannot be had.
    void LoseBus();
    static void Reconnect(void* self);
    void AddStatusItem(const platform::NotifyIconData& data, Owner owner);
    bool AddTrayIcon(const platform::NotifyIconData& data, std::function<void(std::intptr_t)> deliver);

    platform::ApplicationBase& m_application;
    DisplayContext m_context;
    Events m_events;
    std::unique_ptr<SessionBus> m_bus;
    std::unique_ptr<NotifierWatcher> m_watcher;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<TrayIcon> m_trayIcon;
    // The tray manager that last let our icon go while it went on.
    Window m_droppedBy = None;
    std::optional<Point> m_menuRequestedAt;
};

} // namespace velmora::x11
