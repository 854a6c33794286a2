#include "core/accelerators.hpp"

#include <cctype>
#include <optional>
#include <set>

namespace velmora {

namespace {

bool CanBeAccelerator(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
}

char Key(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The position of the character a caption marks itself with '&', if it does.
std::optional<std::size_t> MarkedAccelerator(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] != '&')
            return i + 1;
        ++i; // "&&" stands for a plain '&'
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> WithAccelerators(const std::vector<std::string_view>& captions) {
    std::set<char> taken;
    for (const std::string_view caption : captions) {
        if (const auto marked = MarkedAccelerator(caption))
            taken.insert(Key(caption[*marked]));
    }
    std::vector<std::string> marked;
    for (const std::string_view caption : captions) {
        std::string text(caption);
        if (caption != "-" && !MarkedAccelerator(caption)) {
            for (std::size_t i = 0; i < caption.size(); ++i) {
                if (caption[i] == '&') {
                    ++i; // skip the literal ampersand of "&&"
                    continue;
                }
                if (CanBeAccelerator(caption[i]) && taken.insert(Key(caption[i])).second) {
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(i), '&');
                    break;
                }
            }
        }
        marked.push_back(std::move(text));
    }
    return marked;
}

} // namespace velmora
