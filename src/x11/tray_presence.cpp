#include "x11/tray_presence.hpp"

#include <FL/Fl.H>
#include <FL/x.H>

#include <utility>

namespace velmora::x11 {

TrayPresence::TrayPresence(platform::ApplicationBase& application, const DisplayContext& context,
                           Events events)
    : m_application(application), m_context(context), m_events(std::move(events)) {
    OpenBus(true);
}

TrayPresence::~TrayPresence() {
    Fl::remove_timeout(&TrayPresence::Reconnect, this);
}

bool TrayPresence::Notify(platform::NotifyAction action, const platform::NotifyIconData& data, Owner owner) {
    if (action == platform::NotifyAction::Modify)
        return Held();
    m_statusItem.reset();
    m_trayIcon.reset();
    if (action == platform::NotifyAction::Delete)
        return true;
    if (m_watcher && m_watcher->Present()) {
        AddStatusItem(data, std::move(owner));
        return true;
    }
    return AddTrayIcon(data, std::move(owner.deliver));
}

void TrayPresence::AddStatusItem(const platform::NotifyIconData& data, Owner owner) {
    // The host's primary click is the double click of a tray icon, and a host that asks for the
    // menu gets the right press: the program's own rules answer both.
    const std::vector<platform::MenuItemDesign>* items = owner.menu();
    const auto deliver = owner.deliver;
    m_statusItem = std::make_unique<StatusItem>(
        *m_bus, std::string(data.Name()), std::string(data.Details()),
        items ? *items : std::vector<platform::MenuItemDesign>{},
        StatusItem::Events{
            .onActivate =
                [this, deliver] { m_application.Post([deliver] { deliver(platform::WmLButtonDblClk); }); },
            .onContextMenu =
                [this, deliver](Point at) {
                    m_application.Post([this, deliver, at] {
                        m_menuRequestedAt = at;
                        // No press of ours opened it: the menu's grab takes effect now.
                        fl_event_time = CurrentTime;
                        deliver(platform::WmRButtonDown);
                        m_menuRequestedAt.reset();
                    });
                },
            .onMenuItem =
                [this, menu = owner.menu](std::size_t index) {
                    const std::vector<platform::MenuItemDesign>* current = menu();
                    if (current && index < current->size() && (*current)[index].onClick)
                        m_application.Post((*current)[index].onClick);
                },
            .onRefused =
                [this] {
                    m_application.Post([this] {
                        if (m_watcher)
                            m_watcher->Refused();
                        m_events.onHostChanged();
                    });
                },
        });
    m_bus->Pump();
}

bool TrayPresence::AddTrayIcon(const platform::NotifyIconData& data,
                               std::function<void(std::intptr_t)> deliver) {
    // A host that dropped the icon is not asked again: it would drop it again, as often as asked.
    const Window manager = XGetSelectionOwner(m_context.display, m_context.atoms.netSystemTray);
    if (manager == None || manager == m_droppedBy)
        return false;
    m_trayIcon = std::make_unique<TrayIcon>(m_context, manager, std::string(data.Name()), data.tip,
                                            std::move(deliver), [this, manager] {
                                                m_droppedBy = manager;
                                                m_application.Post([this] { m_events.onHostChanged(); });
                                            });
    // A manager that went before it could be asked is no tray now; the next announces itself.
    if (!m_trayIcon->Asked()) {
        m_trayIcon.reset();
        return false;
    }
    return true;
}

bool TrayPresence::Held() const {
    // Embedded and shown, or taken by a watcher with a host.
    return m_statusItem ? m_statusItem->Registered() && m_watcher && m_watcher->Present()
                        : m_trayIcon && m_trayIcon->Held();
}

TrayWhereabouts TrayPresence::Whereabouts() const {
    return {m_trayIcon && m_trayIcon->Embedded() ? m_trayIcon->window() : None,
            m_watcher && m_watcher->Present()};
}

bool TrayPresence::HandleEvent(const XEvent& event) {
    if (m_trayIcon && m_trayIcon->Handle(event))
        return true;
    if (m_trayIcon && event.type == DestroyNotify && event.xdestroywindow.window == m_trayIcon->manager()) {
        // The tray host has gone, and the icon with it; a new host announces itself. (The X server
        // may give a new host the same window numbers.)
        m_trayIcon.reset();
        m_droppedBy = None;
        m_events.onHostChanged();
        return true;
    }
    if (event.type == ClientMessage && event.xclient.window == DefaultRootWindow(m_context.display) &&
        event.xclient.message_type == m_context.atoms.manager &&
        static_cast<Atom>(event.xclient.data.l[1]) == m_context.atoms.netSystemTray) {
        m_droppedBy = None;
        // An item a watcher holds stays where it is.
        if (!(m_statusItem && Held()))
            m_events.onHostChanged();
        else
            m_events.onPanelMayMove();
        return true;
    }
    return false;
}

void TrayPresence::OpenBus(bool starting) {
    // What comes from the bus reaches the program from the loop, never from inside a bus callback.
    m_bus = SessionBus::Open([this] { m_application.Post([this] { LoseBus(); }); });
    if (!m_bus)
        return;
    m_watcher = std::make_unique<NotifierWatcher>(
        *m_bus, [this] { m_application.Post([this] { m_events.onHostChanged(); }); }, starting);
    m_bus->Pump();
}

void TrayPresence::LoseBus() {
    const bool itemLost = m_statusItem != nullptr;
    m_statusItem.reset();
    m_watcher.reset();
    m_bus.reset();
    // The icon leaves the watcher's tray for an XEmbed one; an XEmbed icon stays where it is.
    if (itemLost)
        m_events.onHostChanged();
    else
        m_events.onPanelMayMove();
    Fl::add_timeout(ReconnectSeconds, &TrayPresence::Reconnect, this);
}

void TrayPresence::Reconnect(void* data) {
    // A watcher with a host on the new connection takes the icon back, as one that comes later does.
    auto& self = *static_cast<TrayPresence*>(data);
    self.OpenBus(false);
    if (!self.m_bus)
        Fl::repeat_timeout(ReconnectSeconds, &TrayPresence::Reconnect, data);
}

} // namespace velmora::x11
