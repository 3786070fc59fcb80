// A desktop window that shows a canvas: SDL2 underneath. The window is created once,
// with the renderer that draws it, and appears only with its first picture, so a user
// never sees an empty or flickering window. A canvas of another size than the window
// is scaled to fit, centred on black, as its scaling says.
#pragma once

#include "canvas.h"

#include <memory>
#include <string>

namespace kit::device {

// Why the video cannot start when no real display is there to use.
inline constexpr const char* nodisplay = "No display found (no X11 or Wayland server)";

// Starts SDL's video. Returns "" on success, else why not. With driver "" only a real
// display (X11 or Wayland) named by DISPLAY or WAYLAND_DISPLAY counts: SDL may otherwise
// quietly fall back to a driver that draws nowhere. A driver named in SDL_VIDEODRIVER is taken as
// asked, and when it cannot start, the text says so with SDL's reason.
std::string startvideo();
// Ends SDL's video; every window must be gone.
void stopvideo();

// button, release and motion come only from a window asked for them (pointer()).
// closed: the user or the window manager asks the window to close. lost: the window
// was destroyed under the program (by another client); nothing more can be shown.
struct event {
    enum kind {
        none,
        pressed,
        closed,
        changed,
        drag,
        wheel,
        button,
        release,
        motion,
        lost
    } type = none;
    int key = 0;        // type pressed: a character (1 to 127) or a code of keys.h
    int dx = 0, dy = 0; // type drag: the mouse moved by this with a button held;
                        // type wheel: dy steps, positive away from the user
    // Type pressed: keyshift and keyctrl (keys.h) held with the key. Types drag, button
    // (a button pressed), release and motion (no button held): where the mouse is, in
    // the pixels of the page last shown.
    int mods = 0;
    double x = 0, y = 0;
};

// whole: the window opens at the largest whole multiple of the canvas the screen holds,
// and a smaller canvas is scaled by whole factors, so pixels stay sharp (a fixed page).
// exact: the window opens at the canvas size, and a canvas of another size is scaled to
// fill it (a canvas that follows the window, smaller only beyond a size limit).
// Either way a canvas larger than the window is scaled down.
enum class scaling { whole, exact };

class window {
  public:
    // Creates the window (hidden until the first show) for a canvas of w x h pixels.
    // Null with the reason in error.
    static std::unique_ptr<window> open(const std::string& title, int w, int h, scaling how,
                                        std::string& error);
    ~window();
    window(const window&) = delete;
    window& operator=(const window&) = delete;

    // Shows the canvas, scaled to fit; the first call makes the window appear.
    void show(const canvas& page);
    void show(const rgbcanvas& page);
    // The next event, waiting up to timeoutms (0: do not wait, -1: for ever). Once the
    // window is lost, every call says so at once.
    event next(int timeoutms);
    // The drawable size in pixels, for a canvas that follows the window.
    void size(int& w, int& h) const;
    // Whether next() also tells of the mouse's buttons and moves without a button
    // (button, release, motion): off until asked, so a viewer that only turns by
    // dragging is not woken by every move.
    void pointer(bool on);

  private:
    window() = default;
    // Shows a page of width x height pixels of the given bytes each: 1 on or off, 3 RGB.
    void present(int width, int height, const uint8_t* px, int bytes);
    struct parts;
    std::unique_ptr<parts> p;
};

} // namespace kit::device
