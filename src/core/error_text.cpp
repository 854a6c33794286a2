/*
 * Builds the wording of error messages by trimming or completing the final punctuation of the text
 * it is given.
 */
#include "core/error_text.hpp"

namespace velmora {

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // Characters compare as unsigned bytes, so every non-ASCII ending sorts after '.'.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string OsErrorText(unsigned code, std::string_view systemText) {
    if (code == 0)
        return "A call to an OS function failed";
    // Without the cast, non-ASCII bytes would be negative where char is signed, and would be
    // trimmed as blanks.
    while (!systemText.empty() &&
           (static_cast<unsigned char>(systemText.back()) <= ' ' || systemText.back() == '.'))
        systemText.remove_suffix(1);
    return "System Error.  Code: " + std::to_string(code) + ".\n" + std::string(systemText);
}

} // namespace velmora
