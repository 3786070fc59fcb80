#include "fence.h"

#include "wire.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

// The address sanitizer reserves terabytes of shadow memory at the start of a program,
// which a limit on its data would refuse; under it only the parent's watch bounds the
// child's memory.
#if defined(__SANITIZE_ADDRESS__)
#define KIT_FENCE_KERNEL_MEMORY 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_FENCE_KERNEL_MEMORY 0
#endif
#endif
#ifndef KIT_FENCE_KERNEL_MEMORY
#define KIT_FENCE_KERNEL_MEMORY 1
#endif

namespace kit::vestil {

namespace {

// Writes the whole of an errno, from the child before it becomes the program.
void tellerrno(int fd, int error) {
    while (::write(fd, &error, sizeof error) < 0 && errno == EINTR) {
    }
}

// The child between fork and exec: its descriptors put in place, every other closed,
// its limits set, then the program. Only calls that are safe after a fork in a process
// that may have threads: no allocation, no lock. On failure the errno goes to status
// and the child ends.
[[noreturn]] void child(const fencestart& start, char* const* argv, char* const* envp, int answer,
                        int status, int null, pid_t parent, const fencelimits& limits) {
    // Killed with its parent, whichever way that ends; a parent already gone before this
    // took hold has left the child to another, and the work is not begun. The death
    // signal holds across exec.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(failedstatus);
    // First out of the way of 0 to 4, then into them; status stays above them until exec
    // closes it.
    int fds[] = {start.input >= 0 ? start.input : null, null, null, answer, start.folder};
    for (int& fd : fds)
        if (fd >= 0 && fd <= folderfd && (fd = ::fcntl(fd, F_DUPFD_CLOEXEC, folderfd + 1)) < 0) {
            tellerrno(status, errno);
            ::_exit(failedstatus);
        }
    int moved = ::fcntl(status, F_DUPFD_CLOEXEC, folderfd + 1);
    for (int to = 0; to <= folderfd; ++to)
        if (fds[to] >= 0 && ::dup2(fds[to], to) != to) {
            tellerrno(moved, errno);
            ::_exit(failedstatus);
        }
    if (start.folder < 0)
        ::close(folderfd);
    // Nothing else of this process goes with it.
    const int first = start.folder < 0 ? folderfd : folderfd + 1;
    if (moved > first)
        ::syscall(SYS_close_range, first, moved - 1, 0);
    ::syscall(SYS_close_range, moved + 1, ~0U, 0);
    // The program begins as any program does: default signals, none blocked.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s)
        ::signal(s, SIG_DFL);
    const rlimit nocore{0, 0};
    ::setrlimit(RLIMIT_CORE, &nocore);
    const auto cpu = static_cast<rlim_t>(std::max(1, limits.cpuseconds));
    const rlimit time{cpu, cpu + 1};
    ::setrlimit(RLIMIT_CPU, &time);
    // Memory held by the kernel too, not only by the parent's watch, which a child can
    // outrun between two looks: its data (the heap and private mappings) may grow to the
    // limit. Past it an allocation fails, which the program reports as running out.
    if (KIT_FENCE_KERNEL_MEMORY) {
        const rlimit most{static_cast<rlim_t>(limits.memory), static_cast<rlim_t>(limits.memory)};
        ::setrlimit(RLIMIT_DATA, &most);
    }
    ::execve(start.program.c_str(), argv, envp);
    tellerrno(moved, errno);
    ::_exit(failedstatus);
}

// Resident bytes of a process, or 0 when they cannot be read.
std::size_t resident(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return 0;
    unsigned long size = 0, pages = 0;
    const int got = std::fscanf(f, "%lu %lu", &size, &pages);
    std::fclose(f);
    return got == 2 ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Takes whole frames off the front of what has come so far.
class frames {
  public:
    explicit frames(const fencetell& t) : told(t) {}

    void take(const char* at, std::size_t n) {
        pending.append(at, n);
        while (!result && !garbled && !pending.empty()) {
            if (pending[0] == progressframe) {
                double fraction = 0;
                if (pending.size() < 1 + sizeof fraction)
                    return;
                std::memcpy(&fraction, pending.data() + 1, sizeof fraction);
                pending.erase(0, 1 + sizeof fraction);
                if (fraction >= 0 && fraction <= 1)
                    latest = fraction;
                if (told)
                    told(latest);
            } else if (pending[0] == resultframe) {
                uint64_t size = 0;
                if (pending.size() < 1 + sizeof size)
                    return;
                std::memcpy(&size, pending.data() + 1, sizeof size);
                if (pending.size() - (1 + sizeof size) < size)
                    return;
                // Taken in place, what follows the frame dropped: a copy of a large
                // model's answer would cost as many fresh pages again.
                pending.resize(1 + sizeof size + size);
                pending.erase(0, 1 + sizeof size);
                bytes = std::move(pending);
                pending.clear();
                result = true;
            } else {
                garbled = true;
            }
        }
    }

    // Tells the latest fraction again: a long read that reports rarely still shows that
    // it goes on, once its time to be shown has come.
    void again() const {
        if (told)
            told(latest);
    }

    bool complete() const { return result && !garbled; }
    // Whether the child has said something no child of ours says, or more than it may.
    bool wrong(std::size_t most) const { return garbled || pending.size() > most; }
    std::string bytes;

  private:
    const fencetell& told;
    std::string pending;
    bool result = false, garbled = false;
    double latest = 0;
};

} // namespace

fencelimits limitsforfile(std::size_t bytes) {
    fencelimits l;
    const std::size_t mib = std::size_t{1} << 20;
    l.memory =
        std::min(std::size_t{2} << 30, 512 * mib + std::min(bytes, std::size_t{1} << 30) * 64);
    const std::size_t megabytes = (bytes + mib - 1) / mib;
    l.cpuseconds = static_cast<int>(std::clamp<std::size_t>(3 * megabytes, 10, 3600));
    l.wallseconds = 2.0 * l.cpuseconds + 5;
    return l;
}

fenceresult runfenced(const fencelimits& limits, const fencestart& start, const fencetell& told) {
    fenceresult r;
    // Everything the child needs, made before the fork: it may not allocate after.
    std::vector<std::string> words = {start.program};
    words.insert(words.end(), start.args.begin(), start.args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    // This process's environment, less the names the child is given anew.
    std::vector<std::string> setting = start.environment;
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view have(*e);
        const bool replaced =
            std::any_of(setting.begin(), setting.end(), [&](const std::string& v) {
                const std::size_t eq = v.find('=');
                return eq != std::string::npos &&
                       have.substr(0, eq + 1) == std::string_view(v).substr(0, eq + 1);
            });
        if (!replaced)
            envp.push_back(*e);
    }
    for (std::string& v : setting)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    int pipefd[2], statusfd[2] = {-1, -1};
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0 || ::pipe2(pipefd, O_CLOEXEC) != 0) {
        r.end = fenceend::unstarted;
        r.error = errno;
        if (null >= 0)
            ::close(null);
        return r;
    }
    if (::pipe2(statusfd, O_CLOEXEC) != 0) {
        r.end = fenceend::unstarted;
        r.error = errno;
        for (int fd : {null, pipefd[0], pipefd[1]})
            ::close(fd);
        return r;
    }
    const pid_t self = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        child(start, argv.data(), envp.data(), pipefd[1], statusfd[1], null, self, limits);
    const int forkerror = errno;
    for (int fd : {null, pipefd[1], statusfd[1]})
        ::close(fd);
    // The errno of a child that did not become the program; nothing when exec closed it.
    int error = 0;
    ssize_t said = 0;
    if (pid > 0)
        while ((said = ::read(statusfd[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
    ::close(statusfd[0]);
    if (pid < 0 || said == static_cast<ssize_t>(sizeof error)) {
        ::close(pipefd[0]);
        if (pid > 0)
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        r.end = fenceend::unstarted;
        r.error = pid < 0 ? forkerror : error;
        return r;
    }

    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::duration_cast<clock::duration>(
                                             std::chrono::duration<double>(limits.wallseconds));
    frames got(told);
    bool killed = false;
    char room[1 << 16];
    for (;;) {
        pollfd p{pipefd[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 10);
        if (ready > 0) {
            const ssize_t n = ::read(pipefd[0], room, sizeof room);
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
            if (n > 0)
                got.take(room, static_cast<std::size_t>(n));
        } else if (ready < 0 && errno != EINTR) {
            break;
        }
        got.again();
        // Checked after every read too: a child that talks without end still ends.
        if (got.wrong(limits.memory))
            r.end = fenceend::failed;
        else if (clock::now() > deadline)
            r.end = fenceend::toolong;
        else if (resident(pid) > limits.memory)
            r.end = fenceend::toomuchmemory;
        else
            continue;
        killed = true;
        ::kill(pid, SIGKILL);
        break;
    }
    ::close(pipefd[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (killed)
        return r;
    if (WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        r.end = WTERMSIG(status) == SIGXCPU ? fenceend::toolong : fenceend::failed;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == outofmemorystatus) {
        r.end = fenceend::toomuchmemory;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && got.complete()) {
        r.end = fenceend::done;
        r.bytes = std::move(got.bytes);
    } else {
        r.end = fenceend::failed;
    }
    return r;
}

} // namespace kit::vestil
