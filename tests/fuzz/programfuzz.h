// Shared by the fuzz targets that run a whole generator: a private folder for the runs,
// the split of a fuzz input into console answers and an input file, and the checks.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace programfuzz {

namespace fs = std::filesystem;

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "property failed: %s\n", what.c_str());
    std::abort();
}

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every run happens in one private folder, the current folder from the first run on;
// it is removed when the process ends.
inline const fs::path& workdir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "kit-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0)
            std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workdir(), ec);
        });
        return fs::path(pattern);
    }();
    return dir;
}

// A fuzz input is the console answers, a NUL byte, then the input file's bytes. The
// folder is emptied and the input file written under `inputname`. File names typed
// in the answers lose their slashes, so every file stays inside the folder.
struct run {
    std::string answers;
    std::string input;
};

inline run prepare(const uint8_t* data, size_t size, const char* inputname) {
    const fs::path& dir = workdir();
    std::string all(reinterpret_cast<const char*>(data), size);
    std::size_t cut = all.find('\0');
    run r{all.substr(0, cut), cut == std::string::npos ? "" : all.substr(cut + 1)};
    std::erase(r.answers, '/');
    for (const auto& e : fs::directory_iterator(dir))
        fs::remove_all(e.path());
    std::ofstream(dir / inputname, std::ios::binary) << r.input;
    return r;
}

// Files in the folder other than the input.
inline std::vector<fs::path> madefiles(const char* inputname) {
    std::vector<fs::path> made;
    for (const auto& e : fs::directory_iterator(workdir()))
        if (e.path().filename() != inputname)
            made.push_back(e.path());
    return made;
}

inline bool endswith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A run ends with status 0, or 255 after a lost write, or 1 after one of the messages.
inline void checkstatus(int status, const std::string& out,
                        std::initializer_list<const char*> messages) {
    if (status != 0 && status != 1 && status != 255)
        fail("exit status " + std::to_string(status));
    if (status != 1)
        return;
    for (const char* m : messages)
        if (endswith(out, m))
            return;
    fail("status 1 without one of its messages: " +
         out.substr(out.size() > 200 ? out.size() - 200 : 0));
}

} // namespace programfuzz
