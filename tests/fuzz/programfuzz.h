// Shared by the fuzz targets that run a whole generator: a private folder for the runs,
// the split of a fuzz input into console answers and an input file, and the checks.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ios>
#include <iterator>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <utility>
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

// A file every run finds in the folder, as a user's earlier output would be; answers
// may name it as input or output.
inline constexpr const char* keptname = "kept.dat";
inline const std::string keptcontent = "1 0.000000 0.000000 0.000000\nFaces:\n";

// A fuzz input is the console answers, a NUL byte, then the input file's bytes. The
// folder is emptied, the input file written under `inputname` and kept.dat beside it. File names
// typed in the answers lose their slashes, so every file stays inside the folder.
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
    std::ofstream(dir / keptname, std::ios::binary) << keptcontent;
    return r;
}

// Every file in the folder with its bytes.
inline std::map<std::string, std::string> folder() {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(workdir()))
        files[e.path().filename().string()] = slurp(e.path());
    return files;
}

// A run that did not finish leaves the folder exactly as it found it: no new file, no
// temporary one, and every file that was there byte for byte.
inline void checkuntouched(int status, const run& r, const char* inputname) {
    if (status == 0)
        return;
    const std::map<std::string, std::string> want = {{inputname, r.input}, {keptname, keptcontent}};
    if (folder() != want)
        fail("a refused or failed run changed the folder");
}

// A finished file holds no infinite or NaN coordinate, which no reader accepts.
inline void checkfinite(const std::string& text) {
    for (const char* bad : {"inf", "nan", "INF", "NAN"})
        if (text.find(bad) != std::string::npos)
            fail(std::string("a non-finite number in the output: ") + bad);
}

// Files in the folder other than the input and kept.dat.
inline std::vector<fs::path> madefiles(const char* inputname) {
    std::vector<fs::path> made;
    for (const auto& e : fs::directory_iterator(workdir()))
        if (e.path().filename() != inputname && e.path().filename() != keptname)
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

// Console answers that break off with a read error where their text ends: thrown by
// the buffer itself, or by a folder opened as the input, which fails every read.
enum class breakoff { thrown, folder };

class brokenanswers : public std::streambuf {
  public:
    brokenanswers(std::string answers, breakoff way) : text(std::move(answers)), how(way) {
        setg(text.data(), text.data(), text.data() + text.size());
        if (how == breakoff::folder && !folder.open(workdir().c_str(), std::ios::in))
            fail("the folder cannot be opened as an input");
    }

  protected:
    int underflow() override {
        if (how == breakoff::thrown)
            throw std::ios_base::failure("read error");
        return folder.sgetc();
    }

  private:
    std::string text;
    breakoff how;
    std::filebuf folder;
};

// The same answers end alike whether the input ends after them or a read error breaks
// them off there: the same status, the same text printed, the same files left. main
// is a generator's whole run over a console and the text it prints.
template <class Main>
void checkreaderror(const uint8_t* data, size_t size, const char* inputname, Main main) {
    const run r = prepare(data, size, inputname);
    std::istringstream ended(r.answers);
    std::ostringstream endedout;
    const int endedstatus = main(ended, endedout);
    const std::map<std::string, std::string> endedfiles = folder();

    prepare(data, size, inputname);
    brokenanswers buffer(r.answers, size % 2 ? breakoff::thrown : breakoff::folder);
    std::istream broken(&buffer);
    std::ostringstream brokenout;
    const int brokenstatus = main(broken, brokenout);
    if (brokenstatus != endedstatus || brokenout.str() != endedout.str() || folder() != endedfiles)
        fail("a read error of the answers ended otherwise than their end: " + brokenout.str());
}

} // namespace programfuzz
