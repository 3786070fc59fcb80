// Drives a window of another program on an X server from outside, as a user would:
// keys and the close button. Kept apart so Xlib's macros stay out of the tests.
#pragma once

#include <string>

namespace xdriver {

struct session;

// Null when the display cannot be opened.
session* connect(const std::string& display);
void disconnect(session* s);

// The first window with this title that is on screen, 0 when there is none (yet).
unsigned long findwindow(session* s, const std::string& title);

// Presses and releases Return in the window.
void presskey(session* s, unsigned long window);

// Asks the window to close, as its close button does.
void closewindow(session* s, unsigned long window);

} // namespace xdriver
