// Runs merisk's whole dialogue and computation on arbitrary answers and an arbitrary
// net. The input is the console answers, a NUL byte, then the net file's bytes.
// Properties: the run ends with a status merisk defines, a failed run ends with one of
// its messages, the net file is never changed, and a run with status 0 leaves exactly
// one new file, a well-formed object file of faces.
#include "answers.h"
#include "merisk.h"
#include "wellformed.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "property failed: %s\n", what.c_str());
    std::abort();
}

// Every run happens in one private folder, emptied before each run.
const fs::path& workdir() {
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

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool endswith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool knownfailure(const std::string& out) {
    for (const char* m : {nosuchfilemessage, fileproblemmessage, wrongnumbermessage,
                          samefilemessage, nettoolargemessage, gridtoolargemessage, samplingmessage,
                          badanswermessage, endanswermessage})
        if (endswith(out, m))
            return true;
    // "Point number %d incorrect" and "... repeated"
    std::size_t at = out.rfind("Point number ");
    return at != std::string::npos && (endswith(out, " incorrect") || endswith(out, " repeated"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = workdir();
    std::string all(reinterpret_cast<const char*>(data), size);
    std::size_t cut = all.find('\0');
    std::string answers = all.substr(0, cut);
    const std::string netfile = cut == std::string::npos ? "" : all.substr(cut + 1);
    // File names stay inside the private folder.
    std::erase(answers, '/');

    for (const auto& e : fs::directory_iterator(dir))
        fs::remove_all(e.path());
    {
        std::ofstream f(dir / "net.dat", std::ios::binary);
        f << netfile;
    }

    std::istringstream console(answers);
    std::ostringstream out;
    const int status = meriskmain(console, out);

    if (status != 0 && status != 1 && status != 255)
        fail("exit status " + std::to_string(status));
    if (status == 1 && !knownfailure(out.str()))
        fail("status 1 without a message: " + out.str());
    if (slurp(dir / "net.dat") != netfile)
        fail("the net file was changed");
    if (status == 0) {
        std::vector<fs::path> made;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "net.dat")
                made.push_back(e.path());
        if (made.size() != 1)
            fail("a finished run did not leave exactly one new file");
        std::string problem = wellformed::check(slurp(made[0]), 3);
        if (!problem.empty())
            fail("output not well formed: " + problem);
    }
    return 0;
}
