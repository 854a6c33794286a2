#include "program/velmora3.hpp"
#include "x11/x11_application.hpp"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    std::unique_ptr<velmora::x11::X11Application> application;
    try {
        application = std::make_unique<velmora::x11::X11Application>(argc, argv);
    } catch (const velmora::x11::NoDisplayError& error) {
        std::fprintf(stderr, "velmora3: %s\n", error.what());
        return 1;
    }
    try {
        return velmora::velmora3(*application);
    } catch (const std::exception& error) {
        application->ShowApplicationError(error.what());
        return 1;
    }
}
