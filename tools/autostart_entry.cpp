// Prints a part of the Windows autostart entry the program writes, for the installer's source:
//   autostart_entry key          the key below HKEY_CURRENT_USER that holds it
//   autostart_entry name         the value's name
//   autostart_entry command EXE  the value for the executable at EXE: its path quoted as the program
//                                quotes its own
// The Windows build (built for the build machine, as make_icon is) runs it for the installer.

#include "core/run_command.hpp"
#include "platform/platform.hpp"
#include "program/autostart.hpp"

#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    const std::string_view part = argc > 1 ? argv[1] : "";
    if (argc == 2 && part == "key")
        std::cout << velmora::platform::RunKey << '\n';
    else if (argc == 2 && part == "name")
        std::cout << velmora::AutostartName << '\n';
    else if (argc == 3 && part == "command")
        std::cout << velmora::RunCommandText(argv[2]) << '\n';
    else {
        std::cerr << "usage: autostart_entry key | name | command EXE\n";
        return 2;
    }
    return std::cout.flush() ? 0 : 1;
}
