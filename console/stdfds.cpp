#include "stdfds.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kit::console {

void openstdfds(closedstd how) {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int mode = O_RDWR;
        if (how == closedstd::refuse && fd == 0)
            mode = O_WRONLY;
        else if (how == closedstd::refuse && fd == 1)
            mode = O_RDONLY;
        // The lowest free number is taken, which is fd itself since those below are open.
        const int null = open("/dev/null", mode);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

bool writable(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

} // namespace kit::console
