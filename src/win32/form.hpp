#pragma once

#include "platform/platform.hpp"
#include "win32/unique_handle.hpp"

#include <windows.h>

#include <vector>

namespace velmora::win32 {

class Application;
class Label;

// A form: a popup window owned by the application window, which paints its labels itself.
class Form final : public platform::Form {
public:
    Form(Application& application, const platform::FormDesign& design, platform::FormEvents events);
    ~Form() override;

    int Left() const override { return m_left; }
    int Top() const override { return m_top; }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    void Close() override;
    std::unique_ptr<platform::Label> AddLabel(const platform::LabelDesign& design) override;

    HWND Window() const { return m_window.get(); }
    // A design value (pixels at 96 dpi) in pixels of the screen the form is on.
    int Scale(int designValue) const;
    void Invalidate() const;
    void Detach(const Label& label);

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Place() const;
    void Paint(HWND window) const;

    Application& m_application;
    platform::FormEvents m_events;
    int m_colour;
    HWND m_band;
    int m_left;
    int m_top;
    int m_width = 0;
    int m_height = 0;
    int m_dpi = USER_DEFAULT_SCREEN_DPI;
    std::vector<const Label*> m_labels;
    // Last, so it is destroyed first, while the state its last messages reach is whole.
    WindowHandle m_window;
};

// A label drawn by its form in its own font; it measures its text as soon as it is set.
class Label final : public platform::Label {
public:
    Label(Form& form, const platform::LabelDesign& design);
    ~Label() override;

    void SetCaption(std::string_view caption) override;
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }

    void Paint(HDC dc) const;

private:
    DcHandle MeasuringDc() const;

    Form& m_form;
    int m_left;
    int m_top;
    FontHandle m_font;
    std::wstring m_caption;
    int m_width = 0;
    int m_height = 0;
};

} // namespace velmora::win32
