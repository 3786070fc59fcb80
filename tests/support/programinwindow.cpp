/*
 * Launches a program on the private X server, then searches every 10 ms for a viewable window with
 * the given title and process.
 */
#include "programinwindow.h"

#include <chrono>
#include <utility>

namespace kit::testsupport {

bool programinwindow::start(launch l, const std::string& title) {
    if (server.display.empty() || !x.connected())
        return false;
    l.env.insert(l.env.begin(),
                 {{"DISPLAY", server.display}, {"SDL_VIDEODRIVER", ""}, {"WAYLAND_DISPLAY", ""}});
    proc = std::make_unique<process>(l);
    // Without a positive pid the search is skipped and window keeps its value.
    return proc->pid() > 0 && eventually(
                                  [&] {
                                      window = x.findwindow(title, proc->pid());
                                      return window != 0;
                                  },
                                  std::chrono::milliseconds(10));
}

} // namespace kit::testsupport
