#pragma once

// The small form-and-component layer the program is written against. Each platform implements it
// (src/win32 over the Win32 API, src/x11 over FLTK and Xlib); the program sees nothing else.

#include "core/accelerators.hpp"
#include "core/claim.hpp"
#include "core/dock.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// Window messages and their parameters, numbered as on Windows. On other systems the layer turns
// the same user actions into them.
constexpr std::uint32_t WmSysCommand = 0x0112;
constexpr std::uint32_t WmUser = 0x0400;
constexpr std::uintptr_t ScMinimize = 0xF020;
// The low four bits of a system command are the system's own.
constexpr std::uintptr_t ScCommandMask = 0xFFF0;
constexpr std::intptr_t WmMouseMove = 0x0200;
constexpr std::intptr_t WmLButtonDown = 0x0201;
constexpr std::intptr_t WmLButtonUp = 0x0202;
constexpr std::intptr_t WmLButtonDblClk = 0x0203;
constexpr std::intptr_t WmRButtonDown = 0x0204;
constexpr std::intptr_t WmRButtonUp = 0x0205;

struct Message {
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::intptr_t result = 0;
};

// Whether a system command (a WmSysCommand's wParam) is the minimise request.
constexpr bool IsMinimiseCommand(std::uintptr_t command) {
    return (command & ScCommandMask) == ScMinimize;
}

// What a step throws when it cannot go on; its text is what the standard error box shows.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Colours by their role in the user's colour scheme.
enum class Colour { Menu, Window };

// A font as a form description gives it: the face and the character height in pixels at 96 dpi
// (negative, as form descriptions store it). Text is drawn in the scheme's window-text colour.
struct FontDesign {
    std::string_view face;
    int height;
    bool underline = false;
};

enum class BorderStyle {
    Borderless, // no frame at all
    ToolWindow, // a small caption bar with a close box, not resizable, no taskbar button
};

enum class FormPosition {
    Designed,     // at the design position
    ScreenCenter, // centred on the primary screen when first shown, and where it was after that
};

// Design values of a form, in pixels at 96 dpi; the layer scales sizes (not the screen position)
// by the density of the screen.
struct FormDesign {
    std::string_view caption;
    int left;
    int top;
    int clientWidth;
    int clientHeight;
    Colour colour;
    BorderStyle border;
    FormPosition position;
    bool stayOnTop;
};

// A transparent label that sizes itself to its text. With wordWrap it keeps its width (widened to
// its longest word) and grows downwards line by line.
struct LabelDesign {
    int left;
    int top;
    std::string_view caption;
    FontDesign font;
    int width = 0;
    bool wordWrap = false;
    bool handCursor = false;
};

// A push button; clicking it (or Enter, for the default button) closes a modal form with the
// button's modal result.
struct ButtonDesign {
    int left;
    int top;
    int width;
    int height;
    std::string_view caption;
    bool isDefault;
    int modalResult;
};

// The program's picture, drawn to fill the control.
struct PictureDesign {
    int left;
    int top;
    int width;
    int height;
};

constexpr int mrOk = 1;
constexpr int mrCancel = 2;
inline constexpr std::string_view VisibleModalError = "Cannot make a visible window modal";

// A control the program only creates; its form owns it.
class Control {
public:
    virtual ~Control() = default;
};

class Label {
public:
    virtual ~Label() = default;
    // Re-measures at once: Width() and Height() then fit the new text.
    virtual void SetCaption(std::string_view caption) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

struct FormEvents {
    std::function<void()> onClose;
    // Replaces the form's window procedure: every message sent or posted to the form passes
    // through it, and goes on to the form's own handling only through InheritedWndProc.
    std::function<void(Message&)> windowProc;
};

// A key with modifiers as form descriptions store it: modifier bits over the key's virtual-key code.
constexpr std::uint16_t ShortcutAlt = 0x8000;
constexpr std::uint16_t ShortcutCtrl = 0x4000;
constexpr std::uint16_t ShortcutShift = 0x2000;
constexpr std::uint16_t ShortcutKeyMask = 0xFF;
// The virtual-key codes of F1 to F24 follow each other.
constexpr int VkF1 = 0x70;
constexpr int VkF24 = 0x87;

// The key of a shortcut by its own name: "F1" to "F24", a digit or a capital letter; empty for any
// other key.
std::string ShortcutKeyName(std::uint16_t shortcut);

// A popup menu's item as the form description gives it; the caption "-" is a separator line.
struct MenuItemDesign {
    std::string_view caption;
    bool isDefault = false;
    // A key with modifiers (Shortcut...); 0 for none.
    std::uint16_t shortcut = 0;
    std::function<void()> onClick = {};

    bool IsSeparator() const { return IsSeparatorCaption(caption); }
};

// The items' captions as an open menu shows them, each with its accelerator marked with '&'.
std::vector<std::string> MenuCaptions(const std::vector<MenuItemDesign>& items);

// The item whose shortcut a key pressed with these modifiers is (ShortcutAlt, ... over the key's
// virtual-key code); null for none.
const MenuItemDesign* ItemWithShortcut(const std::vector<MenuItemDesign>& items, std::uint16_t pressed);

class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    // Opens with its top-left corner at the screen point, tracking the right mouse button. The
    // chosen item's onClick runs afterwards, from the message loop.
    virtual void Popup(Point at) = 0;
};

// The shell's record of a notification-area icon.
constexpr std::uint32_t NifMessage = 1;
constexpr std::uint32_t NifIcon = 2;
constexpr std::uint32_t NifTip = 4;
// Modify changes nothing here: it tells whether the icon is in a notification area now.
enum class NotifyAction { Add = 0, Modify = 1, Delete = 2 };

class Form;

struct NotifyIconData {
    Form* window; // receives the callback message: wParam the id, lParam the mouse message
    std::uint32_t id;
    std::uint32_t flags;
    std::uint32_t callbackMessage;
    std::string tip; // its lines split at '\n', the first the icon's name

    std::string_view Name() const { return std::string_view(tip).substr(0, tip.find('\n')); }
    // The lines under the name; empty when there are none.
    std::string_view Details() const {
        const std::size_t end = tip.find('\n');
        return end == std::string::npos ? std::string_view() : std::string_view(tip).substr(end + 1);
    }
};

class Form {
public:
    virtual ~Form() = default;

    // Outer geometry in screen pixels. Setting takes effect at once, shown or hidden. Reading gives
    // where the window is, so a move by someone else (a window manager, another program) shows;
    // where the system tells of such moves only late, it gives back what was last set.
    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetLeft(int left) = 0;
    virtual void SetTop(int top) = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;

    // Show raises the form to the top of its band; showing the main form also shows the
    // application's own window. Hide makes it invisible.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // Runs the form's onClose; closing the main form then ends the message loop.
    virtual void Close() = 0;

    // The form owns its controls: they go with it. onClick, when set, runs when the label is clicked.
    virtual Label& AddLabel(const LabelDesign& design, std::function<void()> onClick) = 0;
    virtual Control& AddButton(const ButtonDesign& design) = 0;
    virtual Control& AddPicture(const PictureDesign& design) = 0;
    // The form's context menu (opened where the right button is released over the form), whose
    // items' shortcuts also work while the form has the keyboard.
    virtual void SetPopupMenu(PopupMenu& menu) = 0;
    // Shows the form and runs until a button or the close box closes it (or the program ends),
    // then hides it: meanwhile the program's other windows take no input and leave the stay-on-top
    // band. Returns the modal result. Throws Error(VisibleModalError) when the form is visible.
    virtual int ShowModal() = 0;
    // The form's own handling of a message, for a window procedure to pass it on to.
    virtual void InheritedWndProc(Message& message) = 0;
};

// Why the taskbar could not be asked where it lies.
enum class TaskbarFailure {
    NotFound,     // there is no taskbar to ask
    QueryRefused, // there is one, and it will not say
};

// A running timer; it stops when destroyed.
class Timer {
public:
    virtual ~Timer() = default;
};

// The per-user settings store: keys below HKEY_CURRENT_USER that hold named string values. (On Linux
// the XDG autostart folder stands in for the Run key, one Desktop Entry a value.) Made for one
// operation and released after it.
class Registry {
public:
    virtual ~Registry() = default;
    // Opens a key, creating it when allowed and missing; false when it cannot.
    virtual bool OpenKey(std::string_view key, bool canCreate) = 0;
    // Writes a string value under the open key; false when it cannot.
    virtual bool WriteString(std::string_view name, std::string_view value) = 0;
    // What the error box says of the last WriteString that failed, in the system's own terms.
    virtual std::string WriteFailureText() const = 0;
    // Deletes a value under the open key; false when there was none or it could not.
    virtual bool DeleteValue(std::string_view name) = 0;
};

constexpr std::uint32_t KeyAllAccess = 0xF003F;
// The per-user list of programs started at logon, below HKEY_CURRENT_USER.
inline constexpr std::string_view RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A later copy whose call the running copy has not taken within HandOverBound (it stopped, say)
// throws Error with this text; one whose calls find no one to take them for NoOneBound, with the next.
inline constexpr std::string_view UnansweredHandOver =
    "Another copy of this program seems to be running but did not answer within 10 seconds";
inline constexpr std::string_view NoCallsTaken =
    "A process of this user holds this program's single-instance name but takes no calls";

// Held while this copy is the one copy of its executable path.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
};

// The application object and the services of the system the program uses. Every handler the layer
// calls (form creation, timer, close, window messages) runs through Dispatch.
class Application {
public:
    virtual ~Application() = default;

    virtual void SetTitle(std::string_view title) = 0;
    // The full path of the running executable as the file system names it, whatever name it was
    // started by (links, short names, another letter case resolved).
    virtual std::string ExeName() const = 0;
    // Whether Run shows the main form when the message loop starts (on by default).
    virtual void SetShowMainForm(bool show) = 0;
    // Gives the application's own window the tool-window style: no taskbar button, no entry in
    // the task switcher.
    virtual void RemoveTaskbarButton() = 0;
    // The message loop; returns once the main form has closed.
    virtual void Run() = 0;
    // Handles every message waiting now, then returns.
    virtual void ProcessMessages() = 0;
    // The standard error box: modal, captioned with the title, stop icon, OK button. It returns once
    // answered; where panels come and go (TaskbarComesAndGoes), also once its report is withdrawn.
    virtual void ShowErrorBox(std::string_view text) = 0;

    // The first form created is the application's main form.
    virtual std::unique_ptr<Form> CreateForm(const FormDesign& design, FormEvents events) = 0;
    virtual std::unique_ptr<Timer> CreateTimer(unsigned intervalMs, std::function<void()> onTimer) = 0;
    // Null when another copy of this executable runs: that copy has then been brought forward and
    // handed this copy's arguments, and this one is to end. Throws Error(UnansweredHandOver) when that
    // copy has not taken them within HandOverBound, Error(NoCallsTaken) when what holds the place
    // has taken no call for NoOneBound.
    virtual std::unique_ptr<InstanceGuard> ClaimInstance() = 0;
    virtual std::unique_ptr<PopupMenu> CreatePopupMenu(std::vector<MenuItemDesign> items) = 0;
    // A registry object rooted at HKEY_CURRENT_USER, asking for the given access.
    virtual std::unique_ptr<Registry> CreateRegistry(std::uint32_t access) = 0;
    // The command that starts an executable, spelled as the system's autostart list wants it.
    virtual std::string CommandLineFor(std::string_view executablePath) const = 0;

    // Adds or removes the notification-area icon, the application's own drawn at the size the area
    // shows; false when the shell refused. An icon added may reach its notification area a moment
    // later: Modify tells when it is there.
    virtual bool NotifyIcon(NotifyAction action, const NotifyIconData& data) = 0;
    // The message every top-level window receives when the shell's taskbar (its notification
    // area with it) has been created anew, or the icon has lost its place in it.
    virtual std::uint32_t TaskbarCreatedMessage() const = 0;
    // The mouse position in screen pixels.
    virtual Point CursorPos() const = 0;
    // A moment as the user's locale writes its date and its time of day, to the minute, in the
    // user's time zone.
    virtual std::string DateTimeText(std::chrono::system_clock::time_point moment) const = 0;
    // Opens a document or a web address with the user's default program for it; a failure is
    // not reported.
    virtual void ShellOpen(std::string_view address) = 0;

    // Whether the taskbar and its notification area may come after the program starts, and be gone
    // for seconds while it runs. Windows starts a user's programs once its taskbar is up; a Linux
    // panel starts beside them at login, and a desktop shell may take seconds to restart.
    virtual bool TaskbarComesAndGoes() const = 0;
    // Milliseconds since the system started, suspend included.
    virtual std::uint64_t TickCount() const = 0;
    // The shell's taskbar window, or 0 when there is none.
    virtual std::uintptr_t FindTaskbar() = 0;
    // Where that taskbar lies, as the shell reports it, with its window's frame, the screen (the
    // monitor) that holds it and that screen's work area; nothing when the shell refuses to say.
    virtual std::optional<TaskbarPosition> QueryTaskbarPosition(std::uintptr_t taskbar) = 0;
    // What the error box says of the failure, in the system's own terms; asked right after it, so
    // that the system's last error still tells why.
    virtual std::string TaskbarFailureText(TaskbarFailure failure) const = 0;

    // Whether the open error box with this text reports a failure that has cleared since (Withdraw).
    bool Withdrawn(std::string_view text) const;

private:
    friend void Dispatch(Application& application, const std::function<void()>& handler) noexcept;
    friend void Withdraw(Application& application, std::string_view message);
    struct OpenErrorBox {
        std::string text;
        bool withdrawn = false;
    };
    // The error boxes open now, the innermost last.
    std::vector<OpenErrorBox> m_openErrorBoxes;
};

// The one catch site: runs a handler and shows what escapes it in the standard error box, unless a
// box with the same text is open already (the same failure again, before the user has answered it).
void Dispatch(Application& application, const std::function<void()>& handler) noexcept;

// The report of a failure that has cleared: the box Dispatch opened for an error with this message,
// if it is still open, is withdrawn.
void Withdraw(Application& application, std::string_view message);

} // namespace velmora::platform
