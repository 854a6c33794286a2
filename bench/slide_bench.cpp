// What docking costs on the Linux layer, on the desktop in $DISPLAY: the start-up slide of the
// still-hidden window from its design position, the same slide while the window is shown (as when
// the panel moves), and a tick that re-docks the window where it already is.

#include "program/vlmr3_unit.hpp"
#include "x11/application.hpp"

#include <FL/Fl.H>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

struct Cost {
    double wallMs;
    double cpuMs;
};

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

template <class F> Cost Measure(F&& run, int times = 1) {
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = CpuMs();
    for (int i = 0; i < times; ++i)
        run();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - wall;
    return {elapsed.count() / times, (CpuMs() - cpu) / times};
}

void Report(const char* what, Cost cost) {
    std::printf("| %s | %.3f | %.3f |\n", what, cost.wallMs, cost.cpuMs);
}

} // namespace

int main(int argc, char** argv) {
    velmora::x11::X11Application application(argc, argv);
    velmora::TFormMain form(application);
    if (!form.JvAppInstances1)
        return 1;
    const auto fromDesignPosition = [&] {
        form.Window->SetLeft(188);
        form.Window->SetTop(114);
        application.ProcessMessages();
    };

    std::printf("| step | wall (ms) | CPU (ms) |\n|---|---|---|\n");
    fromDesignPosition();
    form.Posunokno();
    const int steps = velmora::SlideSteps({188, 114}, {form.Window->Left(), form.Window->Top()});
    const std::string slide =
        "start-up slide of the hidden window, 188,114 to the corner (" + std::to_string(steps) + " steps)";
    fromDesignPosition();
    Report(slide.c_str(), Measure([&] { form.Posunokno(); }));

    form.Window->Show();
    Fl::wait(0.5); // let the window manager map it
    fromDesignPosition();
    Report("the same slide, shown", Measure([&] { form.Posunokno(); }));

    Fl::wait(0.2);
    Report("tick that re-docks in place (mean of 1000)", Measure([&] { form.Timer1Timer(); }, 1000));
    return 0;
}
