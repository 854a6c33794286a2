#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A menu's captions with their keyboard accelerators marked: each caption in turn gets an '&'
// before its first letter or digit not yet taken by an earlier one (letters without regard to
// case). A caption that marks its own accelerator keeps it and takes its letter first; "&&" is a
// literal ampersand; the separator "-" and a caption with no free letter get none.
std::vector<std::string> WithAccelerators(const std::vector<std::string_view>& captions);

} // namespace velmora
