#include "core/error_text.hpp"

namespace velmora {

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // Characters compare as unsigned bytes, so every non-ASCII ending sorts after '.'.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

} // namespace velmora
