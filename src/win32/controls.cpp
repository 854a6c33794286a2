#include "win32/controls.hpp"

#include "core/icon.hpp"
#include "win32/text.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velmora::win32 {

namespace {

// The face a label's text is drawn in on a screen of this density. "MS Sans Serif" is a bitmap face
// of a few pixel sizes, which above the design density would draw the text too small: there its
// scalable twin of the same design takes its place.
const wchar_t* FaceAt(const std::wstring& face, int dpi) {
    return dpi > DesignDpi && face == L"MS Sans Serif" ? L"Microsoft Sans Serif" : face.c_str();
}

} // namespace

// A wrap width of 0 stands for a label that does not wrap; Measure and Paint both rely on it.
// Scale runs last because it needs the face, height and caption already in place.
Label::Label(const ControlHost& form, const platform::LabelDesign& design, std::function<void()> onClick)
    : m_form(form), m_designLeft(design.left), m_designTop(design.top),
      m_designWrapWidth(design.wordWrap ? design.width : 0), m_face(Widen(design.font.face)),
      m_fontHeight(design.font.height), m_underline(design.font.underline), m_handCursor(design.handCursor),
      m_onClick(std::move(onClick)), m_caption(Widen(design.caption)) {
    Scale();
}

// An unchanged caption costs neither a measurement nor a repaint.
void Label::SetCaption(std::string_view caption) {
    std::wstring wide = Widen(caption);
    if (wide == m_caption)
        return;
    m_caption = std::move(wide);
    Measure();
}

void Label::Scale() {
    m_left = m_form.Scale(m_designLeft);
    m_top = m_form.Scale(m_designTop);
    m_wrapWidth = m_form.Scale(m_designWrapWidth);
    FontHandle font(CreateFontW(m_form.Scale(m_fontHeight), 0, 0, 0, FW_NORMAL, FALSE, m_underline, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, FaceAt(m_face, m_form.Dpi())));
    DcHandle dc(CreateCompatibleDC(nullptr));
    if (!font || !dc)
        throw platform::Error(LastErrorText());
    SelectObject(dc.get(), font.get());
    // The DC goes before the font it holds.
    m_measuringDc = std::move(dc);
    m_font = std::move(font);
    Measure();
}

void Label::Measure() {
    // Wrapped, the text keeps the label's width, which only a word longer than that widens.
    RECT bounds{0, 0, m_wrapWidth, 0};
    DrawTextW(m_measuringDc.get(), m_caption.c_str(), static_cast<int>(m_caption.size()), &bounds,
              Format() | DT_CALCRECT);
    // A wrap width of 100 with a word 130 wide gives 130, and with short text 100; unwrapped, the
    // 0 leaves the text's own width.
    m_width = std::max(m_wrapWidth, static_cast<int>(bounds.right));
    m_height = bounds.bottom;
    m_form.Invalidate();
}

// The right and bottom edges are outside: with left 10 and width 20, x from 10 to 29 hits.
bool Label::Contains(POINT point) const {
    return point.x >= m_left && point.x < m_left + m_width && point.y >= m_top && point.y < m_top + m_height;
}

void Label::Paint(HDC dc) const {
    const HGDIOBJ previous = SelectObject(dc, m_font.get());
    // Wrapped against the width it was measured against, so that the lines break as measured; a
    // word longer than that runs on into the label's widened part.
    RECT bounds{m_left, m_top, m_left + (m_wrapWidth ? m_wrapWidth : m_width), m_top + m_height};
    DrawTextW(dc, m_caption.c_str(), static_cast<int>(m_caption.size()), &bounds, Format() | DT_NOCLIP);
    // The caller's context must not keep this font selected, since the next Scale deletes it.
    SelectObject(dc, previous);
}

namespace {

// The system's message font at the form's density, as dialog buttons have it.
FontHandle ButtonFont(const ControlHost& form) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                    static_cast<UINT>(form.Dpi())))
        throw platform::Error(LastErrorText());
    return FontHandle(CreateFontIndirectW(&metrics.lfMessageFont));
}

} // namespace

Button::Button(const ControlHost& form, const platform::ButtonDesign& design)
    : m_form(form), m_design{design.left, design.top, design.width, design.height},
      m_caption(Widen(design.caption)), m_isDefault(design.isDefault), m_modalResult(design.modalResult) {}

// Needs the form's window to exist, as the button becomes its child. A second call does nothing.
// The window starts with no size and gets its place and font from Scale.
void Button::Create() {
    if (m_window)
        return;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (m_isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    m_window = CreateWindowExW(0, L"BUTTON", m_caption.c_str(), style, 0, 0, 0, 0, m_form.Window(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!m_window)
        throw platform::Error(LastErrorText());
    Scale();
}

// Before Create there is nothing to place; Create calls this again once there is.
void Button::Scale() {
    if (!m_window)
        return;
    SetWindowPos(Window(), nullptr, m_form.Scale(m_design.left), m_form.Scale(m_design.top),
                 m_form.Scale(m_design.width), m_form.Scale(m_design.height), SWP_NOZORDER | SWP_NOACTIVATE);
    // The old font goes only once the button draws with the new one.
    FontHandle font = ButtonFont(m_form);
    SendMessageW(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    m_font = std::move(font);
}

namespace {

// The clock face as a top-down 32-bit DIB with premultiplied alpha.
BitmapHandle ClockBitmap(int size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    // A negative height puts the top row first, the order in which the loop below fills it.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        throw platform::Error(LastErrorText());
    const std::vector<std::uint8_t> rgba = ClockIcon(size);
    // The memory belongs to the bitmap and goes with it. Rows of 32-bit pixels have no padding, so
    // one running pointer covers the whole image.
    auto* pixel = static_cast<std::uint8_t*>(bits);
    for (std::size_t i = 0; i < rgba.size(); i += 4, pixel += 4) {
        const unsigned alpha = rgba[i + 3];
        const auto premultiplied = [alpha](unsigned channel) {
            // Adding 127 rounds to nearest: channel 200 at alpha 128 gives 25727 / 255, so 100.
            return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
        };
        // The source has red first, the bitmap blue first.
        pixel[0] = premultiplied(rgba[i + 2]);
        pixel[1] = premultiplied(rgba[i + 1]);
        pixel[2] = premultiplied(rgba[i]);
        pixel[3] = static_cast<std::uint8_t>(alpha);
    }
    return bitmap;
}

} // namespace

Picture::Picture(const ControlHost& form, const platform::PictureDesign& design)
    : m_form(form), m_design{design.left, design.top, design.width, design.height} {
    Scale();
}

// The clock is a square centred in its design box: a scaled box of 40 by 32 gives size 32, moved 4
// to the right.
void Picture::Scale() {
    const int width = m_form.Scale(m_design.width);
    const int height = m_form.Scale(m_design.height);
    m_size = std::min(width, height);
    m_left = m_form.Scale(m_design.left) + (width - m_size) / 2;
    m_top = m_form.Scale(m_design.top) + (height - m_size) / 2;
    m_bitmap = ClockBitmap(m_size);
    m_form.Invalidate();
}

void Picture::Paint(HDC dc) const {
    const DcHandle source(CreateCompatibleDC(dc));
    const HGDIOBJ previous = SelectObject(source.get(), m_bitmap.get());
    // The constant alpha of 255 leaves the blending to each pixel's own alpha, which AlphaBlend
    // expects already multiplied into the colours.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, m_left, m_top, m_size, m_size, source.get(), 0, 0, m_size, m_size, blend);
    // Deselected, the bitmap can be deleted by a later Scale or selected again by the next Paint.
    SelectObject(source.get(), previous);
}

} // namespace velmora::win32
