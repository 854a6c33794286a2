#include "program/vlmr3_unit.hpp"

#include "core/uptime.hpp"
#include "program/f_about.hpp"
#include "program/mvk_registre.hpp"

namespace velmora {

namespace {

constexpr platform::FormDesign FormMainDesign{
    .caption = "FormMain",
    .left = 188,
    .top = 114,
    .clientWidth = 115,
    .clientHeight = 25,
    .colour = platform::Colour::Menu,
    .border = platform::BorderStyle::Borderless,
    .position = platform::FormPosition::Designed,
    .stayOnTop = true,
};

constexpr platform::LabelDesign Label_timeDesign{
    .left = 1,
    .top = 0,
    .caption = "0/00:00:00",
    .font = {.face = "MS Sans Serif", .height = -13},
};

constexpr unsigned Timer1Interval = 1000;

constexpr std::uint16_t VkF4 = platform::VkF1 + 3;
constexpr std::uint16_t Exit1Shortcut = platform::ShortcutAlt | VkF4;

constexpr std::string_view AutostartName = "mVk_vlmr3";

constexpr std::uint32_t TrayIconId = 100;
constexpr std::uint32_t TrayCallbackMessage = platform::WmUser + 1;
// The program's name as it is spelt; the application's title keeps its own spelling (velmora3.cpp).
constexpr const char* TrayTip = "Velmora Mini 3";

} // namespace

TFormMain::TFormMain(platform::Application& application)
    : Application(application),
      Window(application.CreateForm(
          FormMainDesign,
          {.onClose = [this] { FormClose(); }, .windowProc = [this](platform::Message& m) { WndProc(m); }})),
      Timer1(application.CreateTimer(Timer1Interval, [this] { Timer1Timer(); })),
      Label_time(Window->AddLabel(Label_timeDesign, {})),
      PopupMenu1(application.CreatePopupMenu({
          {.caption = "Show/Hide", .isDefault = true, .onClick = [this] { ShowHide1Click(); }},
          {.caption = "About", .onClick = [this] { About1Click(); }},
          {.caption = "-"},
          {.caption = "Disable", .onClick = [this] { Disable1Click(); }},
          {.caption = "Exit", .shortcut = Exit1Shortcut, .onClick = [this] { Exit1Click(); }},
      })),
      JvAppInstances1(application.ClaimInstance()) {
    Window->SetPopupMenu(*PopupMenu1);
}

void TFormMain::Timer1Timer() {
    Label_time.SetCaption(UptimeText(Application.TickCount()));
    FitToLabel();
    Posunokno();
}

TaskbarEdge TFormMain::GetTaskbarPosition(Rect& rect) {
    const std::uintptr_t taskbar = Application.FindTaskbar();
    if (!taskbar)
        throw platform::Error(Application.TaskbarFailureText(platform::TaskbarFailure::NotFound));
    const std::optional<platform::TaskbarPosition> position = Application.QueryTaskbarPosition(taskbar);
    if (!position)
        throw platform::Error(Application.TaskbarFailureText(platform::TaskbarFailure::QueryRefused));
    rect = position->rect;
    return position->edge;
}

void TFormMain::Posunokno() {
    const Point current{Window->Left(), Window->Top()};
    Rect taskbar{};
    TaskbarEdge edge{};
    try {
        edge = GetTaskbarPosition(taskbar);
    } catch (const platform::Error&) {
        if (++m_dockingFailures != DockingFailureTicks)
            return;
        throw;
    }
    m_dockingFailures = 0;
    const Point target =
        DockTarget(edge, taskbar, Application.WorkArea(), {Window->Width(), Window->Height()}, current);

    // The target stays fixed for the whole slide, and the slide always ends: it goes by its own
    // steps, no more than its longer distance, and takes the window's place afresh (counting anew)
    // only when a tick handled in the pump has slid the window toward that tick's own target. What a
    // window manager reports meanwhile (a place it keeps the window at, or one it tells of late)
    // therefore cannot keep the window sliding, nor send it back: each step sets both coordinates.
    ++m_slides;
    Point position = current;
    int steps = SlideSteps(current, target);
    while (steps-- > 0 && position != target) {
        position = SlideStep(position, target);
        Window->SetLeft(position.x);
        Window->SetTop(position.y);
        const int slides = m_slides;
        Application.ProcessMessages();
        if (m_slides != slides) {
            position = {Window->Left(), Window->Top()};
            steps = SlideSteps(position, target);
        }
    }
}

void TFormMain::WndProc(platform::Message& Message) {
    if (Message.msg == platform::WmSysCommand && platform::IsMinimiseCommand(Message.wParam)) {
        // Hidden instead: the strip is never minimised.
        Minimise();
        return;
    }
    if (Message.msg == TrayCallbackMessage) {
        if (Message.lParam == platform::WmLButtonDblClk)
            Toggle();
        else if (Message.lParam == platform::WmRButtonDown)
            PopupMenu1->Popup(Application.CursorPos());
    } else if (Message.msg == Application.TaskbarCreatedMessage() && TrayIconData.window) {
        // A new taskbar has none of the old one's icons; without ours the program could not be reached.
        Application.NotifyIcon(platform::NotifyAction::Add, TrayIconData);
    }
    Window->InheritedWndProc(Message);
}

void TFormMain::Exit1Click() {
    Window->Close();
}

void TFormMain::ShowHide1Click() {
    Toggle();
}

void TFormMain::Disable1Click() {
    // Deleted first: the entry is gone although the program ends.
    DeleteUserValue(Application, platform::RunKey, AutostartName);
    Window->Close();
}

void TFormMain::About1Click() {
    AboutBox.value().Window->ShowModal();
}

void TFormMain::FormClose() {
    if (TrayIconData.window)
        Application.NotifyIcon(platform::NotifyAction::Delete, TrayIconData);
}

bool TFormMain::AddTrayIcon() {
    TrayIconData = {
        .window = Window.get(),
        .id = TrayIconId,
        .flags = platform::NifMessage | platform::NifIcon | platform::NifTip,
        .callbackMessage = TrayCallbackMessage,
        .icon = Application.Icon(),
        .tip = TrayTip,
    };
    return Application.NotifyIcon(platform::NotifyAction::Add, TrayIconData);
}

void TFormMain::FormCreate() {
    FitToLabel();
    Posunokno();
    // With no notification area to hold the icon, the readout itself keeps the program in reach
    // (its context menu); the icon arrives when a notification area appears.
    const bool inTray = AddTrayIcon();
    Application.RemoveTaskbarButton();
    WriteUserString(Application, platform::RunKey, AutostartName,
                    Application.CommandLineFor(Application.ExeName()));
    Application.SetShowMainForm(!inTray);
    Hidden = inTray;
}

void TFormMain::Toggle() {
    if (Hidden) {
        Window->Show();
        Hidden = false;
    } else {
        Minimise();
    }
}

void TFormMain::Minimise() {
    // Hidden with no icon in a notification area, the program could not be reached again.
    if (!InTray())
        return;
    Window->Hide();
    Hidden = true;
}

bool TFormMain::InTray() {
    return TrayIconData.window && Application.NotifyIcon(platform::NotifyAction::Modify, TrayIconData);
}

void TFormMain::FitToLabel() {
    // The label sits at (1, 0): one pixel of background left and right of it, two below.
    Window->SetWidth(Label_time.Width() + 2);
    Window->SetHeight(Label_time.Height() + 2);
}

} // namespace velmora
