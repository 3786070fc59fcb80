#include "fence.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

// The address sanitizer's allocator ends the process where an allocation fails, rather
// than failing it; under it only the parent's watch bounds the child's memory.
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

// What the child says, one frame after another: 'p' and a double for progress, then 'r',
// a 64-bit length and the bytes of the result.
constexpr char progressframe = 'p', resultframe = 'r';
constexpr int outofmemory = 3, threw = 4;

bool writeall(int fd, const char* at, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, at, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        at += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

[[noreturn]] void child(int fd, pid_t parent, std::size_t data, const fencelimits& limits,
                        const std::function<std::string(fencetell)>& work) {
    // Killed with its parent, whichever way that ends; a parent already gone before this
    // took hold has left the child to another, and the work is not begun.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(threw);
    // The default end for the signals of a crash: a handler this process set (a
    // sanitizer's, a fuzzer's) must not act in the child as if it were this process.
    for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGXCPU, SIGPIPE})
        ::signal(s, SIG_DFL);
    const rlimit nocore{0, 0};
    ::setrlimit(RLIMIT_CORE, &nocore);
    const auto cpu = static_cast<rlim_t>(std::max(1, limits.cpuseconds));
    const rlimit time{cpu, cpu + 1};
    ::setrlimit(RLIMIT_CPU, &time);
    // Memory held by the kernel too, not only by the parent's watch, which a child can
    // outrun between two looks: its data (the heap and private mappings) may grow by the
    // limit. Past it an allocation fails, which the work reports as running out.
    if (KIT_FENCE_KERNEL_MEMORY && data > 0) {
        const rlimit most{static_cast<rlim_t>(data + limits.memory),
                          static_cast<rlim_t>(data + limits.memory)};
        ::setrlimit(RLIMIT_DATA, &most);
    }
    try {
        const std::string out = work([fd](double fraction) {
            char frame[1 + sizeof fraction];
            frame[0] = progressframe;
            std::memcpy(frame + 1, &fraction, sizeof fraction);
            writeall(fd, frame, sizeof frame);
        });
        char head[1 + sizeof(uint64_t)];
        head[0] = resultframe;
        const uint64_t size = out.size();
        std::memcpy(head + 1, &size, sizeof size);
        if (!writeall(fd, head, sizeof head) || !writeall(fd, out.data(), out.size()))
            ::_exit(threw);
    } catch (const std::bad_alloc&) {
        ::_exit(outofmemory);
    } catch (...) {
        ::_exit(threw);
    }
    ::_exit(0);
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

// Bytes of a process's data (its heap and private writable mappings, what RLIMIT_DATA
// bounds), or 0 when they cannot be read.
std::size_t databytes(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return 0;
    char line[256];
    unsigned long kib = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f))
        found = std::sscanf(line, "VmData: %lu kB", &kib) == 1;
    std::fclose(f);
    return found ? std::size_t{kib} << 10 : 0;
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
                bytes = pending.substr(1 + sizeof size, size);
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

fenceresult runfenced(const fencelimits& limits, const std::function<std::string(fencetell)>& work,
                      const fencetell& told) {
    fenceresult r;
    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) {
        r.end = fenceend::unstarted;
        r.error = errno;
        return r;
    }
    // The child may grow by the limit beyond what it shares with this process at the start.
    const pid_t self = ::getpid();
    const std::size_t allowed = resident(self) + limits.memory, data = databytes(self);
    const pid_t pid = ::fork();
    if (pid < 0) {
        r.end = fenceend::unstarted;
        r.error = errno;
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        return r;
    }
    if (pid == 0) {
        ::close(pipefd[0]);
        child(pipefd[1], self, data, limits, work);
    }
    ::close(pipefd[1]);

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
        else if (resident(pid) > allowed)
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
    if (WIFSIGNALED(status)) {
        r.end = WTERMSIG(status) == SIGXCPU ? fenceend::toolong : fenceend::failed;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == outofmemory) {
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
