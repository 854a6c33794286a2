// A StatusNotifierWatcher with no host, on the session bus: it owns org.kde.StatusNotifierWatcher,
// takes every item that registers (kept as its sender and path, ":1.30/StatusNotifierItem"), and
// says it has no host until it gets SIGUSR1, when a host registers with it. SIGTERM ends it.
//   fake_watcher [silent|late]
// silent: it never answers an item's registration (nor takes the item), as a watcher that hangs.
// late: it owns the name three seconds before it has its object, whose calls fail meanwhile.

#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* Name = "org.kde.StatusNotifierWatcher";
constexpr const char* Path = "/StatusNotifierWatcher";

struct Watcher {
    sd_bus* bus = nullptr;
    std::vector<std::string> items;
    int hostRegistered = 0; // sd-bus keeps a "b" in an int
    int protocolVersion = 0;
    bool silent = false;
};

int GetItems(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
             sd_bus_error*) {
    const auto& watcher = *static_cast<const Watcher*>(data);
    int r = sd_bus_message_open_container(reply, 'a', "s");
    if (r < 0)
        return r;
    for (const std::string& item : watcher.items)
        if ((r = sd_bus_message_append(reply, "s", item.c_str())) < 0)
            return r;
    return sd_bus_message_close_container(reply);
}

int RegisterItem(sd_bus_message* call, void* data, sd_bus_error*) {
    auto& watcher = *static_cast<Watcher*>(data);
    // Handled, with no answer: the caller waits for one until its own timeout.
    if (watcher.silent)
        return 1;
    const char* service = nullptr;
    const int r = sd_bus_message_read(call, "s", &service);
    if (r < 0)
        return r;
    // An item named by its object path lives on the caller's connection.
    const std::string item =
        service[0] == '/' ? std::string(sd_bus_message_get_sender(call)) + service : std::string(service);
    watcher.items.push_back(item);
    sd_bus_emit_signal(watcher.bus, Path, Name, "StatusNotifierItemRegistered", "s", item.c_str());
    return sd_bus_reply_method_return(call, "");
}

int RegisterHost(sd_event_source*, const signalfd_siginfo*, void* data) {
    auto& watcher = *static_cast<Watcher*>(data);
    watcher.hostRegistered = 1;
    return sd_bus_emit_signal(watcher.bus, Path, Name, "StatusNotifierHostRegistered", "");
}

int Export(sd_event_source*, std::uint64_t, void* data);

int Stop(sd_event_source* source, const signalfd_siginfo*, void*) {
    return sd_event_exit(sd_event_source_get_event(source), 0);
}

const sd_bus_vtable Table[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("RegisteredStatusNotifierItems", "as", GetItems, 0, 0),
    SD_BUS_PROPERTY("IsStatusNotifierHostRegistered", "b", nullptr, offsetof(Watcher, hostRegistered), 0),
    SD_BUS_PROPERTY("ProtocolVersion", "i", nullptr, offsetof(Watcher, protocolVersion), 0),
    SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", RegisterItem, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("StatusNotifierItemRegistered", "s", 0),
    SD_BUS_SIGNAL("StatusNotifierHostRegistered", "", 0),
    SD_BUS_VTABLE_END,
};

int Export(sd_event_source*, std::uint64_t, void* data) {
    auto& watcher = *static_cast<Watcher*>(data);
    return sd_bus_add_object_vtable(watcher.bus, nullptr, Path, Name, Table, &watcher);
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (argc > 2 || (argc == 2 && mode != "silent" && mode != "late")) {
        std::fprintf(stderr, "usage: fake_watcher [silent|late]\n");
        return 2;
    }
    sd_event* newEvent = nullptr;
    sd_bus* newBus = nullptr;
    const bool opened = sd_event_new(&newEvent) >= 0 && sd_bus_open_user(&newBus) >= 0;
    const std::unique_ptr<sd_event, decltype(&sd_event_unref)> event(newEvent, sd_event_unref);
    const std::unique_ptr<sd_bus, decltype(&sd_bus_flush_close_unref)> bus(newBus, sd_bus_flush_close_unref);
    if (!opened) {
        std::fprintf(stderr, "fake_watcher: no session bus\n");
        return 1;
    }
    Watcher watcher;
    watcher.bus = bus.get();
    watcher.silent = mode == "silent";
    // Signals and the object are there before the name, whoever sees the name may ask or signal at
    // once; but for a late watcher's object.
    std::uint64_t now = 0;
    if (sd_event_add_signal(event.get(), nullptr, SIGUSR1 | SD_EVENT_SIGNAL_PROCMASK, RegisterHost,
                            &watcher) < 0 ||
        sd_event_add_signal(event.get(), nullptr, SIGTERM | SD_EVENT_SIGNAL_PROCMASK, Stop, nullptr) < 0 ||
        (mode == "late" ? sd_event_now(event.get(), CLOCK_MONOTONIC, &now) < 0 ||
                              sd_event_add_time(event.get(), nullptr, CLOCK_MONOTONIC, now + 3000000, 0,
                                                Export, &watcher) < 0
                        : Export(nullptr, 0, &watcher) < 0) ||
        sd_bus_attach_event(bus.get(), event.get(), SD_EVENT_PRIORITY_NORMAL) < 0 ||
        sd_bus_request_name(bus.get(), Name, 0) < 0) {
        std::fprintf(stderr, "fake_watcher: cannot serve %s\n", Name);
        return 1;
    }
    return sd_event_loop(event.get()) < 0 ? 1 : 0;
}
