/*
 * Turns an exception that escapes a handler into an error box and keeps a stack of the boxes now
 * open. Dispatch pushes a record around each box, Withdraw marks records by their text, and
 * Withdrawn lets a box's own loop see the mark.
 */
#include "core/error_text.hpp"
#include "platform/platform.hpp"

#include <algorithm>

namespace velmora::platform {

void Dispatch(Application& application, const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        // A box's own loop goes on delivering ticks: a failure that lasts must not stack box on box.
        std::vector<Application::OpenErrorBox>& open = application.m_openErrorBoxes;
        std::string text = ErrorBoxText(error.what());
        if (std::any_of(open.begin(), open.end(), [&](const auto& box) { return box.text == text; }))
            return;
        // Recorded before the box opens, because handlers dispatched from its loop compare against
        // this list; nested boxes have popped theirs by the time this one returns.
        open.push_back({text});
        application.ShowErrorBox(text);
        open.pop_back();
    }
}

void Withdraw(Application& application, std::string_view message) {
    const std::string text = ErrorBoxText(message);
    for (Application::OpenErrorBox& box : application.m_openErrorBoxes) {
        if (box.text == text)
            box.withdrawn = true;
    }
}

bool Application::Withdrawn(std::string_view text) const {
    return std::any_of(m_openErrorBoxes.begin(), m_openErrorBoxes.end(),
                       [&](const OpenErrorBox& box) { return box.text == text && box.withdrawn; });
}

} // namespace velmora::platform
