#include "sidefile.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kit::vestil {

namespace {

constexpr int fileflags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A descriptor closed when it goes out of scope.
class descriptor {
  public:
    explicit descriptor(int f = -1) : fd(f) {}
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    ~descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    void reset(int f) {
        if (fd >= 0)
            ::close(fd);
        fd = f;
    }
    int get() const { return fd; }

  private:
    int fd;
};

// The kernel's own lookup, which fails rather than follow a link or leave the folder.
// -1 with errno set; ENOSYS where the kernel has no such call.
int openat2beneath(int folderfd, const std::string& rel) {
    open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = static_cast<unsigned long long>(fileflags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd;
    do
        fd = ::syscall(SYS_openat2, folderfd, rel.c_str(), &how, sizeof how);
    while (fd < 0 && errno == EINTR);
    return static_cast<int>(fd);
}

// A component at a time, none of them followed if it is a link. -1 with errno set; EXDEV
// for a ".." (which the caller's rule keeps out anyway).
int openstepwise(int folderfd, std::string_view rel) {
    descriptor here;
    int at = folderfd;
    for (;;) {
        const std::size_t slash = rel.find('/');
        const std::string part(rel.substr(0, slash));
        const bool last = slash == std::string_view::npos;
        rel = last ? std::string_view() : rel.substr(slash + 1);
        if (part == "..") {
            errno = EXDEV;
            return -1;
        }
        if (part.empty() || part == ".") {
            if (!last)
                continue;
            return ::openat(at, ".", fileflags); // the folder itself: no regular file
        }
        int fd;
        do
            fd = ::openat(at, part.c_str(),
                          last ? fileflags : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0 && !last && errno == ENOTDIR) {
            // A link to a folder is no folder when not followed: say it is a link.
            struct stat st;
            if (::fstatat(at, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                errno = ELOOP;
            else
                errno = ENOTDIR;
        }
        if (fd < 0 || last)
            return fd;
        here.reset(fd);
        at = fd;
    }
}

} // namespace

sideopen readbeneath(int folderfd, std::string_view rel, std::string* bytes, std::string& why,
                     sidewalk walk) {
    const std::string name(rel);
    int fd = -1;
    bool stepwise = walk == sidewalk::stepwise;
    if (!stepwise) {
        fd = openat2beneath(folderfd, name);
        // No such call in this kernel, or a filter that forbids calls it does not know.
        stepwise = fd < 0 && (errno == ENOSYS || errno == EPERM);
    }
    if (stepwise)
        fd = openstepwise(folderfd, rel);
    const descriptor file(fd);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
            return sideopen::absent;
        case ELOOP:
            why = "is a symbolic link or lies behind one; no link is followed, so that "
                  "nothing outside the model's own folder is read";
            break;
        case EXDEV:
            why = "lies outside the model's own folder, the only place files are read";
            break;
        default:
            why = std::string("cannot be opened: ") + std::strerror(errno);
            break;
        }
        return sideopen::refused;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return sideopen::refused;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        return sideopen::refused;
    }
    if (st.st_nlink > 1) {
        why = "has " + std::to_string(st.st_nlink) +
              " names (hard links), and another may lie outside the model's own folder; "
              "only files of one name are read";
        return sideopen::refused;
    }
    if (!bytes)
        return sideopen::read;
    // What the descriptor holds, no more than its size when checked: a file that grows
    // as it is read ends there.
    const auto size = static_cast<std::size_t>(st.st_size);
    bytes->assign(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes->data() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            return sideopen::refused;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes->resize(got);
    return sideopen::read;
}

} // namespace kit::vestil
