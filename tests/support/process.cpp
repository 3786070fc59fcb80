/*
 * Runs a program as a child process and looks after it until it is reaped, with helpers for
 * temporary folders, files and named pipes. The constructor prepares arguments and identity,
 * forks, and sets up the child's descriptors, limits and user before execv; the parent keeps the
 * write end of the input pipe. A program that reads to end of file needs closeinput before a
 * blocking wait. wait stores the status in ended, which later waits, kill and the destructor
 * consult.
 */
#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kit::testsupport {

std::string program(const std::string& name) {
    return std::string(KIT_BIN_DIR) + "/" + name;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool endswith(const std::string& s, const std::string& tail) {
    // The size test comes first because the subtraction is unsigned and would wrap for a tail
    // longer than s.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

tempfolder::tempfolder(const std::string& stem) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("kit-" + stem + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root = pattern;
}

tempfolder::~tempfolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Tests may leave read-only folders behind; open them up so removal works.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    // A folder gets its owner permissions before increment descends into it. Links are passed
    // over, since changing permissions through one would reach its target.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

bool nobody(uid_t& uid, gid_t& gid) {
    const passwd* pw = getpwnam("nobody");
    if (!pw)
        return false;
    uid = pw->pw_uid;
    gid = pw->pw_gid;
    return true;
}

namespace {

int openor(const std::string& path, int flags) {
    return open(path.empty() ? "/dev/null" : path.c_str(), flags, 0600);
}

} // namespace

process::process(const launch& l) {
    int fds[2] = {-1, -1};
    // With an input file no pipe is made and both descriptors stay -1, which the later checks rely
    // on.
    if (l.stdinfile.empty() && pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    uid_t uid = 0;
    gid_t gid = 0;
    const bool drop = l.unprivileged && geteuid() == 0 && nobody(uid, gid);
    // Everything the child needs is prepared here: after fork only plain calls follow.
    std::vector<std::string> argv = {l.path};
    argv.insert(argv.end(), l.args.begin(), l.args.end());
    std::vector<char*> argp;
    // argp points into the strings of argv, so argv must not change from here until execv.
    for (auto& a : argv)
        argp.push_back(a.data());
    argp.push_back(nullptr);

    child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // The files are opened before the chdir and the change of user, so relative paths start at
        // the caller's folder and the caller's rights apply.
        const int in = l.stdinfile.empty() ? fds[0] : open(l.stdinfile.c_str(), O_RDONLY);
        const int out = openor(l.stdoutfile, O_WRONLY | O_CREAT | O_TRUNC);
        const int err = openor(l.stderrfile, O_WRONLY | O_CREAT | O_TRUNC);
        // Status 126 marks a failed set-up, apart from 127 for a failed execv.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        // If the child kept this copy of the write end, it would never see end of file on its own
        // input.
        if (fds[1] >= 0)
            close(fds[1]);
        if (l.closedinput)
            close(0);
        if (l.closedoutput)
            close(1);
        const rlimit fsize{static_cast<rlim_t>(l.filesizelimit),
                           static_cast<rlim_t>(l.filesizelimit)};
        if (l.filesizelimit > 0 && setrlimit(RLIMIT_FSIZE, &fsize) != 0)
            _exit(126);
        if (!l.dir.empty() && chdir(l.dir.c_str()) != 0)
            _exit(126);
        // Groups go first and the user last: once root is given up, the groups can no longer be
        // changed.
        if (drop && (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
                     setresuid(uid, uid, uid) != 0))
            _exit(126);
        for (const auto& [name, value] : l.env) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        execv(l.path.c_str(), argp.data());
        _exit(127);
    }
    // With the parent's read end closed, a write fails once the program is gone instead of filling
    // a pipe nobody reads.
    if (fds[0] >= 0)
        close(fds[0]);
    input = fds[1];
    // A program that ends without reading all it was fed must not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
}

process::~process() {
    closeinput();
    if (!ended) {
        kill();
        wait(std::chrono::milliseconds(-1));
    }
}

bool process::feed(const std::string& text) {
    size_t done = 0;
    // write may take only part of the text, so done advances by what was accepted; a signal's
    // interruption is retried.
    while (input >= 0 && done < text.size()) {
        const ssize_t n = write(input, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return input >= 0;
}

void process::closeinput() {
    if (input >= 0)
        close(input);
    // The -1 makes a second call harmless and makes feed return false.
    input = -1;
}

std::optional<int> process::wait(std::chrono::milliseconds timeout) {
    // A reaped child cannot be waited for again, so the stored status answers later calls.
    if (ended || child < 0)
        return ended;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int w = 0;
        rusage usage{};
        // WNOHANG returns 0 while the child runs; a negative timeout passes 0 and blocks instead.
        const pid_t done = wait4(child, &w, timeout.count() < 0 ? 0 : WNOHANG, &usage);
        if (done == child) {
            cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            peak = static_cast<double>(usage.ru_maxrss) * 1024;
            // Exit status 3 gives 3; an end by SIGKILL gives -9.
            ended = WIFEXITED(w) ? WEXITSTATUS(w) : WIFSIGNALED(w) ? -WTERMSIG(w) : -1;
            return ended;
        }
        if (done < 0 && errno != EINTR) {
            ended = -1;
            return ended;
        }
        // The deadline is checked after the poll, so a timeout of zero still looks once.
        if (timeout.count() >= 0 && std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void process::kill() {
    if (!ended && child > 0)
        ::kill(child, SIGKILL);
}

bool feedfifo(const std::filesystem::path& path, const std::string& text) {
    if (mkfifo(path.c_str(), 0600) != 0)
        return false;
    const pid_t first = fork();
    if (first == 0) {
        // The writer is a grandchild whose parent exits at once, so the caller reaps only the
        // short-lived first child.
        if (fork() == 0) {
            // This open blocks until a reader opens the pipe, which is why it needs a process of
            // its own.
            const int fd = open(path.c_str(), O_WRONLY);
            if (fd >= 0 && write(fd, text.data(), text.size()) > 0)
                close(fd);
            _exit(0);
        }
        _exit(0);
    }
    if (first > 0)
        waitpid(first, nullptr, 0);
    return first > 0;
}

} // namespace kit::testsupport
