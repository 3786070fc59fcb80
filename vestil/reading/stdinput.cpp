#include "stdinput.h"

#include "import.h"
#include "loadbytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kit::vestil {

namespace {

struct input {
    bool read = false;
    int error = 0;     // errno of a failed read
    bool over = false; // more than mostunpacked: the reading stopped there
    std::string bytes;
};

input once;

input& standard() {
    input& in = once;
    if (in.read)
        return in;
    in.read = true;
    char room[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, room, sizeof room);
        if (n > 0 && in.bytes.size() + static_cast<std::size_t>(n) > mostunpacked) {
            // An endless input (a pipe from /dev/zero) ends where no model reaches.
            in.over = true;
            in.bytes.clear();
            in.bytes.shrink_to_fit();
            break;
        }
        if (n > 0) {
            // Grown by doubling, but never past the bound.
            const std::size_t need = in.bytes.size() + static_cast<std::size_t>(n);
            if (need > in.bytes.capacity())
                in.bytes.reserve(std::min(mostunpacked, std::max(need, 2 * in.bytes.capacity())));
            in.bytes.append(room, static_cast<std::size_t>(n));
        } else if (n == 0)
            break;
        else if (errno != EINTR) {
            in.error = errno;
            break;
        }
    }
    return in;
}

} // namespace

std::string loadstandardinput(std::vector<loaded>& models, std::string* warnings,
                              const frameoverride& turn) {
    input& in = standard();
    // A closed standard input stands as a descriptor open for writing only (see main),
    // whose reads fail with EBADF: say what the user did, not the descriptor's state.
    if (in.error == EBADF)
        return std::string(stdinname) + ": cannot be read: standard input is closed";
    if (in.error != 0)
        return std::string(stdinname) + ": cannot be read: " + std::strerror(in.error);
    if (in.over)
        return std::string(stdinname) + ": " + toolongmessage;
    return loadbytes(stdinname, in.bytes, models, warnings, turn);
}

std::string restorestandardinput() {
    if (!once.read)
        return "";
    const input& in = once;
    const int fd = memfd_create("stdin", MFD_CLOEXEC);
    if (fd < 0)
        return std::string("standard input cannot be kept: ") + std::strerror(errno);
    for (std::size_t at = 0; at < in.bytes.size();) {
        const ssize_t n = ::write(fd, in.bytes.data() + at, in.bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int e = errno;
            close(fd);
            return std::string("standard input cannot be kept: ") + std::strerror(e);
        }
        at += static_cast<std::size_t>(n);
    }
    // dup2 clears close-on-exec on the copy, so the next program reads it.
    if (lseek(fd, 0, SEEK_SET) != 0 || dup2(fd, STDIN_FILENO) < 0) {
        const int e = errno;
        close(fd);
        return std::string("standard input cannot be kept: ") + std::strerror(e);
    }
    close(fd);
    return "";
}

} // namespace kit::vestil
