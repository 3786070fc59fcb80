// Vertex lines formatted by the kit's writer against the same lines built with the
// standard library's fixed notation on the coordinate widened to double, in-process,
// into a sink that only counts. The kit keeps its own coordinate formatting only while
// the standard call is more than 10% slower; both must give the same bytes.
#include "objectfile.h"

#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

struct vertex {
    int16_t n;
    float x, y, z;
};

// 32767 vertices with coordinates of a typical model, within [-20, 20].
const std::vector<vertex>& vertices() {
    static const std::vector<vertex> v = [] {
        std::mt19937 gen(20261216);
        std::uniform_real_distribution<float> coord(-20, 20);
        std::vector<vertex> r;
        for (int n = 1; n <= 32767; ++n)
            r.push_back({static_cast<int16_t>(n), coord(gen), coord(gen), coord(gen)});
        return r;
    }();
    return v;
}

// A stream buffer that keeps one block and counts what passes through it, so the
// benchmark times formatting, not a file.
class sink : public std::streambuf {
  public:
    sink() { setp(block.data(), block.data() + block.size()); }
    std::size_t bytes() const { return passed + static_cast<std::size_t>(pptr() - pbase()); }

  protected:
    int overflow(int c) override {
        passed += static_cast<std::size_t>(pptr() - pbase());
        setp(block.data(), block.data() + block.size());
        if (c != traits_type::eof())
            sputc(static_cast<char>(c));
        return 0;
    }

  private:
    std::array<char, 65536> block{};
    std::size_t passed = 0;
};

// The vertex line through the standard library alone.
char* standardline(char* p, const vertex& v) {
    p = std::to_chars(p, p + 12, v.n).ptr;
    for (float c : {v.x, v.y, v.z}) {
        *p++ = ' ';
        p = std::to_chars(p, p + 64, static_cast<double>(c), std::chars_format::fixed, 6).ptr;
    }
    *p++ = '\n';
    return p;
}

void standardlines(std::ostream& out) {
    char line[256];
    for (const vertex& v : vertices())
        out.write(line, standardline(line, v) - line);
}

void kitlines(std::ostream& stream) {
    kit::objectfile::linebuffer out(stream);
    for (const vertex& v : vertices())
        kit::objectfile::putvertex(out, v.n, v.x, v.y, v.z);
}

// Both ways give the same text, or neither is worth timing.
bool sametext() {
    std::string a, b;
    for (const vertex& v : vertices()) {
        char line[256];
        b.append(line, standardline(line, v));
        std::ostringstream s;
        {
            kit::objectfile::linebuffer out(s);
            kit::objectfile::putvertex(out, v.n, v.x, v.y, v.z);
        }
        a += s.str();
    }
    return a == b;
}

template <void (*Lines)(std::ostream&)> void lines(benchmark::State& state) {
    if (!sametext()) {
        state.SkipWithError("the two ways give different bytes");
        return;
    }
    for (auto _ : state) {
        sink s;
        std::ostream out(&s);
        Lines(out);
        benchmark::DoNotOptimize(s.bytes());
    }
    // Three coordinates a line: the rate is per coordinate.
    state.SetItemsProcessed(state.iterations() * 3 * static_cast<int64_t>(vertices().size()));
}

BENCHMARK(lines<kitlines>)->Name("vertexlines/kit")->Unit(benchmark::kMillisecond);
BENCHMARK(lines<standardlines>)->Name("vertexlines/to_chars_fixed")->Unit(benchmark::kMillisecond);

} // namespace
