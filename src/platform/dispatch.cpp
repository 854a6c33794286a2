#include "core/error_text.hpp"
#include "platform/platform.hpp"

#include <algorithm>

namespace velmora::platform {

void Dispatch(Application& application, const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        // A box's own loop goes on delivering ticks: a failure that lasts must not stack box on box.
        std::vector<std::string>& open = application.m_openErrorBoxes;
        std::string text = ErrorBoxText(error.what());
        if (std::find(open.begin(), open.end(), text) != open.end())
            return;
        open.push_back(text);
        application.ShowErrorBox(text);
        open.pop_back();
    }
}

} // namespace velmora::platform
