#pragma once

#include "platform/application_base.hpp"

#include "x11/text.hpp"

#include <FL/Fl_Window.H>

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace velmora::x11 {

class X11Application;
class X11PopupMenu;

// A form: an FLTK window whose window-manager states this layer sets itself before every map.
// Hiding withdraws the X window rather than destroying it, so it maps again where it was.
class X11Form : public platform::FormBase {
public:
    X11Form(X11Application& application, const platform::FormDesign& design, platform::FormEvents events);

    int Left() const override { return Where().x; }
    int Top() const override { return Where().y; }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    void Hide() override;
    bool Visible() const override { return m_visible; }
    platform::Label& AddLabel(const platform::LabelDesign& design, std::function<void()> onClick) override;
    platform::Control& AddButton(const platform::ButtonDesign& design) override;
    platform::Control& AddPicture(const platform::PictureDesign& design) override;
    void SetPopupMenu(platform::PopupMenu& menu) override;
    void InheritedWndProc(platform::Message& message) override;

    // Gives it the keyboard focus and raises it, if it is shown.
    void Activate();
    // Hands a message to the window procedure, as the system delivers one.
    void Deliver(platform::Message& message);
    // Its X window's WM_STATE changed: a window manager that iconifies it asks it to minimise.
    void WindowStateChanged(Window window);
    // An X window was mapped: if it is this form's, mapped again where it was, the window manager
    // may have taken that place for its frame's corner (i3 does): it is asked for it once more.
    void Mapped(Window window);
    void KeepOnTop(bool onTop) override;
    X11Application& Application() const { return m_application; }
    // What the form's window paints with, made once the window exists.
    Canvas& PaintCanvas();
    // Paints the background and the labels now, if the form's window is up.
    void PaintNow();
    // Its context menu, if it has one.
    const X11PopupMenu* ContextMenu() const { return m_popupMenu; }

private:
    class FormWindow : public Fl_Window {
    public:
        FormWindow(X11Form& form, const platform::FormDesign& design, int dpi);
        int handle(int event) override;
        void draw() override;
        // Also where the toolkit learns from the X server where the window has gone.
        void resize(int x, int y, int w, int h) override;

    private:
        X11Form& m_form;
    };

    // Where the X server said the shown window is, and how large, since the layer last placed it.
    struct Report {
        Point at;
        Size size;
    };
    // The report, once the window manager has had time to answer the layer's own moves.
    const Report* Settled() const;
    // Where the window is: where the layer put it, unless a settled report says otherwise.
    Point Where() const;
    // A settled report gives the window another size than the layer's.
    bool Resized() const;
    void Appear() override;
    Rect PrimaryScreen() const override;
    void RunModal() override;
    void MoveTo(Point to);
    void Place();
    void SetWindowStates();
    int Scaled(int designValue) const;

    X11Application& m_application;
    std::function<void(platform::Message&)> m_windowProc;
    platform::BorderStyle m_border;
    bool m_stayOnTop;
    // Owns the controls' widgets, its children.
    FormWindow m_window;
    std::vector<std::unique_ptr<platform::Label>> m_labels;
    std::unique_ptr<Canvas> m_canvas; // after the window, so it goes first
    int m_left;
    int m_top;
    int m_width;
    int m_height;
    // Set while the layer moves the window, so that its own move is not taken for a report.
    bool m_placing = false;
    std::chrono::steady_clock::time_point m_placedAt;
    std::optional<Report> m_reported;
    // Where the framed form was to map again, until it has.
    std::optional<Point> m_placeAfterMap;
    bool m_visible = false;
    X11PopupMenu* m_popupMenu = nullptr;
};

} // namespace velmora::x11
