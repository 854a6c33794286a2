#include "x11/status_item.hpp"

#include "core/accelerators.hpp"
#include "core/icon.hpp"

#include <FL/Fl.H>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <utility>

namespace velmora::x11 {

namespace {

constexpr const char* WatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* ItemPath = "/StatusNotifierItem";
constexpr const char* ItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* MenuPath = "/MenuBar";
constexpr const char* MenuInterface = "com.canonical.dbusmenu";
// What the item names itself, and the icon of that name the package installs in the hicolor theme.
constexpr const char* ItemId = "velmora3";
// The sizes hosts draw tray icons at; each gets the clock face drawn afresh for it.
constexpr int PixmapSizes[] = {16, 22, 24, 32, 48, 64};
// How long the start waits for the bus's daemon and the watcher to say whether a watcher with a
// host runs.
constexpr std::uint64_t StartAnswerMicroseconds = 200000;
// How soon, and at most how far apart, a watcher that could not say whether it has a host is asked again.
constexpr double FirstAskAgainSeconds = 0.25;
constexpr double MaxAskAgainSeconds = 4;
// A watcher that has not taken the item in this time has turned it down.
constexpr std::uint64_t RegistrationMicroseconds = 2000000;

// The properties of menu entries, by dbusmenu's names; a set of them is a mask of bits in this
// order, which is also the order an entry lists them in.
constexpr const char* PropertyNames[] = {"children-display", "type", "label", "shortcut"};
enum PropertySet : unsigned { ChildrenDisplay = 1, Type = 2, Label = 4, Shortcut = 8, AllProperties = 15 };

unsigned PropertyOf(std::string_view name) {
    for (std::size_t i = 0; i < std::size(PropertyNames); ++i)
        if (name == PropertyNames[i])
            return 1u << i;
    return 0;
}

// The properties an `as` argument asks for, all of them for none: each name is read and weighed
// once, and names no entry has are passed over.
int ReadWanted(sd_bus_message* call, unsigned& wanted) {
    wanted = 0;
    bool named = false;
    const char* name = nullptr;
    int r = sd_bus_message_enter_container(call, 'a', "s");
    while (r > 0 && (r = sd_bus_message_read(call, "s", &name)) > 0) {
        named = true;
        wanted |= PropertyOf(name);
    }
    if (!named)
        wanted = AllProperties;
    if (r < 0)
        return r;
    return sd_bus_message_exit_container(call);
}

// Appends a container of the type and contents given, filled by append(), which returns a negative
// error of sd-bus's as they do.
template <typename Append>
int AppendContainer(sd_bus_message* reply, char type, const char* contents, Append&& append) {
    int r = sd_bus_message_open_container(reply, type, contents);
    if (r < 0)
        return r;
    r = append();
    if (r < 0)
        return r;
    return sd_bus_message_close_container(reply);
}

// A caption with its accelerator marked by '&', in dbusmenu's spelling: '_' before the mnemonic,
// "__" for a plain underscore.
std::string BusLabel(std::string_view caption) {
    const ShownCaption shown = ReadCaption(caption);
    std::string label;
    for (std::size_t i = 0; i < shown.text.size(); ++i) {
        if (i == shown.accelerator || shown.text[i] == '_')
            label += '_';
        label += shown.text[i];
    }
    return label;
}

// A shortcut named as dbusmenu and the desktops name its keys: the modifiers, then the key ("Alt",
// "F4"); empty for none, or for a key without a name here.
std::vector<std::string> ShortcutKeyNames(std::uint16_t shortcut) {
    std::string key = platform::ShortcutKeyName(shortcut);
    if (key.empty())
        return {};
    std::vector<std::string> names;
    if (shortcut & platform::ShortcutCtrl)
        names.emplace_back("Control");
    if (shortcut & platform::ShortcutAlt)
        names.emplace_back("Alt");
    if (shortcut & platform::ShortcutShift)
        names.emplace_back("Shift");
    names.push_back(std::move(key));
    return names;
}

// The answer to a call about an id or a property no entry has.
int NoSuchItem(sd_bus_error* error) {
    return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "No such menu item or property");
}

// The clock face at every size hosts ask for, in ARGB32 of network byte order: drawn once, however
// often a host reads it.
// The folders icon themes are looked for in, as the icon theme spec and the base directory spec name
// them: the user's data folder's, ~/.icons, then each of the system's data folders'.
std::vector<std::filesystem::path> IconFolders() {
    std::vector<std::filesystem::path> folders;
    const char* home = std::getenv("HOME");
    const bool homeKnown = home && *home == '/';
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        folders.emplace_back(std::filesystem::path(data) / "icons");
    else if (homeKnown)
        folders.emplace_back(std::filesystem::path(home) / ".local/share/icons");
    if (homeKnown)
        folders.emplace_back(std::filesystem::path(home) / ".icons");
    const char* systemData = std::getenv("XDG_DATA_DIRS");
    std::string_view list = systemData && *systemData ? systemData : "/usr/local/share/:/usr/share/";
    while (!list.empty()) {
        const std::string_view folder = list.substr(0, list.find(':'));
        list.remove_prefix(std::min(list.size(), folder.size() + 1));
        if (folder.starts_with('/'))
            folders.emplace_back(std::filesystem::path(folder) / "icons");
    }
    return folders;
}

// Whether the fallback theme, hicolor, has the program's icon at some size in a folder the session
// sees: hosts look the item's icon name up before its pixmaps, and some draw nothing, or a broken
// image, for a name no theme has (the program run from its build tree).
bool ThemeHasIcon() {
    for (const std::filesystem::path& folder : IconFolders()) {
        std::error_code error;
        for (const auto& size : std::filesystem::directory_iterator(folder / "hicolor", error)) {
            const std::filesystem::path apps = size.path() / "apps";
            if (std::filesystem::exists(apps / (std::string(ItemId) + ".png"), error) ||
                std::filesystem::exists(apps / (std::string(ItemId) + ".svg"), error))
                return true;
        }
    }
    return false;
}

const std::vector<std::vector<std::uint8_t>>& Pixmaps() {
    static const std::vector<std::vector<std::uint8_t>> pixmaps = [] {
        std::vector<std::vector<std::uint8_t>> faces;
        for (const int size : PixmapSizes) {
            const std::vector<std::uint8_t> rgba = ClockIcon(size);
            std::vector<std::uint8_t>& argb = faces.emplace_back(rgba.size());
            for (std::size_t i = 0; i < rgba.size(); i += 4) {
                argb[i] = rgba[i + 3];
                argb[i + 1] = rgba[i];
                argb[i + 2] = rgba[i + 1];
                argb[i + 3] = rgba[i + 2];
            }
        }
        return faces;
    }();
    return pixmaps;
}

// Appends them as a(iiay).
int AppendPixmaps(sd_bus_message* reply) {
    return AppendContainer(reply, 'a', "(iiay)", [reply] {
        for (std::size_t face = 0; face < std::size(PixmapSizes); ++face) {
            const int appended = AppendContainer(reply, 'r', "iiay", [reply, face] {
                const int size = PixmapSizes[face];
                const std::vector<std::uint8_t>& argb = Pixmaps()[face];
                const int r = sd_bus_message_append(reply, "ii", size, size);
                if (r < 0)
                    return r;
                return sd_bus_message_append_array(reply, 'y', argb.data(), argb.size());
            });
            if (appended < 0)
                return appended;
        }
        return 0;
    });
}

int AppendNoPixmaps(sd_bus_message* reply) {
    return AppendContainer(reply, 'a', "(iiay)", [] { return 0; });
}

std::uint64_t SteadyMicroseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace

NotifierWatcher::NotifierWatcher(SessionBus& bus, std::function<void()> onChange, bool waitForAnswers)
    : m_bus(bus) {
    // Nothing here waits for the bus's daemon, which handles the matches before the question; one
    // it refuses closes the connection (sd-bus's own handling), which is then made again. A watcher
    // that cannot be followed is not asked after: it counts as none.
    if (sd_bus_add_match_async(bus.get(), m_ownerMatch.out(),
                               "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                               "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                               "arg0='org.kde.StatusNotifierWatcher'",
                               &NotifierWatcher::OnOwnerChanged, nullptr, this) >= 0 &&
        // Hosts registering and going; the sender is checked against the watcher's owner.
        sd_bus_add_match_async(
            bus.get(), m_hostMatch.out(),
            "type='signal',path='/StatusNotifierWatcher',interface='org.kde.StatusNotifierWatcher'",
            &NotifierWatcher::OnHostSignal, nullptr, this) >= 0 &&
        // Hosts' own names coming and going, in the two namespaces they take them in.
        sd_bus_add_match_async(
            bus.get(), m_kdeNamesMatch.out(),
            "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
            "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0namespace='org.kde'",
            &NotifierWatcher::OnHostNameChanged, nullptr, this) >= 0 &&
        sd_bus_add_match_async(bus.get(), m_freedesktopNamesMatch.out(),
                               "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                               "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                               "arg0namespace='org.freedesktop'",
                               &NotifierWatcher::OnHostNameChanged, nullptr, this) >= 0) {
        sd_bus_call_method_async(bus.get(), m_ownerQuery.out(), "org.freedesktop.DBus",
                                 "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
                                 &NotifierWatcher::OnOwnerAnswer, this, "s", WatcherName);
        sd_bus_call_method_async(bus.get(), m_namesQuery.out(), "org.freedesktop.DBus",
                                 "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                                 &NotifierWatcher::OnNamesAnswer, this, "");
    }
    // The daemon answers at once, and a watcher that runs well within a few milliseconds; the first
    // icon of a start that waited longer goes to an XEmbed tray, and to the watcher once it answers.
    for (const std::uint64_t until = SteadyMicroseconds() + StartAnswerMicroseconds;
         waitForAnswers && (m_ownerQuery || m_hostQuery || m_namesQuery);) {
        const std::uint64_t now = SteadyMicroseconds();
        if (now >= until)
            break;
        const int r = sd_bus_process(bus.get(), nullptr);
        if (r < 0 || (r == 0 && sd_bus_wait(bus.get(), until - now) < 0))
            break;
    }
    m_onChange = std::move(onChange);
}

NotifierWatcher::~NotifierWatcher() {
    Fl::remove_timeout(&NotifierWatcher::OnAskAgain, this);
}

int NotifierWatcher::OnOwnerAnswer(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto& self = *static_cast<NotifierWatcher*>(data);
    self.m_ownerQuery = BusSlot();
    // An error is the daemon's answer that no one owns the name.
    const char* owner = nullptr;
    if (!sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "s", &owner) >= 0 &&
        owner) {
        self.m_presence.OwnerChanged(owner);
        self.AskForHost();
    }
    return 0;
}

void NotifierWatcher::AskForHost() {
    sd_bus_call_method_async(m_bus.get(), m_hostQuery.out(), WatcherName, "/StatusNotifierWatcher",
                             "org.freedesktop.DBus.Properties", "Get", &NotifierWatcher::OnHostAnswer, this,
                             "ss", WatcherName, "IsStatusNotifierHostRegistered");
}

void NotifierWatcher::SetHostRegistered(bool registered) {
    if (m_presence.HostRegistered(registered))
        Changed();
}

void NotifierWatcher::Changed() const {
    if (m_onChange)
        m_onChange();
}

int NotifierWatcher::OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<NotifierWatcher*>(data);
    // The daemon alone tells of names changing hands, but any client may send a signal so named to us
    // alone, and sd-bus does not hold it to the match's sender.
    const char* sender = sd_bus_message_get_sender(message);
    const char *name = nullptr, *previous = nullptr, *owner = nullptr;
    if (!sender || std::string_view(sender) != "org.freedesktop.DBus" ||
        sd_bus_message_read(message, "sss", &name, &previous, &owner) < 0 || !name ||
        std::string_view(name) != WatcherName || !owner)
        return 0;
    const bool changed = self.m_presence.OwnerChanged(owner);
    self.m_hostQuery = BusSlot();
    self.m_askAgainSeconds = 0;
    if (!self.m_presence.Owner().empty())
        self.AskForHost();
    if (changed)
        self.Changed();
    return 0;
}

int NotifierWatcher::OnHostSignal(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<NotifierWatcher*>(data);
    const char* sender = sd_bus_message_get_sender(message);
    const std::string_view member = sd_bus_message_get_member(message);
    if (!sender || sender != self.m_presence.Owner())
        return 0;
    if (member == "StatusNotifierHostRegistered")
        self.SetHostRegistered(true);
    else if (member == "StatusNotifierHostUnregistered")
        // Another host may be left.
        self.AskForHost();
    return 0;
}

int NotifierWatcher::OnHostAnswer(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto& self = *static_cast<NotifierWatcher*>(data);
    self.m_hostQuery = BusSlot();
    int registered = 0;
    // A watcher that cannot tell has no host to count on, until it can.
    if (sd_bus_message_is_method_error(reply, nullptr) ||
        sd_bus_message_read(reply, "v", "b", &registered) < 0) {
        self.m_askAgainSeconds =
            std::min(MaxAskAgainSeconds, std::max(FirstAskAgainSeconds, 2 * self.m_askAgainSeconds));
        Fl::add_timeout(self.m_askAgainSeconds, &NotifierWatcher::OnAskAgain, data);
        registered = 0;
    } else {
        self.m_askAgainSeconds = 0;
    }
    self.SetHostRegistered(registered != 0);
    return 0;
}

int NotifierWatcher::OnNamesAnswer(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto& self = *static_cast<NotifierWatcher*>(data);
    self.m_namesQuery = BusSlot();
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_enter_container(reply, 'a', "s") < 0)
        return 0;
    const char* name = nullptr;
    while (sd_bus_message_read(reply, "s", &name) > 0)
        if (self.m_presence.NameChanged(name, true))
            self.Changed();
    return 0;
}

int NotifierWatcher::OnHostNameChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<NotifierWatcher*>(data);
    // The daemon alone tells of names changing hands (see OnOwnerChanged).
    const char* sender = sd_bus_message_get_sender(message);
    const char *name = nullptr, *previous = nullptr, *owner = nullptr;
    if (sender && std::string_view(sender) == "org.freedesktop.DBus" &&
        sd_bus_message_read(message, "sss", &name, &previous, &owner) >= 0 && name && owner &&
        self.m_presence.NameChanged(name, *owner != '\0'))
        self.Changed();
    return 0;
}

void NotifierWatcher::OnAskAgain(void* data) {
    auto& self = *static_cast<NotifierWatcher*>(data);
    if (self.m_presence.Owner().empty() || self.m_hostQuery)
        return;
    self.AskForHost();
    self.m_bus.Pump();
}

StatusItem::StatusItem(SessionBus& bus, std::string name, std::string details,
                       const std::vector<platform::MenuItemDesign>& menu, Events events)
    : m_name(std::move(name)), m_details(std::move(details)), m_iconName(ThemeHasIcon() ? ItemId : ""),
      m_events(std::move(events)) {
    const std::vector<std::string> labels = platform::MenuCaptions(menu);
    for (std::size_t i = 0; i < menu.size(); ++i)
        m_menu.push_back({BusLabel(labels[i]), menu[i].IsSeparator(), ShortcutKeyNames(menu[i].shortcut)});

    // A watcher that does not answer in time turns the item down as one that says no does.
    BusMessage call;
    if (sd_bus_add_object_vtable(bus.get(), m_item.out(), ItemPath, ItemInterface, ItemTable(), this) < 0 ||
        sd_bus_add_object_vtable(bus.get(), m_menuObject.out(), MenuPath, MenuInterface, MenuTable(), this) <
            0 ||
        sd_bus_message_new_method_call(bus.get(), call.out(), WatcherName, "/StatusNotifierWatcher",
                                       WatcherName, "RegisterStatusNotifierItem") < 0 ||
        sd_bus_message_append(call.get(), "s", ItemPath) < 0 ||
        sd_bus_call_async(bus.get(), m_registration.out(), call.get(), &StatusItem::OnRegistered, this,
                          RegistrationMicroseconds) < 0)
        m_events.onRefused();
}

int StatusItem::OnRegistered(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto& self = *static_cast<StatusItem*>(data);
    self.m_registered = !sd_bus_message_is_method_error(reply, nullptr);
    if (!self.m_registered)
        self.m_events.onRefused();
    return 0;
}

int StatusItem::ItemProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                             void* data, sd_bus_error*) {
    const auto& self = *static_cast<const StatusItem*>(data);
    const std::string_view name = property;
    if (name == "Category")
        return sd_bus_message_append(reply, "s", "ApplicationStatus");
    if (name == "Id")
        return sd_bus_message_append(reply, "s", ItemId);
    if (name == "IconName")
        return sd_bus_message_append(reply, "s", self.m_iconName.c_str());
    if (name == "Title")
        return sd_bus_message_append(reply, "s", self.m_name.c_str());
    if (name == "Status")
        return sd_bus_message_append(reply, "s", "Active");
    if (name == "WindowId")
        return sd_bus_message_append(reply, "i", 0);
    if (name == "IconPixmap")
        return AppendPixmaps(reply);
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap")
        return AppendNoPixmaps(reply);
    if (name == "ToolTip")
        return AppendContainer(reply, 'r', "sa(iiay)ss", [reply, &self] {
            int r = sd_bus_message_append(reply, "s", "");
            if (r < 0)
                return r;
            r = AppendNoPixmaps(reply);
            if (r < 0)
                return r;
            return sd_bus_message_append(reply, "ss", self.m_name.c_str(), self.m_details.c_str());
        });
    if (name == "ItemIsMenu")
        return sd_bus_message_append(reply, "b", 0);
    if (name == "Menu")
        return sd_bus_message_append(reply, "o", MenuPath);
    // OverlayIconName, AttentionIconName, AttentionMovieName, IconThemePath: none.
    return sd_bus_message_append(reply, "s", "");
}

int StatusItem::MenuProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                             void*, sd_bus_error*) {
    const std::string_view name = property;
    if (name == "Version")
        return sd_bus_message_append(reply, "u", 3u);
    if (name == "TextDirection")
        return sd_bus_message_append(reply, "s", "ltr");
    if (name == "Status")
        return sd_bus_message_append(reply, "s", "normal");
    return sd_bus_message_append(reply, "as", 0); // IconThemePath
}

int StatusItem::OnItemCall(sd_bus_message* call, void* data, sd_bus_error*) {
    auto& self = *static_cast<StatusItem*>(data);
    const std::string_view member = sd_bus_message_get_member(call);
    int x = 0, y = 0;
    if (member == "Activate") {
        // Hosts that activate on every click ask twice for a double click: one toggle for both.
        if (self.m_activations.Counts(static_cast<std::uint32_t>(SteadyMicroseconds() / 1000)))
            self.m_events.onActivate();
    } else if (member == "ContextMenu" && sd_bus_message_read(call, "ii", &x, &y) >= 0)
        self.m_events.onContextMenu({x, y});
    // SecondaryActivate and Scroll do nothing.
    return sd_bus_reply_method_return(call, "");
}

unsigned StatusItem::Properties(int id) const {
    if (id == 0)
        return ChildrenDisplay;
    const MenuEntry& entry = m_menu[static_cast<std::size_t>(id) - 1];
    if (entry.separator)
        return Type;
    return entry.shortcut.empty() ? Label : Label | Shortcut;
}

int StatusItem::AppendValue(sd_bus_message* reply, int id, std::string_view name) const {
    if (name == "children-display")
        return sd_bus_message_append(reply, "v", "s", "submenu");
    if (name == "type")
        return sd_bus_message_append(reply, "v", "s", "separator");
    const MenuEntry& entry = m_menu[static_cast<std::size_t>(id) - 1];
    if (name == "label")
        return sd_bus_message_append(reply, "v", "s", entry.label.c_str());
    // The shortcut: one key combination, its modifiers and then its key.
    const auto keys = [reply, &entry] {
        for (const std::string& key : entry.shortcut)
            if (const int r = sd_bus_message_append(reply, "s", key.c_str()); r < 0)
                return r;
        return 0;
    };
    return AppendContainer(reply, 'v', "aas", [reply, &keys] {
        return AppendContainer(reply, 'a', "as",
                               [reply, &keys] { return AppendContainer(reply, 'a', "s", keys); });
    });
}

int StatusItem::AppendProperties(sd_bus_message* reply, int id, unsigned wanted) const {
    const unsigned listed = Properties(id) & wanted;
    return AppendContainer(reply, 'a', "{sv}", [this, reply, id, listed] {
        for (std::size_t i = 0; i < std::size(PropertyNames); ++i) {
            if (!(listed & 1u << i))
                continue;
            const int appended = AppendContainer(reply, 'e', "sv", [this, reply, id, i] {
                const int r = sd_bus_message_append(reply, "s", PropertyNames[i]);
                if (r < 0)
                    return r;
                return AppendValue(reply, id, PropertyNames[i]);
            });
            if (appended < 0)
                return appended;
        }
        return 0;
    });
}

int StatusItem::AppendLayout(sd_bus_message* reply, int id, unsigned wanted, bool children) const {
    const auto childLayouts = [this, reply, wanted, children] {
        for (int child = 1; children && child <= static_cast<int>(m_menu.size()); ++child) {
            const int appended = AppendContainer(reply, 'v', "(ia{sv}av)", [this, reply, wanted, child] {
                return AppendLayout(reply, child, wanted, false);
            });
            if (appended < 0)
                return appended;
        }
        return 0;
    };
    return AppendContainer(reply, 'r', "ia{sv}av", [this, reply, id, wanted, &childLayouts] {
        int r = sd_bus_message_append(reply, "i", id);
        if (r < 0)
            return r;
        r = AppendProperties(reply, id, wanted);
        if (r < 0)
            return r;
        return AppendContainer(reply, 'a', "v", childLayouts);
    });
}

bool StatusItem::Clicks(int id, std::string_view event) const {
    // The root's events ("opened", "closed") tell of the host's menu, which needs nothing of ours.
    return id > 0 && event == "clicked" && !m_menu[static_cast<std::size_t>(id) - 1].separator;
}

template <StatusItem::MenuMethod method>
int StatusItem::OnMenuCall(sd_bus_message* call, void* data, sd_bus_error* error) {
    const auto& self = *static_cast<const StatusItem*>(data);
    BusMessage reply;
    int r = sd_bus_message_new_method_return(call, reply.out());
    if (r < 0)
        return r;
    // An error set in the error (a negative result) becomes the error reply.
    r = (self.*method)(call, reply.get(), error);
    if (r < 0)
        return r;
    return sd_bus_send(nullptr, reply.get(), nullptr);
}

int StatusItem::GetLayout(sd_bus_message* call, sd_bus_message* reply, sd_bus_error* error) const {
    int parent = 0, depth = 0;
    unsigned wanted = 0;
    if (sd_bus_message_read(call, "ii", &parent, &depth) < 0 || ReadWanted(call, wanted) < 0 ||
        !Known(parent))
        return NoSuchItem(error);
    // The menu never changes, so its layout keeps its first revision.
    const int r = sd_bus_message_append(reply, "u", 1u);
    if (r < 0)
        return r;
    return AppendLayout(reply, parent, wanted, parent == 0 && depth != 0);
}

int StatusItem::GetGroupProperties(sd_bus_message* call, sd_bus_message* reply, sd_bus_error*) const {
    const void* array = nullptr;
    std::size_t size = 0;
    unsigned wanted = 0;
    if (const int r = sd_bus_message_read_array(call, 'i', &array, &size); r < 0)
        return r;
    if (const int r = ReadWanted(call, wanted); r < 0)
        return r;
    // Each entry once, in the menu's order, however often it is asked for; none asked for is every
    // one, and ids of no entry are passed over.
    std::vector<bool> asked(m_menu.size() + 1, size == 0);
    const auto* ids = static_cast<const std::int32_t*>(array);
    for (std::size_t i = 0; i < size / sizeof *ids; ++i)
        if (Known(ids[i]))
            asked[static_cast<std::size_t>(ids[i])] = true;
    return AppendContainer(reply, 'a', "(ia{sv})", [this, reply, wanted, &asked] {
        for (std::size_t id = 0; id < asked.size(); ++id) {
            if (!asked[id])
                continue;
            const int appended = AppendContainer(reply, 'r', "ia{sv}", [this, reply, wanted, id] {
                const int r = sd_bus_message_append(reply, "i", static_cast<int>(id));
                if (r < 0)
                    return r;
                return AppendProperties(reply, static_cast<int>(id), wanted);
            });
            if (appended < 0)
                return appended;
        }
        return 0;
    });
}

int StatusItem::GetProperty(sd_bus_message* call, sd_bus_message* reply, sd_bus_error* error) const {
    int id = 0;
    const char* name = nullptr;
    if (sd_bus_message_read(call, "is", &id, &name) < 0 || !Known(id) || !name ||
        !(Properties(id) & PropertyOf(name)))
        return NoSuchItem(error);
    return AppendValue(reply, id, name);
}

int StatusItem::Event(sd_bus_message* call, sd_bus_message*, sd_bus_error* error) const {
    int id = 0;
    const char* event = nullptr;
    if (sd_bus_message_read(call, "is", &id, &event) < 0 || !event || !Known(id))
        return NoSuchItem(error);
    if (Clicks(id, event))
        m_events.onMenuItem(static_cast<std::size_t>(id) - 1);
    return 0;
}

int StatusItem::EventGroup(sd_bus_message* call, sd_bus_message* reply, sd_bus_error*) const {
    std::vector<int> unknown;
    std::vector<bool> clicked(m_menu.size());
    int r = sd_bus_message_enter_container(call, 'a', "(isvu)");
    while (r > 0 && (r = sd_bus_message_enter_container(call, 'r', "isvu")) > 0) {
        int id = 0;
        const char* event = nullptr;
        r = sd_bus_message_read(call, "is", &id, &event);
        if (r < 0)
            return r;
        if (!(event && Known(id)))
            unknown.push_back(id);
        else if (Clicks(id, event))
            clicked[static_cast<std::size_t>(id) - 1] = true;
        r = sd_bus_message_skip(call, "vu");
        if (r < 0)
            return r;
        r = sd_bus_message_exit_container(call);
    }
    if (r < 0)
        return r;
    // An entry clicked more than once in one group runs its command once.
    for (std::size_t index = 0; index < clicked.size(); ++index)
        if (clicked[index])
            m_events.onMenuItem(index);
    return sd_bus_message_append_array(reply, 'i', unknown.data(), unknown.size() * sizeof(int));
}

// Nothing of the menu changes before it is shown: there is nothing to update, and no entry unknown.
int StatusItem::AboutToShow(sd_bus_message*, sd_bus_message* reply, sd_bus_error*) const {
    return sd_bus_message_append(reply, "b", 0);
}

int StatusItem::AboutToShowGroup(sd_bus_message*, sd_bus_message* reply, sd_bus_error*) const {
    return sd_bus_message_append(reply, "aiai", 0, 0);
}

const sd_bus_vtable* StatusItem::ItemTable() {
    constexpr auto Const = SD_BUS_VTABLE_PROPERTY_CONST;
    constexpr auto Anyone = SD_BUS_VTABLE_UNPRIVILEGED;
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_PROPERTY("Category", "s", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("Id", "s", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("Title", "s", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("Status", "s", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("WindowId", "i", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("IconName", "s", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("IconPixmap", "a(iiay)", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("OverlayIconName", "s", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("AttentionIconName", "s", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("AttentionMovieName", "s", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("IconThemePath", "s", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("ItemIsMenu", "b", ItemProperty, 0, Const),
        SD_BUS_PROPERTY("Menu", "o", ItemProperty, 0, Const),
        SD_BUS_METHOD("ContextMenu", "ii", "", OnItemCall, Anyone),
        SD_BUS_METHOD("Activate", "ii", "", OnItemCall, Anyone),
        SD_BUS_METHOD("SecondaryActivate", "ii", "", OnItemCall, Anyone),
        SD_BUS_METHOD("Scroll", "is", "", OnItemCall, Anyone),
        SD_BUS_SIGNAL("NewTitle", "", 0),
        SD_BUS_SIGNAL("NewIcon", "", 0),
        SD_BUS_SIGNAL("NewAttentionIcon", "", 0),
        SD_BUS_SIGNAL("NewOverlayIcon", "", 0),
        SD_BUS_SIGNAL("NewToolTip", "", 0),
        SD_BUS_SIGNAL("NewStatus", "s", 0),
        SD_BUS_VTABLE_END,
    };
    return table;
}

const sd_bus_vtable* StatusItem::MenuTable() {
    constexpr auto Const = SD_BUS_VTABLE_PROPERTY_CONST;
    constexpr auto Anyone = SD_BUS_VTABLE_UNPRIVILEGED;
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_PROPERTY("Version", "u", MenuProperty, 0, Const),
        SD_BUS_PROPERTY("TextDirection", "s", MenuProperty, 0, Const),
        SD_BUS_PROPERTY("Status", "s", MenuProperty, 0, Const),
        SD_BUS_PROPERTY("IconThemePath", "as", MenuProperty, 0, Const),
        SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", OnMenuCall<&StatusItem::GetLayout>, Anyone),
        SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", OnMenuCall<&StatusItem::GetGroupProperties>,
                      Anyone),
        SD_BUS_METHOD("GetProperty", "is", "v", OnMenuCall<&StatusItem::GetProperty>, Anyone),
        SD_BUS_METHOD("Event", "isvu", "", OnMenuCall<&StatusItem::Event>, Anyone),
        SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", OnMenuCall<&StatusItem::EventGroup>, Anyone),
        SD_BUS_METHOD("AboutToShow", "i", "b", OnMenuCall<&StatusItem::AboutToShow>, Anyone),
        SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", OnMenuCall<&StatusItem::AboutToShowGroup>, Anyone),
        SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
        SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
        SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
        SD_BUS_VTABLE_END,
    };
    return table;
}

} // namespace velmora::x11
