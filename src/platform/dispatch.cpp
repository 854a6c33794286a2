#include "core/error_text.hpp"
#include "platform/platform.hpp"

namespace velmora::platform {

void Dispatch(Application& application, const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        application.ShowErrorBox(ErrorBoxText(error.what()));
    }
}

} // namespace velmora::platform
