/*
 * Runs the CAD helper as a child process and trades data with it through files in a private
 * temporary folder. runcad writes the input there, starts the helper with its three standard
 * descriptors opened on files in that folder, waits for it to end, then reads back its output or
 * its last message. With files instead of pipes, neither side can block on a full pipe while the
 * other waits. The folder goes when runcad's cadscratch does, so results are copied into strings
 * before the return.
 */
#include "cadhelper.h"

#include "helper.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace kit::vestil {

namespace {

namespace fs = std::filesystem;

// The last line of the helper's messages, without its line end and its name.
std::string lastline(std::string text) {
    // Closing line ends go first: otherwise the search below would stop at the last of them and
    // give an empty line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t at = text.rfind('\n');
    std::string line = at == std::string::npos ? text : text.substr(at + 1);
    constexpr std::string_view own = "vestil-cad: ";
    return line.starts_with(own) ? line.substr(own.size()) : line;
}

} // namespace

std::string scratchbytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool cadbuilt() {
    return KIT_CAD_BUILT != 0;
}

cadscratch::cadscratch() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "vestil-cad-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so pattern holds the real path only after it
    // succeeds.
    if (!ec && mkdtemp(pattern.data()))
        dir = pattern;
}

cadscratch::~cadscratch() {
    std::error_code ec;
    if (!dir.empty())
        fs::remove_all(dir, ec);
}

std::string runcad(const std::vector<std::string>& args, const std::string& input,
                   std::string& output) {
    const std::string helper = helperprogram("vestil-cad");
    const cadscratch room;
    if (helper.empty())
        return "this program's folder is unknown";
    if (room.dir.empty())
        return "no temporary folder: " + std::string(std::strerror(errno));
    const fs::path in = room.dir / "input", out = room.dir / "output",
                   messages = room.dir / "messages";
    {
        std::ofstream f(in, std::ios::binary);
        f << input;
        // The flush puts the buffered bytes in the file before the child opens it, and brings a
        // failed write to light here.
        if (!f.flush())
            return "the temporary folder " + room.dir.string() + " cannot be written";
    }
    std::vector<std::string> all{helper};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so all must not grow from here until the spawn.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its messages are read back, so vestil's message says what went wrong.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number, so the message is made from that and not from errno.
    if (started != 0)
        return helper + ": " + std::strerror(started);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string said = lastline(scratchbytes(messages));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        output = scratchbytes(out);
        return "";
    }
    // The dynamic loader's refusal: installed without the library it was built with.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return "the OpenCASCADE library is missing (" + said + ")";
    if (!said.empty())
        return said;
    return helper + (WIFSIGNALED(status)
                         ? " was killed by signal " + std::to_string(WTERMSIG(status))
                         : " failed");
}

} // namespace kit::vestil
