// Rewrites arbitrary previous autostart entries and holds each rewrite to the entry's promises:
// the user's valid lines kept in their groups and order, the off switches kept, our keys written
// once at the top of [Desktop Entry], an entry that reads back as it stands, and a fixed point.
// Each input is rewritten twice: as it is, and behind comment lines that take it across the size
// limit, where the entry keeps within the limit, our keys and the off switches first, and drops
// only the user's last lines.

#include "core/desktop_entry.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using velmora::DesktopEntryKeys;

void Require(bool holds, const char* promise, std::string_view previous, std::string_view written) {
    if (holds)
        return;
    std::fprintf(stderr, "broken promise: %s\n--- previous (%zu bytes)\n%.*s\n--- written\n%.*s\n", promise,
                 previous.size(), static_cast<int>(previous.size()), previous.data(),
                 static_cast<int>(written.size()), written.data());
    std::abort();
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

bool IsPlain(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

bool IsPlainKey(std::string_view key) {
    return key.size() > 2 && key.starts_with("X-") && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
           });
}

// Whether a line may be a group header to a reader: '[' after any white space or control bytes.
bool MayBeHeader(std::string_view line) {
    const auto first =
        std::find_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20; });
    return first != line.end() && *first == '[';
}

// The lines of the previous entry that are valid beyond doubt, with the group each stands in ("" before the
// first): plain comments, and in a plainly named group a key line of a plain X- key, or Hidden=true or
// false in [Desktop Entry], whose key the entry holds nowhere else. Where a line may be a header but is not
// a plain one, nothing is claimed until the next plain header.
std::vector<std::pair<std::string, std::string_view>> PlainlyValidLines(std::string_view previous) {
    std::vector<std::pair<std::string, std::string_view>> valid;
    if (previous.starts_with('\xEF'))
        return valid; // a byte order mark, perhaps
    std::optional<std::string> group = "";
    for (const std::string_view line : Lines(previous)) {
        if (MayBeHeader(line)) {
            const std::string_view name = line.substr(1, line.size() - 2);
            const bool plain = line.front() == '[' && line.back() == ']' && IsPlain(name) &&
                               name.find_first_of("[]") == std::string_view::npos &&
                               (name == "Desktop Entry" || name.starts_with("X-"));
            group = plain ? std::optional(std::string(name)) : std::nullopt;
            continue;
        }
        if (!group || !IsPlain(line))
            continue;
        if (line.starts_with('#')) {
            valid.emplace_back(*group, line);
            continue;
        }
        const std::size_t equals = line.find('=');
        const std::string_view key = line.substr(0, equals);
        const bool once = previous.find(key) == previous.rfind(key);
        const bool hidden = *group == "Desktop Entry" && (line == "Hidden=true" || line == "Hidden=false");
        if (!group->empty() && equals != std::string_view::npos && once && (IsPlainKey(key) || hidden))
            valid.emplace_back(*group, line);
    }
    return valid;
}

// The written entry's lines by group ("" before the first); none when a group is written twice.
std::optional<std::map<std::string, std::vector<std::string_view>>> LinesByGroup(std::string_view written) {
    std::map<std::string, std::vector<std::string_view>> groups;
    std::string group;
    for (const std::string_view line : Lines(written)) {
        if (!line.starts_with('[')) {
            groups[group].push_back(line);
            continue;
        }
        group = line.substr(1, line.size() - 2);
        if (!groups.emplace(group, std::vector<std::string_view>{}).second)
            return std::nullopt;
    }
    return groups;
}

bool IsOffSwitch(std::string_view key) {
    std::string lower(key);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key == "Hidden" || key == "OnlyShowIn" || key == "NotShowIn" || key == "AutostartCondition" ||
           (key.starts_with("X-") &&
            (lower.ends_with("-autostart-enabled") || lower.ends_with("-autostart-condition")));
}

std::string_view KeyOf(std::string_view line) {
    if (line.empty() || line.front() == '#')
        return {};
    std::string_view key = line.substr(0, line.find('='));
    while (!key.empty() &&
           (key.back() == ' ' || key.back() == '\t' || key.back() == '\v' || key.back() == '\f'))
        key.remove_suffix(1);
    return key;
}

// The rewrite of a previous entry, held to the promises.
void Check(std::string_view previous, bool startsThisProgram) {
    constexpr std::size_t limit = velmora::MaxDesktopEntrySize;
    const DesktopEntryKeys keys{.name = "Vemora Mini 3",
                                .exec = "\"/usr/bin/velmora3\"",
                                .tryExec = startsThisProgram ? "/usr/bin/velmora3" : "",
                                .icon = "velmora3"};
    const std::string written = velmora::DesktopEntryText(keys, previous);
    const auto require = [&](bool holds, const char* promise) { Require(holds, promise, previous, written); };
    require(written.size() <= limit, "never past the size limit");

    // Our keys, once each, at the top of [Desktop Entry], after the user's leading comments only.
    std::string own = "[Desktop Entry]\nType=Application\nName=Vemora Mini 3\nExec=\"/usr/bin/velmora3\"\n";
    own += keys.tryExec.empty() ? "" : "TryExec=/usr/bin/velmora3\n";
    own += "Icon=velmora3\n";
    const std::size_t top = written.find(own);
    require(top != std::string::npos && (top == 0 || written[top - 1] == '\n'),
            "our keys at the top of [Desktop Entry]");
    const auto byGroup = LinesByGroup(written);
    require(byGroup.has_value(), "each group once");
    const std::map<std::string, std::vector<std::string_view>>& groups = *byGroup;
    for (const auto& [group, lines] : groups) {
        std::set<std::string_view> seen;
        for (const std::string_view line : lines)
            require(KeyOf(line).empty() || seen.insert(KeyOf(line)).second, "each key once in its group");
    }
    for (const std::string_view line : Lines(std::string_view(written).substr(0, top)))
        require(line.empty() || line.starts_with('#'), "only the user's comments before [Desktop Entry]");
    const std::vector<std::string_view>& main = groups.at("Desktop Entry");

    // Of a previous entry past the read bound, the lines that end within it are what is read.
    constexpr std::size_t bound = velmora::MaxDesktopEntryReadSize;
    const std::string_view read =
        previous.size() > bound ? previous.substr(0, previous.rfind('\n', bound - 1) + 1) : previous;
    // The off switches kept, whenever they fit beside our keys.
    const std::string asRead = velmora::DesktopEntryAsRead(read);
    const auto before = LinesByGroup(asRead);
    require(before.has_value(), "read with each group once");
    std::vector<std::string_view> offSwitches;
    std::size_t needed = own.size();
    if (const auto found = before->find("Desktop Entry"); found != before->end())
        for (const std::string_view line : found->second)
            if (IsOffSwitch(KeyOf(line))) {
                offSwitches.push_back(line);
                needed += line.size() + 1;
            }
    if (needed <= limit)
        for (const std::string_view line : offSwitches)
            require(std::find(main.begin(), main.end(), line) != main.end(), "the off switches kept");

    // The user's lines: those valid beyond doubt kept in their groups and order; where the entry may
    // have met the limit (our keys, a line break each and mended booleans added), of each group's
    // other lines only the last may be dropped.
    const bool mayMeetLimit = read.size() + own.size() +
                                  4 * static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n')) +
                                  1 >
                              limit;
    std::map<std::string, std::size_t> next;
    std::set<std::string> cut;
    for (const auto& [group, line] : PlainlyValidLines(read)) {
        if (mayMeetLimit && group == "Desktop Entry" && IsOffSwitch(KeyOf(line)))
            continue;
        const auto found = groups.find(group);
        const std::vector<std::string_view> none;
        const std::vector<std::string_view>& lines = found == groups.end() ? none : found->second;
        const auto at =
            std::find(lines.begin() + static_cast<std::ptrdiff_t>(next[group]), lines.end(), line);
        if (!mayMeetLimit) {
            require(at != lines.end(), "the user's valid lines kept, in their order");
        } else if (at == lines.end()) {
            cut.insert(group);
            continue;
        }
        require(!cut.contains(group), "only the user's last lines dropped for the limit");
        next[group] = static_cast<std::size_t>(at - lines.begin()) + 1;
    }

    // One valid entry, written with LF, which the rules read back as it stands; a second rewrite changes
    // nothing.
    require(written.find('\r') == std::string::npos, "LF line ends");
    require(velmora::DesktopEntryAsRead(written) == written, "reads back as it stands");
    require(velmora::DesktopEntryText(keys, written) == written, "a second rewrite changes nothing");
}

// The input behind comment lines that end a little short of the size limit: a multiple of 64 bytes
// up to 1984, and the comments opening [Desktop Entry] or standing before it, as the layout says.
std::string Padded(std::string_view input, unsigned layout) {
    std::string padded = layout % 2 ? "[Desktop Entry]\n" : "";
    const std::size_t end = velmora::MaxDesktopEntrySize - layout / 2 % 32 * 64;
    while (end - padded.size() > 64)
        padded += "#" + std::string(62, '.') + "\n";
    padded += end - padded.size() == 1 ? "\n" : "#" + std::string(end - padded.size() - 2, '.') + "\n";
    padded += input;
    return padded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Half the entries start this program, half another one (which names no TryExec).
    Check(input, size % 2);
    // One input in three across the limit too (a rewrite of 64 KiB takes as long as a hundred small
    // ones), laid out by its size, which the fuzzer changes at will.
    if (size % 3 == 0)
        Check(Padded(input, static_cast<unsigned>(size / 3)), size % 2);
    return 0;
}
