// An X server of a test's own, so window tests need no display from the environment.
#pragma once

#include <string>
#include <sys/types.h>

namespace kit::testsupport {

// Starts Xvfb with one 1280x1024 screen and waits until it takes clients; stops it (and
// waits for it) when destroyed. display is ":N", or empty when the server did not start.
struct xvfb {
    pid_t pid = -1;
    std::string display;

    xvfb();
    ~xvfb();
    xvfb(const xvfb&) = delete;
    xvfb& operator=(const xvfb&) = delete;
};

} // namespace kit::testsupport
