#include "program/vlmr3_unit.hpp"

#include "core/uptime.hpp"

namespace velmora {

namespace {

constexpr platform::FormDesign FormMainDesign{
    .caption = "FormMain",
    .left = 188,
    .top = 114,
    .clientWidth = 115,
    .clientHeight = 25,
    .colour = platform::Colour::Menu,
    .borderless = true,
    .stayOnTop = true,
};

constexpr platform::LabelDesign Label_timeDesign{
    .left = 1,
    .top = 0,
    .caption = "0/00:00:00",
    .font = {.face = "MS Sans Serif", .height = -13},
};

constexpr unsigned Timer1Interval = 1000;

} // namespace

TFormMain::TFormMain(platform::Application& application)
    : Application(application),
      Window(application.CreateForm(FormMainDesign, {.onClose = [this] { FormClose(); }})),
      Timer1(application.CreateTimer(Timer1Interval, [this] { Timer1Timer(); })),
      Label_time(Window->AddLabel(Label_timeDesign)), JvAppInstances1(application.ClaimInstance()) {}

void TFormMain::Timer1Timer() {
    Label_time->SetCaption(UptimeText(Application.TickCount()));
    FitToLabel();
}

void TFormMain::FormClose() {
    // Closing needs nothing of the form itself: the loop ends because the main form closed.
}

void TFormMain::FormCreate() {
    FitToLabel();
    Application.RemoveTaskbarButton();
    Application.SetShowMainForm(false);
    Hidden = true;
}

void TFormMain::Toggle() {
    if (Hidden) {
        Window->Show();
        Hidden = false;
    } else {
        Window->Hide();
        Hidden = true;
    }
}

void TFormMain::Minimise() {
    Window->Hide();
    Hidden = true;
}

void TFormMain::FitToLabel() {
    // The label sits at (1, 0): one pixel of background left and right of it, two below.
    Window->SetWidth(Label_time->Width() + 2);
    Window->SetHeight(Label_time->Height() + 2);
}

} // namespace velmora
