#include "inputtext.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kit::files {

bool inputtext::read(const std::string& name, std::size_t most) {
    length = 0;
    over = false;
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool done = false;
    try {
        done = readfrom(fd, most);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    return done;
}

bool inputtext::readstandardinput(std::size_t most) {
    length = 0;
    over = false;
    return readfrom(STDIN_FILENO, most);
}

bool inputtext::readfrom(int fd, std::size_t most) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // One byte past the bound tells a longer input from one of exactly that length.
    const std::size_t limit = most + 1;
    // Sized once from the file's size, one byte over so that its end is seen without
    // growing. A pipe, or a file that grows meanwhile, still reads up to the bound.
    room = pages(std::min(limit, S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1
                                                     : std::size_t{65536}));
    for (;;) {
        if (length == limit) {
            length = most;
            over = true;
            return true;
        }
        if (length == room.size()) {
            pages wider(std::min(limit, room.size() * 2));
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
