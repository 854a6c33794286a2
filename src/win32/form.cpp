#include "win32/form.hpp"

#include "core/dpi.hpp"
#include "win32/application.hpp"
#include "win32/text.hpp"
#include "win32/window_class.hpp"
#include "win32/window_proc.hpp"

#include <algorithm>

namespace velmora::win32 {

namespace {

int SystemColourIndex(platform::Colour colour) {
    switch (colour) {
    case platform::Colour::Menu:
        return COLOR_MENU;
    }
    return COLOR_WINDOW;
}

DWORD FormStyle(const platform::FormDesign& design) {
    // With a border, a form has a form library's default frame: caption, system menu, sizing edge.
    return WS_POPUP | (design.borderless ? 0 : WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
}

DWORD FormExStyle(const platform::FormDesign& design) {
    return design.stayOnTop ? WS_EX_TOPMOST : 0;
}

} // namespace

Form::Form(Application& application, const platform::FormDesign& design, platform::FormEvents events)
    : m_application(application), m_events(std::move(events)), m_colour(SystemColourIndex(design.colour)),
      m_band(design.stayOnTop ? HWND_TOPMOST : HWND_TOP), m_left(design.left), m_top(design.top) {
    const DWORD style = FormStyle(design);
    const DWORD exStyle = FormExStyle(design);
    const HWND window =
        CreateWindowExW(exStyle, FormWindowClass, Widen(design.caption).c_str(), style, m_left, m_top, 0, 0,
                        application.Window(), nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        throw platform::Error(LastErrorText());
    m_window = WindowHandle(window);

    // The density of the screen the window is on; the position is already in its pixels.
    m_dpi = static_cast<int>(GetDpiForWindow(window));
    RECT frame{0, 0, Scale(design.clientWidth), Scale(design.clientHeight)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(m_dpi));
    m_width = frame.right - frame.left;
    m_height = frame.bottom - frame.top;
    Place();
}

Form::~Form() {
    m_application.FormDestroyed(*this);
}

void Form::SetLeft(int left) {
    m_left = left;
    Place();
}

void Form::SetTop(int top) {
    m_top = top;
    Place();
}

void Form::SetWidth(int width) {
    m_width = width;
    Place();
}

void Form::SetHeight(int height) {
    m_height = height;
    Place();
}

void Form::Show() {
    if (m_application.IsMainForm(*this))
        ShowWindow(m_application.Window(), SW_SHOWNOACTIVATE);
    ShowWindow(Window(), SW_SHOWNORMAL);
    SetWindowPos(Window(), m_band, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::Hide() {
    ShowWindow(Window(), SW_HIDE);
    if (m_application.IsMainForm(*this))
        ShowWindow(m_application.Window(), SW_HIDE);
}

bool Form::Visible() const {
    return IsWindowVisible(Window());
}

void Form::Close() {
    if (m_events.onClose)
        m_events.onClose();
    if (m_application.IsMainForm(*this))
        m_application.Terminate();
    else
        Hide();
}

std::unique_ptr<platform::Label> Form::AddLabel(const platform::LabelDesign& design) {
    auto label = std::make_unique<Label>(*this, design);
    m_labels.push_back(label.get());
    return label;
}

int Form::Scale(int designValue) const {
    return ScaleForDpi(designValue, m_dpi);
}

void Form::Invalidate() const {
    InvalidateRect(Window(), nullptr, TRUE);
}

void Form::Detach(const Label& label) {
    std::erase(m_labels, &label);
    Invalidate();
}

void Form::Place() const {
    SetWindowPos(Window(), nullptr, m_left, m_top, m_width, m_height,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

void Form::Paint(HWND window) const {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    for (const Label* label : m_labels)
        label->Paint(dc);
    EndPaint(window, &paint);
}

LRESULT Form::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    }
    return DefaultWindowProc(window, message, wParam, lParam);
}

Label::Label(Form& form, const platform::LabelDesign& design)
    : m_form(form), m_left(form.Scale(design.left)), m_top(form.Scale(design.top)),
      m_font(CreateFontW(form.Scale(design.font.height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, Widen(design.font.face).c_str())) {
    if (!m_font)
        throw platform::Error(LastErrorText());
    TEXTMETRICW metrics;
    GetTextMetricsW(MeasuringDc().get(), &metrics);
    m_height = metrics.tmHeight;
    SetCaption(design.caption);
}

Label::~Label() {
    m_form.Detach(*this);
}

void Label::SetCaption(std::string_view caption) {
    m_caption = Widen(caption);
    SIZE extent{};
    GetTextExtentPoint32W(MeasuringDc().get(), m_caption.c_str(), static_cast<int>(m_caption.size()),
                          &extent);
    m_width = extent.cx;
    m_form.Invalidate();
}

void Label::Paint(HDC dc) const {
    const HGDIOBJ previous = SelectObject(dc, m_font.get());
    TextOutW(dc, m_left, m_top, m_caption.c_str(), static_cast<int>(m_caption.size()));
    SelectObject(dc, previous);
}

DcHandle Label::MeasuringDc() const {
    DcHandle dc(CreateCompatibleDC(nullptr));
    SelectObject(dc.get(), m_font.get());
    return dc;
}

} // namespace velmora::win32
