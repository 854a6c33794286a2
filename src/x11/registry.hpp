#pragma once

#include "platform/platform.hpp"

#include <optional>
#include <string>

namespace velmora::x11 {

// The per-user Run list of an XDG desktop: $XDG_CONFIG_HOME/autostart (~/.config/autostart when
// unset) stands in for the Run key, and each value is a Desktop Entry file named after it whose
// Exec line is the value. Files are replaced whole, through a temporary file and a rename, and
// keep the user's own lines and groups (Hidden=true and the desktops' own off switches among them).
// Only a regular file (or a link to one) is read, and only its first 64 KiB: whatever else stands
// in the entry's place is replaced as if there was no entry, but for a folder, which is the
// user's: the write fails on it.
// An entry that starts this program names it in TryExec too, so that a desktop passes the entry
// over once the program is gone (the entry is the user's, and outlives an uninstall). Entries show
// the program's icon.
class AutostartRegistry : public platform::Registry {
public:
    // Entries are named with the application's title.
    AutostartRegistry(std::string title, std::string executablePath);

    bool OpenKey(std::string_view key, bool canCreate) override;
    bool WriteString(std::string_view name, std::string_view value) override;
    // "Could not write PATH: REASON", the entry's path and the system's reason.
    std::string WriteFailureText() const override;
    bool DeleteValue(std::string_view name) override;

private:
    std::optional<std::string> EntryPath(std::string_view name) const;
    // Records why the entry could not be written; false.
    bool Fail(std::string_view what, std::string_view reason);

    std::string m_title;
    std::string m_executablePath;
    std::optional<std::string> m_folder; // once the Run key is asked for
    int m_folderError = 0;               // why that folder cannot be used, when it cannot
    std::string m_writeFailure;
};

} // namespace velmora::x11
