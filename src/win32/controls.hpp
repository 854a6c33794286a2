#pragma once

#include <windows.h>

#include "platform/platform.hpp"
#include "win32/unique_handle.hpp"

#include <functional>
#include <string>

namespace velmora::win32 {

class Form;

// A label drawn by its form in its own font; it measures its text as soon as it is set.
class Label final : public platform::Label {
public:
    Label(Form& form, const platform::LabelDesign& design, std::function<void()> onClick);
    ~Label() override;

    void SetCaption(std::string_view caption) override;
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }

    bool Contains(POINT point) const;
    bool HandCursor() const { return m_handCursor; }
    const std::function<void()>& OnClick() const { return m_onClick; }
    void Paint(HDC dc) const;

private:
    UINT Format() const { return DT_NOPREFIX | (m_wrapWidth ? DT_WORDBREAK : DT_SINGLELINE); }

    Form& m_form;
    int m_left;
    int m_top;
    int m_wrapWidth; // 0: one line
    bool m_handCursor;
    std::function<void()> m_onClick;
    FontHandle m_font;
    std::wstring m_caption;
    int m_width = 0;
    int m_height = 0;
};

// A push button, a child window of its form; pressing it ends the form's modal run with its result.
class Button final : public platform::Control {
public:
    Button(Form& form, const platform::ButtonDesign& design);
    ~Button() override;

    HWND Window() const { return m_window.get(); }
    int ModalResult() const { return m_modalResult; }

private:
    Form& m_form;
    int m_modalResult;
    FontHandle m_font;
    // After the font, so that the button goes before the font it draws with.
    WindowHandle m_window;
};

// The program's picture, drawn by its form: the clock face rendered at the control's size (the
// smaller side), centred in it and blended over the form's background.
class Picture final : public platform::Control {
public:
    Picture(Form& form, const platform::PictureDesign& design);
    ~Picture() override;

    void Paint(HDC dc) const;

private:
    Form& m_form;
    int m_size;
    int m_left;
    int m_top;
    BitmapHandle m_bitmap; // premultiplied, as AlphaBlend takes it
};

} // namespace velmora::win32
