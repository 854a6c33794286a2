#pragma once

#include <windows.h>

#include "platform/application_base.hpp"
#include "win32/controls.hpp"
#include "win32/unique_handle.hpp"

#include <optional>
#include <vector>

namespace velmora::win32 {

class Application;
class PopupMenu;

// A form: a popup window owned by the application window, which paints its labels and picture
// itself and holds its buttons as child windows.
class Form final : public platform::FormBase, public ControlHost {
public:
    Form(Application& application, const platform::FormDesign& design, platform::FormEvents events);
    ~Form() override;

    // Where the window is, whoever put it there.
    int Left() const override { return Frame().left; }
    int Top() const override { return Frame().top; }
    int Width() const override { return Frame().right - Frame().left; }
    int Height() const override { return Frame().bottom - Frame().top; }
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    void Hide() override;
    bool Visible() const override;
    platform::Label& AddLabel(const platform::LabelDesign& design, std::function<void()> onClick) override;
    platform::Control& AddButton(const platform::ButtonDesign& design) override;
    platform::Control& AddPicture(const platform::PictureDesign& design) override;
    void SetPopupMenu(platform::PopupMenu& menu) override;
    void InheritedWndProc(platform::Message& message) override;

    HWND Window() const override { return m_window.get(); }
    int Dpi() const override { return m_dpi; }
    void Invalidate() const override;
    // Gives the window the frame the program set while it was hidden (see Place).
    void PlaceHeldFrame();
    void KeepOnTop(bool onTop) override;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Appear() override;
    Rect PrimaryScreen() const override;
    void RunModal() override;
    LRESULT OwnHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // On a screen of another density: the design values at the new one, and the window where and as
    // large as the system suggests.
    void TakeDensity(int dpi, const RECT& suggested);
    RECT Frame() const;
    void Move(int left, int top);
    void Resize(int width, int height);
    void Place(const RECT& frame, UINT keep);
    void Paint(HWND window) const;
    const Label* LabelAt(LPARAM clientPoint) const;

    Application& m_application;
    // The program's window procedure, once the form exists: the messages of the window's creation
    // and end are the form's own.
    std::function<void(platform::Message&)> m_windowProc;
    int m_colour;
    bool m_stayOnTop;
    std::optional<RECT> m_heldFrame;
    // The window that had the keyboard when the form's modal run began, given it back as the form
    // hides.
    HWND m_activeBeforeRun = nullptr;
    int m_dpi = USER_DEFAULT_SCREEN_DPI;
    // Before the window, so they go after it: the buttons' windows are its children.
    std::vector<std::unique_ptr<Label>> m_labels;
    std::vector<std::unique_ptr<Button>> m_buttons;
    std::vector<std::unique_ptr<Picture>> m_pictures;
    PopupMenu* m_popupMenu = nullptr;
    const Label* m_pressedLabel = nullptr;
    // Last, so it is destroyed first, while the state its last messages reach is whole.
    WindowHandle m_window;
};

} // namespace velmora::win32
