// Feeds arbitrary bytes to the reader of other tools' formats. The first byte picks the
// format it is read as. Built twice:
// - fuzz_foreign reads in this process, as the fenced child does, the formats whose
//   reading the kit trusts the library with most (OBJ, PLY, STL, or the content
//   deciding), so that the fuzzer sees the kit's own code behind it; bytes that begin
//   as PLY go to the kit's own PLY reader, as vestil sends them;
// - fuzz_fenced (KIT_FUZZ_FENCED) reads every format through the fence, as vestil does,
//   in vestil-reader with its limits and walls in force: whatever the library does with the bytes,
//   the answer is kit models or a refusal, never a crash or a hang of this process.
// Checked, as a read promises: the same answer twice, and on success kit models whose
// records name their own vertices, with finite coordinates and no vertex named twice in
// a face, which go out as a kit file that the kit's reader takes back whole.
#include "foreign.h"
#include "import.h"
#include "model.h"
#include "within.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using namespace kit::objectfile;
using kit::vestil::foreignread;
using kit::vestil::loaded;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

bool inrange(int16_t n, const model& m) {
    return n >= 1 && static_cast<std::size_t>(n) <= m.vertices.size();
}

void check(const model& m) {
    if (m.vertices.size() > static_cast<std::size_t>(maxnumber))
        fail("more vertices than numbers");
    for (const point& p : m.vertices)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            fail("a coordinate that is not finite");
    if ((m.type == kind::faces) != !m.faces.empty() || (m.type == kind::edges) != !m.edges.empty())
        fail("the kind does not match the records");
    for (const face& f : m.faces) {
        for (int16_t n : f.v)
            if (!inrange(n, m))
                fail("a face names a vertex out of range");
        if (f.v[0] == f.v[1] || f.v[1] == f.v[2] || f.v[0] == f.v[2])
            fail("a face names a vertex twice");
    }
    for (const edge& e : m.edges)
        if (!inrange(e.a, m) || !inrange(e.b, m) || e.a == e.b)
            fail("an edge out of range or of one vertex");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<loaded> models, again;
    std::string fault, fault2;
#ifdef KIT_FUZZ_FENCED
    static const char* const formats[] = {"",    "obj", "ply",  "stl",    "gltf", "glb",
                                          "dae", "x3d", "3mf",  "fbx",    "off",  "amf",
                                          "3ds", "ase", "ms3d", "assbin", "md2",  "lwo"};
    const char* format = formats[data[0] % (sizeof formats / sizeof *formats)];
    // One read: one that runs into the fence's time takes seconds.
    const foreignread r = kit::vestil::readforeignbytes("fuzz", bytes, format, models, fault);
#else
    static const char* const formats[] = {"obj", "ply", "stl", ""};
    const char* format = formats[data[0] % 4];
    // vestil's own dispatch: PLY by the kit's reader, everything else by the library's.
    const auto read = [&](std::vector<loaded>& into, std::string& why) {
        if (!kit::vestil::isply(bytes))
            return kit::vestil::readforeignwithin("fuzz", bytes, format, {}, into, why);
        why = kit::vestil::readplywithin("fuzz", bytes, into);
        return why.empty() ? foreignread::done : foreignread::fault;
    };
    const foreignread r = read(models, fault);
    const foreignread r2 = read(again, fault2);
    if (r != r2 || fault != fault2 || models.size() != again.size())
        fail("two reads of the same bytes disagree");
#endif
    if (r == foreignread::fault) {
        if (!models.empty() || fault.rfind("fuzz: ", 0) != 0)
            fail("a fault without the name, or with models left behind");
        return 0;
    }
    if (models.empty())
        fail("a read without a fault gives no model");
    for (const loaded& l : models)
        check(l.model);
    model all;
    if (!kit::vestil::kitexport(models, all).empty())
        return 0; // faces and lines together: refused, as it should be
    std::ostringstream out;
    writemodel(out, all);
    std::istringstream in(out.str());
    model back;
    if (!readmodel(in, "back", back).ok)
        fail("the kit file written does not read back");
    if (back.vertices.size() != all.vertices.size() || back.faces.size() != all.faces.size() ||
        back.edges.size() != all.edges.size())
        fail("the kit file reads back as another model");
    return 0;
}
