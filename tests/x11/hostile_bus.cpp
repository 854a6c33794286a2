// A hostile client of a StatusNotifierItem on the session bus: it calls the item and its menu with
// arguments no host sends, and waits at most ten seconds for each answer.
//   hostile_bus DEST group-ids COUNT ID  GetGroupProperties of one id COUNT times over; prints how
//                                        many items the answer holds
//   hostile_bus DEST group-names COUNT   GetGroupProperties of every item with COUNT property names
//                                        (the four entries have, and as many no entry has); prints
//                                        how many items the answer holds
//   hostile_bus DEST layout-names COUNT  GetLayout of the whole menu with COUNT property names;
//                                        prints how many children the answer holds
//   hostile_bus DEST context-menus COUNT X Y
//                                        COUNT ContextMenu calls, the first at X, Y and each one a
//                                        pixel further right and down, all sent before the first
//                                        answer is read
//   hostile_bus DEST flood SECONDS       GetLayout calls with a thousand property names, as fast as
//                                        the bus takes them, for that long; their answers are never
//                                        read. Says "flooding" once the first 64 have gone
// Exits 0 once every answer came (a flood: once it is all sent), 1 on an error answer or none in
// time.

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t AnswerMicroseconds = 10000000;
constexpr const char* MenuPath = "/MenuBar";
constexpr const char* MenuInterface = "com.canonical.dbusmenu";
// The property names of each call of a flood.
constexpr long FloodNames = 1000;

struct Unref {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, Unref>;
using Message = std::unique_ptr<sd_bus_message, Unref>;

Message MenuCall(sd_bus* bus, const char* destination, const char* member) {
    sd_bus_message* call = nullptr;
    sd_bus_message_new_method_call(bus, &call, destination, MenuPath, MenuInterface, member);
    return Message(call);
}

// Appends COUNT property names, every other one a name no item has.
bool AppendNames(sd_bus_message* call, long count) {
    static const char* const known[] = {"label", "type", "shortcut", "children-display"};
    if (sd_bus_message_open_container(call, 'a', "s") < 0)
        return false;
    for (long i = 0; i < count; ++i)
        if (sd_bus_message_append(call, "s",
                                  i % 2 ? known[i / 2 % 4] : ("no-such-" + std::to_string(i)).c_str()) < 0)
            return false;
    return sd_bus_message_close_container(call) >= 0;
}

// Sends the call and waits for its answer; null, said on stdout, when none came or it is an error.
Message Answer(sd_bus* bus, sd_bus_message* call) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (!call || sd_bus_call(bus, call, AnswerMicroseconds, &error, &reply) < 0) {
        std::printf("error %s\n", error.name ? error.name : "(no call)");
        sd_bus_error_free(&error);
    }
    return Message(reply);
}

// Prints how many members the array the answer is at holds; false when it holds no array.
bool PrintCount(sd_bus_message* reply, const char* contents) {
    long count = 0;
    if (sd_bus_message_enter_container(reply, 'a', contents) < 0)
        return false;
    while (sd_bus_message_skip(reply, contents) > 0)
        ++count;
    std::printf("%ld\n", count);
    return true;
}

int GroupIds(sd_bus* bus, const char* destination, long count, std::int32_t id) {
    const Message call = MenuCall(bus, destination, "GetGroupProperties");
    const std::vector<std::int32_t> ids(static_cast<std::size_t>(count), id);
    if (!call || sd_bus_message_append_array(call.get(), 'i', ids.data(), ids.size() * sizeof ids[0]) < 0 ||
        !AppendNames(call.get(), 0))
        return 1;
    const Message reply = Answer(bus, call.get());
    return reply && PrintCount(reply.get(), "(ia{sv})") ? 0 : 1;
}

int GroupNames(sd_bus* bus, const char* destination, long count) {
    const Message call = MenuCall(bus, destination, "GetGroupProperties");
    if (!call || sd_bus_message_append(call.get(), "ai", 0) < 0 || !AppendNames(call.get(), count))
        return 1;
    const Message reply = Answer(bus, call.get());
    return reply && PrintCount(reply.get(), "(ia{sv})") ? 0 : 1;
}

int LayoutNames(sd_bus* bus, const char* destination, long count) {
    const Message call = MenuCall(bus, destination, "GetLayout");
    if (!call || sd_bus_message_append(call.get(), "ii", 0, -1) < 0 || !AppendNames(call.get(), count))
        return 1;
    const Message reply = Answer(bus, call.get());
    return reply && sd_bus_message_skip(reply.get(), "u") >= 0 &&
                   sd_bus_message_enter_container(reply.get(), 'r', "ia{sv}av") >= 0 &&
                   sd_bus_message_skip(reply.get(), "ia{sv}") >= 0 && PrintCount(reply.get(), "v")
               ? 0
               : 1;
}

int ContextMenus(sd_bus* bus, const char* destination, long count, int x, int y) {
    std::vector<std::uint64_t> cookies;
    for (long i = 0; i < count; ++i) {
        sd_bus_message* call = nullptr;
        sd_bus_message_new_method_call(bus, &call, destination, "/StatusNotifierItem",
                                       "org.kde.StatusNotifierItem", "ContextMenu");
        const Message owned(call);
        std::uint64_t cookie = 0;
        const int step = static_cast<int>(i);
        if (!call || sd_bus_message_append(call, "ii", x + step, y + step) < 0 ||
            sd_bus_send(bus, call, &cookie) < 0)
            return 1;
        cookies.push_back(cookie);
    }
    // The answers, in any order.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(AnswerMicroseconds);
    for (std::size_t answered = 0; answered < cookies.size();) {
        sd_bus_message* message = nullptr;
        const int r = sd_bus_process(bus, &message);
        const Message owned(message);
        if (r < 0)
            return 1;
        std::uint64_t cookie = 0;
        if (message && sd_bus_message_get_reply_cookie(message, &cookie) >= 0) {
            if (sd_bus_message_is_method_error(message, nullptr))
                return 1;
            ++answered;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            std::printf("answered %zu of %zu\n", answered, cookies.size());
            return 1;
        }
        if (r == 0 && sd_bus_wait(bus, static_cast<std::uint64_t>(left.count())) < 0)
            return 1;
    }
    return 0;
}

int Flood(sd_bus* bus, const char* destination, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long sent = 0;
    while (std::chrono::steady_clock::now() < until) {
        const Message call = MenuCall(bus, destination, "GetLayout");
        if (!call || sd_bus_message_append(call.get(), "ii", 0, -1) < 0 ||
            !AppendNames(call.get(), FloodNames) || sd_bus_send(bus, call.get(), nullptr) < 0)
            return 1;
        // Written out as it goes: what the bus has not taken yet waits here, not in memory.
        if (++sent % 64 == 0 && sd_bus_flush(bus) < 0)
            return 1;
        // The first calls are on their way: a test may go on.
        if (sent == 64) {
            std::puts("flooding");
            std::fflush(stdout);
        }
    }
    std::printf("%ld\n", sent);
    return sd_bus_flush(bus) < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 2 ? argv[2] : "";
    const bool counted = command == "group-names" || command == "layout-names" || command == "flood";
    if (!(argc == 4 && counted) && !(argc == 5 && command == "group-ids") &&
        !(argc == 6 && command == "context-menus")) {
        std::fprintf(stderr, "usage: hostile_bus DEST group-ids COUNT ID | group-names|layout-names COUNT | "
                             "context-menus COUNT X Y | flood SECONDS\n");
        return 2;
    }
    sd_bus* opened = nullptr;
    if (sd_bus_open_user(&opened) < 0) {
        std::fprintf(stderr, "hostile_bus: no session bus\n");
        return 2;
    }
    const Bus bus(opened);
    const char* destination = argv[1];
    const long count = std::strtol(argv[3], nullptr, 10);
    if (command == "group-ids")
        return GroupIds(bus.get(), destination, count, std::atoi(argv[4]));
    if (command == "group-names")
        return GroupNames(bus.get(), destination, count);
    if (command == "layout-names")
        return LayoutNames(bus.get(), destination, count);
    if (command == "flood")
        return Flood(bus.get(), destination, std::strtod(argv[3], nullptr));
    return ContextMenus(bus.get(), destination, count, std::atoi(argv[4]), std::atoi(argv[5]));
}
