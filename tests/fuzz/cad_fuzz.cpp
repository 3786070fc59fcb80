// Feeds arbitrary bytes to vestil's reading of STEP and IGES files, as the workbench
// reads them back: through the fence, in vestil-cad walled in with its limits in force,
// so whatever the CAD library does with the bytes, the answer is one spline or a
// refusal that names the file, never a crash or a hang of this process. The first byte
// picks the format. Checked, as a read promises: on success a net of at least 4 x 4 or
// a polygon of at least 4 finite points, as many as the spline says.
#include "cadread.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

// A private folder for the input, removed with it when the run ends.
struct scratch {
    std::filesystem::path dir;
    scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cad-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            fail("no temporary folder");
        dir = pattern;
    }
    ~scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The reader takes a file by its name, as the command line names it.
    static const scratch folder;
    const bool step = data[0] % 2 == 0;
    const std::string name = (folder.dir / (step ? "fuzz.step" : "fuzz.igs")).string();
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
        if (!out.flush())
            fail("the input could not be written");
    }
    kit::vestil::loaded got;
    const std::string fault = kit::vestil::readcad(
        name, step ? kit::vestil::cadkind::step : kit::vestil::cadkind::iges, got);
    if (!fault.empty()) {
        if (fault.rfind(name + ": ", 0) != 0)
            fail("a refusal without the file's name");
        return 0;
    }
    const std::size_t want = static_cast<std::size_t>(got.splinem) *
                             static_cast<std::size_t>(got.splinen > 0 ? got.splinen : 1);
    if (got.splinem < 4 || (got.splinen != 0 && got.splinen < 4) ||
        got.model.vertices.size() != want)
        fail("a spline of fewer than 4 points a side, or not as many as it says");
    for (const auto& p : got.model.vertices)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            fail("a pole that is not finite");
    return 0;
}
