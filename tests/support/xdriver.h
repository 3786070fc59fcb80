// Drives a window of another program on an X server from outside, as a user would:
// keys and the close button. Kept apart so Xlib's macros stay out of the tests.
#pragma once

#include <string>

namespace kit::testsupport {

// One connection to an X server, closed when this goes.
class xdriver {
  public:
    // Not connected when the display is empty or cannot be opened.
    explicit xdriver(const std::string& display);
    ~xdriver();
    xdriver(const xdriver&) = delete;
    xdriver& operator=(const xdriver&) = delete;

    bool connected() const { return s != nullptr; }

    // The rest need a connection.

    // The window with this title that process pid shows on screen, 0 when there is none
    // (yet). The process matters: a window of a program that has just ended may linger.
    unsigned long findwindow(const std::string& title, long pid);

    // Gives the window the keyboard focus, as a window manager would on a click. SDL
    // takes keys only in a window with the focus, and takes note of the focus a moment
    // later.
    void focus(unsigned long window);

    // Presses and releases a key in the window, named as X names its keysyms ("Return",
    // "Right", "q", "minus"), after "Shift+" or "Control+" (or both) to hold those
    // while it is pressed. False for a name the server's keyboard does not have.
    bool presskey(unsigned long window, const std::string& key = "Return");

    // Drags with the left button from (x0, y0) to (x1, y1) in the window's pixels: the
    // pointer moved there, pressed, moved in steps and released.
    void drag(unsigned long window, int x0, int y0, int x1, int y1);

    // How many top-level windows of process pid are on screen.
    int toplevels(long pid);

    // Resizes the window, as a user dragging its border would.
    void resize(unsigned long window, unsigned width, unsigned height);

    // Asks the window to close, as its close button does.
    void closewindow(unsigned long window);

    // Destroys the window from this connection, as another client may.
    void destroywindow(unsigned long window);

    // From now on, counts the top-level windows any client creates on the display.
    void watchcreations();
    // The top-level windows created since watchcreations().
    int creations();

  private:
    struct session;
    session* s = nullptr;
};

} // namespace kit::testsupport
