// The toolkit's floor: the least an FLTK program does for the hidden readout's job, to tell what
// FLTK's own loop costs from what velmora3 adds to it. It opens the display, and one repeating
// one-second timeout makes the text while Fl::wait waits; no window, no tray.

#include "readout.hpp"

#include <FL/Fl.H>
#include <FL/x.H>

#include <string>

namespace {

std::string text;

void Tick(void*) {
    Fl::repeat_timeout(1.0, Tick);
    text = floor_readout::Readout(floor_readout::BootMilliseconds());
}

} // namespace

int main() {
    fl_open_display();
    Fl::add_timeout(1.0, Tick);
    for (;;)
        Fl::wait(1e20);
}
