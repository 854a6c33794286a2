#pragma once

#include "core/clicks.hpp"
#include "core/embedded_icon.hpp"
#include "platform/platform.hpp"
#include "x11/atoms.hpp"
#include "x11/handles.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <functional>
#include <memory>
#include <vector>

namespace velmora::x11 {

// An icon in the desktop's system tray, by the XEmbed system-tray protocol: a small window of our
// own that the tray host embeds. It draws the program's icon at whatever size the host gives it,
// shows its tip on hover, and turns presses on it into the Windows-numbered mouse messages
// (a second left press in time and place is the double click).
class TrayIcon {
public:
    // Asks the tray manager to dock a new icon named so, whose tip shows the lines given; onMouse
    // receives each mouse message, onLost runs when the host lets an icon it held go (or destroys
    // it) while the host itself goes on.
    TrayIcon(const DisplayContext& context, Window manager, const std::string& name, std::string tip,
             std::function<void(std::intptr_t)> onMouse, std::function<void()> onLost);
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon();

    Window manager() const { return m_manager; }
    // The manager was there to take the request to dock the icon: false when it had gone.
    bool Asked() const { return m_asked; }
    Window window() const { return m_window.get(); }
    // The host has embedded the icon, and shows it: it and every window it lies in are mapped, on
    // the screen and not made wholly transparent (as a proxy that passes icons on to a watcher
    // keeps them, out of sight).
    bool Embedded() const { return m_state.Embedded(); }
    bool Held() const { return m_state.MappedInHost() && EmbedderShows(); }
    // Takes the events meant for the icon; false for any other.
    bool Handle(const XEvent& event);

private:
    bool EmbedderShows() const;
    // The face at one size, on the server.
    struct Face {
        int size;
        UniquePixmap pixmap;
        UniquePicture picture;
    };

    // Drawing follows what the screen needs, not the host's rate: configures and exposures ask for
    // a draw in a later turn of the loop.
    void AskToDraw();
    static void OnDraw(void* self);
    void Draw();
    const Face* FaceOf(int size) const;
    const Face* MakeFace(int size);
    void ShowTip();
    void HideTip();
    static void OnTipTimeout(void* self);

    Display* m_display;
    const Atoms& m_atoms;
    int m_dpi;
    Window m_manager;
    std::string m_tip;
    std::function<void(std::intptr_t)> m_onMouse;
    std::function<void()> m_onLost;
    bool m_asked = false;
    EmbeddedIcon m_state;
    Visual* m_visual; // the host's alpha visual, or null for the screen's own
    UniqueColormap m_colormap;
    // The window's size as the host last set it.
    int m_width;
    int m_height;
    UniqueWindow m_window;
    // The faces of the last few sizes, the newest last.
    std::vector<Face> m_faces;
    bool m_drawAsked = false;
    // When a face of a new size may next be made (on the monotonic clock, in seconds).
    double m_nextNewFace = 0;
    UniquePicture m_windowPicture;
    DoubleClicks m_leftPresses;
    class TipWindow;
    std::unique_ptr<TipWindow> m_tipWindow;
};

} // namespace velmora::x11
