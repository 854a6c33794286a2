#pragma once

// How to read this layer: FLTK's Fl::wait runs the loop (X11Application::Run, a modal form's run in
// X11Form::ShowModal, the open menu in menu.cpp). What FLTK knows goes to its widgets: a form's
// window (X11Form::FormWindow::handle: input held back while another form is modal, the context
// menu and its shortcuts), the labels and buttons in form.cpp. Timers and posted handlers are
// FLTK timeouts. Every X event also passes X11Application::HandleEvent first: the close request
// on the application's own window, hints that the panel may have moved, the tray (tray_presence.hpp:
// the XEmbed icon of tray.hpp and tray hosts coming and going), and a form iconified by the window
// manager. A StatusNotifierItem's calls come from the session bus (status_item.hpp) and are posted
// by the tray too. What the program is to hear goes to X11Form::Deliver, its window procedure, as
// Windows-numbered messages; whatever runs the program's code goes through platform::Dispatch, the
// one catch site.

#include "platform/application_base.hpp"
#include "x11/atoms.hpp"
#include "x11/bus.hpp"
#include "x11/handles.hpp"
#include "x11/taskbar.hpp"
#include "x11/text.hpp"

#include <X11/Xlib.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velmora::x11 {

class X11Form;
class TrayPresence;

class X11Application : public platform::ApplicationBase {
public:
    // Opens the display named by $DISPLAY; throws platform::Error when there is none.
    X11Application(int argc, char** argv);
    ~X11Application() override;

    void SetTitle(std::string_view title) override;
    std::string ExeName() const override;
    void RemoveTaskbarButton() override { m_toolWindow = true; }
    void Run() override;
    void ProcessMessages() override;
    void ShowErrorBox(std::string_view text) override;
    std::unique_ptr<platform::Timer> CreateTimer(unsigned intervalMs, std::function<void()> onTimer) override;
    std::unique_ptr<platform::InstanceGuard> ClaimInstance() override;
    // An autostart entry starts beside the panel at login, and a panel or shell restarts in seconds.
    bool TaskbarComesAndGoes() const override { return true; }
    std::uint64_t TickCount() const override;
    std::uintptr_t FindTaskbar() override;
    std::optional<TaskbarPosition> QueryTaskbarPosition(std::uintptr_t taskbar) override;
    std::string TaskbarFailureText(platform::TaskbarFailure failure) const override;
    std::unique_ptr<platform::PopupMenu>
    CreatePopupMenu(std::vector<platform::MenuItemDesign> items) override;
    // The icon is drawn afresh for each size it is shown at; there is no handle to hand out.
    bool NotifyIcon(platform::NotifyAction action, const platform::NotifyIconData& data) override;
    std::uint32_t TaskbarCreatedMessage() const override { return TaskbarCreated; }
    Point CursorPos() const override;
    std::string DateTimeText(std::chrono::system_clock::time_point moment) const override;
    std::unique_ptr<platform::Registry> CreateRegistry(std::uint32_t access) override;
    std::string CommandLineFor(std::string_view executablePath) const override;
    void ShellOpen(std::string_view address) override;

    // The box a failed start shows before the process exits with code 1.
    void ShowApplicationError(std::string_view text);

    // For the layer's own windows.
    Display* display() const { return m_display; }
    const Atoms& atoms() const { return m_atoms; }
    Window leader() const { return m_leader.get(); }
    const std::string& title() const { return m_title; }
    int dpi() const { return m_dpi; }
    bool toolWindow() const { return m_toolWindow; }
    // A face at a size, opened on first use and kept for the program's life.
    TextFont& Font(std::string_view face, int pixelSize);
    // While a form is shown modally, the others take no input.
    bool BlocksInput(const X11Form& form) const;
    // The primary monitor, where centred forms go.
    Rect PrimaryMonitor();
    // Sends a window manager request about a window to the root window.
    void SendToRoot(Window window, Atom type, std::array<long, 3> data);

private:
    // Registered messages on Windows are numbered from 0xC000; this one needs no registering.
    static constexpr std::uint32_t TaskbarCreated = 0xC000;

    std::unique_ptr<platform::FormBase> NewForm(const platform::FormDesign& design,
                                                platform::FormEvents events) override;
    // FLTK runs the posted handlers from its zero-time timeouts, one a timeout.
    void WakeForPosted() override;
    // Every loop of ours waits for one event at a time, and looks at Terminated() after it.
    void WakeForTerminate() override {}
    X11Form* Main() const;
    static int OnSystemEvent(void* event, void* self);
    static void RunPosted(void* self);
    bool HandleEvent(const XEvent& event);
    bool ChangesMonitors(const XEvent& event);
    // Events on which FLTK 1.3 would read another client's property unchecked.
    bool KeptFromToolkit(const XEvent& event);
    bool ToolkitReadsWorkAreaSafely() const;
    bool MayMovePanel(const XEvent& event) const;
    // Reads the monitors again when the server has told of a change, and looks for the panel again when
    // what it stands on may have changed.
    void RefreshPanel();
    void MarkAsDialog(Window box);
    // A tray host came or went: the program is told the taskbar was made anew.
    void TrayHostChanged();
    void ActivateMainForm();
    void CloseMainForm();
    // SIGTERM, SIGINT and SIGHUP (a session manager, Ctrl+C, a terminal's hang-up) end the program
    // as Exit does, the menu or a modal box open or not, unless it was started ignoring them: the
    // handler writes to a pipe, whose end the loop watches, for a handler may do little more.
    void ListenForEndSignals();
    static void OnEndSignals(int fd, void* self);

    Display* m_display;
    Atoms m_atoms;
    int m_dpi;
    // The application's own window: never mapped; it carries the title and the program's class,
    // leads the group of its windows and takes close requests meant for the program.
    UniqueWindow m_leader;
    std::vector<std::string> m_arguments;
    std::string m_title;
    std::map<std::pair<std::string, int>, std::unique_ptr<TextFont>> m_fonts;
    // The monitors and the panel as the last search found them, trusted until the X server reports a
    // change that may move them (the monitors, the work area, the list of windows, a dock's geometry
    // or struts, our tray icon's place): so an idle tick asks the server nothing.
    std::vector<Monitor> m_monitors;
    bool m_monitorsStale = true;
    std::optional<Panel> m_panel;
    bool m_panelStale = true;
    // RandR's first event number, to know its screen changes; 0 without RandR.
    int m_randrEvents = 0;
    // Made once the display is set up.
    std::unique_ptr<TrayPresence> m_tray;
    bool m_toolWindow = false;
    UniqueFd m_endSignals;
    UniqueFd m_endSignalWriter;
};

} // namespace velmora::x11
