// Feeds arbitrary bytes to readmodel and checks what a successful read promises: every
// face and edge names a vertex of the model, every coordinate is finite, and the model
// written back with the kit's writers reads again as the same model.
#include "model.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using namespace kit::objectfile;

[[noreturn]] void fail(const char* what, const std::string& text) {
    // Shows at most the first 80 bytes of the input, and fewer if it holds a NUL byte, where %s
    // stops. The abort is what makes the fuzzer keep the input as a crash.
    std::fprintf(stderr, "property failed: %s at \"%s\"\n", what, text.substr(0, 80).c_str());
    std::abort();
}

bool inrange(int16_t n, const model& m) {
    // Vertex numbers count from 1: with 4 vertices, 1 to 4 pass and 0 and 5 fail.
    return n >= 1 && static_cast<std::size_t>(n) <= m.vertices.size();
}

void check(const model& m, const std::string& text) {
    if (m.vertices.size() > static_cast<std::size_t>(maxnumber))
        fail("more vertices than numbers", text);
    for (const point& p : m.vertices)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            fail("a coordinate that is not finite", text);
    // Each half fails in both directions: records under another kind, or the kind without any
    // record. As a model has one kind, passing also means that faces and edges are never both
    // present.
    if ((m.type == kind::faces) != !m.faces.empty() || (m.type == kind::edges) != !m.edges.empty())
        fail("the kind does not match the records", text);
    for (const face& f : m.faces)
        for (int16_t n : f.v)
            if (!inrange(n, m))
                fail("a face names a vertex out of range", text);
    for (const edge& e : m.edges)
        if (!inrange(e.a, m) || !inrange(e.b, m))
            fail("an edge names a vertex out of range", text);
}

// Coordinates are left out, only their count being compared, because the first write may round
// them; the caller checks them with a tolerance.
bool samerecords(const model& a, const model& b) {
    // Equal sizes must be settled first, since the loops below index b by a's counts.
    if (a.type != b.type || a.vertices.size() != b.vertices.size() ||
        a.faces.size() != b.faces.size() || a.edges.size() != b.edges.size())
        return false;
    for (std::size_t i = 0; i < a.faces.size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (a.faces[i].v[k] != b.faces[i].v[k] ||
                a.faces[i].diagonal[k] != b.faces[i].diagonal[k])
                return false;
    for (std::size_t i = 0; i < a.edges.size(); ++i)
        if (a.edges[i].a != b.edges[i].a || a.edges[i].b != b.edges[i].b)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built with the explicit size, so NUL bytes in the input reach the reader too.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    model m;
    readresult r = readmodel(in, "fuzz", m);
    if (!r.ok) {
        // rfind from position 0 can only match at the start, so this is a prefix test.
        if (r.error.rfind("fuzz:", 0) != 0 || !m.vertices.empty() || !m.faces.empty() ||
            !m.edges.empty())
            fail("a fault without the file name, or with a model left behind", text);
        return 0;
    }
    check(m, text);
    // Written once, the coordinates round to six decimals; from then on every write
    // gives the same bytes.
    std::ostringstream first;
    writemodel(first, m);
    std::istringstream again(first.str());
    model m2;
    if (!readmodel(again, "again", m2).ok)
        fail("the written model does not read back", text);
    if (!samerecords(m, m2))
        fail("the written model reads back as another model", text);
    // samerecords has already shown the vertex counts equal, so i is valid in m2 as well.
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        const point &p = m.vertices[i], &q = m2.vertices[i];
        const float a[3] = {p.x, p.y, p.z}, b[3] = {q.x, q.y, q.z};
        // The allowance is half a unit of the sixth decimal, plus a relative part of about one
        // float step for reading the text back into a float. At 0 it is 5e-7; at 1000 it is about
        // 1.2e-4, where neighbouring floats lie about 6.1e-5 apart.
        for (int k = 0; k < 3; ++k)
            if (std::fabs(static_cast<double>(a[k]) - b[k]) >
                5e-7 + std::fabs(static_cast<double>(a[k])) * 1.2e-7)
                fail("a coordinate moved more than its rounding", text);
    }
    std::ostringstream second;
    writemodel(second, m2);
    if (second.str() != first.str())
        fail("a second write gives other bytes", text);
    return 0;
}
