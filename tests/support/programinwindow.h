// A program in a window on an X server of the test's own, driven from outside.
#pragma once

#include "process.h"
#include "xdriver.h"
#include "xvfb.h"

#include <memory>
#include <string>

namespace kit::testsupport {

// Owns the X server, the connection to it and the program, and lets them go in the
// reverse order: the program first, then the connection, then the server.
struct programinwindow {
    xvfb server;
    xdriver x{server.display};
    std::unique_ptr<process> proc;
    unsigned long window = 0; // the program's window once start() has seen it

    // Starts l on this server (DISPLAY set to it, SDL_VIDEODRIVER and WAYLAND_DISPLAY
    // unset, then l's own variables) and waits up to a minute for the window titled
    // title that the program shows. False when the server or the connection did not
    // come up or no window showed.
    bool start(launch l, const std::string& title);
};

} // namespace kit::testsupport
