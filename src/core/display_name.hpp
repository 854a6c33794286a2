#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The X display a display name ([protocol/]host:display[.screen], as DISPLAY holds it) reaches,
// spelled one way, so that copies on one display find each other however it was named:
//   - a display on this machine's own socket (no host, host "unix" or protocol "unix") is ":N";
//   - a display reached over the network is "host:N", the host in lower case, an IPv6 host without
//     its brackets, a transport protocol ("tcp/", "inet6/") dropped: it picks the way, not the server;
//   - "localhost:N" is a network display and not ":N": SSH forwards a remote desktop to it, whose
//     number says nothing about the local server of that number;
//   - the screen number and leading zeros of the display number are dropped;
//   - a name of another form (a socket's path) is kept as it is written.
std::string CanonicalDisplayName(std::string_view displayName);

} // namespace velmora
