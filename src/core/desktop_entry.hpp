#pragma once

// The Linux autostart entry: a Desktop Entry file, read as desktops read it and rewritten to start
// this program.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// The Exec value of a Desktop Entry that starts an executable: the path as one quoted argument,
// escaped by the entry's rules (field codes, the quoted argument's escapes, then the string's).
std::string DesktopExecText(std::string_view executablePath);

// A Desktop Entry string value holding the text as it stands (TryExec's, for instance): its
// backslashes escaped.
std::string DesktopStringText(std::string_view text);

// The keys this program owns in the main group of its autostart entry, each written once, at the
// top of the group. Their values fit a Desktop Entry (FitsDesktopEntry).
struct DesktopEntryKeys {
    std::string_view name;
    std::string_view exec;
    std::string_view tryExec; // none when empty
    std::string_view icon;
};

// The most the program writes of an autostart entry, so that it is read back whole.
constexpr std::size_t MaxDesktopEntrySize = 64 * 1024;
// The most it reads of a previous entry, to find the user's off switches wherever they stand: a
// larger file is not one a user wrote, and is read no further.
constexpr std::size_t MaxDesktopEntryReadSize = 4 * 1024 * 1024;

// The autostart entry that starts a program: its keys at the top of the [Desktop Entry] group,
// and every other line and group of the user's previous entry (read as DesktopEntryAsRead reads
// it) in their order, the user's off switches (Hidden, OnlyShowIn, NotShowIn, AutostartCondition,
// X-...-Autostart-enabled, X-...-autostart-condition) with them. The program owns Type, Name,
// Exec, TryExec and Icon of the main group; their previous values are replaced (a localised
// Name[de] is the user's).
// Of a previous text longer than MaxDesktopEntryReadSize only the lines that end within that many
// bytes are read (a caller need pass no more than one byte beyond). The entry takes at most
// MaxDesktopEntrySize bytes (our keys, which hold a path or two, always fit): where the rewrite
// would pass that, our keys and then the off switches, in their order and wherever they stood,
// have their room first; the user's other lines follow in their order while they fit, the first
// that does not dropped with all after it.
std::string DesktopEntryText(const DesktopEntryKeys& keys, std::string_view previous);

// The file as desktops read it (CRLF or LF, the final line break or not, a repeated group merged
// into its first, the last of a repeated key), with the lines desktop-file-validate rejects for
// their form, key or encoding dropped or mended, so that what is written back means what the file
// meant to desktops and validates, but for values a key does not take (left to the user); written
// with LF line breaks, [Desktop Entry] first. The rewrite reads the previous entry so; the program
// calls this nowhere: it is the tests' window onto the reading rule, which the rewrite's promises
// are stated against.
std::string DesktopEntryAsRead(std::string_view text);

// Whether a Desktop Entry value can hold the text as it stands: valid UTF-8 without control
// characters (a line break would end the line it stands on).
bool FitsDesktopEntry(std::string_view text);

} // namespace velmora
