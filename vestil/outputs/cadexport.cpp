#include "cadexport.h"

#include "objectfile.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace kit::vestil {

namespace {

namespace fs = std::filesystem;

const char* formatname(cadformat f) {
    return f == cadformat::step ? "STEP" : "IGES";
}

// vestil-cad lives beside this program in the build tree, and in the kit's library
// folder once installed, as vestil-window does. Found from this program's own path,
// never PATH.
std::string helperpath() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "";
    const fs::path beside = self.parent_path() / "vestil-cad";
    if (access(beside.c_str(), X_OK) == 0)
        return beside;
    return (self.parent_path() / KIT_LIBEXEC_FROM_BIN / "vestil-cad").lexically_normal();
}

// The points as vertex lines 1, 2, ... with the shortest text that reads back as the
// same float, so the writer gets exactly the coordinates vestil holds.
std::string pointlines(const std::vector<objectfile::point>& points) {
    std::string text;
    char buffer[64];
    for (std::size_t k = 0; k < points.size(); ++k) {
        text += std::to_string(k + 1);
        for (const float c : {points[k].x, points[k].y, points[k].z}) {
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, c).ptr;
            text += ' ';
            text.append(buffer, end);
        }
        text += '\n';
    }
    return text;
}

// The last line of the writer's messages, without its line end and its name.
std::string lastline(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t at = text.rfind('\n');
    std::string line = at == std::string::npos ? text : text.substr(at + 1);
    constexpr std::string_view own = "vestil-cad: ";
    return line.starts_with(own) ? line.substr(own.size()) : line;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A private folder for the points, the file and the writer's messages; removed with
// everything in it when done.
struct scratch {
    fs::path dir;
    scratch() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "vestil-cad-XXXXXX").string();
        if (!ec && mkdtemp(pattern.data()))
            dir = pattern;
    }
    ~scratch() {
        std::error_code ec;
        if (!dir.empty())
            fs::remove_all(dir, ec);
    }
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;
};

} // namespace

bool cadbuilt() {
    return KIT_CAD_BUILT != 0;
}

std::string cadunavailable(cadformat f, bool built) {
    if (built)
        return "";
    return std::string("writing ") + formatname(f) +
           " needs the OpenCASCADE library (Debian's libocct-data-exchange-dev and "
           "libocct-modeling-data-dev), which this vestil was built without";
}

std::string cadpoints(const std::vector<loaded>& models, const viewstate& view,
                      std::vector<objectfile::point>& points) {
    const char* what = "a STEP or IGES file holds the exact spline of one file of points "
                       "joined by --net MxN or --polygon";
    if (models.size() != 1 || !ispoints(models[0].model) || view.join == joining::marks)
        return what;
    const loaded& l = models[0];
    const std::size_t count = l.model.vertices.size();
    if (view.join == joining::net) {
        if (view.netm < 4 || view.netn < 4)
            return "the exact spline of a net needs at least 4 points in each of at least 4 "
                   "rows: --net " +
                   std::to_string(view.netm) + "x" + std::to_string(view.netn);
        points = l.model.vertices; // by number, m in each row
        return "";
    }
    if (count < 4)
        return "the exact spline of a polygon needs at least 4 points, and " + l.name + " has " +
               std::to_string(count);
    points.clear();
    for (std::size_t k = 0; k < count; ++k)
        points.push_back(
            l.model
                .vertices[l.order.size() == count ? static_cast<std::size_t>(l.order[k] - 1) : k]);
    return "";
}

std::string writecad(cadformat f, const std::vector<objectfile::point>& points,
                     const viewstate& view, std::string& bytes) {
    const std::string helper = helperpath();
    const std::string name = formatname(f);
    const scratch room;
    if (helper.empty() || room.dir.empty())
        return std::string("cannot write ") + name + ": " +
               (helper.empty() ? "this program's folder is unknown"
                               : "no temporary folder: " + std::string(std::strerror(errno)));
    const fs::path input = room.dir / "points.dat", messages = room.dir / "messages",
                   output = room.dir / (f == cadformat::step ? "spline.step" : "spline.igs");
    {
        std::ofstream in(input, std::ios::binary);
        in << pointlines(points);
        if (!in.flush())
            return "cannot write " + name + ": the temporary folder " + room.dir.string() +
                   " cannot be written";
    }
    std::vector<std::string> args{helper, f == cadformat::step ? "step" : "iges"};
    if (view.join == joining::net) {
        args.insert(args.end(), {"surface", std::to_string(view.netm), std::to_string(view.netn)});
    } else {
        args.emplace_back("curve");
    }
    args.push_back(output.string());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The library's own chatter on standard output goes nowhere; its messages are read
    // back, so vestil's message says what went wrong.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return "cannot write " + name + ": " + helper + ": " + std::strerror(started);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string said = lastline(slurp(messages));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        bytes = slurp(output);
        if (!bytes.empty())
            return "";
    }
    // The dynamic loader's refusal: installed without the library it was built with.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return "cannot write " + name + ": the OpenCASCADE library is missing (" + said + ")";
    if (!said.empty())
        return "cannot write " + name + ": " + said;
    return "cannot write " + name + ": " + helper +
           (WIFSIGNALED(status) ? " was killed by signal " + std::to_string(WTERMSIG(status))
                                : " failed");
}

} // namespace kit::vestil
