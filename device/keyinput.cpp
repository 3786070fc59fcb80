#include "keyinput.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace kit::device {

bool keywaiting(const keyinput& in) {
    return in.pos < in.len;
}

int takekey(keyinput& in) {
    return static_cast<unsigned char>(in.buf[in.pos++]);
}

void fillkeys(keyinput& in) {
    if (in.ended)
        return;
    for (;;) {
        const ssize_t n = read(in.fd, in.buf, sizeof in.buf);
        if (n > 0) {
            in.pos = 0;
            in.len = static_cast<size_t>(n);
            return;
        }
        if (n < 0 && errno == EINTR)
            continue;
        in.ended = true; // end of input, or an error that will not go away
        return;
    }
}

bool keysheld(const keyinput& in) {
    if (in.fd < 0 || !isatty(in.fd))
        return false;
    const pid_t foreground = tcgetpgrp(in.fd);
    return foreground > 0 && foreground != getpgrp();
}

bool pollkeys(keyinput& in, int timeoutms) {
    if (keywaiting(in) || in.ended)
        return true;
    if (keysheld(in)) {
        constexpr int step = 100;
        poll(nullptr, 0, timeoutms < 0 || timeoutms > step ? step : timeoutms);
        return false;
    }
    if (in.fd < 0) { // poll would skip it and wait for nothing
        in.ended = true;
        return true;
    }
    pollfd p{in.fd, POLLIN, 0};
    const int r = poll(&p, 1, timeoutms);
    if (r < 0) {
        if (errno == EINTR)
            return false;
        in.ended = true;
        return true;
    }
    if (r == 0)
        return false;
    if (p.revents & POLLNVAL) {
        in.ended = true; // standard input is not open at all
        return true;
    }
    fillkeys(in); // readable, hung up or in error: read tells which
    return true;
}

} // namespace kit::device
