#pragma once

#include "core/dock.hpp"
#include "platform/platform.hpp"
#include "program/f_about.hpp"

#include <memory>
#include <optional>
#include <string>

namespace velmora {

// A taskbar gone for a tick or two (a panel restarting or reloading its settings, a window manager
// restarting) is no failure: one is reported when this many docking attempts in a row have failed,
// and then not again until it clears.
constexpr int DockingFailureTicks = 3;
// Where the taskbar comes and goes, one that comes within ten seconds of the start, or is back
// within ten seconds, is no failure at all: an attempt a tick, the first at creation.
constexpr int LateTaskbarTicks = 11;
// And the hidden readout waits as long for its icon to reach a notification area before it shows
// itself, so that the program stays in reach; elsewhere it shows itself at the next tick.
constexpr int LateTrayTicks = 10;

// The main window: the borderless stay-on-top strip with the uptime readout, and the owner of
// the program's working parts.
class TFormMain {
public:
    // Loads the form from its description: the timer starts counting, then the single-instance
    // check runs last. FormCreate is the caller's to run once the load has let this copy go on.
    explicit TFormMain(platform::Application& application);
    // Takes its icon away if closing has not (the start cut short after creation): the icon's
    // messages would reach a form that is gone.
    ~TFormMain();
    TFormMain(const TFormMain&) = delete;
    TFormMain& operator=(const TFormMain&) = delete;

    void Timer1Timer();
    // Slides the window, one pixel per axis per step, to its corner beside the taskbar.
    void Posunokno();
    // The form's window procedure: tray icon messages, the minimise request and the shell's
    // new taskbar; every message goes on to the form's own handling but a minimise request.
    void WndProc(platform::Message& Message);
    void Exit1Click();
    void ShowHide1Click();
    void FormClose();
    void Disable1Click();
    void FormCreate();
    void About1Click();

    // The show/hide rule: toggle shows a hidden window and hides a shown one; a minimise
    // request hides it. Either hides it only while its icon is in a notification area, and a hidden
    // window whose icon is in none shows itself again (KeepInReach).
    void Toggle();
    void Minimise();

    platform::Application& Application;
    std::unique_ptr<platform::Form> Window;
    std::unique_ptr<platform::Timer> Timer1;
    platform::Label& Label_time; // the form's
    std::unique_ptr<platform::PopupMenu> PopupMenu1;
    // The single-instance guard, under the name the program has always given it; null when another
    // copy runs and this one is to give way.
    std::unique_ptr<platform::InstanceGuard> JvAppInstances1;
    // Filled once at creation and used again to remove the icon (and to add it anew).
    platform::NotifyIconData TrayIconData{};
    bool Hidden = false;
    // The About box, created after this form (the application's main form is the first one made)
    // once this copy goes on, and gone before it.
    std::optional<TAboutBox> AboutBox;

private:
    // Where the icon is: not in any notification area, handed to one that has not taken it yet,
    // or in one.
    enum class IconPlace { None, Offered, InTray };

    // Where the taskbar lies; throws when there is no taskbar to ask.
    TaskbarPosition GetTaskbarPosition();
    void FitToLabel();
    bool AddTrayIcon();
    bool InTray();
    // Shows the hidden window once its icon has been out of every notification area too long.
    void KeepInReach();

    // Docking attempts that have failed in a row. Where the taskbar cannot come late, creation's
    // attempt reports a failure at once.
    int m_dockingFailures;
    // The docking failure reported, where its box is to close by itself once the taskbar is back.
    std::optional<std::string> m_reportedFailure;
    // Slides begun, so that a slide can tell a nested tick's slide from a window manager's doing.
    int m_slides = 0;
    IconPlace m_icon = IconPlace::None;
    // Ticks the window has been hidden with its icon in no notification area.
    int m_ticksOutOfReach = 0;
};

} // namespace velmora
