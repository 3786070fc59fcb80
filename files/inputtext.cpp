#include "inputtext.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kit::files {

bool inputtext::read(const std::string& name) {
    length = 0;
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool done = false;
    try {
        done = readfrom(fd);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    return done;
}

bool inputtext::readstandardinput() {
    length = 0;
    return readfrom(STDIN_FILENO);
}

bool inputtext::readfrom(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // Sized once from the file's size, one byte over so that its end is seen without
    // growing. A pipe, or a file that grows meanwhile, still reads whole.
    room = pages(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 65536);
    for (;;) {
        if (length == room.size()) {
            pages wider(room.size() * 2);
            std::memcpy(wider.data(), room.data(), length);
            room = std::move(wider);
        }
        const ssize_t n = ::read(fd, room.data() + length, room.size() - length);
        if (n > 0)
            length += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            return n == 0;
    }
}

} // namespace kit::files
