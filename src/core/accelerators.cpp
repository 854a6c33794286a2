#include "core/accelerators.hpp"

#include <algorithm>
#include <cctype>
#include <set>

namespace velmora {

namespace {

bool CanBeAccelerator(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
}

char Key(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Marks the first letter or digit of an unmarked caption that is not taken yet, and takes it.
void MarkFirstFree(std::string& caption, const std::string& text, std::set<char>& taken) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (CanBeAccelerator(text[i]) && taken.insert(Key(text[i])).second) {
            // Unmarked, the caption spells each '&' shown before the letter as "&&".
            const auto ampersands =
                std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(i), '&');
            caption.insert(i + static_cast<std::size_t>(ampersands), 1, '&');
            return;
        }
    }
}

} // namespace

ShownCaption ReadCaption(std::string_view caption) {
    ShownCaption shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            // A '&' marks the character after it, unless that is a second '&'.
            if (caption[++i] != '&' && shown.accelerator == std::string::npos)
                shown.accelerator = shown.text.size();
        }
        shown.text += caption[i];
    }
    return shown;
}

std::vector<std::string> WithAccelerators(const std::vector<std::string_view>& captions) {
    std::vector<ShownCaption> shown;
    std::set<char> taken;
    for (const std::string_view caption : captions) {
        shown.push_back(ReadCaption(caption));
        if (shown.back().accelerator != std::string::npos)
            taken.insert(Key(shown.back().text[shown.back().accelerator]));
    }
    std::vector<std::string> marked;
    for (std::size_t index = 0; index < captions.size(); ++index) {
        std::string caption(captions[index]);
        if (!IsSeparatorCaption(caption) && shown[index].accelerator == std::string::npos)
            MarkFirstFree(caption, shown[index].text, taken);
        marked.push_back(std::move(caption));
    }
    return marked;
}

} // namespace velmora
