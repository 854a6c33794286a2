#include "core/error_text.hpp"
#include "program/velmora3.hpp"
#include "x11/application.hpp"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    std::unique_ptr<velmora::x11::X11Application> application;
    try {
        application = std::make_unique<velmora::x11::X11Application>(argc, argv);
        return velmora::velmora3(*application);
    } catch (const std::exception& error) {
        // On stderr for a terminal or the session's log; in the box, too, when there is a display.
        std::fprintf(stderr, "velmora3: %s\n", error.what());
        if (application)
            application->ShowApplicationError(velmora::ErrorBoxText(error.what()));
        return 1;
    }
}
