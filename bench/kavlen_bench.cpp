// kavlen as a whole program on the largest curves it accepts (32767 points, the most
// vertex numbers allow), against the floor: plain stdio writing the same bytes.
// Both are timed in the same iterations; the counters give the floor's time and the
// ratio of kavlen to it.
#include "benchutil.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

// Writes the input points and the answers for one shape; returns the answers' path.
std::string prepare(int points, int N) {
    std::string stem = "kavlen-" + std::to_string(points) + "-" + std::to_string(N);
    std::ofstream in(stem + ".dat");
    for (int n = 1; n <= points; ++n)
        in << n << ' ' << n * 0.5 << ' ' << (n % 7) * 1.25 << ' ' << (n % 3) * -2.0 << '\n';
    in << "Faces:\n";
    std::ofstream answers(stem + ".ans");
    answers << stem << ".dat " << stem << ".out " << N << '\n';
    return stem;
}

void curve(benchmark::State& state, int points, int N) {
    const std::string stem = prepare(points, N);
    const std::string kavlen = benchutil::program("kavlen");
    // Parsed once, outside the timing, so the floor does nothing but write.
    benchutil::object obj;
    if (std::string error = benchutil::readyfloor(kavlen, stem + ".ans", ".", stem + ".out", obj);
        !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double kavlentotal = 0;
    double floortotal = 0;
    for (auto _ : state) {
        const benchutil::round t =
            benchutil::race(kavlen, stem + ".ans", ".", obj, stem + ".floor");
        if (t.status != 0) {
            state.SkipWithError("kavlen failed");
            return;
        }
        kavlentotal += t.programseconds;
        floortotal += t.floorseconds;
        state.SetIterationTime(t.programseconds);
    }
    state.counters["points"] = static_cast<double>(obj.vertices.size());
    state.counters["floor_ms"] = 1000 * floortotal / static_cast<double>(state.iterations());
    state.counters["ratio"] = kavlentotal / floortotal;
}

// One segment sampled 32766 times, and 16386 points read to give 16383 segments of 2.
BENCHMARK_CAPTURE(curve, fourpoints_N32766, 4, 32766)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(curve, points16386_N2, 16386, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
