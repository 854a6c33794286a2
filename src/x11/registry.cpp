#include "x11/registry.hpp"

#include "core/desktop_entry.hpp"
#include "x11/handles.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velmora::x11 {

namespace {

// The icon the package installs in the hicolor theme.
constexpr std::string_view IconName = "velmora3";

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string ConfigHome() {
    // The base directory spec: an unset, empty or relative $XDG_CONFIG_HOME means ~/.config.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : "/";
    }
    return std::string(home) + "/.config";
}

// mkdir -p, folders it makes private to the user as the base directory spec asks; 0, or why not.
int MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// The entry as it stands, when it is one: a regular file (through links), of which the first
// MaxDesktopEntryReadSize bytes and one more, to tell a longer file, and the file's mode and owner,
// which its rewrite keeps. Anything else in its place (none yet, a FIFO whose open would wait for a
// writer, a device that never ends) reads as no entry.
struct Entry {
    std::string text;
    std::optional<struct stat> file;
};

Entry ReadEntry(const std::string& path) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!fd || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    std::string text(MaxDesktopEntryReadSize + 1, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = read(fd.get(), text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {};
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    text.resize(done);
    return {std::move(text), info};
}

// Gives a file the owner and group of the one it replaces, as far as this process may (a user may
// give a file no other owner, and only a group of theirs); whether it could.
bool GiveOwner(int fd, const struct stat& previous) {
    return fchown(fd, previous.st_uid, previous.st_gid) == 0 ||
           fchown(fd, static_cast<uid_t>(-1), previous.st_gid) == 0;
}

bool WriteAll(int fd, const std::string& content) {
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

AutostartRegistry::AutostartRegistry(std::string title, std::string executablePath)
    : m_title(std::move(title)), m_executablePath(std::move(executablePath)) {}

bool AutostartRegistry::OpenKey(std::string_view key, bool canCreate) {
    if (!EqualIgnoringCase(key, platform::RunKey)) {
        m_folder.reset();
        return false;
    }
    m_folder = ConfigHome() + "/autostart";
    struct stat info {};
    const bool exists = stat(m_folder->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    m_folderError = exists ? 0 : canCreate ? MakeFolders(*m_folder) : ENOENT;
    return m_folderError == 0;
}

std::optional<std::string> AutostartRegistry::EntryPath(std::string_view name) const {
    // A value's name is a file's name in the folder, never a way out of it.
    if (!m_folder || name.empty() || name == "." || name == ".." ||
        name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    return *m_folder + "/" + std::string(name) + ".desktop";
}

bool AutostartRegistry::WriteString(std::string_view name, std::string_view value) {
    const std::optional<std::string> path = EntryPath(name);
    if (!path)
        return Fail("'" + std::string(name) + "'",
                    m_folder ? std::strerror(EINVAL) : "the Run key is not open");
    if (m_folderError)
        return Fail(*path, std::strerror(m_folderError));
    if (!FitsDesktopEntry(value) || !FitsDesktopEntry(m_title))
        return Fail(*path, "a Desktop Entry cannot hold the program's title or command");
    const bool startsThisProgram = value == DesktopExecText(m_executablePath);
    const std::string tryExec = startsThisProgram ? DesktopStringText(m_executablePath) : "";
    const Entry previous = ReadEntry(*path);
    const std::string content = DesktopEntryText(
        {.name = m_title, .exec = value, .tryExec = tryExec, .icon = IconName}, previous.text);

    std::string temporary = *path + ".XXXXXX";
    const UniqueFd fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd)
        return Fail(*path, std::strerror(errno));
    // The user's entry keeps its mode, and its owner where this process may give it.
    if (previous.file)
        GiveOwner(fd.get(), *previous.file);
    const mode_t mode = previous.file ? previous.file->st_mode & 0777 : 0644;
    if (fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), content) && fsync(fd.get()) == 0 &&
        rename(temporary.c_str(), path->c_str()) == 0)
        return true;
    const int error = errno;
    unlink(temporary.c_str());
    return Fail(*path, std::strerror(error));
}

std::string AutostartRegistry::WriteFailureText() const {
    return m_writeFailure;
}

bool AutostartRegistry::Fail(std::string_view what, std::string_view reason) {
    m_writeFailure = "Could not write " + std::string(what) + ": " + std::string(reason);
    return false;
}

bool AutostartRegistry::DeleteValue(std::string_view name) {
    const std::optional<std::string> path = EntryPath(name);
    return path && unlink(path->c_str()) == 0;
}

} // namespace velmora::x11
