#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The caption that makes a menu item a separator line.
inline bool IsSeparatorCaption(std::string_view caption) {
    return caption == "-";
}

// A caption as a menu shows it: the text without its marks, and the accelerator's place in it.
struct ShownCaption {
    std::string text;
    std::size_t accelerator = std::string::npos; // none
};

// Reads a caption with its accelerator marked by '&': "&&" is a literal ampersand, any other '&'
// before a character is a mark and not shown, and the first mark's character is the accelerator;
// a lone '&' at the end is a literal one.
ShownCaption ReadCaption(std::string_view caption);

// A menu's captions with their keyboard accelerators marked: each caption in turn gets an '&'
// before its first letter or digit not yet taken by an earlier one (letters without regard to
// case). A caption that marks its own accelerator keeps it and takes its letter first; the
// separator "-" and a caption with no free letter get none.
std::vector<std::string> WithAccelerators(const std::vector<std::string_view>& captions);

} // namespace velmora
