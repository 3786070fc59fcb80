/*
 * Reads standard input once into memory and loads models from the kept bytes. The first call of
 * standard fills once, and later calls reuse it. loadstandardinput tries the kit's reader, then
 * the reader of other formats, and sets handover when neither can take the content.
 * restorestandardinput puts the same bytes back on descriptor 0, so that a program started next
 * can read them from the beginning.
 */
#include "stdinput.h"

#include "fileorder.h"
#include "foreign.h"
#include "import.h"
#include "names.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <streambuf>

namespace kit::vestil {

namespace {

struct input {
    bool read = false;
    int error = 0; // errno of a failed read
    std::string bytes;
};

input once;

input& standard() {
    input& in = once;
    if (in.read)
        return in;
    // Set before the loop, so a failed read is not tried again: its errno stays in error for later
    // calls.
    in.read = true;
    char room[1 << 16];
    for (;;) {
        // A signal can interrupt read before any byte has come; EINTR just goes round again.
        const ssize_t n = ::read(STDIN_FILENO, room, sizeof room);
        if (n > 0)
            in.bytes.append(room, static_cast<std::size_t>(n));
        else if (n == 0)
            break;
        else if (errno != EINTR) {
            in.error = errno;
            break;
        }
    }
    return in;
}

// The bytes as a stream, without a copy.
struct viewbuf : std::streambuf {
    // The stream reads straight from s, which must stay alive and unchanged meanwhile.
    explicit viewbuf(std::string& s) { setg(s.data(), s.data(), s.data() + s.size()); }
};

} // namespace

std::string loadstandardinput(std::vector<loaded>& models, std::string* warnings, bool* handover) {
    input& in = standard();
    if (in.error != 0)
        return std::string(stdinname) + ": cannot be read: " + std::strerror(in.error);
    viewbuf buf(in.bytes);
    std::istream f(&buf);
    loaded l{stdinname, {}};
    auto r = objectfile::readmodel(f, stdinname, l.model, objectfile::separatorline::optional);
    if (r.ok) {
        if (warnings && !r.warning.empty())
            *warnings += printablename(r.warning) + "\n";
        if (ispoints(l.model))
            l.order = fileorder(in.bytes, l.model.vertices.size());
        models.push_back(std::move(l));
        return "";
    }
    // As for a file: the content decides between the kit reader and the others.
    const std::string kind = foreignformat(in.bytes, in.bytes.size());
    // The kit reader's own message is kept only when the bytes look like a kit file and no other
    // format claims them.
    if (lookskit(in.bytes) && kind.empty())
        return r.error;
    std::string fault;
    switch (readforeignbytes(stdinname, in.bytes, "", models, fault)) {
    case foreignread::done:
        return "";
    case foreignread::fault:
        return fault;
    case foreignread::handover:
        break;
    }
    if (handover)
        *handover = true;
    return std::string(stdinname) +
           ": not a kit object file, and this program reads no other format";
}

std::string restorestandardinput() {
    if (!once.read)
        return "";
    const input& in = once;
    // A memory file rather than a pipe, since a pipe holds a limited amount and filling it with no
    // reader would block.
    const int fd = memfd_create("stdin", MFD_CLOEXEC);
    if (fd < 0)
        return std::string("standard input cannot be kept: ") + std::strerror(errno);
    for (std::size_t at = 0; at < in.bytes.size();) {
        const ssize_t n = ::write(fd, in.bytes.data() + at, in.bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Saved first, because close may change errno.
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
