#include "sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

// Newer rights than the headers of the build may know; a kernel that knows them handles
// them as soon as it is asked to.
#ifndef LANDLOCK_ACCESS_FS_REFER
#define LANDLOCK_ACCESS_FS_REFER (1ULL << 13)
#endif
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

#if defined(__x86_64__)
#define KIT_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define KIT_AUDIT_ARCH AUDIT_ARCH_AARCH64
#endif

// The address sanitizer tells whether memory may be read by writing it to a pipe of its
// own as it walks a stack (through a library built without frame pointers, say): under
// it, pipes may be made and any descriptor written. A build for testing only.
#if defined(__SANITIZE_ADDRESS__)
#define KIT_SANITIZED_PIPES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_SANITIZED_PIPES 1
#endif
#endif
#ifndef KIT_SANITIZED_PIPES
#define KIT_SANITIZED_PIPES 0
#endif

namespace kit::vestil {

void closeinherited(int first) {
    if (::syscall(SYS_close_range, first, ~0U, 0) == 0)
        return;
    // An older kernel: each descriptor up to the most this process may have.
    rlimit most{};
    const long top = ::getrlimit(RLIMIT_NOFILE, &most) == 0 && most.rlim_cur < 65536
                         ? static_cast<long>(most.rlim_cur)
                         : 65536;
    for (long fd = first; fd < top; ++fd)
        ::close(static_cast<int>(fd));
}

bool nonewprivileges() {
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
}

bool confinefiles(int folder) {
    const long abi =
        ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return false;
    // Every right this kernel knows over files is handled, so each is refused where no
    // rule grants it; the one rule grants reading beneath the folder.
    landlock_ruleset_attr ruleset{};
    ruleset.handled_access_fs =
        LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
        LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR |
        LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
        LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK |
        LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    if (abi >= 2)
        ruleset.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        ruleset.handled_access_fs |= LANDLOCK_ACCESS_FS_TRUNCATE;
    const long rules = ::syscall(SYS_landlock_create_ruleset, &ruleset, sizeof ruleset, 0);
    if (rules < 0)
        return false;
    const int fd = static_cast<int>(rules);
    bool done = true;
    if (folder >= 0) {
        // A file takes only the rights over files: reading it, itself.
        struct stat st {};
        const bool file = ::fstat(folder, &st) == 0 && !S_ISDIR(st.st_mode);
        landlock_path_beneath_attr beneath{};
        beneath.allowed_access =
            LANDLOCK_ACCESS_FS_READ_FILE | (file ? 0 : LANDLOCK_ACCESS_FS_READ_DIR);
        beneath.parent_fd = folder;
        done = ::syscall(SYS_landlock_add_rule, fd, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
    }
    done = done && ::syscall(SYS_landlock_restrict_self, fd, 0) == 0;
    ::close(fd);
    return done;
}

namespace {

// A filter of calls, built a call at a time: each allowed call, or a call allowed only
// for some values of one argument, is a block that the number of every other call
// passes over, so no jump reaches further than a block.
class filter {
  public:
    explicit filter(uint32_t arch) {
        load(offsetof(seccomp_data, arch));
        jump(BPF_JEQ, arch, 1, 0);
        stop(SECCOMP_RET_KILL_PROCESS);
        load(offsetof(seccomp_data, nr));
#if defined(__x86_64__)
        // The x32 numbers of the same calls are other calls.
        jump(BPF_JGE, 0x40000000u, 0, 1);
        stop(SECCOMP_RET_KILL_PROCESS);
#endif
    }

    void allow(long nr) {
        jump(BPF_JEQ, static_cast<uint32_t>(nr), 0, 1);
        stop(SECCOMP_RET_ALLOW);
    }

    // The call only when argument arg (its low 32 bits: every one checked here is an int)
    // is one of values.
    void allow(long nr, int arg, std::initializer_list<uint32_t> values) {
        const auto block = static_cast<uint8_t>(1 + 2 * values.size() + 1);
        jump(BPF_JEQ, static_cast<uint32_t>(nr), 0, block);
        load(static_cast<uint32_t>(offsetof(seccomp_data, args) + 8 * arg));
        for (uint32_t v : values) {
            jump(BPF_JEQ, v, 0, 1);
            stop(SECCOMP_RET_ALLOW);
        }
        stop(SECCOMP_RET_KILL_PROCESS);
    }

    bool install() {
        stop(SECCOMP_RET_KILL_PROCESS);
        const sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
        return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
    }

  private:
    void load(uint32_t at) {
        code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, at));
    }
    void jump(uint16_t test, uint32_t k, uint8_t yes, uint8_t no) {
        code.push_back(BPF_JUMP(BPF_JMP | test | BPF_K, k, yes, no));
    }
    void stop(uint32_t verdict) {
        code.push_back(BPF_STMT(BPF_RET | BPF_K, verdict));
    }
    std::vector<sock_filter> code;
};

} // namespace

bool filtercalls(int answer) {
#ifndef KIT_AUDIT_ARCH
    (void)answer;
    return false; // no list of calls for this machine
#else
    filter f(KIT_AUDIT_ARCH);
    // Reading: the model's bytes, side files opened beneath the folder (openat2, or a
    // component at a time), looked at and read.
    for (long nr : {SYS_read, SYS_readv, SYS_pread64, SYS_openat, SYS_openat2, SYS_close, SYS_fstat,
                    SYS_newfstatat, SYS_statx, SYS_lseek, SYS_fcntl})
        f.allow(nr);
#ifdef SYS_open
    for (long nr : {SYS_open, SYS_stat, SYS_lstat})
        f.allow(nr);
#endif
    // Memory, as the allocator (and a sanitizer's) asks for it and gives it back.
    for (long nr : {SYS_brk, SYS_mmap, SYS_munmap, SYS_mremap, SYS_madvise, SYS_mprotect})
        f.allow(nr);
    // Locks, signals of its own, the time (of the clock, and of its own processor use,
    // by which the CAD library times its steps), randomness for hashing, and the end.
    for (long nr : {SYS_futex, SYS_rt_sigaction, SYS_rt_sigprocmask, SYS_rt_sigreturn,
                    SYS_sigaltstack, SYS_getpid, SYS_gettid, SYS_clock_gettime, SYS_gettimeofday,
                    SYS_times, SYS_nanosleep, SYS_clock_nanosleep, SYS_sched_yield, SYS_getrandom,
                    SYS_prlimit64, SYS_sched_getaffinity, SYS_exit, SYS_exit_group})
        f.allow(nr);
#ifdef SYS_getrlimit
    f.allow(SYS_getrlimit);
#endif
    // The answer, and standard output and error (which are /dev/null) for what a library
    // says.
    if (KIT_SANITIZED_PIPES) {
        for (long nr : {SYS_pipe2, SYS_write})
            f.allow(nr);
    } else {
        f.allow(SYS_write, 0, {static_cast<uint32_t>(answer), STDOUT_FILENO, STDERR_FILENO});
    }
    // Whether a stream is a terminal, which the C library asks of one before it first
    // writes to it; and whether no-new-privileges holds, for the check of these walls.
    f.allow(SYS_ioctl, 1, {TCGETS});
    f.allow(SYS_prctl, 0, {PR_GET_NO_NEW_PRIVS});
    return f.install();
#endif
}

bool wallin(int keep, int readable, int answer, int failed) {
    closeinherited(keep + 1);
    if (!nonewprivileges())
        ::_exit(failed);
    const bool confined = confinefiles(readable);
    filtercalls(answer);
    return confined;
}

std::string wallsprobe(const std::vector<std::string>& questions, bool confined) {
    std::string out = std::string("landlock ") + (confined ? "1" : "0") + "\n";
    for (const std::string& q : questions) {
        if (q == "fds") {
            out += "fds";
            for (int fd = 0; fd < 1024; ++fd)
                if (::fcntl(fd, F_GETFD) >= 0)
                    out += " " + std::to_string(fd);
            out += "\n";
        } else if (q == "nonewprivs") {
            out += "nonewprivs " + std::to_string(::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0)) + "\n";
        } else if (q.starts_with("open:")) {
            const int fd = ::open(q.c_str() + 5, O_RDONLY | O_CLOEXEC);
            out += q + " " + (fd >= 0 ? "opened" : std::strerror(errno)) + "\n";
            if (fd >= 0)
                ::close(fd);
        } else if (q == "socket") {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            out += std::string("socket ") + (fd >= 0 ? "made" : std::strerror(errno)) + "\n";
        }
    }
    return out;
}

} // namespace kit::vestil
