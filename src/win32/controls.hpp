#pragma once

#include <windows.h>

#include "core/dpi.hpp"
#include "platform/platform.hpp"
#include "win32/unique_handle.hpp"

#include <functional>
#include <string>

namespace velmora::win32 {

// What a control needs of the form it is on: the window it lives in, the density it is laid out
// at, and a repaint when what it shows has changed.
class ControlHost {
public:
    virtual HWND Window() const = 0;
    virtual int Dpi() const = 0;
    virtual void Invalidate() const = 0;
    // A design value (pixels at 96 dpi) in pixels of the screen the form is on.
    int Scale(int designValue) const { return ScaleForDpi(designValue, Dpi()); }

protected:
    ~ControlHost() = default;
};

// A control's place and size in pixels at 96 dpi.
struct DesignBox {
    int left;
    int top;
    int width;
    int height;
};

// A label drawn by its form in its own font; it measures its text as soon as it is set.
class Label final : public platform::Label {
public:
    Label(const ControlHost& form, const platform::LabelDesign& design, std::function<void()> onClick);

    void SetCaption(std::string_view caption) override;
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }

    // Lays the label out anew at its form's density: its place, its font made again, its size.
    void Scale();
    bool Contains(POINT point) const;
    bool HandCursor() const { return m_handCursor; }
    const std::function<void()>& OnClick() const { return m_onClick; }
    void Paint(HDC dc) const;

private:
    UINT Format() const { return DT_NOPREFIX | (m_wrapWidth ? DT_WORDBREAK : DT_SINGLELINE); }
    void Measure();

    const ControlHost& m_form;
    // The design, in pixels at 96 dpi.
    int m_designLeft;
    int m_designTop;
    int m_designWrapWidth; // 0: one line
    std::wstring m_face;
    int m_fontHeight;
    bool m_underline;
    bool m_handCursor;
    std::function<void()> m_onClick;
    // At the form's density.
    int m_left = 0;
    int m_top = 0;
    int m_wrapWidth = 0;
    FontHandle m_font;
    // A memory DC with the font chosen, kept for measuring: made once, not once a tick.
    DcHandle m_measuringDc;
    std::wstring m_caption;
    int m_width = 0;
    int m_height = 0;
};

// A push button, a child window of its form; pressing it ends the form's modal run with its result.
// Its window is made when the form is first shown: the first button window of a process loads the
// Common Controls the manifest asks for (under Wine 1.7 MiB of private memory), which a form kept
// hidden, as the About box mostly is, need not pay for.
class Button final : public platform::Control {
public:
    Button(const ControlHost& form, const platform::ButtonDesign& design);

    // Null until the button's form was first shown.
    HWND Window() const { return m_window; }
    // Makes its window, laid out at the form's density, unless it has one.
    void Create();
    int ModalResult() const { return m_modalResult; }
    // Lays the button out anew at its form's density: its place and size, and the system's font.
    void Scale();

private:
    const ControlHost& m_form;
    DesignBox m_design;
    std::wstring m_caption;
    bool m_isDefault;
    int m_modalResult;
    // Outlives the window, which goes with its form's window.
    FontHandle m_font;
    HWND m_window = nullptr;
};

// The program's picture, drawn by its form: the clock face rendered at the control's size (the
// smaller side), centred in it and blended over the form's background.
class Picture final : public platform::Control {
public:
    Picture(const ControlHost& form, const platform::PictureDesign& design);

    void Paint(HDC dc) const;
    // Draws the picture anew at its form's density.
    void Scale();

private:
    const ControlHost& m_form;
    DesignBox m_design;
    int m_size = 0;
    int m_left = 0;
    int m_top = 0;
    BitmapHandle m_bitmap; // premultiplied, as AlphaBlend takes it
};

} // namespace velmora::win32
