#include "core/error_text.hpp"
#include "program/maker.h"
#include "program/velmora3.hpp"
#include "x11/application.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr const char* Usage =
    "Usage: velmora3 [--help | --version]\n"
    "\n"
    "Shows how long the computer has been running, in a strip that stays on top beside the panel,\n"
    "mostly hidden behind its icon in the panel's tray: a double click on the icon shows or hides\n"
    "it, the right button opens its menu. Every start writes the autostart entry\n"
    "$XDG_CONFIG_HOME/autostart/mVk_vlmr3.desktop, which Disable in the menu removes. One copy runs\n"
    "for each user, display and program file: a second start hands over to it and ends.\n"
    "\n"
    "  --help     print this and end\n"
    "  --version  print the program's name and version and end\n"
    "\n"
    "More in velmora3(1), and in the README at https://" VELMORA_HOST "/.\n";

// What the command line asks for that ends before the program starts: the usage, the version, or
// (for an option the program does not have) the usage on stderr and exit status 2. Nothing for a
// start, which hands its other arguments to the running copy, if there is one.
std::optional<int> Answer(int argc, char** argv) {
    bool help = false, version = false;
    std::optional<std::string_view> unknown;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h")
            help = true;
        else if (argument == "--version")
            version = true;
        else if (argument.starts_with('-') && !unknown)
            unknown = argument;
    }
    if (help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (unknown) {
        std::fprintf(stderr, "velmora3: no such option: %.*s\n\n%s", static_cast<int>(unknown->size()),
                     unknown->data(), Usage);
        return 2;
    }
    if (version) {
        std::puts(VELMORA_NAME " " VELMORA_VERSION);
        return 0;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = Answer(argc, argv))
        return *answered;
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
