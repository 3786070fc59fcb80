/*
 * Runs Xvfb as a child that reports its display number through a pipe, which the constructor reads
 * up to the newline. A server that exits early or stays silent for 30 seconds leaves display
 * empty, and the destructor still ends the child.
 */
#include "xvfb.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kit::testsupport {

xvfb::xvfb() {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent held this end, a server that died would not show as end of file.
    close(fds[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (pid > 0 && poll(&p, 1, 30000) > 0) {
        char ch;
        if (read(fds[0], &ch, 1) != 1 || ch == '\n')
            break;
        number += ch;
    }
    close(fds[0]);
    if (!number.empty())
        display = ":" + number;
}

xvfb::~xvfb() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

} // namespace kit::testsupport
