// Gives a headless wlroots compositor's seat a pointer: a virtual pointer device, held until the
// compositor goes or this is ended. Without any input device the seat has no pointer, so no client
// gets pointer events; with one, the compositor's own seat commands (sway's `seat seat0 cursor`)
// move it and press its buttons through the seat's input path, as a hand on a mouse does.
//   wayland_pointer            prints "ready" once the compositor has the device (WAYLAND_DISPLAY)

#include <wayland-client.h>

#include <cstdio>
#include <cstring>

namespace {

// The two interfaces of wlr-virtual-pointer-unstable-v1 as wayland-scanner would write them; no
// package ships the protocol's description for clients.
extern const wl_interface VirtualPointer;
const wl_interface* CreateTypes[] = {&wl_seat_interface, &VirtualPointer};
const wl_interface* None[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message ManagerRequests[] = {
    {"create_virtual_pointer", "?on", CreateTypes},
    {"destroy", "", nullptr},
};
const wl_interface Manager = {"zwlr_virtual_pointer_manager_v1", 1, 2, ManagerRequests, 0, nullptr};
const wl_message PointerRequests[] = {
    {"motion", "uff", None},   {"motion_absolute", "uuuuu", None},
    {"button", "uuu", None},   {"axis", "uuf", None},
    {"frame", "", None},       {"axis_source", "u", None},
    {"axis_stop", "uu", None}, {"axis_discrete", "uufi", None},
    {"destroy", "", None},
};
const wl_interface VirtualPointer = {"zwlr_virtual_pointer_v1", 1, 9, PointerRequests, 0, nullptr};
constexpr uint32_t CreateVirtualPointer = 0;

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (!std::strcmp(interface, Manager.name))
        *static_cast<wl_proxy**>(data) =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &Manager, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

} // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("wayland_pointer: no Wayland display\n", stderr);
        return 1;
    }
    wl_proxy* manager = nullptr;
    wl_registry_add_listener(wl_display_get_registry(display), &RegistryListener, &manager);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fputs("wayland_pointer: the compositor makes no virtual pointers\n", stderr);
        return 1;
    }
    // No seat given: the compositor's default one.
    wl_proxy_marshal_flags(manager, CreateVirtualPointer, &VirtualPointer, 1, 0, nullptr, nullptr);
    if (wl_display_roundtrip(display) < 0)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
