#include "benchutil.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace benchutil {

std::string program(const std::string& name) {
    return std::string(KIT_BIN_DIR) + "/" + name;
}

int run(const std::string& path, const std::string& stdinpath, const std::string& dir) {
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int in = open(stdinpath.c_str(), O_RDONLY);
        int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || chdir(dir.c_str()) != 0)
            _exit(126);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

object parse(const std::string& path) {
    object obj;
    std::ifstream in(path);
    bool faces = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "Faces:") {
            faces = true;
            continue;
        }
        if (!faces) {
            object::vertex v{};
            std::sscanf(line.c_str(), "%d %f %f %f", &v.n, &v.x, &v.y, &v.z);
            obj.vertices.push_back(v);
            continue;
        }
        std::array<int, 3> f{};
        int count = std::sscanf(line.c_str(), "%d %d %d", &f[0], &f[1], &f[2]);
        if (count == 3)
            obj.faces.push_back(f);
        else
            obj.edges.push_back({f[0], f[1]});
    }
    return obj;
}

void floorwrite(const object& obj, const std::string& path) {
    std::FILE* fp = std::fopen(path.c_str(), "w");
    if (!fp)
        return;
    for (const auto& v : obj.vertices)
        std::fprintf(fp, "%d %f %f %f\n", v.n, static_cast<double>(v.x), static_cast<double>(v.y),
                     static_cast<double>(v.z));
    std::fputs("Faces:\n", fp);
    for (const auto& f : obj.faces)
        std::fprintf(fp, "%d %d %d.\n", f[0], f[1], f[2]);
    for (const auto& e : obj.edges)
        std::fprintf(fp, "%d %d.\n", e[0], e[1]);
    std::fclose(fp);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string readyfloor(const std::string& program, const std::string& answers,
                       const std::string& dir, const std::string& outpath, object& obj) {
    if (run(program, answers, dir) != 0)
        return program + " did not finish with status 0";
    obj = parse(outpath);
    const std::string floorpath = outpath + ".floor";
    floorwrite(obj, floorpath);
    if (slurp(floorpath) != slurp(outpath))
        return "the floor does not write the program's bytes";
    return "";
}

round race(const std::string& program, const std::string& answers, const std::string& dir,
           const object& obj, const std::string& floorpath) {
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    const int status = run(program, answers, dir);
    const auto t1 = clock::now();
    floorwrite(obj, floorpath);
    const auto t2 = clock::now();
    return {status, std::chrono::duration<double>(t1 - t0).count(),
            std::chrono::duration<double>(t2 - t1).count()};
}

} // namespace benchutil
