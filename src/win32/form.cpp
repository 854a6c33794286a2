#include "win32/form.hpp"

#include "win32/application.hpp"
#include "win32/controls.hpp"
#include "win32/menu.hpp"
#include "win32/text.hpp"
#include "win32/window_class.hpp"
#include "win32/window_proc.hpp"

#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace velmora::win32 {

namespace {

int SystemColourIndex(platform::Colour colour) {
    switch (colour) {
    case platform::Colour::Menu:
        return COLOR_MENU;
    case platform::Colour::Window:
        return COLOR_WINDOW;
    }
    return COLOR_WINDOW;
}

DWORD FormStyle(const platform::FormDesign& design) {
    // A tool window has a caption with a close box, and no sizing edge.
    return WS_POPUP | WS_CLIPCHILDREN |
           (design.border == platform::BorderStyle::ToolWindow ? WS_CAPTION | WS_SYSMENU : 0);
}

DWORD FormExStyle(const platform::FormDesign& design) {
    return (design.stayOnTop ? WS_EX_TOPMOST : 0) |
           (design.border == platform::BorderStyle::ToolWindow ? WS_EX_TOOLWINDOW : 0);
}

} // namespace

Form::Form(Application& application, const platform::FormDesign& design, platform::FormEvents events)
    : FormBase(application, design.position, std::move(events.onClose)), m_application(application),
      m_colour(SystemColourIndex(design.colour)), m_stayOnTop(design.stayOnTop) {
    const DWORD style = FormStyle(design);
    const DWORD exStyle = FormExStyle(design);
    const HWND window =
        CreateWindowExW(exStyle, FormWindowClass, Widen(design.caption).c_str(), style, design.left,
                        design.top, 0, 0, application.Window(), nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        throw platform::Error(LastErrorText());
    m_window = WindowHandle(window);

    // The density of the screen the window is on; the position is already in its pixels.
    m_dpi = static_cast<int>(GetDpiForWindow(window));
    RECT frame{0, 0, Scale(design.clientWidth), Scale(design.clientHeight)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(m_dpi));
    Resize(frame.right - frame.left, frame.bottom - frame.top);
    // Run elevated, the program would otherwise not hear of a new taskbar from a shell that is not.
    ChangeWindowMessageFilterEx(window, application.TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
    m_windowProc = std::move(events.windowProc);
}

Form::~Form() {
    m_windowProc = nullptr;
}

// Setting what the window has already asks the system nothing.
void Form::SetLeft(int left) {
    if (left != Left())
        Move(left, Top());
}

void Form::SetTop(int top) {
    if (top != Top())
        Move(Left(), top);
}

void Form::SetWidth(int width) {
    if (width != Width())
        Resize(width, Height());
}

void Form::SetHeight(int height) {
    if (height != Height())
        Resize(Width(), height);
}

Rect Form::PrimaryScreen() const {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void Form::Appear() {
    PlaceHeldFrame();
    for (const std::unique_ptr<Button>& button : m_buttons)
        button->Create();
    // Appearing is no reason to take the keyboard from the user's window (under Wine an activated
    // popup would also become the window manager's to place).
    if (m_application.IsMainForm(*this))
        ShowWindow(m_application.Window(), SW_SHOWNOACTIVATE);
    ShowWindow(Window(), SW_SHOWNOACTIVATE);
    SetWindowPos(Window(), m_stayOnTop && !m_application.ModalForm() ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::Hide() {
    const bool active = GetActiveWindow() == Window();
    ShowWindow(Window(), SW_HIDE);
    if (m_application.IsMainForm(*this))
        ShowWindow(m_application.Window(), SW_HIDE);
    // A form that had the keyboard at the end of its modal run gives it back.
    if (const HWND previous = std::exchange(m_activeBeforeRun, nullptr); previous && active)
        SetActiveWindow(previous);
}

bool Form::Visible() const {
    return IsWindowVisible(Window());
}

platform::Label& Form::AddLabel(const platform::LabelDesign& design, std::function<void()> onClick) {
    return *m_labels.emplace_back(std::make_unique<Label>(*this, design, std::move(onClick)));
}

platform::Control& Form::AddButton(const platform::ButtonDesign& design) {
    return *m_buttons.emplace_back(std::make_unique<Button>(*this, design));
}

platform::Control& Form::AddPicture(const platform::PictureDesign& design) {
    return *m_pictures.emplace_back(std::make_unique<Picture>(*this, design));
}

void Form::SetPopupMenu(platform::PopupMenu& menu) {
    m_popupMenu = &static_cast<PopupMenu&>(menu);
}

namespace {

// While it lives, the program's windows but one take no input.
class InputBlock {
public:
    InputBlock(const Application& application, const Form& open) {
        std::vector<HWND> others{application.Window()};
        for (const platform::FormBase* other : application.Forms()) {
            if (other != &open)
                others.push_back(static_cast<const Form*>(other)->Window());
        }
        for (const HWND window : others) {
            if (IsWindowEnabled(window)) {
                EnableWindow(window, FALSE);
                m_disabled.push_back(window);
            }
        }
    }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;
    ~InputBlock() {
        for (const HWND window : m_disabled)
            EnableWindow(window, TRUE);
    }

private:
    std::vector<HWND> m_disabled;
};

} // namespace

void Form::RunModal() {
    // Shown, it has not taken the keyboard yet.
    m_activeBeforeRun = GetActiveWindow();
    const InputBlock block(m_application, *this);
    // Asked for by the user, it takes the keyboard.
    SetForegroundWindow(Window());
    while (!ModalRunOver())
        m_application.HandleNextMessage();
}

void Form::InheritedWndProc(platform::Message& message) {
    message.result = OwnHandling(Window(), message.msg, message.wParam, message.lParam);
}

// A hidden window is painted whole when it is shown: until then there is nothing to repaint.
void Form::Invalidate() const {
    if (IsWindowVisible(Window()))
        InvalidateRect(Window(), nullptr, TRUE);
}

void Form::TakeDensity(int dpi, const RECT& suggested) {
    m_dpi = dpi;
    m_heldFrame.reset();
    m_application.ForgetShell();
    m_application.ResizeTrayIcon(*this);
    for (const std::unique_ptr<Label>& label : m_labels)
        label->Scale();
    for (const std::unique_ptr<Button>& button : m_buttons)
        button->Scale();
    for (const std::unique_ptr<Picture>& picture : m_pictures)
        picture->Scale();
    SetWindowPos(Window(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    Invalidate();
}

void Form::KeepOnTop(bool onTop) {
    if (m_stayOnTop)
        SetWindowPos(Window(), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

RECT Form::Frame() const {
    if (m_heldFrame)
        return *m_heldFrame;
    RECT frame;
    GetWindowRect(Window(), &frame);
    return frame;
}

// Moving keeps the size and resizing the place, so that neither undoes what someone else changed.
void Form::Move(int left, int top) {
    RECT frame = Frame();
    OffsetRect(&frame, left - frame.left, top - frame.top);
    Place(frame, SWP_NOSIZE);
}

void Form::Resize(int width, int height) {
    RECT frame = Frame();
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
    Place(frame, SWP_NOMOVE);
}

// A hidden window keeps the frame the program gives it here, and takes it when it is shown or the
// program waits for input: the readout's first slide, from its design place to the taskbar, is
// hundreds of moves of a window nobody sees, and each move the system would carry to the display
// (about a millisecond apiece under Wine). Others see the frame once the program is idle.
void Form::Place(const RECT& frame, UINT keep) {
    if (!Visible()) {
        m_heldFrame = frame;
        return;
    }
    SetWindowPos(Window(), nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 keep | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

void Form::PlaceHeldFrame() {
    if (const std::optional<RECT> frame = std::exchange(m_heldFrame, std::nullopt))
        SetWindowPos(Window(), nullptr, frame->left, frame->top, frame->right - frame->left,
                     frame->bottom - frame->top, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

void Form::Paint(HWND window) const {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    for (const std::unique_ptr<Picture>& picture : m_pictures)
        picture->Paint(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    for (const std::unique_ptr<Label>& label : m_labels)
        label->Paint(dc);
    EndPaint(window, &paint);
}

const Label* Form::LabelAt(LPARAM clientPoint) const {
    const POINT point{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
    // The last one painted is the one on top.
    const auto found =
        std::find_if(m_labels.rbegin(), m_labels.rend(),
                     [point](const std::unique_ptr<Label>& label) { return label->Contains(point); });
    return found == m_labels.rend() ? nullptr : found->get();
}

LRESULT Form::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_windowProc)
        return OwnHandling(window, message, wParam, lParam);
    platform::Message passed{message, wParam, lParam};
    platform::Dispatch(m_application, [&] { m_windowProc(passed); });
    return passed.result;
}

LRESULT Form::OwnHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(m_colour));
        return TRUE;
    }
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_CLOSE:
        // The form stays until its object goes; closing is the form's own rule.
        platform::Dispatch(m_application, [this] { Close(); });
        return 0;
    case WM_COMMAND:
        // One of our buttons pressed; the cancel command of Escape names none, and does nothing.
        if (HIWORD(wParam) == BN_CLICKED) {
            for (const std::unique_ptr<Button>& button : m_buttons) {
                if (button->Window() == reinterpret_cast<HWND>(lParam))
                    EndModal(button->ModalResult());
            }
        }
        return 0;
    case WM_SETFOCUS:
        // As in a dialog, the keyboard goes to the first button, so Enter presses the default one.
        if (!m_buttons.empty() && m_buttons.front()->Window()) {
            SetFocus(m_buttons.front()->Window());
            return 0;
        }
        break;
    case WM_ENDSESSION:
        m_application.EndSession(wParam, lParam);
        return 0;
    case WM_DPICHANGED:
        platform::Dispatch(m_application,
                           [&] { TakeDensity(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); });
        return 0;
    case WM_CONTEXTMENU:
        if (m_popupMenu) {
            // Asked for from the keyboard, it names no point: the menu opens at the pointer.
            const Point at =
                lParam == -1 ? m_application.CursorPos() : Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            platform::Dispatch(m_application, [&] { m_popupMenu->Popup(at); });
            return 0;
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (const platform::MenuItemDesign* item =
                m_popupMenu ? m_popupMenu->ItemForKey(wParam, lParam) : nullptr) {
            // Used up: Alt+F4 runs its item and does not become the system's close.
            if (item->onClick)
                platform::Dispatch(m_application, item->onClick);
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            POINT cursor;
            GetCursorPos(&cursor);
            ScreenToClient(window, &cursor);
            const Label* label = LabelAt(MAKELPARAM(cursor.x, cursor.y));
            if (label && label->HandCursor()) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
        }
        break;
    case WM_LBUTTONDOWN:
        m_pressedLabel = LabelAt(lParam);
        break;
    case WM_LBUTTONUP:
        // A click: pressed and released over the same label.
        if (const Label* label = std::exchange(m_pressedLabel, nullptr);
            label && label == LabelAt(lParam) && label->OnClick())
            platform::Dispatch(m_application, label->OnClick());
        break;
    }
    return DefaultWindowProc(window, message, wParam, lParam);
}

} // namespace velmora::win32
