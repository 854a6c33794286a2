#include "core/desktop_entry.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

namespace velmora {

std::string DesktopExecText(std::string_view executablePath) {
    std::string argument = "\"";
    for (const char c : executablePath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            argument += '\\';
        argument += c;
        if (c == '%')
            argument += '%'; // "%%" is a literal percent sign, not a field code
    }
    argument += '"';
    // The value is a string, whose own escape for a backslash is a second one.
    return DesktopStringText(argument);
}

std::string DesktopStringText(std::string_view text) {
    std::string value;
    for (const char c : text) {
        value += c;
        if (c == '\\')
            value += '\\';
    }
    return value;
}

namespace {

constexpr std::string_view MainGroup = "Desktop Entry";

// A Desktop Entry file: its lines without their line breaks, each group once.
struct DesktopEntry {
    struct Group {
        std::string name;
        std::vector<std::string> lines; // comment, blank and key=value lines
    };
    std::vector<std::string> leading; // comment and blank lines before the first group
    std::vector<Group> groups;        // [Desktop Entry] first, when there is one
};

// White space as key file readers skip it; line breaks never reach a line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool IsAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string_view TrimStart(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80           ? 1
                                   : (byte >> 5) == 0x6  ? 2
                                   : (byte >> 4) == 0xE  ? 3
                                   : (byte >> 3) == 0x1E ? 4
                                                         : 0;
        if (!length || i + length > text.size())
            return false;
        std::uint32_t point = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = point << 6 | (next & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past the last code point.
        constexpr std::uint32_t shortest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < shortest[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

bool IsKeyName(std::string_view name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return IsAsciiAlnum(c) || c == '-'; });
}

// A key as Desktop Entry files spell it: a name, and for a localised value a locale ("Name[de]").
struct Key {
    std::string_view name;
    std::string_view locale; // empty when not localised
};

std::optional<Key> ParseKey(std::string_view text) {
    const std::size_t open = text.find('[');
    if (open == std::string_view::npos)
        return IsKeyName(text) ? std::optional(Key{text, {}}) : std::nullopt;
    if (text.back() != ']' || text.size() - open < 3)
        return std::nullopt;
    const Key key{text.substr(0, open), text.substr(open + 1, text.size() - open - 2)};
    const auto isLocaleChar = [](char c) {
        return IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '@';
    };
    if (!IsKeyName(key.name) || !std::all_of(key.locale.begin(), key.locale.end(), isLocaleChar))
        return std::nullopt;
    return key;
}

// The key of a line a DesktopEntry holds; empty for a comment or a blank line.
std::string_view KeyText(std::string_view line) {
    if (line.empty() || line.front() == '#')
        return {};
    return TrimEnd(line.substr(0, line.find('=')));
}

std::string_view ValueText(std::string_view line) {
    return TrimStart(line.substr(line.find('=') + 1));
}

bool IsGroupName(std::string_view name) {
    if (std::any_of(name.begin(), name.end(), [](char c) { return IsControl(c) || c == '[' || c == ']'; }))
        return false;
    constexpr std::string_view action = "Desktop Action ";
    return name == MainGroup || name.starts_with("X-") ||
           (name.starts_with(action) && IsKeyName(name.substr(action.size())));
}

enum class ValueKind { String, LocaleString, Boolean };

struct KnownKey {
    std::string_view name;
    ValueKind kind;
};

// The keys desktop-file-validate (0.26) knows in the main group of an application's entry: the
// standard ones, those reserved for KDE, the deprecated ones it only warns about, and the
// autostart condition. Keys of other entry types (URL, Dev, ReadOnly, ...) are errors there.
constexpr KnownKey KnownKeys[] = {
    {"Type", ValueKind::String},
    {"Version", ValueKind::String},
    {"Name", ValueKind::LocaleString},
    {"GenericName", ValueKind::LocaleString},
    {"NoDisplay", ValueKind::Boolean},
    {"Comment", ValueKind::LocaleString},
    {"Icon", ValueKind::LocaleString},
    {"Hidden", ValueKind::Boolean},
    {"OnlyShowIn", ValueKind::String},
    {"NotShowIn", ValueKind::String},
    {"DBusActivatable", ValueKind::Boolean},
    {"TryExec", ValueKind::String},
    {"Exec", ValueKind::String},
    {"Path", ValueKind::String},
    {"Terminal", ValueKind::Boolean},
    {"Actions", ValueKind::String},
    {"MimeType", ValueKind::String},
    {"Categories", ValueKind::String},
    {"Implements", ValueKind::String},
    {"Keywords", ValueKind::LocaleString},
    {"StartupNotify", ValueKind::Boolean},
    {"StartupWMClass", ValueKind::String},
    {"PrefersNonDefaultGPU", ValueKind::Boolean},
    {"ServiceTypes", ValueKind::String},
    {"DocPath", ValueKind::String},
    {"InitialPreference", ValueKind::String},
    {"Protocols", ValueKind::String},
    {"Extensions", ValueKind::String},
    {"BinaryPattern", ValueKind::String},
    {"MapNotify", ValueKind::String},
    {"MiniIcon", ValueKind::String},
    {"TerminalOptions", ValueKind::String},
    {"Encoding", ValueKind::String},
    {"SwallowTitle", ValueKind::LocaleString},
    {"SwallowExec", ValueKind::String},
    {"SortOrder", ValueKind::String},
    {"FilePattern", ValueKind::String},
    {"AutostartCondition", ValueKind::String},
};

const KnownKey* FindKnownKey(std::string_view name) {
    const auto known = std::find_if(std::begin(KnownKeys), std::end(KnownKeys),
                                    [name](const KnownKey& key) { return key.name == name; });
    return known == std::end(KnownKeys) ? nullptr : known;
}

// A boolean the validator takes as it stands, else the one its text plainly means ("True", "yes",
// "off "), as the desktops that read more than "true" and "false" take it.
std::optional<std::string_view> BooleanText(std::string_view value) {
    if (value == "true" || value == "false" || value == "1" || value == "0")
        return value;
    std::string word(TrimEnd(value));
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "true" || word == "yes" || word == "on" || word == "1")
        return "true";
    if (word == "false" || word == "no" || word == "off" || word == "0")
        return "false";
    return std::nullopt;
}

// The line that stands for a key line of the main group, or none where the validator rejects it.
std::optional<std::string> MainGroupLine(std::string_view line) {
    const std::string_view keyText = KeyText(line);
    const std::optional<Key> key = ParseKey(keyText);
    if (key->name.starts_with("X-"))
        return std::string(line);
    const KnownKey* known = FindKnownKey(key->name);
    if (!known || (!key->locale.empty() && known->kind != ValueKind::LocaleString))
        return std::nullopt;
    const std::string_view value = ValueText(line);
    switch (known->kind) {
    case ValueKind::Boolean: {
        const std::optional<std::string_view> boolean = BooleanText(value);
        if (!boolean)
            return std::nullopt;
        return *boolean == value ? std::string(line) : std::string(keyText) + "=" + std::string(*boolean);
    }
    case ValueKind::String:
        if (std::any_of(value.begin(), value.end(), IsControl))
            return std::nullopt;
        break;
    case ValueKind::LocaleString:
        if (!IsUtf8(value))
            return std::nullopt;
        break;
    }
    return std::string(line);
}

// A localised locale string needs its unlocalised key in the group.
bool LacksItsUnlocalisedKey(std::string_view line, const std::set<std::string, std::less<>>& keys) {
    const std::optional<Key> key = ParseKey(KeyText(line));
    const KnownKey* known = key ? FindKnownKey(key->name) : nullptr;
    return known && known->kind == ValueKind::LocaleString && !key->locale.empty() &&
           !keys.contains(key->name);
}

// The group's lines as desktops read them: of a repeated key the last; in the main group, the
// validator's rules for keys and values.
void Settle(DesktopEntry::Group& group) {
    const bool main = group.name == MainGroup;
    std::vector<std::string> lines;
    std::set<std::string, std::less<>> seen;
    std::set<std::string, std::less<>> kept;
    for (auto line = group.lines.rbegin(); line != group.lines.rend(); ++line) {
        const std::string_view key = KeyText(*line);
        if (key.empty()) {
            lines.push_back(std::move(*line));
            continue;
        }
        if (!seen.emplace(key).second)
            continue;
        std::optional<std::string> settled = main ? MainGroupLine(*line) : std::move(*line);
        if (!settled)
            continue;
        kept.emplace(KeyText(*settled));
        lines.push_back(std::move(*settled));
    }
    std::reverse(lines.begin(), lines.end());
    if (main)
        std::erase_if(lines, [&](const std::string& line) { return LacksItsUnlocalisedKey(line, kept); });
    group.lines = std::move(lines);
}

// The file's lines by group, each line read as a comment, a blank line or a key line of its
// group, before the groups are settled.
DesktopEntry Lines(std::string_view text) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());
    DesktopEntry entry;
    std::vector<std::string>* lines = &entry.leading; // none in a group that is dropped
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos || line.find('\r') != std::string_view::npos)
            continue;
        line = TrimStart(line);
        if (line.empty() || line.front() == '#') {
            if (lines)
                lines->emplace_back(line);
            continue;
        }
        if (const std::string_view header = TrimEnd(line); line.front() == '[' && header.back() == ']') {
            const std::string_view name = header.substr(1, header.size() - 2);
            auto group = std::find_if(entry.groups.begin(), entry.groups.end(),
                                      [name](const DesktopEntry::Group& g) { return g.name == name; });
            if (group == entry.groups.end() && IsGroupName(name))
                group = entry.groups.insert(group, {std::string(name), {}});
            lines = group == entry.groups.end() ? nullptr : &group->lines;
            continue;
        }
        const std::size_t equals = line.find('=');
        const bool inGroup = lines && lines != &entry.leading;
        if (inGroup && equals != 0 && equals != std::string_view::npos &&
            ParseKey(TrimEnd(line.substr(0, equals))))
            lines->emplace_back(line);
    }
    return entry;
}

DesktopEntry Settled(DesktopEntry entry) {
    for (DesktopEntry::Group& group : entry.groups)
        Settle(group);
    std::stable_partition(entry.groups.begin(), entry.groups.end(),
                          [](const DesktopEntry::Group& group) { return group.name == MainGroup; });
    return entry;
}

bool IsOwnKey(std::string_view key) {
    return key == "Type" || key == "Name" || key == "Exec" || key == "TryExec" || key == "Icon";
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

// The keys of the main group by which a user or a desktop keeps an entry from starting.
bool IsOffSwitch(std::string_view key) {
    return key == "Hidden" || key == "OnlyShowIn" || key == "NotShowIn" || key == "AutostartCondition" ||
           (key.starts_with("X-") && (EndsWithIgnoringCase(key, "-Autostart-enabled") ||
                                      EndsWithIgnoringCase(key, "-autostart-condition")));
}

// The file's text, with LF line breaks.
std::string Text(const DesktopEntry& entry) {
    std::string text;
    for (const std::string& line : entry.leading)
        text += line + '\n';
    for (const DesktopEntry::Group& group : entry.groups) {
        text += '[' + group.name + "]\n";
        for (const std::string& line : group.lines)
            text += line + '\n';
    }
    return text;
}

std::size_t WrittenSize(std::string_view line) {
    return line.size() + 1;
}

// The settled entry, cut to MaxDesktopEntrySize where it is larger: our keys and the off switches
// of the main group (the first) have their room first, the off switches in their order while they
// fit; then the other lines in the order they are written, up to the first that does not fit.
DesktopEntry Fitted(DesktopEntry entry) {
    if (Text(entry).size() <= MaxDesktopEntrySize)
        return entry;
    const DesktopEntry::Group& main = entry.groups.front();
    std::size_t room = MaxDesktopEntrySize - WrittenSize("[" + main.name + "]");
    for (const std::string& line : main.lines)
        if (IsOwnKey(KeyText(line)))
            room -= WrittenSize(line);
    std::set<const std::string*> offSwitches;
    for (const std::string& line : main.lines) {
        if (IsOffSwitch(KeyText(line)) && WrittenSize(line) <= room) {
            room -= WrittenSize(line);
            offSwitches.insert(&line);
        }
    }
    bool full = false;
    const auto fits = [&](std::string_view line) {
        full = full || WrittenSize(line) > room;
        if (!full)
            room -= WrittenSize(line);
        return !full;
    };
    const auto kept = [&](const std::string& line, bool inMain) {
        const std::string_view key = KeyText(line);
        if (inMain && IsOwnKey(key))
            return true;
        if (inMain && IsOffSwitch(key))
            return offSwitches.contains(&line);
        return fits(line);
    };
    DesktopEntry fitted;
    for (const std::string& line : entry.leading)
        if (kept(line, false))
            fitted.leading.push_back(line);
    for (const DesktopEntry::Group& group : entry.groups) {
        const bool inMain = &group == &main;
        if (!inMain && !fits("[" + group.name + "]"))
            break;
        std::vector<std::string>& lines =
            fitted.groups.emplace_back(DesktopEntry::Group{group.name, {}}).lines;
        for (const std::string& line : group.lines)
            if (kept(line, inMain))
                lines.push_back(line);
    }
    // A localised value whose unlocalised key was cut goes with it.
    return Settled(std::move(fitted));
}

} // namespace

// How desktops read an entry, and what becomes of a line desktop-file-validate rejects:
// - CRLF and LF both end a line, and a UTF-8 byte order mark opens the file; a line that holds a
//   NUL or another CR is dropped (readers cut it short or split it there).
// - White space before a line and after a group header is dropped, as GLib skips it.
// - A line that is none of comment, blank line, group header and key=value, a key line before
//   the first group, a key other than A-Za-z0-9- with an optional [LOCALE] of A-Za-z0-9-_.@:
//   dropped (GLib refuses the whole file for any of them).
// - Groups other than [Desktop Entry], [X-...] and [Desktop Action NAME] are dropped with their
//   lines; a repeated group is merged into its first; [Desktop Entry] comes first.
// - Of a key repeated in a group the last is kept, the one GLib reads.
// - In [Desktop Entry]: a key the validator does not know, unless X-..., a localised key that is
//   not a locale string (Hidden[de]) or lacks its unlocalised one, a string with control
//   characters and a locale string that is not UTF-8 are dropped; a boolean other than true,
//   false, 0 and 1 is mended when its text plainly means one, else dropped.
// Left to the user: each key's own value syntax (Version, Categories, the desktops named in
// OnlyShowIn, OnlyShowIn beside NotShowIn, Exec's quoting, Icon's path, ...), and the keys of
// Desktop Action groups and their match with Actions.
std::string DesktopEntryAsRead(std::string_view text) {
    return Text(Settled(Lines(text)));
}

std::string DesktopEntryText(const DesktopEntryKeys& keys, std::string_view previous) {
    // A line that the limit cuts short would be read as another (OnlyShowIn=GNOME;K).
    if (previous.size() > MaxDesktopEntryReadSize)
        previous = previous.substr(0, previous.rfind('\n', MaxDesktopEntryReadSize - 1) + 1);
    // Our keys take their place before the group is settled, so that the user's Name[de] finds
    // its Name.
    DesktopEntry entry = Lines(previous);
    auto main = std::find_if(entry.groups.begin(), entry.groups.end(),
                             [](const DesktopEntry::Group& group) { return group.name == MainGroup; });
    if (main == entry.groups.end())
        main = entry.groups.insert(entry.groups.begin(), {std::string(MainGroup), {}});
    std::vector<std::string>& lines = main->lines;
    std::erase_if(lines, [](const std::string& line) { return IsOwnKey(KeyText(line)); });
    std::vector<std::string> own = {"Type=Application", "Name=" + std::string(keys.name),
                                    "Exec=" + std::string(keys.exec)};
    if (!keys.tryExec.empty())
        own.push_back("TryExec=" + std::string(keys.tryExec));
    own.push_back("Icon=" + std::string(keys.icon));
    lines.insert(lines.begin(), own.begin(), own.end());
    return Text(Fitted(Settled(std::move(entry))));
}

bool FitsDesktopEntry(std::string_view text) {
    return IsUtf8(text) && std::none_of(text.begin(), text.end(), IsControl);
}

} // namespace velmora
