#include "program/vlmr3_unit.hpp"

#include "core/uptime.hpp"
#include "program/autostart.hpp"
#include "program/f_about.hpp"
#include "program/maker.h"
#include "program/mvk_registre.hpp"

#include <chrono>
#include <utility>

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

constexpr std::uint32_t TrayIconId = 100;
constexpr std::uint32_t TrayCallbackMessage = platform::WmUser + 1;
// The program's name as it is spelt; the application's title keeps its own spelling (velmora3.cpp).
constexpr const char* TrayTip = VELMORA_NAME;
constexpr const char* UpSince = "Up since ";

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
      JvAppInstances1(application.ClaimInstance()),
      m_dockingFailures(application.TaskbarComesAndGoes() ? 0 : DockingFailureTicks - 1) {
    Window->SetPopupMenu(*PopupMenu1);
}

void TFormMain::Timer1Timer() {
    Label_time.SetCaption(UptimeText(Application.TickCount()));
    FitToLabel();
    KeepInReach();
    Posunokno();
}

TaskbarPosition TFormMain::GetTaskbarPosition() {
    const std::uintptr_t taskbar = Application.FindTaskbar();
    if (!taskbar)
        throw platform::Error(Application.TaskbarFailureText(platform::TaskbarFailure::NotFound));
    const std::optional<TaskbarPosition> position = Application.QueryTaskbarPosition(taskbar);
    if (!position)
        throw platform::Error(Application.TaskbarFailureText(platform::TaskbarFailure::QueryRefused));
    return *position;
}

void TFormMain::Posunokno() {
    const Point current{Window->Left(), Window->Top()};
    TaskbarPosition taskbar{};
    const bool comesAndGoes = Application.TaskbarComesAndGoes();
    try {
        taskbar = GetTaskbarPosition();
    } catch (const platform::Error& error) {
        if (++m_dockingFailures != (comesAndGoes ? LateTaskbarTicks : DockingFailureTicks))
            return;
        if (comesAndGoes)
            m_reportedFailure = error.what();
        throw;
    }
    m_dockingFailures = 0;
    if (m_reportedFailure)
        platform::Withdraw(Application, *std::exchange(m_reportedFailure, std::nullopt));
    const Point target = DockTarget(taskbar, {Window->Width(), Window->Height()}, current);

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
        AddTrayIcon();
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
    m_icon = IconPlace::None;
}

TFormMain::~TFormMain() {
    if (m_icon != IconPlace::None)
        Application.NotifyIcon(platform::NotifyAction::Delete, TrayIconData);
}

bool TFormMain::AddTrayIcon() {
    if (!TrayIconData.window) {
        // Under the name, when the system started: from the readout's own count, once, for it does not
        // change while the system runs.
        const auto started =
            std::chrono::system_clock::now() - std::chrono::milliseconds(Application.TickCount());
        TrayIconData = {
            .window = Window.get(),
            .id = TrayIconId,
            .flags = platform::NifMessage | platform::NifIcon | platform::NifTip,
            .callbackMessage = TrayCallbackMessage,
            .tip = std::string(TrayTip) + "\n" + UpSince + Application.DateTimeText(started),
        };
    }
    const bool added = Application.NotifyIcon(platform::NotifyAction::Add, TrayIconData);
    m_icon = added ? IconPlace::Offered : IconPlace::None;
    return added;
}

void TFormMain::FormCreate() {
    FitToLabel();
    Posunokno();
    // With no notification area to hold the icon, the readout itself keeps the program in reach
    // (its context menu); the icon arrives when a notification area appears. Where one may come
    // late, the readout first waits for it hidden (KeepInReach).
    const bool hidden = AddTrayIcon() || Application.TaskbarComesAndGoes();
    Application.RemoveTaskbarButton();
    WriteUserString(Application, platform::RunKey, AutostartName,
                    Application.CommandLineFor(Application.ExeName()));
    Application.SetShowMainForm(!hidden);
    Hidden = hidden;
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
    m_ticksOutOfReach = 0;
}

bool TFormMain::InTray() {
    if (m_icon == IconPlace::None)
        return false;
    m_icon = Application.NotifyIcon(platform::NotifyAction::Modify, TrayIconData) ? IconPlace::InTray
                                                                                  : IconPlace::Offered;
    return m_icon == IconPlace::InTray;
}

void TFormMain::KeepInReach() {
    // An icon in place stays there until the system says otherwise (TaskbarCreatedMessage): only
    // one on its way there is asked after.
    const bool inReach = !Hidden || m_icon == IconPlace::InTray || (m_icon == IconPlace::Offered && InTray());
    if (inReach) {
        m_ticksOutOfReach = 0;
        return;
    }
    if (++m_ticksOutOfReach < (Application.TaskbarComesAndGoes() ? LateTrayTicks : 1))
        return;
    Window->Show();
    Hidden = false;
}

void TFormMain::FitToLabel() {
    // The label sits at (1, 0): one pixel of background left and right of it, two below.
    Window->SetWidth(Label_time.Width() + 2);
    Window->SetHeight(Label_time.Height() + 2);
}

} // namespace velmora
