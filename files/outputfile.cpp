#include "outputfile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kit::files {

namespace {

// The folder part of a path ("." for a bare name) and the name in it.
void split(const std::string& path, std::string& folder, std::string& base) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = std::string(1, '.');
        base = path;
    } else {
        folder = path.substr(0, slash == 0 ? 1 : slash);
        base = path.substr(slash + 1);
    }
}

// The file a name finally stands for: links followed one by one, since the last one
// may point at a file still to be made, which realpath() would refuse. Gives up, as
// the system does, after a chain of 40 links, and then returns "": a loop of links
// names no file, and writing to it would replace one of the links.
std::string finaltarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            return path;
        link.resize(static_cast<std::size_t>(n));
        if (link[0] != '/') {
            std::string folder, base;
            split(path, folder, base);
            link = folder + "/" + link;
        }
        path = link;
    }
    return {};
}

// Temporary files that must not outlive the program when a signal ends it. The
// handler may only make async-signal-safe calls, so each path is kept in a fixed
// buffer and marked live only once it is complete.
struct pendingfile {
    volatile std::sig_atomic_t live = 0;
    char path[PATH_MAX] = {};
};
pendingfile pending[8];
constexpr int endingsignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction before[std::size(endingsignals)];
int pendingcount = 0;

extern "C" void removependingandend(int sig) {
    for (pendingfile& p : pending)
        if (p.live)
            unlink(p.path);
    // Ended by the signal itself, so the caller sees how the program ended.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

// Marks path for removal should a signal end the program; returns its slot, or -1
// when every slot is taken (the file is then only removed on a normal end). A signal
// the program ignores, as under nohup, stays ignored.
int addpending(const std::string& path) {
    for (int slot = 0; slot < static_cast<int>(std::size(pending)); ++slot) {
        pendingfile& p = pending[slot];
        if (p.live || path.size() >= sizeof p.path)
            continue;
        std::memcpy(p.path, path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        p.live = 1;
        if (pendingcount++ == 0) {
            for (std::size_t k = 0; k < std::size(endingsignals); ++k) {
                struct sigaction act {};
                act.sa_handler = removependingandend;
                sigemptyset(&act.sa_mask);
                for (int other : endingsignals)
                    sigaddset(&act.sa_mask, other);
                sigaction(endingsignals[k], nullptr, &before[k]);
                if (before[k].sa_handler != SIG_IGN)
                    sigaction(endingsignals[k], &act, nullptr);
            }
        }
        return slot;
    }
    return -1;
}

// Forgets the slot once its file is renamed into place or removed; the handlers the
// program had before come back with the last one.
void droppending(int slot) {
    if (slot < 0)
        return;
    pending[slot].live = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (--pendingcount == 0)
        for (std::size_t k = 0; k < std::size(endingsignals); ++k)
            sigaction(endingsignals[k], &before[k], nullptr);
}

// The permission bits a newly created file gets under the current umask.
mode_t newfilemode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

outputfile::~outputfile() {
    if (fp.is_open())
        fp.close();
    if (!temp.empty())
        std::remove(temp.c_str());
    droppending(slot);
}

void outputfile::open(const std::string& path) {
    block = pages(65536);
    fp.rdbuf()->pubsetbuf(block.data(), static_cast<std::streamsize>(block.size()));
    fp.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
}

bool outputfile::create(const std::string& name) {
    if (name.empty() || name.size() >= PATH_MAX)
        return false;
    // A file-size limit then fails the write (EFBIG) like a full disk, instead of
    // killing the program with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Asked of the name itself, links followed by the system: a pipe behind
    // /dev/stdout or /proc/self/fd/1 is only seen this way. A loop of links, or a
    // name the system cannot follow for any reason but a missing file, is refused.
    struct stat st {};
    const bool exists = stat(name.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists && S_ISDIR(st.st_mode))
        return false;
    if (exists && !S_ISREG(st.st_mode)) {
        target = name;
        open(target);
        return fp.is_open();
    }
    target = finaltarget(name);
    if (target.empty())
        return false;
    std::string folder, base;
    split(target, folder, base);
    // The rename at the end must not fail on a name the folder cannot hold.
    const long namemax = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (base.empty() || base == "." || base == ".." ||
        (namemax > 0 && base.size() > static_cast<std::size_t>(namemax)))
        return false;
    std::string pattern = (folder == "/" ? std::string() : folder) + "/.kit-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    temp = pattern;
    slot = addpending(temp);
    const bool moded = fchmod(fd, exists ? (st.st_mode & 07777) : newfilemode()) == 0;
    close(fd);
    if (moded)
        open(temp);
    if (!fp.is_open()) {
        std::remove(temp.c_str());
        temp.clear();
        droppending(std::exchange(slot, -1));
        return false;
    }
    return true;
}

int outputfile::finish(std::ostream& console) {
    // A failed write leaves badbit set; close() adds failbit when the final flush or
    // the close itself fails.
    bool done = false;
    if (direct) {
        done = static_cast<bool>(direct->flush());
    } else {
        fp.close();
        done = !fp.fail();
    }
    if (done && !temp.empty())
        done = std::rename(temp.c_str(), target.c_str()) == 0;
    if (done) {
        temp.clear();
        droppending(std::exchange(slot, -1));
        return kit::console::exitok;
    }
    // The write's own error stays for the caller to name.
    const int failure = errno;
    std::remove(temp.c_str());
    temp.clear();
    droppending(std::exchange(slot, -1));
    errno = failure;
    kit::console::refuse(console, writefailmessage);
    return kit::console::exitwritefail;
}

} // namespace kit::files
