#include "harness.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace harness {

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

struct tempdir {
    fs::path root;
    tempdir() {
        std::string pattern = (fs::temp_directory_path() / "kit-run-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        root = pattern;
        fs::create_directory(root / "work");
        fs::create_directory(root / "io");
    }
    ~tempdir() {
        std::error_code ec;
        // Tests may leave read-only folders behind; open them up so removal works.
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(root / "work", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
};

} // namespace

bool result::exists(const std::string& name) const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(dir / name, ec));
}

std::string result::file(const std::string& name) const {
    return slurp(dir / name);
}

std::vector<std::string> result::files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string program(const std::string& name) {
    return std::string(KIT_BIN_DIR) + "/" + name;
}

result run(const std::string& path, const options& opts, void (*setup)(const fs::path&)) {
    auto dir = std::make_shared<tempdir>();
    result r;
    r.keep = dir;
    r.dir = dir->root / "work";
    for (const auto& [name, content] : opts.files)
        spit(r.dir / name, content);
    if (setup)
        setup(r.dir);
    const fs::path in = dir->root / "io" / "stdin";
    const fs::path out = dir->root / "io" / "stdout";
    const fs::path err = dir->root / "io" / "stderr";
    spit(in, opts.input);
    // Built before fork, so the child only execs.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : opts.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        int fi = open(in.c_str(), O_RDONLY);
        int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fi < 0 || fo < 0 || fe < 0 || dup2(fi, 0) < 0 || dup2(fo, 1) < 0 || dup2(fe, 2) < 0 ||
            chdir(r.dir.c_str()) != 0)
            _exit(126);
        for (const auto& [name, value] : opts.env) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        execv(path.c_str(), argv.data());
        _exit(127);
    }

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(opts.timeoutseconds);
    int wstatus = 0;
    for (;;) {
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            throw std::runtime_error("waitpid failed");
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            r.timedout = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(wstatus))
        r.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        r.status = -WTERMSIG(wstatus);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

} // namespace harness
