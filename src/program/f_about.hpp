#pragma once

#include "platform/platform.hpp"

#include <memory>
#include <string>

namespace velmora {

// The About box: the program's picture, name, version, author and copyright, and a link to the
// maker's page. Created once at start, hidden, shown modally from the menu.
class TAboutBox {
public:
    explicit TAboutBox(platform::Application& application);

    void UrlClick();
    void FormCreate();

    platform::Application& Application;
    std::unique_ptr<platform::Form> Window;
    // The form's controls, which it owns.
    platform::Control& ProgramIcon;
    platform::Label& ProductName;
    platform::Label& Version;
    platform::Label& Copyright;
    platform::Label& Url;
    platform::Control& OKButton;
    platform::Label& Author;
};

// The maker's page, as the About box shows and opens it.
std::string PageAddress();

} // namespace velmora
